/*
 * Shows the purchased items on the left and the vendor quotas of the current item on the right.
 * Cell edits go through QuotaEdits straight to inv_items_allot, while adding and deleting act on
 * the current row and then read the lists again. The clean-up covers all listed items and runs as
 * a long run on its own connection. A quota is identified by item and vendor together, carried
 * through the grid as one text key.
 */
#include "purchasing/vendors/quotas/TfrmVenItem_codeBase1.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// Takes apart the ROW_KEY built by the detail query: "12:7" gives item 12 and vendor 7. A missing
// or unreadable part becomes 0.
std::pair<int, int> ItemAndVendor(const QVariant& key)
{
    const QStringList parts = key.toString().split(QLatin1Char(':'));
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

} // namespace

void TfrmVenItem_codeBase1::QuotaEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                                  const QVariant& value)
{
    // The column name is put into the UPDATE as text, so only names from this fixed list may get
    // there. It must match the fields made editable in the constructor.
    static const QStringList Editable{QStringLiteral("ALLOT_proportion"), QStringLiteral("VENDOR_ITEM_CODE"),
                                      QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("COMMENTS")};
    const qsizetype at = Editable.indexOf(field, 0);
    if (at < 0)
        throw db::DbError(QStringLiteral("inv_items_allot: ") + field);
    // Checked before the UPDATE so that a text too long for its column is reported with that
    // column's facts instead of reaching the database.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{Editable[at], value}}))
        throw db::ValueTooLong(table(), *tooLong);
    const auto [item, vendor] = ItemAndVendor(key);
    // Both IDs are needed: with the item alone, the value would go to the quotas of all its
    // vendors.
    conn.exec(QStringLiteral("UPDATE inv_items_allot SET %1 = ? WHERE ITEM_ID = ? AND VENDOR_ID = ?").arg(Editable[at]),
              {value, item, vendor});
}

int TfrmVenItem_codeBase1::QuotaEdits::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0; // quotas have no tick
}

TfrmVenItem_codeBase1::TfrmVenItem_codeBase1(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmVenItem_codeBase1"));
    setWindowTitle(QStringLiteral("采购配额"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"))});
    setListQuery(PurchaseQuotas::PurchasedItemsSql(), {}, QStringLiteral("ID"));
    // The search is over every item (WIP ones too) when a text is typed.
    filterBar()->setTextFields({QStringLiteral("CODE")}, QStringLiteral("可以输入WIP物料的编码"));
    filterBar()->setTextCaption(QStringLiteral("物料编码"));
    // Any text that is not blank widens the list's statement from purchased items to the whole
    // item master; clearing it narrows the list again.
    connect(filterBar()->textEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        setListQuery(text.trimmed().isEmpty() ? PurchaseQuotas::PurchasedItemsSql()
                                              : QStringLiteral("SELECT ID, CODE, NAME FROM inv_items"),
                     {}, QStringLiteral("ID"));
    });
    // The inherited connection has to go first, otherwise a search would also run the base form's
    // query and bypass the check for an empty text in BitBtn2Click.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, &ui::ListForm::runQuery);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmVenItem_codeBase1::BitBtn2Click);
    // A click on a column header chooses what the search looks at: section 1 is the name, any
    // other section the code. Reordering the columns above means changing this number.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const bool name = section == 1;
        filterBar()->setTextFields({name ? QStringLiteral("NAME") : QStringLiteral("CODE")},
                                   QStringLiteral("可以输入WIP物料的编码"));
        filterBar()->setTextCaption(name ? QStringLiteral("物料名称") : QStringLiteral("物料编码"));
    });

    // The items left, their vendors' shares right.
    setDetailBeside(true);
    // The table's lines are told apart by two IDs but the grid takes one key column, so the query
    // joins them as "item:vendor". ItemAndVendor relies on this format and order.
    setDetail({ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
               ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("分配%")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称")),
               ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))},
              QStringLiteral("SELECT CAST(ITEM_ID AS VARCHAR(12)) || ':' || CAST(VENDOR_ID AS VARCHAR(12)) AS ROW_KEY, "
                             "VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, "
                             "COMMENTS FROM inv_items_allot WHERE ITEM_ID = ?"),
              QStringLiteral("ROW_KEY"));
    // Passed by address, so quotaEdits_ has to live as long as the detail grid can write.
    setDetailEdits(&quotaEdits_);
    // These are the four names QuotaEdits::writeValue accepts; a field added only here could be
    // typed into, but its write would throw.
    for (const char* field : {"ALLOT_proportion", "VENDOR_ITEM_CODE", "VENDOR_ITEM_NAME", "COMMENTS"})
        setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    if (!rights().canEdit)
        detailGrid()->setReadOnly(true);

    ui::ListButtonRule edit;
    edit.needsEdit = true;
    // Adding and deleting need the edit right and a current row. The clean-up needs only the
    // right, since it works on the whole list, and the exit button has no condition.
    ui::ListButtonRule editRow = edit;
    editRow.needsRow = true;
    btnAdd = addButton(QStringLiteral("btnAdd"), QStringLiteral("增加供应商"), [this] { btnAddClick(); }, editRow);
    btnAdd->setToolTip(QStringLiteral("如果同一物料有两家供应商，则需要手工增加，注意分配比例的和应该是100%"));
    btnDelete = addButton(QStringLiteral("btnDelete"), QStringLiteral("删除分配"), [this] { btnDeleteClick(); }, editRow);
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("清除过期分配，并自动设置供应商"), [this] { BitBtn3Click(); }, edit);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    // Calls runQuery directly, because BitBtn2Click would refuse the search text that is still
    // empty at this point.
    runQuery();
}

TfrmVenItem_codeBase1::~TfrmVenItem_codeBase1() = default;

// A search needs a text; with blanks only, a message is shown and the list stays as it is. The
// message is put together around the current caption, so it names the code or the name, whichever
// the header click selected.
bool TfrmVenItem_codeBase1::BitBtn2Click()
{
    if (filterBar()->text().trimmed().isEmpty()) {
        const QString section = QStringLiteral("frmFindItemCode");
        context().op->showMessage(dm_.GetMsg(section, QStringLiteral("MSG04")) + filterBar()->textCaption()
                                  + dm_.GetMsg(section, QStringLiteral("MSG05")));
        return false;
    }
    return runQuery();
}

QString TfrmVenItem_codeBase1::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(PurchaseQuotas::Section), QString::fromLatin1(key));
}

// Returns 0 when no row is current, and callers treat 0 or less as "no item".
int TfrmVenItem_codeBase1::CurrentItem() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

QList<QPair<int, QString>> TfrmVenItem_codeBase1::ValidVendors() const
{
    QList<QPair<int, QString>> vendors;
    const int item = CurrentItem();
    if (item <= 0)
        return vendors;
    db::Connection& conn = dm_.Data_01();
    // The values follow the statement's order, time before item. The time is the database
    // server's, so a wrong clock on the workstation does not alter which vendors are valid.
    db::Query q = conn.query(PurchaseQuotas::ValidVendorsSql(), {conn.serverNow(), item});
    // The label joins code and name, as in "V01 Name"; the ID travels beside it because the label
    // is for display only.
    while (q.next())
        vendors.append({q.value(0).toInt(), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()});
    return vendors;
}

bool TfrmVenItem_codeBase1::AddVendor(int vendorId)
{
    const int item = CurrentItem();
    if (item <= 0 || !rights().canEdit) {
        context().op->showMessage(Msg("MSG03"));
        return false;
    }
    // Validity is read anew instead of relying on the list the operator chose from, so a vendor
    // that expired while the choice was open is refused.
    bool valid = false;
    for (const auto& vendor : ValidVendors())
        valid = valid || vendor.first == vendorId;
    db::Connection& conn = dm_.Data_01();
    try {
        // An invalid vendor ends the test before the count is queried. A vendor that already has a
        // quota for the item is turned down too, which keeps item and vendor usable as the key of
        // a line. Both cases return false without a message.
        if (!valid || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot WHERE ITEM_ID = ? AND VENDOR_ID = ?"),
                                  {item, vendorId})
                              .toInt()
                          > 0)
            return false;
        PurchaseQuotas::AddQuota(conn, item, vendorId, dm_.GlobalParams().GetUserCode(), dm_.GlobalParams().GetLoginLogID());
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        return false;
    }
    // The row number is noted before the reload and restored afterwards if the list is still long
    // enough. It is a position and not a key, so it finds the same item only while the order is
    // unchanged.
    const int row = currentRow();
    readAgain();
    if (row >= 0 && row < rowCount())
        grid()->setCurrentSourceRow(row);
    return true;
}

void TfrmVenItem_codeBase1::btnAddClick()
{
    const QList<QPair<int, QString>> vendors = ValidVendors();
    QStringList options;
    // The options keep the order of `vendors`, so the chosen index can be used directly to look up
    // the ID.
    for (const auto& vendor : vendors)
        options << vendor.second;
    if (options.isEmpty())
        return;
    const int chosen = context().op->choose(QStringLiteral("供应商"), options);
    // An answer outside the list, such as a negative one, adds nothing.
    if (chosen >= 0 && chosen < vendors.size())
        AddVendor(vendors[chosen].first);
}

bool TfrmVenItem_codeBase1::btnDeleteClick()
{
    const int line = detailGrid()->currentSourceRow();
    // `line` belongs to the detail grid, unlike `row` further down, which is the item's row in the
    // main list.
    if (line < 0 || !rights().canEdit)
        return false;
    // The item comes from the line's own key and not from the current row on the left, so the
    // quota deleted is the one displayed.
    const auto [item, vendor] = ItemAndVendor(detailModel()->value(line, QStringLiteral("ROW_KEY")));
    try {
        dm_.Data_01().exec(QStringLiteral("DELETE FROM inv_items_allot WHERE ITEM_ID = ? AND VENDOR_ID = ?"), {item, vendor});
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        return false;
    }
    const int row = currentRow();
    readAgain();
    if (row >= 0 && row < rowCount())
        grid()->setCurrentSourceRow(row);
    return true;
}

bool TfrmVenItem_codeBase1::BitBtn3Click()
{
    if (!rights().canEdit || !context().op->confirm(Msg("MSG01")))
        return false;
    // Every item the list's last query selects, read or not.
    const ui::ListSelection rows = selection();
    // Keys and values are taken as a statement with its bindings, not as a list of IDs, so rows
    // not yet loaded into the grid are covered too.
    const QString items = rows.listedKeys();
    const QVariantList values = rows.values;
    // Login data is fetched before the run starts and captured by value; the work function then
    // needs nothing from the form and uses only the run's connection.
    const QString login = dm_.GlobalParams().GetUserCode();
    const int loginId = dm_.GlobalParams().GetLoginLogID();
    // The return value is that of start, not the outcome of the clean-up, which reaches the form
    // through the second function.
    return longRun().start<PurchaseQuotas::CleanupResult>(
        BitBtn3->text(), ui::RunAccess::Write,
        [items, values, login, loginId](ui::RunContext& ctx) {
            // The extra SELECT turns the key statement into a derived table. Cleanup reads a
            // column named ID from it, which is the key column given to setListQuery.
            return PurchaseQuotas::Cleanup(ctx.conn(), QStringLiteral("SELECT k.* FROM (%1) k").arg(items), values, login,
                                           loginId, &ctx);
        },
        [this](PurchaseQuotas::CleanupResult& result) {
            // The lists are reloaded before the message appears, so the operator sees the new
            // quotas behind it. Three counts are reported; the number of refreshed names is not
            // among them.
            readAgain();
            context().op->showMessage(Msg("MSG02").arg(result.deleted).arg(result.added).arg(result.whole));
        });
}

} // namespace tarn::purchasing
