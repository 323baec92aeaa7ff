/*
 * Implements the account list and the base form from which the ledger book forms are put together.
 * A derived form calls the add functions for the parts it needs; the range must be added before
 * from() or to() is used, and the account list before chosenCode(), because these read pointers
 * that stay null until then. The account list fills from a statement built at the moment of the
 * click, and a code is accepted only if that loaded list holds it. Rows reach the grid through
 * showRows(), printed books and template design go to the shell.
 */
#include "finance/ledgers/LedgerBookForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

AccountList::AccountList(QWidget* parent)
    : QWidget(parent), code_(new QLineEdit), grid_(new ui::GridView(this)), model_(new ui::DataSetModel(this)),
      rows_(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("AccountList"));
    code_->setObjectName(QStringLiteral("edtKmCode"));
    code_->setMaxLength(30); // FS_finance_MAIN.code
    grid_->setObjectName(QStringLiteral("gridAccounts"));
    // The columns are set before the model is attached, so count() and contains() work on an empty
    // list before the first load. The id is kept in the rows but not shown.
    rows_->setColumns({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("id")});
    // The model is given a plain pointer to this set, so load() refills the same object and must
    // not replace it.
    model_->setDataSet(rows_.get());
    model_->setColumns({ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("科目编码")),
                        ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("科目名称"))});
    model_->setReadOnly(true);
    grid_->setSourceModel(model_);
    grid_->setReadOnly(true);
    grid_->setToolTip(QStringLiteral("双击选择科目"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    connect(grid_, &ui::GridView::sourceRowActivated, this, &AccountList::choose);
    // The index belongs to the view, whose order can differ from the data, so it is turned into a
    // source row before choose() reads the set.
    connect(grid_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(grid_->sourceRow(index.row())); });
}

// Defined here because the header only declares DataSet, and the unique_ptr needs the complete
// type to delete it.
AccountList::~AccountList() = default;

void AccountList::load(db::Connection& conn, const LedgerQuery& q)
{
    // Sorts by the first column, which is RN in statements such as LedgerAccounts() and
    // LineAccounts(). A statement passed in must therefore not end with an ORDER BY of its own.
    rows_->load(conn, q.sql + QStringLiteral(" ORDER BY 1"), q.values);
    model_->reload();
}

int AccountList::count() const
{
    return rows_->rowCount();
}

// Stored codes are trimmed but the argument is not, so the caller passes a trimmed code, as
// chosenCode() does. The comparison is case-sensitive, and before the first load no code is found.
bool AccountList::contains(const QString& code) const
{
    for (int r = 0; r < rows_->rowCount(); ++r)
        if (rows_->value(r, QStringLiteral("code")).toString().trimmed() == code)
            return true;
    return false;
}

void AccountList::choose(int row)
{
    // A row outside the set, such as -1, leaves the typed code as it is.
    if (row >= 0 && row < rows_->rowCount())
        code_->setText(rows_->value(row, QStringLiteral("code")).toString().trimmed());
}

TLedgerBookForm::TLedgerBookForm(TdmUpdata& dm, const char* objectName, const QString& caption, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // The list form's own filter bar, print and export buttons start hidden; a derived form that
    // wants one has to show it again.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
}

void TLedgerBookForm::addRange(const QDate& from, const QDate& to)
{
    dtpBegin = new QDateEdit(from);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpEnd = new QDateEdit(to);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* picker : {dtpBegin, dtpEnd}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    addInput(QStringLiteral("起始日期："), dtpBegin);
    addInput(QStringLiteral("终止日期："), dtpEnd);
}

void TLedgerBookForm::addAccountList(std::function<LedgerQuery()> read)
{
    accounts_ = new AccountList(this);
    addInput(QStringLiteral("科目编码："), accounts_->codeEdit());
    // `read` is moved into the handler and called on each click, so the statement follows the
    // dates set at that time and not those set when the form was built.
    addButton(QStringLiteral("btnAccounts"), QStringLiteral("查询所有科目"), [this, read = std::move(read)] {
        guarded([&] { accounts_->load(dm_.Data_01(), read()); });
    });
    // The page's callback is empty because the list is filled by the button above.
    addPage(accounts_, QStringLiteral("科目列表"), [](int) {});
}

void TLedgerBookForm::addDesign(const QString& caption, const QString& templateName, std::function<bool()> allowed)
{
    ui::ListButtonRule rule;
    // Without a condition `allowed` is an empty function, which is passed on as it is.
    rule.formAllows = std::move(allowed);
    btnDesign = addButton(QStringLiteral("btnDesign"), caption, [this, templateName] {
        dm_.Shell().DesignReport(templateName, ShellServices::BandReport, nullptr);
    }, rule);
}

void TLedgerBookForm::addReturn()
{
    addButton(QStringLiteral("btnReturn"), QStringLiteral("返回"), [this] { close(); });
}

void TLedgerBookForm::showRows(const LedgerQuery& q)
{
    // The statement must return a column RN that is unique per row. DetailMonths() and
    // JournalDays(), which have none, do not fit here.
    setListQuery(q.sql, q.values, QStringLiteral("RN"));
    runQuery();
}

BookHeading TLedgerBookForm::heading() const
{
    return {dm_.GlobalParams().GetCompanyName(), dm_.GlobalParams().GetUserName(), dm_.Today()};
}

QString TLedgerBookForm::chosenCode(const char* blankKey, const char* missingKey)
{
    const QString code = accounts_->codeEdit()->text().trimmed();
    // Blank is tested before missing, so an empty field gets its own message; a null key means the
    // code is accepted.
    const char* key = code.isEmpty() ? blankKey : !accounts_->contains(code) ? missingKey : nullptr;
    if (!key)
        return code;
    // The message section is fixed, so the keys passed by any form must exist under frmFNRTTALOUT.
    // The caller recognises a refusal by the empty result and should stop there.
    op().showMessage(dm_.GetMsg(QStringLiteral("frmFNRTTALOUT"), QString::fromLatin1(key)));
    return {};
}

void TLedgerBookForm::printBook(const db::DataSet& master, const db::DataSet& detail, const QString& templateName)
{
    dm_.Shell().ShowMasterDetailReport(master, detail, ShellServices::BandReport, templateName);
}

QDate TLedgerBookForm::from() const
{
    return dtpBegin->date();
}

QDate TLedgerBookForm::to() const
{
    return dtpEnd->date();
}

} // namespace tarn::finance
