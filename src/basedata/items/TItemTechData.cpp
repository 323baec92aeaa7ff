/*
 * Keeps two row sets in memory, the items found by code and the substitutes of one item, and
 * writes changed rows of either to the database as soon as they are posted. A caller fills the
 * items with Open or Search and passes one item's id to LoadSubstitutes, which keeps it in
 * substituteItem_; new substitute rows take their ITEM_ID from there, so that call must come
 * before InsertSubstitute. The field rules change or log the row in memory, while PostItem and
 * PostSubstitute check, stamp and store it. Refusals and failed writes are reported through dm_
 * and come back as false.
 */
#include "basedata/items/TItemTechData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "basedata/items/ItemRowRules.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString SubstituteTable = QStringLiteral("inv_items_replace");
const QStringList ItemKey{QStringLiteral("ID")};
// Both ids together are the key given to ApplyAtOnce. ChooseSubstitute may change the second one,
// also on a row that was saved before.
const QStringList SubstituteKey{QStringLiteral("ITEM_ID"), QStringLiteral("Replace_Item_ID")};

// The form's own refusals of a quote character.
constexpr ItemQuoteRule TechQuoteRules[] = {
    {"NAME", "MSG06"}, {"DESCRIPTION", "MSG07"}, {"SPECIFICATION", "MSG08"},
    {"ITEM_VERTION", "MSG09"}, {"MAP_NO", "MSG10"}, {"COMMENTS", "MSG11"},
};

const QList<QPair<QString, QString>> SubstituteCaptions = {
    {QStringLiteral("Replace_Item_Code"), QStringLiteral("替代项目编码")},
    {QStringLiteral("Replace_Item_Name"), QStringLiteral("替代项目名称")},
    {QStringLiteral("COMMENTS"), QStringLiteral("说明")},
};

// Row numbers come from the caller and may be -1 or lie past the end of a list that has been
// reloaded.
bool Exists(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount();
}

} // namespace

TItemTechData::TItemTechData(TdmUpdata& dm) : dm_(dm) {}

QString TItemTechData::Msg(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

// --- The item list ---------------------------------------------------------------------------

void TItemTechData::Open()
{
    // ItemId uses 0 for no item, so this condition gives the list its columns without any row.
    items_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = 0 ORDER BY CODE"));
    LoadSubstitutes(0);
}

bool TItemTechData::Search(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
        return false;
    }
    // Both sides are lowered, the column by the database and the text here, so "ab1" finds
    // "XAB12". The ESCAPE character has to agree with the one LikeContains puts into its pattern.
    items_.load(dm_.Data_01(),
                QStringLiteral("SELECT * FROM inv_items WHERE LOWER(CODE) LIKE ? ESCAPE '!' ORDER BY CODE"),
                {ui::LikeContains(code.toLower())});
    // True means that the query ran; a search without a match also returns true and leaves an
    // empty list.
    return true;
}

qint64 TItemTechData::ItemId(int row) const
{
    return Exists(items_, row) ? items_.value(row, QStringLiteral("ID")).toLongLong() : 0;
}

// --- Rules of the fields -----------------------------------------------------------------------

bool TItemTechData::UnitsEditable(int row) const
{
    // After trimming, the comparison is exact: a null, an empty text or a lower-case "n" keeps the
    // units locked.
    return Exists(items_, row) && items_.value(row, QStringLiteral("Has_Change_Other")).toString().trimmed() == QLatin1String("N");
}

bool TItemTechData::MapNoChanged(int row, const QString& oldValue)
{
    return KeepMapNoChange(dm_, items_, row, oldValue,
                           {QString::fromLatin1(Section), QStringLiteral("MSG13"), QStringLiteral("MSG05"), true});
}

void TItemTechData::LeadTimeLeft(int row)
{
    if (!Exists(items_, row))
        return;
    const auto number = [&](const char* column) {
        return items_.value(row, QString::fromLatin1(column)).toString().trimmed().toDouble();
    };
    const double sum = number("FULL_LEAD_TIME") + number("SAFETY_TIME");
    // With 5 and 3 the sum is 8: a stored total of 6 becomes 8, a total of 10 stays.
    if (number("CUM_TOTAL_LEAD_TIME") < sum)
        items_.setValue(row, QStringLiteral("CUM_TOTAL_LEAD_TIME"), qint64(sum));
}

// AccountCodes and AccountChosen put this text in brackets as a subquery and add their own WHERE
// and ORDER BY. It must therefore stay one plain SELECT that delivers CODE and NAME. The column
// facts are asked first because a query naming a missing OP_CLASS would fail.
QString TItemTechData::AccountLookupSql()
{
    // Accounts of every class but the headings (OP_CLASS 0) where the chart keeps classes.
    const bool classes =
        dm_.Data_01().columnFacts().column(QStringLiteral("FS_finance_MAIN"), QStringLiteral("OP_CLASS")).has_value();
    // COALESCE turns an empty class into 0, so accounts without a class are left out together with
    // the headings.
    return QStringLiteral("SELECT CODE, NAME FROM FS_finance_MAIN")
           + (classes ? QStringLiteral(" WHERE COALESCE(OP_CLASS, 0) <> 0") : QString());
}

QStringList TItemTechData::AccountCodes()
{
    QStringList codes;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE FROM (") + AccountLookupSql()
                                      + QStringLiteral(") a ORDER BY CODE"));
    while (q.next())
        codes << q.text(QStringLiteral("CODE"));
    return codes;
}

void TItemTechData::AccountChosen(int row)
{
    if (!Exists(items_, row))
        return;
    const QString code = items_.value(row, QStringLiteral("FI_KMCODE")).toString().trimmed();
    QString name;
    if (!code.isEmpty()) {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT NAME FROM (") + AccountLookupSql()
                                              + QStringLiteral(") a WHERE CODE = ?"),
                                          {code});
        if (q.next())
            name = q.text(QStringLiteral("NAME"));
    }
    // A null is stored for a blank code, an unknown code or an account without a name, so the name
    // of the account chosen before does not stay beside the new code.
    items_.setValue(row, QStringLiteral("FI_KMNAME"), name.isEmpty() ? QVariant() : QVariant(name));
}

// Reads the new source type from the row itself, so call it after the value has been set there.
void TItemTechData::SourceChanged(int row)
{
    if (!Exists(items_, row))
        return;
    dm_.LogOperation(10004, QStringLiteral("修改物料 ") + items_.value(row, QStringLiteral("CODE")).toString().trimmed()
                                + QStringLiteral(" 的来源类别为：")
                                + items_.value(row, QStringLiteral("ITEM_SOURCE_TYPE")).toString().trimmed());
}

// Applies the same rule table as PostItem but changes nothing in the row: no numbers are
// normalised and no stamp is set. A row without changes is never refused.
QString TItemTechData::ItemRefusal(int row) const
{
    if (!IsPending(items_, row))
        return {};
    return ItemQuoteRefusal(dm_, items_, row, QString::fromLatin1(Section), TechQuoteRules);
}

bool TItemTechData::PostItem(int row)
{
    if (!IsPending(items_, row))
        return true;
    // The numbers are normalised before the checks, so even a row refused below keeps the
    // normalised values.
    NormaliseItemNumbers(dm_, items_, row);
    if (!CheckItemQuotes(dm_, items_, row, QString::fromLatin1(Section), TechQuoteRules))
        return false;
    // Stamped only after the checks, so a refused row does not carry a new update stamp.
    StampRow(dm_, items_, row);
    QString error;
    if (ApplyAtOnce(dm_, items_, ItemsTable, ItemKey, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, ItemsTable, error);
    return false;
}

// --- Substitute items ------------------------------------------------------------------------------

void TItemTechData::LoadSubstitutes(qint64 itemId)
{
    // Negative ids are folded into 0, the one value InsertSubstitute and the query need to know
    // for "no item".
    substituteItem_ = itemId > 0 ? itemId : 0;
    substitutes_.load(dm_.Data_01(),
                      QStringLiteral("SELECT * FROM inv_items_replace WHERE ITEM_ID = ? ORDER BY Replace_Item_Code"),
                      {substituteItem_});
}

int TItemTechData::InsertSubstitute()
{
    if (substituteItem_ <= 0)
        return -1;
    const int row = substitutes_.appendRow();
    // Filled in at once, since PostSubstitute checks the substitute's code and id but not ITEM_ID.
    substitutes_.setValue(row, QStringLiteral("ITEM_ID"), substituteItem_);
    return row;
}

bool TItemTechData::ChooseSubstitute(int row, qint64 itemId)
{
    if (!Exists(substitutes_, row))
        return false;
    // An item cannot replace itself. The look-up offers every item, this one included, so the
    // choice has to be turned away here.
    if (itemId == substituteItem_) {
        if (substitutes_.rowState(row) == db::DataSet::RowState::Inserted) {
            // The row number is no longer valid for this row after the deletion; the caller must
            // not go on using it.
            substitutes_.deleteRow(row);
        } else {
            // Every column goes back to its loaded value, so other unsaved edits in the row are
            // dropped along with the choice.
            for (int col = 0; col < substitutes_.columnCount(); ++col)
                substitutes_.setValue(row, col, substitutes_.originalValue(row, col));
        }
        return false;
    }
    // Code and name are read afresh by id. If the item no longer exists, the row stays untouched
    // and nothing is reported.
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ?"), {itemId});
    if (!q.next())
        return false;
    substitutes_.setValue(row, QStringLiteral("Replace_Item_ID"), itemId);
    substitutes_.setValue(row, QStringLiteral("Replace_Item_Code"), q.text(QStringLiteral("CODE")));
    substitutes_.setValue(row, QStringLiteral("Replace_Item_Name"), q.text(QStringLiteral("NAME")));
    // False from here differs from the returns above: the row already holds the chosen item but
    // was not written.
    return PostSubstitute(row);
}

bool TItemTechData::PostSubstitute(int row)
{
    if (!IsPending(substitutes_, row))
        return true;
    // The id is tested as well as the code, because a code entered without choosing an item leaves
    // the id empty, which reads as 0.
    if (IsBlank(substitutes_.value(row, QStringLiteral("Replace_Item_Code")))
        || substitutes_.value(row, QStringLiteral("Replace_Item_ID")).toLongLong() <= 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG12"));
        return false;
    }
    // The stamp goes in before the size check, so the check sees the row as it will be written.
    StampRow(dm_, substitutes_, row);
    if (!CheckFieldSizes(dm_, SubstituteTable, substitutes_, CaptionsOf(SubstituteCaptions)))
        return false;
    QString error;
    if (ApplyAtOnce(dm_, substitutes_, SubstituteTable, SubstituteKey, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, SubstituteTable, error);
    return false;
}

bool TItemTechData::DeleteSubstitute(int row)
{
    if (!Exists(substitutes_, row))
        return false;
    substitutes_.deleteRow(row);
    QString error;
    if (ApplyAtOnce(dm_, substitutes_, SubstituteTable, SubstituteKey, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, SubstituteTable, error);
    // Acts on the whole list: the deleted row returns, and other changes still pending in it are
    // dropped too.
    substitutes_.cancelUpdates();
    return false;
}

bool TItemTechData::PostPendingSubstitutes()
{
    const int row = PendingRow(substitutes_);
    return row < 0 ? true : PostSubstitute(row);
}

QString TItemTechData::SubstituteLookupSql()
{
    return QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION FROM inv_items");
}

} // namespace tarn::basedata
