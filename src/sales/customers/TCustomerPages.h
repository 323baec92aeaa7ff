// The pages of the customer window that follow the customer shown: the contact log and the
// to-dos ("客户维护记录"), the credit history ("信用情况"), the contact persons ("客户联系人"), the
// delivery and payment terms ("送货相关") and the designated vendors ("特定物料供应商"). Each page
// is a plain widget over its data objects (TCustomerCreditData, TCustomerFollowData.h); the
// customer window calls setCustomer(id) on every move of its customer list and embeds the pages
// in its page control.
//
// setCustomer writes the pending change of the customer left, then reads the new customer's
// rows (an id below 1 reads none and the page takes no new row). savePending writes what is
// pending (the window calls it before it reloads its customers and when it closes).
//
// Rights of the function (TGlobalParams, read when a page is built): without the edit right the
// credit and contact grids only show and their navigators are off; without the add right the
// to-do list holds the operator's own to-dos only ("自己建立的待办事宜" ticked and disabled).
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;

namespace tarn { class TdmUpdata; }
namespace tarn::basedata { class TPartnerRowSet; }
namespace tarn::ui { class GridView; class RowNavigator; }

namespace tarn::sales {

class TCustomerCreditData;
class TCustomerContactsData;
class TCustomerLogData;
class TCustomerToDoData;
class TCustomerTermsData;
class TCustomerVendorsData;

// "客户维护记录": the contact log (wwDBGrid2) above, the to-dos (wwDBGrid3) below with the check
// boxes "自己建立的待办事宜" (unticked: "全部待办事宜") and "当前客户（选）". A pending to-do due
// within a day is shown in red.
class TCustomerLogPage : public QWidget {
    Q_OBJECT
public:
    TCustomerLogPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TCustomerLogPage() override;
    void setCustomer(qint64 customerId);
    bool savePending();
    qint64 customer() const { return customerId_; }
    TCustomerLogData& LogData() { return *log_; }
    TCustomerToDoData& ToDoData() { return *toDos_; }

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
    // A to-do was double-clicked: the window shows that to-do's customer alone.
    void toDoCustomerChosen(qint64 customerId);

private:
    void ReloadToDos();
    TdmUpdata& dm_;
    std::unique_ptr<TCustomerLogData> log_;
    std::unique_ptr<TCustomerToDoData> toDos_;
    qint64 customerId_ = 0;
};

// A page of one list of the customer's rows (credit, contacts, terms, vendors): the grid and
// its navigator above it, the hint line below.
class TCustomerRowsPage : public QWidget {
    Q_OBJECT
public:
    ~TCustomerRowsPage() override;
    void setCustomer(qint64 customerId);
    bool savePending();
    qint64 customer() const { return customerId_; }

    ui::GridView* Grid = nullptr;
    ui::DataSetModel* Model = nullptr;
    ui::RowNavigator* Navigator = nullptr;
    // The hint of the current column (the grade's, the sex's), empty for other columns.
    QLabel* Hint = nullptr;

protected:
    TCustomerRowsPage(TdmUpdata& dm, std::unique_ptr<basedata::TPartnerRowSet> rows, QWidget* parent);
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
    qint64 customerId_ = 0;
};

// "信用情况": the credit history (gridCredit). Rows dated more than three days from the session
// date only show; entering the grade column shows the grades' hint (frmtv_Consumer, MSG13).
class TCustomerCreditPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerCreditPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerCreditData& Data();

signals:
    // The grade of a saved credit row was written into the customer's CREDIT_DEGREE.
    void creditGradeChanged(qint64 customerId, QString grade);
};

// "客户联系人": the contact persons (Grid2); type and position from the code lists 44 and 46,
// sex MALE or FEMALE (its hint: frmtv_Consumer_Contact, MSG01).
class TCustomerContactsPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerContactsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerContactsData& Data();
};

// "送货相关": the delivery and payment terms (wwDBGrid6), the delivery mode from code list 26;
// ticking "缺省" saves the term at once and clears the mark of the others.
class TCustomerSendPayPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerSendPayPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerTermsData& Data();
};

// "特定物料供应商": the designated vendors (wwDBGrid4); the vendor code is picked from the
// vendors, which fills the row and saves it at once.
class TCustomerVendorsPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerVendorsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerVendorsData& Data();
};

// The window's close: the finished to-dos of all operators whose reminder date has passed are
// deleted (the caller skips it for an operator connected via the Internet). The number deleted.
int DeleteFinishedToDos(TdmUpdata& dm);

} // namespace tarn::sales
