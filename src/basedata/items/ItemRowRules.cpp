/*
 * Checks and tidies one item row in memory before a form saves it, and supplies the unit pick
 * lists. The quote check only reads the row; the number step rewrites texts in place and puts the
 * allocation back; the drawing-number rule may ask the operator, count in inv_items and restore
 * the old value. None of them saves the row, so writing it stays with the caller. The unit lists
 * are filled by TdmUpdata, with a lookup in front when the type is given by name.
 */
#include "basedata/items/ItemRowRules.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn::basedata {

namespace {

// The free-text columns of an item whose quote characters share one refusal.
constexpr const char* SharedQuoteColumns[] = {
    "UNIT_OF_ISSUE_TYPE", "UNIT_OF_ISSUE", "VOLUME_UOM_CODE", "WEIGHT_UOM_CODE", "ENGINEERING_ECN_CODE", "NAME_Eng",
    "DESCRIPTION_Eng", "ITEM_SOURCE_TYPE", "ITEM_ZhuJiMa", "SOURCE_CLPZ", "SOURCE_CLGG", "SOURCE_CLType", "ABC_CODE",
    "ITEM_WAREHOUSE_TYPE", "SHELF_LIFE_CODE", "REVISION_QTY_CONTROL_CODE", "Ven_Item_Pay_Unit", "ItemWipType",
    "FI_KMCODE", "HaveRefValue",
};

// Looks for the single and the double quote. A column without a value reads as an empty text and
// passes.
bool HasQuote(const db::DataSet& rows, int row, const char* column)
{
    const QString text = rows.value(row, QString::fromLatin1(column)).toString();
    return text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('"'));
}

} // namespace

QString ItemQuoteRefusal(const TdmUpdata& dm, const db::DataSet& rows, int row, const QString& section,
                         std::span<const ItemQuoteRule> own)
{
    // The first hit decides, and the form's own columns are tried before the shared ones. If NAME
    // is among the form's rules and both NAME and ABC_CODE hold a quote, the operator therefore
    // reads the form's message for NAME.
    for (const ItemQuoteRule& rule : own)
        if (HasQuote(rows, row, rule.column))
            return dm.GetMsg(section, QString::fromLatin1(rule.key));
    for (const char* column : SharedQuoteColumns)
        if (HasQuote(rows, row, column))
            return dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err024"));
    return {};
}

bool CheckItemQuotes(TdmUpdata& dm, const db::DataSet& rows, int row, const QString& section,
                     std::span<const ItemQuoteRule> own)
{
    const QString refusal = ItemQuoteRefusal(dm, rows, row, section, own);
    if (!refusal.isEmpty())
        dm.Op().showMessage(refusal, TdmUpdata::ProgramTitle());
    return refusal.isEmpty();
}

void NormaliseItemNumbers(TdmUpdata& dm, db::DataSet& rows, int row)
{
    for (const db::ColumnFact& f : dm.Data_01().columnFacts().columns(QStringLiteral("inv_items"))) {
        if (f.text)
            continue;
        // The facts describe the whole table, while the row set may hold fewer columns; those it
        // lacks are skipped.
        const int col = rows.columnIndex(f.name);
        if (col < 0)
            continue;
        const QVariant v = rows.value(row, col);
        // Values that already have a type of their own were not typed as text and stay untouched.
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString t = v.toString().trimmed();
        // Dates leave the loop here, before the number step, which would turn a date text into no
        // value because it does not read as a number. Only a blank is changed; any other date text
        // stays as typed.
        if (f.type.contains(QLatin1String("TIME")) || f.type.contains(QLatin1String("DATE"))) {
            if (t.isEmpty())
                rows.setValue(row, col, QVariant());
            continue;
        }
        bool ok = false;
        const double number = os::ReadFiniteNumber(t, &ok);
        const bool integer = f.type.contains(QLatin1String("INT"));
        // For a type such as BIGINT the fraction is cut off, not rounded: "12.7" is stored as 12,
        // while a column without INT in its type keeps 12.7.
        rows.setValue(row, col, t.isEmpty() || !ok ? QVariant() : integer ? QVariant(qint64(number)) : QVariant(number));
    }
    // A value written here would stay wrong for good: every later posting moves the figure by
    // what its rows gave or took, never resets it.
    if (const int col = rows.columnIndex(QStringLiteral("MRP_ALLOCATED_NUM"));
        col >= 0 && rows.value(row, col) != rows.originalValue(row, col))
        rows.setValue(row, col, rows.originalValue(row, col));
}

bool KeepMapNoChange(TdmUpdata& dm, db::DataSet& rows, int row, const QString& oldValue, const MapNoRule& rule)
{
    if (row < 0 || row >= rows.rowCount())
        return true;
    const QString now = rows.value(row, QStringLiteral("MAP_NO")).toString();
    if (now.trimmed() == oldValue.trimmed())
        return true;
    // Puts back the value as it was on entering, untrimmed, and gives the false that each refusal
    // returns.
    auto restore = [&] {
        rows.setValue(row, QStringLiteral("MAP_NO"), oldValue);
        return false;
    };
    // Going from "A-1" to "A-2" asks first; going from blank to "A-2" skips the question but still
    // reaches the count below.
    if (!oldValue.trimmed().isEmpty()
        && !dm.Op().confirm(dm.GetMsg(rule.section, rule.askKey), TdmUpdata::ProgramTitle()))
        return restore();
    if (!dm.GlobalParams().GetSys103036())
        return true;
    // The item's own ID is left out of the count, or a row already saved with this number would
    // refuse itself.
    const QVariant id = rows.value(row, QStringLiteral("ID"));
    int others = 0;
    if (!now.trimmed().isEmpty())
        others = dm.Data_01()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE MAP_NO = ? AND ID <> ?"), {now, id})
                     .toInt();
    else if (rule.blankTaken)
        others = dm.Data_01()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE COALESCE(TRIM(MAP_NO), '') = '' "
                                            "AND ID <> ?"),
                             {id})
                     .toInt();
    if (others > 0) {
        dm.ShowMsg(rule.section, rule.takenKey);
        return restore();
    }
    return true;
}

QStringList ItemUnitTypes(TdmUpdata& dm)
{
    QStringList list;
    dm.ListUnitTypes(list);
    return list;
}

QStringList ItemUnits(TdmUpdata& dm, int unitTypeId)
{
    QStringList list;
    dm.ListUnits(list, unitTypeId);
    return list;
}

QStringList ItemUnits(TdmUpdata& dm, const QString& unitType)
{
    const QVariant id = dm.Data_01().scalar(QStringLiteral("SELECT ID FROM BAS_UNIT_TYPE WHERE NAME = ?"), {unitType.trimmed()});
    // Without this test an unknown name would turn into id 0 and be looked up as if it were a
    // type.
    return id.isValid() && !id.isNull() ? ItemUnits(dm, id.toInt()) : QStringList();
}

} // namespace tarn::basedata
