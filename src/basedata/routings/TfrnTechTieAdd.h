// 工艺约束 (menu code TECHADD): the routing constraint codes in a grid with clickable column
// titles, the search bar and the buttons "增加", "删除" and "保存"; rows are created only by
// "增加", edits are written by "保存" or when closing is answered yes. The data work is
// TTechTieAddData's.
#pragma once
#include "basedata/routings/TTechTieAddData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::basedata {

class TfrnTechTieAdd : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "TECHADD";
    static constexpr const char* ClassName = "TfrnTechTieAdd";

    explicit TfrnTechTieAdd(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrnTechTieAdd() override;

    TTechTieAddData& Data() { return data_; }

    // The handlers (tests call them as the widgets would).
    void wwDBGrid1TitleButtonClick(int column);
    void btnSerchClick(); // 查询
    void BitBtn1Click();  // 增加
    void BitBtn2Click();  // 删除
    void BitBtn3Click();  // 保存

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSch = nullptr;
    QPushButton* btnSerch = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    ui::GridView* wwDBGrid1 = nullptr;
    ui::DataSetModel* tieModel = nullptr;

protected:
    // Edits not yet written (or a cell being typed): the quit names them as work it drops.
    bool hasUnsavedWork() override;
    // Its close asks whether to save the edits (its own question, the only one).
    bool asksOnClose() override { return hasUnsavedWork() && !dropsWorkOnClose(); }
    QString keptOnClose() override { return {}; }
    // FormClose: the cell being typed written, pending edits are asked for (MSG06), and not saved,
    // whether to drop them (no keeps the window); a failed write keeps the window open. As the
    // program ends (its question named them) they are dropped without a word.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void Reloaded(int row);

    TdmUpdata& dm_;
    TTechTieAddData data_;
};

} // namespace tarn::basedata
