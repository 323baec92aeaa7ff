/*
 * Loads the code categories once and the items of one category at a time, and writes each item
 * edit to DMXM when it is posted. Open has to run first: it reads the edit right and leaves no
 * category chosen. SelectCategory and InsertItem post the pending row before they go on, so an
 * edit is settled before the rows are replaced or added to. Items are loaded by the category's id,
 * but saved and checked for duplicates by category name plus code. CloseForm settles the last edit
 * and then cleans the table in one transaction.
 */
#include "basedata/codes/TStandardData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLoggingCategory>
#include <algorithm>

namespace tarn::basedata {

namespace {

Q_LOGGING_CATEGORY(lcCodes, "tarn.basedata")

const QString DmxmTable = QStringLiteral("DMXM");
const QString DmxmCode = QStringLiteral("Xmbh");
// An item names its category twice: this column holds the name and is part of the save key, while
// Main_id holds the id that LoadItems selects by.
const QString CategoryColumn = QStringLiteral("Dmlb");
// The category list's own entry in older databases; it is no category of items.
const QString ListOfCategories = QStringLiteral("Dmlb");

const auto ItemCaption = CaptionsOf({{QStringLiteral("Xmbh"), QStringLiteral("项目编号")},
                                     {QStringLiteral("Xmnr"), QStringLiteral("项目内容")},
                                     {QStringLiteral("bz"), QStringLiteral("备注")},
                                     {QStringLiteral("bz1"), QStringLiteral("备注1")},
                                     {QStringLiteral("bz2"), QStringLiteral("备注2")}});

} // namespace

TStandardData::TStandardData(TdmUpdata& dm) : dm_(dm) {}

void TStandardData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    categories_.clear();
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, Dmlb FROM DMLB ORDER BY id"));
    while (q.next()) {
        const QString name = q.value(1).toString();
        // Blanks around the name are ignored only for this comparison; the list keeps the name as
        // it was read.
        if (name.trimmed() != ListOfCategories)
            categories_.push_back({q.value(0).toInt(), name});
    }
    categoryId_ = NoCategory;
    LoadItems();
}

QString TStandardData::CategoryName(int categoryId) const
{
    for (const Category& c : categories_)
        if (c.id == categoryId)
            return c.name;
    // An unknown id gives a null string, not an error.
    return {};
}

void TStandardData::LoadItems()
{
    items_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM DMXM WHERE Main_id = ? ORDER BY Xmbh"), {categoryId_});
}

bool TStandardData::SelectCategory(int categoryId)
{
    // A refused save returns before categoryId_ is touched, so the old category and the row as
    // typed stay in place.
    if (const int pending = PendingRow(items_); pending >= 0 && !PostItem(pending))
        return false;
    // An id that is not in the list counts as NoCategory and still returns true.
    const bool known = std::any_of(categories_.begin(), categories_.end(),
                                   [categoryId](const Category& c) { return c.id == categoryId; });
    categoryId_ = known ? categoryId : NoCategory;
    LoadItems();
    return true;
}

int TStandardData::InsertItem()
{
    if (!canEdit_ || categoryId_ == NoCategory)
        return -1;
    if (const int pending = PendingRow(items_); pending >= 0 && !PostItem(pending))
        return -1;
    const int row = items_.appendRow();
    // The name is stored trimmed. The cleanup in CloseForm trims both sides, so a category read
    // with surrounding blanks still matches its items.
    items_.setValue(row, CategoryColumn, CategoryName(categoryId_).trimmed());
    items_.setValue(row, QStringLiteral("Main_id"), categoryId_);
    return row;
}

bool TStandardData::CodeTaken(int row) const
{
    const int code = items_.columnIndex(DmxmCode);
    const int category = items_.columnIndex(CategoryColumn);
    // A saved row whose code and category are unchanged would find itself in the table: editing
    // only the remark of item 01 would count 1 and look like a duplicate. A new row, or one with a
    // changed key, is not stored under that key yet, so a hit there is another item.
    if (items_.rowState(row) == db::DataSet::RowState::Modified && items_.value(row, code) == items_.originalValue(row, code)
        && items_.value(row, category) == items_.originalValue(row, category))
        return false;
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM DMXM WHERE Dmlb = ? AND Xmbh = ?"),
                       {items_.value(row, category), items_.value(row, code)})
               .toInt()
           > 0;
}

bool TStandardData::PostItem(int row)
{
    if (!IsPending(items_, row))
        return true;
    if (!canEdit_)
        return false;
    const QString code = items_.value(row, DmxmCode).toString().trimmed();
    if (code.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG12"));
        return false;
    }
    // Written back before the checks, so " A1 " is compared and saved as "A1".
    if (items_.value(row, DmxmCode).toString() != code)
        items_.setValue(row, DmxmCode, code);
    if (!CheckFieldSizes(dm_, DmxmTable, items_, ItemCaption))
        return false;
    QString error;
    // The callback turns a taken code into Refused; a database error arrives as Failed, with its
    // text in error, and is examined after the switch.
    switch (ApplyAtOnce(dm_, items_, DmxmTable, {CategoryColumn, DmxmCode}, [&] { return !CodeTaken(row); }, {}, &error)) {
    case SaveResult::Saved:
        return true;
    case SaveResult::Refused:
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return false;
    case SaveResult::Failed:
        break;
    }
    // The code may have been taken by someone else between the check and the write.
    if (CodeTaken(row)) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return false;
    }
    ShowWriteFailed(dm_, DmxmTable, error);
    return false;
}

bool TStandardData::DeleteItem(int row)
{
    if (!canEdit_ || row < 0 || row >= items_.rowCount())
        return false;
    if (items_.rowState(row) == db::DataSet::RowState::Inserted) {
        items_.deleteRow(row); // never saved: nothing to ask
        return true;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG14")), TdmUpdata::ProgramTitle()))
        return false;
    items_.deleteRow(row);
    QString error;
    if (ApplyAtOnce(dm_, items_, DmxmTable, {CategoryColumn, DmxmCode}, {}, {}, &error) == SaveResult::Saved)
        return true;
    // The row is already gone from the data set, so a failed write has to be undone there too.
    items_.cancelUpdates();
    ShowWriteFailed(dm_, DmxmTable, error);
    return false;
}

void TStandardData::CancelItemEdits()
{
    items_.cancelUpdates();
}

void TStandardData::CloseForm()
{
    // Without the edit right PostItem would refuse, so nothing is posted; the cleanup below runs
    // either way.
    if (canEdit_)
        if (const int pending = PendingRow(items_); pending >= 0 && !PostItem(pending))
            items_.cancelUpdates();
    db::Connection& conn = dm_.Data_01();
    try {
        // Both deletes take effect together: an error in either one skips the commit.
        db::Transaction tx(conn);
        // Items whose category name is gone (an item without a category name is left alone).
        conn.exec(QStringLiteral("DELETE FROM DMXM WHERE Dmlb IS NOT NULL AND NOT EXISTS "
                                 "(SELECT 1 FROM DMLB c WHERE TRIM(c.Dmlb) = TRIM(DMXM.Dmlb))"));
        conn.exec(QStringLiteral("DELETE FROM DMXM WHERE Xmbh IS NULL OR TRIM(Xmbh) = ''"));
        tx.commit();
    } catch (const db::DbError& e) {
        qCWarning(lcCodes) << "code list items were not cleaned up:" << e.message();
    }
}

} // namespace tarn::basedata
