/*
 * Lists the waiting lines of one customer, holds their edits until a save, and confirms whole
 * documents in one step. TOutDocConfirm supplies the statement, its values and the confirming
 * update, and it also keeps the chosen customer, so Reload() is needed after that changes. A
 * confirmation writes the edits and moves the documents in one transaction, then raises the menu
 * counter, reads the list again and signals the other page.
 */
#include "sales/confirm/TOutDocBulkPage.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/confirm/ConfirmColumns.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QToolButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QList<GridColumn> BulkLineColumns()
{
    // Each field has to be among the result columns of TOutDocConfirm::BulkLinesSelect(), so a new
    // column is added in both places.
    QList<GridColumn> columns{GridColumn::flag(QStringLiteral("DEPT_AFFIRM"), QStringLiteral("确认"), true),
                              GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                              GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单编号")),
                              GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("库房发出数量"))};
    columns << ConfirmedLineColumns()
            << GridColumn::text(QStringLiteral("PERSON_DEPT_AFFIRM"), QStringLiteral("确认人"))
            << GridColumn::dateTime(QStringLiteral("TIME_DEPT_AFFIRM"), QStringLiteral("时间"));
    return columns;
}

} // namespace

TOutDocBulkPage::TOutDocBulkPage(TdmUpdata& dm, TOutDocConfirm& data, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), data_(data)
{
    setObjectName(QStringLiteral("TOutDocBulkPage"));
    setWindowTitle(QStringLiteral("全部未复核项目"));
    filterBar()->hide(); // the rows follow the customer chosen above the pages
    from_ = new QDateEdit(QDate(2004, 1, 1));
    // The upper date is tomorrow: a today of 2024-05-10 gives 2024-05-11. Both boxes are disabled
    // and only feed the export title; the list's statement takes no dates.
    to_ = new QDateEdit(db::FromDayNumber(dm.GlobalParams().GetToday()).date().addDays(1));
    for (QDateEdit* box : {from_, to_}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setEnabled(false);
    }
    addInput(QStringLiteral("从"), from_);
    addInput(QStringLiteral("到"), to_);

    setColumns(BulkLineColumns());
    // Fields starting with "Price" get two decimals and the other numbers three, so SHIP_MONEY_ACT
    // shows three.
    for (const GridColumn& c : listRows()->columns())
        if (c.kind == GridColumn::Kind::Number)
            grid()->setColumnFormat(listRows()->columnOf(c.field),
                                    ui::ColumnFormat::number(c.field.startsWith(QLatin1String("Price")) ? 2 : 3));
    setEdits(&edits_);
    for (const GridColumn& c : ConfirmedLineColumns())
        setEditable(c.field, ui::ListWrite::OnSave);
    setTickColumn(QStringLiteral("DEPT_AFFIRM"));

    ui::ListButtonRule editing;
    editing.needsEdit = true;
    confirm_ = addButton(QStringLiteral("BitBtn5"), QStringLiteral("确认并提交财务"), [this] { BitBtn5Click(); }, editing);
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出当前未复核项目"), [this] { BitBtn2Click(); });
    exportButton()->hide(); // "输出当前未复核项目" is the export, with its title
    setListQuery(data_.BulkLinesSelect(), data_.BulkLinesValues(), QStringLiteral("ID"));
}

void TOutDocBulkPage::Reload()
{
    // The values carry the customer as it is at this call, so the query is set anew before it
    // runs.
    setListQuery(data_.BulkLinesSelect(), data_.BulkLinesValues(), QStringLiteral("ID"));
    runQuery();
}

int TOutDocBulkPage::BitBtn5Click()
{
    if (!rights().canEdit)
        return -1;
    // The held edits and the confirmation in one transaction: a failure of either leaves both.
    int confirmed = -1;
    // A refused save returns before the commit with confirmed still at -1, which the caller can
    // tell from 0, a run in which no document qualified.
    guarded([&] {
        db::Transaction tx(*context().conn);
        if (!saveEdits())
            return;
        confirmed = data_.ConfirmFullyTicked(*context().conn);
        tx.commit();
    });
    if (confirmed < 0)
        return -1;
    // Raised once per press, however many documents moved, and after the commit, so a failure here
    // cannot undo the confirmation.
    if (confirmed > 0)
        guarded([this] { dm_.IncMenuWorkNum(QString::fromLatin1(OutDocConfirmNextCode)); });
    // Runs even when 0 documents were confirmed, since held edits may have been written.
    runQuery();
    // The local variable confirmed hides the signal of the same name, so the signal needs this->
    // to be reached.
    emit this->confirmed();
    return confirmed;
}

QString TOutDocBulkPage::ExportTitle() const
{
    // The message text is followed by the range, for example "from: 2004-01-01 to: 2024-05-11".
    return dm_.GetMsg(QStringLiteral("frmInv_OutDoc_OMAudit"), QStringLiteral("MSG03")) + QStringLiteral("from: ")
        + from_->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" to: ")
        + to_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TOutDocBulkPage::BitBtn2Click()
{
    exportGrid(*grid(), ExportTitle());
}

} // namespace tarn::sales
