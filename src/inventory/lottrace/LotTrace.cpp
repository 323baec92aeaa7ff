/*
 * Traces material lots through the stock documents as a tree that alternates between stock-in
 * lines and the sources their stock was issued to. StockInLines finds the starting lines, RootNode
 * turns one into a node, and Click reads what belongs to a node and returns its children on the
 * first opening. The node itself carries the state: an id, its kind and whether it is still
 * unopened. The remaining methods are single reads by id for inspections, work orders, first
 * articles, dossiers and purchases.
 */
#include "inventory/lottrace/LotTrace.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

// Ends after the join, so each user appends its own WHERE. The date and creator of the document
// get names of their own to keep them apart from columns of the line that d.* may bring along.
const QString LotLineSelect = QStringLiteral(
    "SELECT d.*, m.Transaction_type, m.OPERATE_TYPE, m.OPERATE_DOC_CODE, m.OPERATE_DOC_NAME, m.INV_DOC_CODE, "
    "m.VENDOR_CODE, m.vendor_name, m.SC_INV_ITEM_ID, m.SC_INV_ITEM_CODE, m.SC_INV_ITEM_NAME, m.CREATION_DATE AS DOC_DATE, "
    "m.CREATED_BY AS DOC_CREATED_BY FROM inv_material_transactions_Detail d "
    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID ");

QString LotCell(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString().trimmed();
}

} // namespace

// Every query of the class passes through here; the values fill the question marks in order.
db::DataSet LotTrace::Read(const QString& sql, const QVariantList& values)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql, values);
    return rows;
}

// Both days are included: the upper bound is midnight after the last day, compared with <, so a
// document from 23:59 on that day is still found. A blank item code drops the filter; otherwise
// the code may stand anywhere in ITEM_CODE, and both sides are lowered so that case does not
// matter.
db::DataSet LotTrace::StockInLines(const QDate& from, const QDate& to, const QString& itemCode)
{
    QVariantList values{QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
    QString sql = LotLineSelect + QStringLiteral("WHERE m.Transaction_type = 'I' AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ?");
    const QString code = itemCode.trimmed();
    if (!code.isEmpty()) {
        sql += QStringLiteral(" AND %1 > 0")
                   .arg(dm_.Data_01().dialect().textPosition(QStringLiteral("LOWER(d.ITEM_CODE)"), QStringLiteral("?")));
        // Added after the two dates because its placeholder comes last in the text.
        values << code.toLower();
    }
    return Read(sql + QStringLiteral(" ORDER BY m.CREATION_DATE, d.id"), values);
}

// Expects a row of StockInLines. The fields are used as data: imageIndex holds the line id,
// selectedIndex 1 marks a stock-in line and stateIndex 1 says that its children have not been
// fetched yet.
LotTraceNode LotTrace::RootNode(const db::DataSet& lines, int row)
{
    LotTraceNode node;
    node.text = LotCell(lines, row, "ITEM_CODE") + QLatin1Char('_') + LotCell(lines, row, "ITEM_NAME");
    node.imageIndex = lines.value(row, QStringLiteral("id")).toInt();
    node.selectedIndex = 1;
    node.stateIndex = 1;
    return node;
}

// Changes the node it is given: the first click clears stateIndex, so later clicks read the rows
// again but return no children and the tree does not grow twice. A node without an id gives an
// empty result and keeps its state.
LotTraceClick LotTrace::Click(LotTraceNode& node)
{
    LotTraceClick click;
    if (node.imageIndex < 1)
        return click;
    const bool opening = node.stateIndex == 1;
    if (node.selectedIndex == 1) {
        // A stock-in line: the line itself and the distinct stock-outs that consumed it.
        click.stockIn = Read(LotLineSelect + QStringLiteral("WHERE d.id = ?"), {node.imageIndex});
        click.stockOut = Read(LotLineSelect + QStringLiteral("WHERE m.Transaction_type = 'O' AND d.intransLineID = ? ORDER BY d.id"),
                              {node.imageIndex});
        if (opening)
            for (int r = 0; r < click.stockOut.rowCount(); ++r) {
                // A product code on the document means that the material went into making
                // something; the label then names the product, otherwise the vendor. Type WIP with
                // product A1 named Shaft reads "WIP__A1_Shaft".
                const QString made = LotCell(click.stockOut, r, "SC_INV_ITEM_CODE");
                LotTraceNode child;
                child.text = LotCell(click.stockOut, r, "OPERATE_TYPE") + QStringLiteral("__")
                    + (made.isEmpty() ? LotCell(click.stockOut, r, "VENDOR_CODE") + QLatin1Char('_') + LotCell(click.stockOut, r, "vendor_name")
                                      : made + QLatin1Char('_') + LotCell(click.stockOut, r, "SC_INV_ITEM_NAME"));
                // The child stands for the source line and not for the stock-out itself. A missing
                // SOURCE_LINE_ID becomes 0, and a click on such a node yields nothing.
                child.imageIndex = click.stockOut.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
                child.selectedIndex = 0;
                // Without a product there is nothing further to follow, so the child starts as
                // already opened: a click shows its rows but adds no children.
                child.stateIndex = made.isEmpty() ? 0 : 1;
                click.children << child;
            }
        // The source pages follow the line's own origin (the order it was received from).
        if (click.stockIn.rowCount() > 0) {
            click.sourceType = LotCell(click.stockIn, 0, "OPERATE_TYPE").toUpper();
            click.sourceId = click.stockIn.value(0, QStringLiteral("SOURCE_LINE_ID")).toInt();
            click.itemId = click.stockIn.value(0, QStringLiteral("ITEM_ID")).toInt();
        }
    } else {
        // A source: every stock-out and stock-in line of that order line (and type).
        const qsizetype cut = node.text.indexOf(QLatin1Char('_'));
        // The type is taken back out of the label: "WIP__A1_Shaft" has its first underscore at 3,
        // which leaves "WIP". The label format built above is therefore part of the logic and
        // cannot be changed on its own. A label that starts with the underscore gives an empty
        // type, and the rows are then chosen by source line alone.
        const QString type = cut < 0 ? QString() : node.text.left(cut);
        const QString typeCondition = type.isEmpty() ? QString() : QStringLiteral(" AND m.OPERATE_TYPE = ?");
        // Shared by both reads below, which is why their placeholders must keep the same order,
        // source line and then type.
        QVariantList values{node.imageIndex};
        if (!type.isEmpty())
            values << type;
        click.stockOut = Read(LotLineSelect + QStringLiteral("WHERE m.Transaction_type = 'O' AND d.SOURCE_LINE_ID = ?")
                                  + typeCondition + QStringLiteral(" ORDER BY d.id"),
                              values);
        click.stockIn = Read(LotLineSelect + QStringLiteral("WHERE m.Transaction_type = 'I' AND d.SOURCE_LINE_ID = ?")
                                 + typeCondition + QStringLiteral(" ORDER BY d.id"),
                             values);
        if (opening)
            for (int r = 0; r < click.stockIn.rowCount(); ++r) {
                LotTraceNode child;
                child.text = LotCell(click.stockIn, r, "OPERATE_TYPE") + QStringLiteral("__") + LotCell(click.stockIn, r, "ITEM_CODE")
                    + QLatin1Char('_') + LotCell(click.stockIn, r, "ITEM_NAME");
                // From here the id is that of a stock-in line again, so a click on the child takes
                // the first branch and the trace goes on one level deeper.
                child.imageIndex = click.stockIn.value(r, QStringLiteral("id")).toInt();
                child.selectedIndex = 1;
                child.stateIndex = 1;
                click.children << child;
            }
        click.sourceType = type.toUpper();
        click.sourceId = node.imageIndex;
        // The item received from the source is preferred; with nothing received yet, the product
        // named on the first stock-out takes its place.
        if (click.stockIn.rowCount() > 0)
            click.itemId = click.stockIn.value(0, QStringLiteral("ITEM_ID")).toInt();
        else if (click.stockOut.rowCount() > 0)
            click.itemId = click.stockOut.value(0, QStringLiteral("SC_INV_ITEM_ID")).toInt();
    }
    // Cleared even when no children were found, so an empty node is not tried again.
    node.stateIndex = 0;
    return click;
}

db::DataSet LotTrace::Inspection(int testId)
{
    return Read(QStringLiteral("SELECT * FROM Qlt_Check_inWH WHERE id = ?"), {testId});
}

db::DataSet LotTrace::InspectionReadings(int inspectionId)
{
    return Read(QStringLiteral("SELECT * FROM Qlt_Check_inWH_detail WHERE MAIN_ID = ? ORDER BY id"), {inspectionId});
}

db::DataSet LotTrace::WorkOrder(int wipId)
{
    return Read(QStringLiteral("SELECT * FROM WIP_Main WHERE id = ?"), {wipId});
}

db::DataSet LotTrace::Operations(int wipId)
{
    return Read(QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY id"), {wipId});
}

// Needs both keys: the line of the work order and the operation code on it.
db::DataSet LotTrace::Tickets(int wipLineId, const QString& techCode)
{
    return Read(QStringLiteral("SELECT * FROM WIP_TECH_OPOR WHERE WIP_LINE_ID = ? AND TechCODE = ? ORDER BY id"),
                {wipLineId, techCode});
}

db::DataSet LotTrace::CompletionRecords(int ticketId)
{
    return Read(QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ? ORDER BY id"), {ticketId});
}

// Only checks of type TECH, which belong to one operation of the order. States '1' and '2' are
// left out, and so is a row without a state, since NOT IN is not true for null.
db::DataSet LotTrace::OperationFirstArticles(int wipId, const QString& techCode)
{
    return Read(QStringLiteral("SELECT * FROM Qlt_Check_First WHERE CHECK_TYPE = 'TECH' AND CUR_STATE NOT IN ('1', '2') "
                               "AND WIP_ID = ? AND TechCODE = ? ORDER BY id"),
                {wipId, techCode});
}

// The counterpart for the order as a whole: type WIP with the same states left out, and no
// operation code.
db::DataSet LotTrace::OrderFirstArticles(int wipId)
{
    return Read(QStringLiteral("SELECT * FROM Qlt_Check_First WHERE CHECK_TYPE = 'WIP' AND CUR_STATE NOT IN ('1', '2') "
                               "AND WIP_ID = ? ORDER BY id"),
                {wipId});
}

db::DataSet LotTrace::FirstArticleReadings(int firstArticleId)
{
    return Read(QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ? ORDER BY ID"), {firstArticleId});
}

db::DataSet LotTrace::Dossiers(int wipId)
{
    return Read(QStringLiteral("SELECT * FROM PdtDocumentMain WHERE WipID = ? ORDER BY id"), {wipId});
}

db::DataSet LotTrace::DossierParts(int dossierId)
{
    return Read(QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID"), {dossierId});
}

// Goes from a purchase line up to its header, so the id expected is that of the line and not of
// the order.
db::DataSet LotTrace::PurchaseOrder(int poLineId)
{
    return Read(QStringLiteral("SELECT h.* FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.id WHERE l.id = ?"),
                {poLineId});
}

// Returns all lines of the order that the given line belongs to, itself included. An unknown id
// makes the subselect null, which matches no row.
db::DataSet LotTrace::PurchaseLines(int poLineId)
{
    return Read(QStringLiteral("SELECT l.* FROM PO_LINE_ALL l WHERE l.HEADER_ID = (SELECT HEADER_ID FROM PO_LINE_ALL "
                               "WHERE id = ?) ORDER BY l.LINE_NUM, l.id"),
                {poLineId});
}

} // namespace tarn::inventory
