/*
 * Builds the selects behind the serial trace forms and leaves it to them to run these. Each
 * builder collects conditions in a BoundConditions object, appends their text to a fixed select
 * and returns the values beside it, so text and values must stay together. The readings' sort
 * orders are separate texts that the caller appends last. Only the lookup of a work order's first
 * receipt line uses the connection itself.
 */
#include "quality/traces/SerialTrace.h"
#include "platform/db/Connection.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::quality {

namespace {

// Picks the caller's own name for the chosen column, because the tables name the same data
// differently. Specification leaves the switch and shares the final return, which also serves a
// value outside the enum.
QString SerialColumnOf(SerialColumn column, const QString& code, const QString& name, const QString& spec, const QString& body)
{
    switch (column) {
    case SerialColumn::ItemCode: return code;
    case SerialColumn::ItemName: return name;
    case SerialColumn::BodyCode: return body;
    case SerialColumn::Specification: break;
    }
    return spec;
}

BoundSelect OfIds(const QString& column, const QList<qint64>& ids)
{
    ui::BoundConditions w;
    QVariantList values;
    for (qint64 id : ids)
        values << id;
    w.oneOf(column, values);
    return {QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID IN (SELECT doc_ID FROM "
                           "inv_material_transactions_Detail d WHERE %1)")
                .arg(w.sql()),
            w.values()};
}

} // namespace

// Gives one row per reading; a receipt inspection without readings gives none. The item is joined
// with LEFT JOIN, so readings whose item is not in inv_items still appear, without specification
// and map number.
BoundSelect SerialTrace::ReceiptReadings(const SerialSearch& s)
{
    ui::BoundConditions w;
    // A body number is not kept with receipt readings: that column adds nothing here.
    if (s.column != SerialColumn::BodyCode)
        w.contains({SerialColumnOf(s.column, QStringLiteral("a.INV_ITEM_CODE"), QStringLiteral("a.INV_ITEM_NAME"),
                                   QStringLiteral("c.SPECIFICATION"), {})},
                   s.text.trimmed());
    w.contains({QStringLiteral("a.MRP_PLAN_CODE")}, s.plan.trimmed());
    w.contains({QStringLiteral("b.PdtNo")}, s.serial.trimmed());
    return {QStringLiteral("SELECT b.id AS ReadingID, c.MAP_NO AS ITEM_MAP_NO, c.SPECIFICATION AS ITEM_SPECIFICATION, "
                           "a.DOC_CODE_SEND, a.INV_ITEM_CODE, a.INV_ITEM_NAME, a.MRP_PLAN_CODE, a.CHECK_RESULT, b.MAIN_ID, "
                           "b.CODE, b.NAME, b.STD_VALUE, b.LEFT_VALUE, b.RIGHT_VALUE, b.PdtNo, b.VALUE1, b.VALUE2, b.VALUE3, "
                           "b.VALUE4, b.VALUE5, b.VALUE6, b.VALUE7, b.VALUE8, b.CHECK_OK FROM Qlt_Check_inWH a "
                           "JOIN Qlt_Check_inWH_detail b ON b.MAIN_ID = a.id LEFT JOIN inv_items c ON c.ID = a.INV_ITEM_ID")
                + w.where(),
            w.values()};
}

// Starts with a space because it is appended straight after the conditions, and relies on the
// aliases a, b and c of ReceiptReadings. The reading's id comes last to settle ties.
QString SerialTrace::ReceiptReadingsOrder()
{
    return QStringLiteral(" ORDER BY c.SPECIFICATION, a.DOC_CODE_SEND, b.PdtNo, b.id");
}

// The plan text is compared with the work order code here, while receipt readings use the MRP plan
// code. A body number is looked up in PdtNo, the same column as the serial, so with both boxes
// filled PdtNo is tested twice.
BoundSelect SerialTrace::FirstArticleReadings(const SerialSearch& s)
{
    ui::BoundConditions w;
    w.contains({SerialColumnOf(s.column, QStringLiteral("a.INV_ITEM_CODE"), QStringLiteral("a.INV_ITEM_NAME"),
                               QStringLiteral("c.SPECIFICATION"), QStringLiteral("b.PdtNo"))},
               s.text.trimmed());
    w.contains({QStringLiteral("a.WIP_CODE")}, s.plan.trimmed());
    w.contains({QStringLiteral("b.PdtNo")}, s.serial.trimmed());
    return {QStringLiteral("SELECT b.id AS ReadingID, c.MAP_NO AS ITEM_MAP_NO, c.SPECIFICATION AS ITEM_SPECIFICATION, "
                           "a.WIP_CODE, a.INV_ITEM_CODE, a.INV_ITEM_NAME, a.TechCODE, a.TechNAME, a.TECH_SN_NUM, a.CHECK_TYPE, "
                           "a.CHECK_RESULT, b.Main_id, b.Check_special_code, b.Check_special_NAME, b.STD_VALUE, b.LEFT_VALUE, "
                           "b.RIGHT_VALUE, b.PdtNo, b.ACT_VALUE, b.VALUE2, b.VALUE3, b.VALUE4, b.VALUE5, b.VALUE6, b.VALUE7, "
                           "b.VALUE8, b.CREATION_DATE FROM Qlt_Check_First a JOIN Qlt_Check_First_D b ON b.Main_id = a.id "
                           "LEFT JOIN inv_items c ON c.ID = a.INV_ITEM_ID")
                + w.where(),
            w.values()};
}

// Within one product the readings follow TECH_SN_NUM, then their creation date, then the id.
QString SerialTrace::FirstArticleReadingsOrder()
{
    return QStringLiteral(" ORDER BY c.SPECIFICATION, a.WIP_CODE, b.PdtNo, a.TECH_SN_NUM, b.CREATION_DATE, b.id");
}

BoundSelect SerialTrace::Dossiers(const SerialSearch& s)
{
    ui::BoundConditions w;
    w.contains({SerialColumnOf(s.column, QStringLiteral("ItemCode"), QStringLiteral("ItemName"), QStringLiteral("SPECIFICATION"),
                               QStringLiteral("PdtBodyCode"))},
               s.text.trimmed());
    w.contains({QStringLiteral("WipCode")}, s.plan.trimmed());
    w.contains({QStringLiteral("PdtSN")}, s.serial.trimmed());
    return {QStringLiteral("SELECT * FROM PdtDocumentMain") + w.where(), w.values()};
}

// A column name cannot be bound like a value, so only names from this fixed list reach the SQL
// text; any other name falls back to ItemSN.
BoundSelect SerialTrace::Components(const QString& text, const QString& column)
{
    static const QStringList columns{QStringLiteral("ItemSN"), QStringLiteral("ItemCode"), QStringLiteral("ItemName"),
                                     QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO")};
    const QString field = columns.contains(column) ? column : QStringLiteral("ItemSN");
    ui::BoundConditions w;
    w.contains({field}, text.trimmed());
    return {QStringLiteral("SELECT * FROM PdtDocumentDetail") + w.where(), w.values()};
}

// The first name is the caller's, since the tables differ there (VALUE1 or ACT_VALUE); the rest
// are numbered from 2. A count of 3 gives first, VALUE2, VALUE3; 1 gives only first; 0 or less
// gives all eight, and 12 is cut to 8.
QStringList SerialTrace::ReadingColumns(const QString& first, int count)
{
    QStringList out{first};
    const int last = count <= 0 ? 8 : qMin(count, 8);
    for (int k = 2; k <= last; ++k)
        out << QStringLiteral("VALUE%1").arg(k);
    return out;
}

// Takes the lowest line id among the work order's incoming documents. MIN over no rows is NULL,
// which becomes 0, and callers read that as no receipt.
qint64 SerialTrace::FirstReceiptLineOfWorkOrder(qint64 wipId)
{
    return conn_.scalar(QStringLiteral("SELECT MIN(d.id) FROM inv_material_transactions_main m JOIN inv_material_transactions_Detail d "
                                       "ON d.doc_ID = m.ID WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'WIP' "
                                       "AND m.SOURCE_HEADER_ID = ?"),
                        {wipId})
        .toLongLong();
}

BoundSelect SerialTrace::DocumentsOfLines(const QList<qint64>& lineIds)
{
    return OfIds(QStringLiteral("d.id"), lineIds);
}

// Matches the lines whose intransLineID names one of the received lines, so the result is the
// documents that took from those lots, not the ones that brought them in.
BoundSelect SerialTrace::DocumentsConsuming(const QList<qint64>& lotIds)
{
    return OfIds(QStringLiteral("d.intransLineID"), lotIds);
}

// Keeps positive whole numbers in order of first appearance and drops the rest: "12, 7,,x,12,-3"
// gives 12 and 7. Text without a usable id gives an empty list, which the forms check before
// building a select.
QList<qint64> SerialTrace::IdList(const QString& text)
{
    QList<qint64> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !out.contains(id))
            out << id;
    }
    return out;
}

} // namespace tarn::quality
