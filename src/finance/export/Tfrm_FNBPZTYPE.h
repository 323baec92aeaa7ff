// 凭证类别 (menu code FNBPZTYPE): the layouts vouchers are exported in, one row at a time in
// the inspector, and the one in use chosen (设置为导出格式). The texts of a layout edited in
// the inspector are stored with 保存; no layout is made or removed here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"

class QPushButton;

namespace tarn { class TdmUpdata; }

namespace tarn::ui {
class DataSetModel;
class GridView;
class RowInspector;
class RowNavigator;
}

namespace tarn::finance {

class Tfrm_FNBPZTYPE : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNBPZTYPE";
    static constexpr const char* ClassName = "Tfrm_FNBPZTYPE";

    explicit Tfrm_FNBPZTYPE(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_FNBPZTYPE() override;

    // 设置为导出格式: the current layout becomes the one in use, after a yes.
    bool BitBtn1Click();
    // Makes the layout of `id` the current row; false when it is not listed.
    bool Locate(int id);
    db::DataSet& Rows() { return rows_; }

    ui::GridView* grid = nullptr;
    ui::DataSetModel* model = nullptr;
    ui::RowInspector* inspector = nullptr;
    ui::RowNavigator* navigator = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void build();
    void load();
    // Stores the texts of a row edited, stamped, in one transaction.
    bool postRow(int row);

    TdmUpdata& dm_;
    db::DataSet rows_;
};

} // namespace tarn::finance
