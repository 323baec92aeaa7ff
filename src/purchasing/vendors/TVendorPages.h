// The pages of the vendor window that follow the vendor shown: the contact log and the to-dos
// ("沟通记录"), the credit records ("信用记录"), the contact persons ("联系人") and the read-only
// price list ("报价维护"). Each page is a plain widget over its data objects
// (TVendorFollowData.h); the vendor window calls setVendor(id) on every move of its vendor list
// and embeds the pages in its page control.
//
// setVendor writes the pending change of the vendor left, then reads the new vendor's rows (an
// id below 1 reads none and the page takes no new row). savePending writes what is pending.
//
// Rights of the function (TGlobalParams, read when a page is built): without the edit right the
// credit and contact grids only show and their navigators are off; without the add right the
// to-do list holds the operator's own to-dos only ("自己建立的待办事宜" ticked and disabled).
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::basedata { class TPartnerRowSet; }
namespace tarn::ui { class GridView; class RowNavigator; }

namespace tarn::purchasing {

class TVendorCreditData;
class TVendorContactsData;
class TVendorLogData;
class TVendorToDoData;

// "沟通记录": the contact log (wwDBGrid2) above, the to-dos (wwDBGrid3) below with the check
// boxes "自己建立的待办事宜" (unticked: "全部待办事宜") and "当前客户（选）". A pending to-do due
// within a day is shown in red.
class TVendorLogPage : public QWidget {
    Q_OBJECT
public:
    TVendorLogPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TVendorLogPage() override;
    void setVendor(qint64 vendorId);
    bool savePending();
    qint64 vendor() const { return vendorId_; }
    TVendorLogData& LogData() { return *log_; }
    TVendorToDoData& ToDoData() { return *toDos_; }

    // The handlers (tests call them as a click would).
    void ckbxTodoClick();
    void ckbxCurClick();
    void wwDBGrid3DblClick(int sourceRow);

    ui::GridView* wwDBGrid2 = nullptr;
    ui::DataSetModel* LogModel = nullptr;
    ui::RowNavigator* LogNavigator = nullptr;
    ui::GridView* wwDBGrid3 = nullptr;
    ui::DataSetModel* ToDoModel = nullptr;
    ui::RowNavigator* ToDoNavigator = nullptr;
    QCheckBox* ckbxTodo = nullptr;
    QCheckBox* ckbxCur = nullptr;

signals:
    // A to-do was double-clicked: the window shows that to-do's vendor alone.
    void toDoVendorChosen(qint64 vendorId);

private:
    void ReloadToDos();
    TdmUpdata& dm_;
    std::unique_ptr<TVendorLogData> log_;
    std::unique_ptr<TVendorToDoData> toDos_;
    qint64 vendorId_ = 0;
};

// A page of one list of the vendor's rows (credit, contacts): the grid and
// its navigator above it, the hint line below.
class TVendorRowsPage : public QWidget {
    Q_OBJECT
public:
    ~TVendorRowsPage() override;
    void setVendor(qint64 vendorId);
    bool savePending();
    qint64 vendor() const { return vendorId_; }

    ui::GridView* Grid = nullptr;
    ui::DataSetModel* Model = nullptr;
    ui::RowNavigator* Navigator = nullptr;
    // The hint of the current column (the grade's, the sex's), empty for other columns.
    QLabel* Hint = nullptr;

protected:
    TVendorRowsPage(TdmUpdata& dm, std::unique_ptr<basedata::TPartnerRowSet> rows, QWidget* parent);
    // The grid (gridName) over the rows with these columns, held to the table's sizes; the
    // grid only shows and the navigator is off when `editable` is false.
    void Build(QList<ui::GridColumn> columns, const char* gridName, bool editable);
    // Entering the column shows the hint.
    void SetHint(const QString& field, const QString& hint);
    basedata::TPartnerRowSet& Rows() { return *rows_; }
    TdmUpdata& dm_;

private:
    std::unique_ptr<basedata::TPartnerRowSet> rows_;
    QString hintField_;
    QString hintText_;
    qint64 vendorId_ = 0;
};

// "信用记录": the credit records (gridCredit). Rows created more than three days from the session
// date only show; entering the grade column shows the grades' hint (frmPo_Vendor_New, MSG09).
class TVendorCreditPage : public TVendorRowsPage {
    Q_OBJECT
public:
    TVendorCreditPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TVendorCreditData& Data();

};

// "联系人": the contact persons (Grid2); type and position from the code lists 44 and 46,
// sex stored MALE or FEMALE and shown 男 / 女.
class TVendorContactsPage : public TVendorRowsPage {
    Q_OBJECT
public:
    TVendorContactsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TVendorContactsData& Data();
};

// "报价维护": the vendor's price list (VENDOR_items with the item's code and name), read-only;
// below it the other vendors' rows of the item chosen.
class TVendorPricesPage : public QWidget {
    Q_OBJECT
public:
    TVendorPricesPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TVendorPricesPage() override;
    void setVendor(qint64 vendorId);
    // Shows the other vendors of the item in the price list's row.
    void cdsVenItemsAfterScroll(int row);

    ui::GridView* wwDBGrid4 = nullptr;   // the vendor's prices
    ui::GridView* wwDBGrid5 = nullptr;   // other vendors of the item
    QPushButton* btnPrice = nullptr;     // "报价维护"

private:
    TdmUpdata& dm_;
    db::DataSet prices_;
    db::DataSet others_;
    ui::DataSetModel* pricesModel_ = nullptr;
    ui::DataSetModel* othersModel_ = nullptr;
    qint64 vendorId_ = 0;
};

} // namespace tarn::purchasing
