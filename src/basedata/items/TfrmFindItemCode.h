// The item search window (opened by class, e.g. from the main window's "查询ITEM编码"): the
// keywords typed in edtInput are searched with btnFind in the search column named by Label1,
// the items found in Grid1 (a title click chooses the search column), the current item's
// attributes on four read-only pages with its picture, "输出" (the grid export), the batch
// code lookup over a workbook and "关闭". Other forms show an item by setting SearchField and
// Label1, putting the text into edtInput and clicking btnFind. The data work is
// TFindItemCodeData; the items found are a paged list of the kit, read as the grid scrolls.
#pragma once
#include "basedata/items/TFindItemCodeData.h"
#include "platform/ui/ListForm.h"
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn {

class TPictureHolder;

namespace ui { class PictureBox; class RowInspector; }

namespace basedata {

class TfrmFindItemCode : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmFindItemCode";

    TfrmFindItemCode(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFindItemCode() override;

    TFindItemCodeData& Data() { return data_; }
    // The search column (a column of Grid1; another name is refused and leaves it).
    QString SearchField() const { return data_.SearchField(); }
    bool SetSearchField(const QString& field) { return data_.SetSearchField(field); }

    void btnFindClick();
    void Grid1TitleButtonClick(const QString& field);
    void btnOutClick();
    void spdbtnQryLot();
    // The current item's pages and picture.
    void qryItemAfterScroll();

    QLabel* Label1 = nullptr;
    QLineEdit* edtInput = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnQryLot = nullptr;
    QPushButton* btnOut = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::RowInspector* Pages[3] = {nullptr, nullptr, nullptr}; // 基本信息, 库存属性, 计划属性
    ui::PictureBox* ImageItem = nullptr;

private:
    void ShowItems(const TFindItemCodeData::ItemQuery& query);

    TdmUpdata& dm_;
    TFindItemCodeData data_;
    std::unique_ptr<TPictureHolder> picture_;
};

} // namespace basedata
} // namespace tarn
