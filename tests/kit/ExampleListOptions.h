// The options of the list base on the example subsystem's stock-in documents: a list of the
// documents with their lots as a detail grid, pages beside it and "提交" for the documents
// chosen; and a list of the lots, ticked and corrected in the list itself, with "全选" /
// "全不选" and "打印勾选" over the lots ticked in the database; and the lots of one location,
// ticked in the window only and moved to another location, with the current lot below; and
// documents whose lots are corrected in the detail grid.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QComboBox;
class QLabel;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class PagedQueryModel; }

namespace tarn::example {

inline constexpr char InLotsTemplate[] = "Inv_InLots.rmf";

class TfrmExampleInDocLots : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmExampleInDocLots(TdmUpdata& dm, QWidget* parent = nullptr);

    // "提交": the chosen documents that are new are stocked in; the list is read again.
    // Returns the documents changed.
    int submitChosen();

    ui::GridView* locationsGrid() const { return locations_; }
    ui::PagedQueryModel* locationsRows() const { return locationRows_; }
    QLabel* summaryLabel() const { return summary_; }
    QToolButton* submitButton() const { return submit_; }

private:
    void showLocations(int row);
    void showSummary(int row);

    TdmUpdata& dm_;
    ui::GridView* locations_ = nullptr;
    ui::PagedQueryModel* locationRows_ = nullptr;
    QLabel* summary_ = nullptr;
    QToolButton* submit_ = nullptr;
};

class TfrmExampleLotTicks : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmExampleLotTicks(TdmUpdata& dm, QWidget* parent = nullptr);

    // "打印勾选": the lots listed that are ticked in the database, in the lots' template.
    void printTicked();

private:
    TdmUpdata& dm_;
    ui::TableListEdits edits_;
};

// Documents with their lots corrected in the detail grid: the location of a lot at once, its
// quantity and remark with 保存, together with the documents' names edited in the list.
class TfrmExampleInDocCheck : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmExampleInDocCheck(TdmUpdata& dm, QWidget* parent = nullptr);

    void setLotEdits(ui::ListEdits* edits) { setDetailEdits(edits); }

private:
    ui::TableListEdits docEdits_;
    ui::TableListEdits lotEdits_;
};

class TfrmExampleLotMove : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmExampleLotMove(TdmUpdata& dm, QWidget* parent = nullptr);

    // "移至新库位": the lots ticked in the window get the location typed or chosen in the
    // second box, in one statement. Returns the lots moved.
    int moveTicked();

    QComboBox* fromBox() const { return from_; }
    QComboBox* toBox() const { return to_; }

private:
    void showLocation(const QString& location);

    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
};

} // namespace tarn::example
