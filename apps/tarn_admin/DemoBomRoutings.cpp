/*
 * Gives the demo's engineering BOMs their routings. Codes, inspection characteristics and two
 * standard routings are first written by plain SQL and committed; then the routing tab's own data
 * class applies a standard routing to each made or subcontracted BOM node that has none, and adds
 * component issue, characteristics and one picture. The ties to fixtures and certified workers
 * come last, because they are joined to the operations written before. The existence of STD-JG01
 * marks the work as done.
 */
#include "DemoBomRoutings.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoModule.h"
#include "DemoKeys.h"
#include "basedata/routings/TBomRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <vector>

namespace tarn {

namespace {

// The demo answers the file question of a picture import with its own picture.
class PictureOperator : public QuietOperator {
public:
    explicit PictureOperator(QString file) : file_(std::move(file)) {}
    // The same path answers each file question, whatever title or filter is asked for, so the file
    // must exist as long as the operator is in use.
    std::optional<QString> askFile(const QString&, const QString&, bool, const QString& = {}) override { return file_; }

private:
    QString file_;
};

// A drawing of a turned shaft with its centre line and a dimension line, as an operation picture.
QByteArray OperationPicture()
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 120), 2));
    p.setBrush(QColor(205, 215, 230));
    // The three sections share the axis y = 100: 80 + 40 / 2, 70 + 60 / 2 and 85 + 30 / 2. They
    // join without a gap from x = 40 to x = 280, the range that the dimension line spans below.
    p.drawRect(QRectF(40, 80, 60, 40));
    p.drawRect(QRectF(100, 70, 140, 60));
    p.drawRect(QRectF(240, 85, 40, 30));
    p.setPen(QPen(QColor(180, 40, 40), 1, Qt::DashDotLine));
    p.drawLine(25, 100, 295, 100);
    // The dimension line with its arrows (no text: the demo runs without a font database).
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawLine(40, 160, 280, 160);
    // The sign of dx turns each arrow: at x = 40 the tip is on the left and the base at 48, at x =
    // 280 the base is at 272.
    for (const auto& [x, dx] : {std::pair{40, 8}, std::pair{280, -8}}) {
        p.drawLine(x, 140, x, 170);
        p.drawPolygon(QPolygonF({QPointF(x, 160), QPointF(x + dx, 156), QPointF(x + dx, 164)}));
    }
    // Painting has to be finished before the image is encoded.
    p.end();
    return EncodeJpeg(image, 85);
}

// Runs inside the caller's transaction. Ties and characteristics are skipped where their code
// exists already; the standard routings have no such test and rely on the caller's check for
// STD-JG01.
void AddCodes(db::Connection& conn)
{
    const QString routingsCreated = DemoDays(conn).stamp(-7, 9, 30);
    struct Tie { int id; const char* code; const char* name; const char* description; int quantity; };
    const Tie ties[] = {{1, "MJ-01", "轴类车削夹具", "粗车用液压卡盘夹具", 2},
                        {2, "MJ-02", "减速机装配工装", "总成装配工位工装", 1},
                        {3, "RG-01", "热处理持证工", "持证上岗的热处理操作工", 3}};
    // Keys after those of rows another part of the demo may have added.
    const auto base = [&](const char* sql) { return conn.scalar(QLatin1String(sql)).toInt(); };
    // With 10 as the highest key the three ties get 11, 12 and 13; an empty table counts as 0.
    const int tieBase = base("SELECT COALESCE(MAX(ID), 0) FROM TECH_TIE_ADD");
    for (const Tie& t : ties)
        conn.exec(QStringLiteral("INSERT INTO TECH_TIE_ADD (ID, CODE, NAME, DESCRIPTION, QUANTITY, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, ?, ?, ?, ?, 1 WHERE NOT EXISTS (SELECT 1 FROM TECH_TIE_ADD WHERE CODE = ?)"),
                  {tieBase + t.id, U(t.code), U(t.name), U(t.description), t.quantity, routingsCreated, U(t.code)});

    struct Definition { const char* code; const char* name; int type; const char* unit; double std, left, right, ask, base; };
    // The limits are deviations from the standard value: 40 with -0.016 and 0 allows 39.984 to 40,
    // and 70 with -70 and 5 allows 0 to 75.
    const Definition definitions[] = {{"TS01", "轴颈外径", 1, "mm", 40, -0.016, 0, 5, 50},
                                      {"TS02", "同轴度", 1, "mm", 0, 0, 0.02, 3, 50},
                                      {"TS03", "空载噪声", 1, "dB", 70, -70, 5, 1, 1}};
    for (const Definition& d : definitions)
        conn.exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
                                 "RIGHT_VALUE, AskChkNum, ChkBaseNum) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                 "WHERE NOT EXISTS (SELECT 1 FROM BAS_Check_special WHERE CODE = ?)"),
                  {U(d.code), U(d.name), d.type, U(d.unit), d.std, d.left, d.right, d.ask, d.base, U(d.code)});

    // Standard routings of the demo processes: machining of a shaft and the final assembly.
    struct Routing { int id; const char* code; const char* name; std::vector<const char*> steps; };
    const Routing routings[] = {{1, "STD-JG01", "轴类机加工", {"GX010", "GX020", "GX030", "GX040", "GX060"}},
                                {2, "STD-ZP01", "减速机总装", {"GX050", "GX060"}}};
    const int mainBase = base("SELECT COALESCE(MAX(id), 0) FROM BAS_STD_Technics_Main");
    // This counter runs on across both routings: from an empty table the first takes 1 to 5 and
    // the second 6 and 7, while Serial_Num starts again at 10 for each.
    int step = base("SELECT COALESCE(MAX(id), 0) FROM BAS_STD_Technics_DETAIL");
    for (const Routing& r : routings) {
        conn.exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE, NAME, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?, 1)"),
                  {mainBase + r.id, U(r.code), U(r.name), routingsCreated});
        // Each step copies its values from the process master, and a code missing there adds no
        // step. The second step is marked as the key operation and the first for CHECKTECH_FIRST:
        // in STD-JG01 these are GX020 and GX010.
        for (size_t i = 0; i < r.steps.size(); ++i)
            conn.exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME, UNIT_NAME, "
                                     "DESCRIPTION, TechType, TechFlowMinite, QUANTITY, WIP_SameNum, Man_PRICE, MAKE_PRICE, "
                                     "needHour, BASE_NUM, SecrecyTECH, IS_KEY_TECH, CHECKTECH_FIRST, CREATION_DATE, CREATED_BY) "
                                     "SELECT ?, ?, ?, CODE, NAME, UNIT_NAME, DESCRIPTION, 'A', TechFlowMinite, QUANTITY, "
                                     "WIP_SameNum, Man_PRICE, MAKE_PRICE, QUANTITY, BASE_NUM, SecrecyTECH, ?, ?, ?, 1 "
                                     "FROM BAS_Technics WHERE CODE = ?"),
                      {++step, mainBase + r.id, int(i + 1) * 10, QLatin1String(i == 1 ? "Y" : "N"),
                       QLatin1String(i == 0 ? "Y" : "N"), routingsCreated, QLatin1String(r.steps[i])});
    }
}

// The ties of the operations that need a fixture or a certified worker.
void AddTies(db::Connection& conn)
{
    const QString routingsCreated = DemoDays(conn).stamp(-7, 9, 30);
    // Each operation code has exactly one tie code in the join, so an operation gets one row for
    // each tie with that code. Keys continue after the highest one in the order of operation and
    // tie.
    conn.exec(QStringLiteral("INSERT INTO inv_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID, TIE_CODE, TIE_NAME, "
                             "NEED_QUANTITY, DESCRIPTION, CREATION_DATE, CREATED_BY) "
                             "SELECT (SELECT COALESCE(MAX(ID), 0) FROM inv_items_Technics_TIE_ADD) "
                             "+ ROW_NUMBER() OVER (ORDER BY t.ID, a.ID), t.ID, a.ID, a.CODE, a.NAME, 1, a.DESCRIPTION, ?, 1 "
                             "FROM inv_items_Technics t JOIN TECH_TIE_ADD a ON (t.CODE = 'GX020' AND a.CODE = 'MJ-01') "
                             "OR (t.CODE = 'GX040' AND a.CODE = 'RG-01') OR (t.CODE = 'GX050' AND a.CODE = 'MJ-02')"),
              {routingsCreated});
}

// The id is that of the BOM row, the item that of the inventory item; a node is top when its
// PARENT is 0.
struct Node { qint64 id; qint64 item; bool top; };

} // namespace

void AddDemoBomRoutings(db::Connection& conn)
{
    // Both GX010 and GX050 must be there, as the machining and the assembly routing each begin
    // with one of them.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main WHERE CODE = 'STD-JG01'")).toInt() > 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE IN ('GX010', 'GX050')")).toInt() < 2)
        return;
    {
        // Committed before the module starts, because a second connection sees only committed
        // rows.
        db::Transaction tx(conn);
        AddCodes(conn);
        const std::pair<const char*, const char*> keys[] = {
            {"TECH_TIE_ADD", "ID"}, {"BAS_STD_Technics_Main", "id"}, {"BAS_STD_Technics_DETAIL", "id"}};
        ReserveDemoKeys(conn, keys);
        tx.commit();
    }

    // The routings as the engineering BOM's routing tab writes them, on a connection of its own.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("op.jpg"));
    {
        QFile out(file);
        // An empty encoding writes 0 bytes and counts as a failure too. The block closes the file,
        // so it is complete before the import reads it.
        if (!out.open(QIODevice::WriteOnly) || out.write(OperationPicture()) <= 0)
            throw db::DbError(QStringLiteral("the demo operation picture could not be written"));
    }
    PictureOperator op(file);
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoDays(conn).at(-7, 9, 30));
    dm.GlobalParams().SetSys103001(100);
    std::vector<Node> nodes;
    {
        // Inv_item_id of inv_items_Technics holds the BOM row's ID here, not the item's. The nodes
        // are collected before the loop, which writes to the table that this query tests.
        db::Query q = dm.Data_01().query(
            QStringLiteral("SELECT b.ID, b.INV_ITEM_ID, b.PARENT FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i "
                           "ON i.ID = b.INV_ITEM_ID WHERE i.ITEM_SOURCE_TYPE IN ('WIP', 'SC') AND NOT EXISTS "
                           "(SELECT 1 FROM inv_items_Technics t WHERE t.Inv_item_id = b.ID) "
                           "ORDER BY b.CURRENT_LEVEL_CODE, b.ID"));
        while (q.next())
            nodes.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong() == 0});
    }
    // The routings are looked up by code, since their keys depend on the rows that were there
    // before.
    const qint64 machining =
        dm.Data_01().scalar(QStringLiteral("SELECT id FROM BAS_STD_Technics_Main WHERE CODE = 'STD-JG01'")).toLongLong();
    const qint64 assembly =
        dm.Data_01().scalar(QStringLiteral("SELECT id FROM BAS_STD_Technics_Main WHERE CODE = 'STD-ZP01'")).toLongLong();
    basedata::TBomRoutingData routing(dm);
    bool pictured = false;
    for (const Node& node : nodes) {
        // The node has to be set first: applying the routing fills the operations of the current
        // node, and the calls below work on those rows.
        routing.SetNode(node.id, node.item);
        if (!routing.ApplyStandardRouting(node.top ? assembly : machining) || routing.ItemTech().rowCount() == 0)
            continue; // a unit the routing does not fit
        routing.cdsItemTechAfterScroll(0);
        routing.spbtn3Click(0); // the components are issued at the first operation
        // The characteristics belong to the last operation, so that row is made the current one
        // before they are inserted.
        const int last = routing.ItemTech().rowCount() - 1;
        routing.cdsItemTechAfterScroll(last);
        for (const char* code : node.top ? std::vector<const char*>{"TS03"} : std::vector<const char*>{"TS01", "TS02"}) {
            // A characteristic takes three steps: a new row, its code, and the posting. A failure
            // in one of them ends the whole step with an exception.
            const int row = routing.cdsTechSpeAfterInsert(last);
            if (row < 0 || !routing.wddSpecealExit(row, QLatin1String(code)) || !routing.PostCharacteristic(row))
                throw db::DbError(QStringLiteral("the demo characteristics could not be written"));
        }
        // One picture is enough. If the import fails for one top node, pictured stays false and
        // the next top node tries again.
        if (node.top && !pictured) {
            TPictureHolder picture;
            pictured = routing.btnImgInClick(0, picture);
        }
    }
    routing.SetNode(0, 0);
    // The ties need the operations of all nodes, so they are written after the loop and on the
    // connection that wrote them.
    AddTies(dm.Data_01());
}

} // namespace tarn
