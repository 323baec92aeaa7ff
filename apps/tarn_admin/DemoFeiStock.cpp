/*
 * Takes indirect items through a full round: lots are received into stock, an approved request is
 * issued from them, and the person who got the goods returns a part. Each stage feeds the next, as
 * the issue needs the lots and the returns need the holding that the issue leaves with the person.
 * The receipt and the return requests are written by SQL, while issue and return receipt go
 * through FeiIssue and FeiReturn on one signed-in TdmUpdata. A stage that finds nothing to work on
 * throws, so later stages do not run on missing data.
 */
#include "DemoFeiStock.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/indirect/FeiDocs.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

using namespace tarn::inventory;

// What of each indirect item lies in stock: two lots of gloves, one of the others.
struct DemoFeiLot {
    // Looked up as CODE in inv_items; an unknown code ends in an exception further down.
    const char* code;
    double quantity;
};
// A repeated code makes a separate lot, not a larger one. FZ-0001 has 12 and 30, so a request for
// more than 12 cannot be met from its first lot alone.
constexpr DemoFeiLot DemoFeiLots[] = {{"FZ-0001", 12}, {"FZ-0001", 30}, {"FZ-0002", 10}, {"FZ-0003", 6}};

// A return of the person drawing `quantity` on the holding, approved for the warehouse.
int DemoFeiReturn(TdmUpdata& dm, int holdingId, double quantity, const QString& comment, const QDateTime& when)
{
    db::Connection& c = dm.Data_01();
    db::DataSet h;
    // The join brings in the code and name of the holder, so a holding whose person is gone counts
    // as missing as well.
    h.load(c, QStringLiteral("SELECT h.*, p.CODE AS P_CODE, p.NAME AS P_NAME FROM person_item_contents h JOIN HR_Personal p "
                             "ON p.ID = h.empID WHERE h.id = ?"),
           {holdingId});
    if (h.rowCount() == 0)
        throw std::runtime_error("demo indirect stock: the holding to return is missing");
    const int id = dm.GetNextID(QStringLiteral("person_item_transactions_main"), QStringLiteral("ID"));
    // Entered directly in state '4' with the approver's fields filled, since no approval step is
    // run for it. The creation date is cut to midnight by the empty time, while the approval keeps
    // the full moment.
    c.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, OPERATE_DOC_NAME, "
                          "OPERATE_DOC_CODE, CREATION_DATE, CREATED_BY, CREATED_byCode, CREATED_byName, Need_byID, Need_byCode, "
                          "Need_byName, APPROVE1CODE, APPROVE1NAME, APPROVE1DATE, COMMENT, opState, EditDept) VALUES "
                          "(?, 'I', '4', ?, ?, ?, 2, 'zhangsan', '张三', ?, ?, ?, '101', '李四', ?, ?, 'N', '')"),
           {id, IndChangeDocName, dm.NextDocCode(IndChangeCodeKind), QDateTime(when.date(), QTime()), h.value(0, QStringLiteral("empID")),
            h.value(0, QStringLiteral("P_CODE")), h.value(0, QStringLiteral("P_NAME")), when, comment});
    // Item data and price are taken from the holding, and its id is kept in empContentsID to tie
    // the line to it. The holding itself is not changed here; the return is just announced.
    c.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                          "SPECIFICATION, QUANTITY, QUANTITY_COMMITTED, UNIT_PRICE, empContentsID, empid) SELECT ?, ?, ITEM_ID, "
                          "ITEM_CODE, ITEM_NAME, UNIT_CODE, SPECIFICATION, ?, ?, UNIT_PRICE, id, empID FROM person_item_contents "
                          "WHERE id = ?"),
           {dm.GetNextID(QStringLiteral("person_item_transactions_detail"), QStringLiteral("ID")), id, quantity, quantity,
            holdingId});
    return id;
}

} // namespace

// Needs the indirect items and an approved request with borrowed goods to be there already.
void AddDemoFeiStock(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    // The module's day is yesterday, later than the dates of all lots below and the same day as
    // the first return.
    AttachDemoModule(dm, conn, days.at(-1, 10));
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    // No login takes place, so user, department and the rights to edit and add are set by hand
    // before any document class uses them.
    gp.SetUserID(2);
    gp.SetUserCode(QStringLiteral("zhangsan"));
    gp.SetUserName(QStringLiteral("张三"));
    gp.SetDeptCode(QStringLiteral("101"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();

    // The indirect items in lots, on the location each code points to.
    {
        // The receipt, its lines and the quantities on the locations belong together. They are
        // committed before the issue is made, which picks from these lots.
        db::Transaction tx(c);
        const int doc = dm.GetNextID(StockDocMain, QStringLiteral("ID"));
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                              "INV_DOC_CODE, OPERATE_DOC_CODE, CUR_STATE, CREATION_DATE, CREATED_BY) VALUES (?, 'I', 'OTHER', '辅料入库', ?, ?, "
                              "'5', ?, 4)"),
               {doc, QStringLiteral("RK%1%2").arg(days.digits(-6), QStringLiteral("101")),
                QStringLiteral("FL-%1-01").arg(days.digits(-6, QStringLiteral("yyMM"))), days.stamp(-6, 9)});
        int n = 0;
        for (const DemoFeiLot& l : DemoFeiLots) {
            const QString code = QString::fromLatin1(l.code);
            QString location;
            double held = 0;
            const int itemId = c.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {code}).toInt();
            // Location and held quantity are filled in by the call. An empty location means there
            // is no suggestion, and the two fallbacks below are tried in turn.
            dm.SuggestLocations(itemId, code, location, held);
            // Indirect items name no warehouse in their codes: the item's own location, else an
            // empty one.
            if (location.isEmpty())
                location = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND "
                                                   "current_Number > 0"),
                                    {itemId})
                               .toString()
                               .trimmed();
            // The last resort is the lowest code among the locations with neither stock nor
            // recorded input; COALESCE lets NULL count as nothing.
            if (location.isEmpty())
                location = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE COALESCE(current_Number, "
                                                   "0) = 0 AND COALESCE(Source_Input_num, 0) = 0"))
                               .toString()
                               .trimmed();
            if (itemId <= 0 || location.isEmpty())
                throw std::runtime_error("demo indirect stock: no indirect item or location");
            const int line = dm.GetNextID(StockDocDetail, QStringLiteral("ID"));
            // The whole quantity of a lot is entered as moved, accepted and still usable. The
            // braced list is evaluated from left to right, so n is raised for the lot number
            // before the date uses it: the first lot ends in -1 and is dated day -5, the fourth
            // ends in -4 and is dated day -2.
            c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                  "SPECIFICATION, UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, "
                                  "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, ItemClass, opState, "
                                  "Has_Change_Other, locLotCode, Price_of_Unit, CREATION_DATE, CREATED_BY) "
                                  "SELECT ?, ?, i.ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, ?, ?, ?, 0, w.CODE, a.CODE, "
                                  "l.CODE, '1', 'Y', 'Y', ?, i.INV_PRICE_UNIT, ?, 4 FROM inv_items i, inv_warehouse_LOCATION l "
                                  "JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID JOIN inv_warehouse w ON w.ID = l.WH_ID "
                                  "WHERE i.ID = ? AND l.CODE = ?"),
                   {line, doc, l.quantity, l.quantity, l.quantity, QStringLiteral("F%1-%2").arg(days.digits(-6)).arg(++n),
                    days.stamp(-6 + n, 9), itemId, location});
            // Anything but 0 means the quantity was not booked. The exception leaves before the
            // commit, so the receipt is not committed without its stock.
            if (dm.PutItemOnLocation(location, itemId, QStringLiteral("1"), QString(), l.quantity) != 0)
                throw db::DbError(QStringLiteral("the demo indirect stock could not be put on %1").arg(location));
        }
        tx.commit();
    }

    // The approved request with borrowed goods is issued, each line from the first lot offered.
    const int request = c.scalar(QStringLiteral("SELECT MIN(m.ID) FROM person_item_transactions_main m JOIN "
                                                "person_item_transactions_detail d ON d.HEADER_ID = m.ID WHERE "
                                                "m.Transaction_type = 'O' AND m.CUR_STATE = '4' AND d.USE_TYPE = ?"),
                                 {IndBorrowed})
                          .toInt();
    FeiIssue issue(dm);
    // Without a matching request the id is 0, and the test on it keeps Make from being called.
    if (request <= 0 || issue.Make(request) != FeiIssue::Result::Done)
        throw std::runtime_error("demo indirect stock: no approved request to issue");
    // Runs from the last line to the first, so that lines added by choosing a lot do not shift
    // those still to be visited.
    for (int r = issue.Lines().rowCount() - 1; r >= 0; --r) {
        const db::DataSet choices = issue.LotChoices(r);
        if (choices.rowCount() == 0 || !issue.ChooseLot(r, choices, 0))
            throw std::runtime_error("demo indirect stock: an issue line found no lot");
    }
    // Lines without a lot have no positive intransLineID; those are the ones split off above. The
    // row count is read again on each pass, so a line split off in this loop gets its turn too.
    for (int r = 0; r < issue.Lines().rowCount(); ++r)
        if (issue.Lines().value(r, QStringLiteral("intransLineID")).toInt() <= 0) {
            const db::DataSet choices = issue.LotChoices(r);
            if (choices.rowCount() == 0 || !issue.ChooseLot(r, choices, 0))
                throw std::runtime_error("demo indirect stock: a split line found no lot");
        }
    // Posted once every line has a lot; the loops above throw otherwise.
    if (issue.Post() != FeiIssue::Result::Done)
        throw std::runtime_error("demo indirect stock: the issue was not posted");

    // The person gives part of it back: 3 asked, 2 received; another return waits.
    const int holding = c.scalar(QStringLiteral("SELECT MIN(id) FROM person_item_contents WHERE fromMainID = ? AND QUANTITY_CUR > 0"),
                                 {request})
                            .toInt();
    // If the issue left no holding with a quantity, the id is 0 and DemoFeiReturn throws.
    const int received = DemoFeiReturn(dm, holding, 3, QStringLiteral("夏季结束，归还手套"), days.at(-1, 9));
    FeiReturn receipt(dm);
    if (receipt.Make(received) != FeiReturn::Result::Done || receipt.Lines().rowCount() == 0)
        throw std::runtime_error("demo indirect stock: the return receipt was not made");
    // Has to stand between Make, which builds the lines, and Post, which books them; the received
    // quantity then differs from the 3 asked for.
    SetCell(receipt.Lines(), 0, "Trans_QUANTITY", 2);
    if (receipt.Post() != FeiReturn::Result::Done)
        throw std::runtime_error("demo indirect stock: the return was not received");
    // Made on the same holding but given to no FeiReturn, so it stays in state '4'.
    DemoFeiReturn(dm, holding, 1, QStringLiteral("调岗，归还余下手套"), days.at(0, 9));
    // Comes last, because the waiting return was written by SQL after the last Post and would
    // otherwise be missing from the counts.
    for (const char* code : {FeiOutCode, FeiInCode})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
