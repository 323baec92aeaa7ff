/*
 * Creates import and export declarations in several states on top of the customs demo, whose items
 * and registered export order have to be there. AddDemoDeclaration writes a header, fills its code
 * fields and adds the lines; AddDemoDeclarations calls it from two small tables. The two
 * declarations meant to be finished are collected, set back to state '5' and passed through the
 * real finishing, so that the register is filled by the same code as in daily work. Item names are
 * copied into the register last.
 */
#include "DemoDeclarations.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "customs/DeclCodePick.h"
#include "customs/declare/DeclarationFlow.h"
#include "customs/register/CustomsRegister.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

int DeclDemoKey(db::Connection& conn, const QString& table)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(table)).toInt();
}

// sourceLine is the id of the order line being declared; import lines leave it invalid, and it is
// then stored as null.
struct DemoDeclLine {
    int item;
    double quantity;
    double price;
    QVariant sourceLine;
};

// A declaration in a state, its code fields the first code of each type.
int AddDemoDeclaration(db::Connection& conn, bool exportForm, const char* state, const QString& preEntry,
                       const QDateTime& created, const QList<DemoDeclLine>& lines, const QVariant& order)
{
    const int id = DeclDemoKey(conn, QStringLiteral("CustomDeclMAIN"));
    // Address, postcode and telephone come from row 990001 of syscode_publish, which the customs
    // step fills; without that row the SELECT is empty and no header is written. The contract
    // number reuses the date digits at the end of the pre-entry code, so DEMOI followed by 240428
    // gives HT-240428.
    conn.exec(QStringLiteral("INSERT INTO CustomDeclMAIN (ID, CUSTOM_type, SOURCE_TYPE, Source_HEADER_ID, BefInputCode, "
                             "PrepareCode, InOutDate, SendDate, TransTools, CarryDocNum, ContractNum, PieceNum, PackageType, "
                             "GrossWeight, NetWeight, DeclaratePerson, CorpAddress, PostCode, TelePhone, WriteDate, "
                             "CurSTATE, CREATION_DATE, CREATED_BY) SELECT ?, ?, ?, ?, ?, 'C22019000123', ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, charField3, charField4, charField5, ?, ?, ?, 1 FROM syscode_publish WHERE id = 990001"),
              {id, exportForm ? QStringLiteral("O") : QStringLiteral("I"),
               exportForm && order.isValid() ? QVariant(QStringLiteral("SO")) : QVariant(QMetaType::fromType<QString>()),
               order, preEntry, created.addDays(2), created.addDays(1), U(exportForm ? "中远之星 V.218E" : "东方海运 V.031W"),
               QStringLiteral("BL%1").arg(id, 6, 10, QLatin1Char('0')), QStringLiteral("HT-%1").arg(preEntry.right(6)),
               exportForm ? 20.0 : 12.0, U(exportForm ? "木箱" : "纸箱"), exportForm ? 1850.0 : 3400.0,
               exportForm ? 1700.0 : 3250.0, U("王报关"), created, QString::fromLatin1(state), created});
    for (const customs::CodeTriple& t : customs::HeaderCodeTriples(exportForm)) {
        // Column names cannot be bound as values and are put into the SQL text, so the name is
        // checked before it is used.
        db::CheckIdentifier(t.idField);
        conn.exec(QStringLiteral("UPDATE CustomDeclMAIN SET %1 = (SELECT MIN(ID) FROM CustomDeclOpLine WHERE TypeID = ?) "
                                 "WHERE ID = ?")
                      .arg(t.idField),
                  {t.typeId, id});
        // Reads the id stored by the statement before it, so the two updates cannot change places.
        // For a type without codes MIN gives null, and code and name become null as well.
        conn.exec(QStringLiteral("UPDATE CustomDeclMAIN SET %1 = (SELECT opcode FROM CustomDeclOpLine WHERE ID = %3), "
                                 "%2 = (SELECT Shortname FROM CustomDeclOpLine WHERE ID = %3) WHERE ID = ?")
                      .arg(t.codeField, t.nameField, t.idField),
                  {id});
    }
    int lineId = DeclDemoKey(conn, QStringLiteral("CustomDeclDetail"));
    // The LEFT JOIN keeps a line whose item has no DeclItem row; its customs code is then null.
    // The total is computed here: 200 kg of copper at 68 make 13600.
    for (const DemoDeclLine& l : lines)
        conn.exec(QStringLiteral("INSERT INTO CustomDeclDetail (ID, Main_id, ItemInvID, ItemInvCode, ItemName, SPECIFICATION, "
                                 "ItemCstCode, Quantity, UNIT_OF_ISSUE, UnitPrice, TatalPrice, Currency_name, SO_LINE_id, "
                                 "SOLine_IDStr) SELECT ?, ?, i.ID, i.CODE, i.NAME, i.SPECIFICATION, d.cstcode, ?, "
                                 "i.UNIT_OF_ISSUE, ?, ?, ?, ?, ? FROM inv_items i LEFT JOIN DeclItem d ON d.ItemID = i.ID "
                                 "WHERE i.ID = ?"),
                  {lineId++, id, l.quantity, l.price, l.quantity * l.price, U("美元"), l.sourceLine,
                   l.sourceLine.isValid() ? QVariant(l.sourceLine.toString()) : QVariant(QMetaType::fromType<QString>()),
                   l.item});
    return id;
}

// A missing item reads as 0, since toInt turns an invalid value into 0, and that ends the step
// before anything is written.
int ItemOf(db::Connection& conn, const char* code)
{
    const int id = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {QString::fromLatin1(code)}).toInt();
    if (id <= 0)
        throw std::runtime_error("demo declarations: an item of the customs step is missing");
    return id;
}

} // namespace

void AddDemoDeclarations(db::Connection& conn)
{
    // The pattern covers both prefixes used below, DEMOI for imports and DEMOO for exports.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE BefInputCode LIKE 'DEMO%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    const int copper = ItemOf(conn, "EX2001");
    const int steel = ItemOf(conn, "EX2002");
    const int motor = ItemOf(conn, "EX1001");
    // The registered export order's line (100 motors).
    db::Query so = conn.query(QStringLiteral("SELECT l.ID, l.HEADER_ID FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                             "WHERE h.cstState = '1' AND l.INV_ITEM_ID = ? ORDER BY l.ID"),
                              {motor});
    // Takes the line with the lowest id if several registered orders contain the motor.
    if (!so.next())
        throw std::runtime_error("demo declarations: the registered export order is missing");
    const QVariant soLine = so.value(0), soOrder = so.value(1);

    // Import: finished, filed, to file, in preparation.
    const struct { const char* state; int day; double copperQty, steelQty; } imports[] = {
        {"6", -18, 200, 1200}, {"5", -12, 120, 600}, {"3", -5, 80, 400}, {"1", -3, 50, 0}};
    QList<int> finish;
    for (const auto& d : imports) {
        QList<DemoDeclLine> lines{{copper, d.copperQty, 68.0, {}}};
        // A steel quantity of 0 means no steel line, so the last import declares copper alone.
        if (d.steelQty > 0)
            lines << DemoDeclLine{steel, d.steelQty, 9.6, {}};
        const int id = AddDemoDeclaration(conn, false, d.state, QStringLiteral("DEMOI%1").arg(days.digits(d.day)),
                                          days.at(d.day, 10), lines, {});
        // Each table has one entry in state '6', so the list ends up with the import first and the
        // export second; the later UPDATE reads exactly these two positions.
        if (QLatin1String(d.state) == QLatin1String("6"))
            finish << id;
    }
    // Export: of the registered order's 100 motors.
    const struct { const char* state; int day; double qty; } exports[] = {{"6", -9, 30}, {"5", -6, 20}, {"3", -4, 15}, {"1", -3, 10}};
    // The quantities add up to 30 + 20 + 15 + 10 = 75 of the 100 motors. The UPDATE after the loop
    // adds this 75 to the order line as a fixed number, so a changed quantity has to be carried
    // over there.
    for (const auto& d : exports) {
        const int id = AddDemoDeclaration(conn, true, d.state, QStringLiteral("DEMOO%1").arg(days.digits(d.day)),
                                          days.at(d.day, 14), {{motor, d.qty, 1850.0, soLine}}, soOrder);
        if (QLatin1String(d.state) == QLatin1String("6"))
            finish << id;
    }
    // The order lines carry what their declarations declared.
    conn.exec(QStringLiteral("UPDATE OM_So_Lines SET CostomQty = COALESCE(CostomQty, 0) + 75 WHERE ID = ?"), {soLine});
    // The finished ones reach the register as the finishing adds them.
    conn.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = '5' WHERE ID IN (%1, %2)").arg(finish[0]).arg(finish[1]));
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 16));
    // Finishing starts from state '5', which is why the two declarations were set back just
    // before; a refused one ends the demo with an error.
    customs::DeclarationFlow flow(dm);
    for (int id : finish)
        if (!flow.Finish(id))
            throw std::runtime_error("demo declarations: a declaration was not finished");
    // The register's items named after the item master, as "复制项目信息" does.
    customs::DeclRegister(dm).CopyItemInfo();
}

} // namespace tarn
