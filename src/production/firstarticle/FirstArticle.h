// First articles of work orders (CHECK_TYPE 'WIP') and of operations ('TECH'): requested
// ('1'), submitted ('2'), inspected OK ('3') or not ('4'), closed ('5' / '6'). Every state
// change is one statement that names the state it expects, so a record another client moved
// meanwhile is left alone and the caller is told. Requests are written with their state and
// the server time; measured lines are written, and deleted, at once.
#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::production {

class FirstArticle {
public:
    static constexpr const char* OrderSection = "frmWipFstNew";
    static constexpr const char* TechSection = "frmWipFstTechNew";
    static constexpr const char* InspectSection = "frmQltWipTechFst";
    static constexpr const char* CloseSection = "frmWipFstQtlCtl";

    explicit FirstArticle(TdmUpdata& dm) : dm_(dm) {}

    // Items of orders in 5, 51 and 6 made in house: one row per order (wipId, itemId, CODE,
    // NAME, WIP_CODE, CheckWIP_FIRST, the order's check_state), by code; `contains` narrows to codes containing the text.
    static QPair<QString, QVariantList> ItemListQuery(const QString& contains = {});
    // The orders of an item in 5, 51, 6 with the item's flag, by code.
    static QPair<QString, QVariantList> OrdersOfItemQuery(int itemId);
    // Operation lines of an order whose routing step needs a first article not yet passed.
    int OpenOperationChecks(int wipId);
    // Equipment codes used by lines of orders in 5, 6, 7.
    QStringList EquipmentWithOrders();
    // The order lines on an equipment (orders in 5, 6, 51), with the line's id as wipLineID;
    // a blank code lists the lines without equipment.
    static QPair<QString, QVariantList> OrdersOnEquipmentQuery(const QString& equipCode);
    // An order's lines matched to its routing steps, with CHECKTECH_FIRST, by planned start.
    static QPair<QString, QVariantList> OperationLinesQuery(int wipId);
    // The requests of an order ('WIP') or of an operation line ('TECH').
    static QPair<QString, QVariantList> RequestsQuery(const QString& checkType, int key);

    enum class Result { Done, NoRecord, WrongState, NotAllowed };
    // A new work-order request ('1'); NotAllowed while an operation of the order still waits
    // for its own first article, NoRecord without an order.
    Result NewOrderRequest(int wipId, int* newId = nullptr);
    // A new operation request for an operation line; NoRecord without a line.
    Result NewOperationRequest(int wipLineId, int* newId = nullptr);
    // '1' -> '2', the inspection's counter raised (CHKWIPFST or CHKPDTFST).
    Result Submit(int id);
    // Deletes a request still in '1' with its measured lines.
    Result Delete(int id);

    // Inspection entry: records in '2' of kind TECH with the item's specification; a
    // non-blank code narrows to that item code.
    static QPair<QString, QVariantList> InspectionListQuery(const QString& itemCode = {});
    // The characteristics offered for a record's operation line.
    QList<QVariantMap> Characteristics(int wipLineId);
    // A measured line of a record, filled from a characteristic (0: none); its id.
    int AddMeasuredLine(int mainId, int characteristicId = 0);
    // Writes the measured values and texts of a line at once (columns of Qlt_Check_First_D).
    void SaveMeasuredLine(int lineId, const QVariantMap& values);
    void DeleteMeasuredLine(int lineId);
    int MeasuredLineCount(int mainId);
    // '2' -> '3' (OK; the operation line passed) or '4', with the inspector's values, in one
    // transaction; WIPTECHFC raised. NoRecord: blank result.
    Result Inspect(int id, const QString& result, const QString& checkMan, const QDateTime& checked, const QString& comment);
    // The inspector's values on a record in '2' of the kind (empty: any), moving it to '3'
    // (result 'OK') or '4', in one statement: the records moved, 0 when it had left '2'. The
    // inspections of operations and of work orders both move their requests so.
    static int RecordInspection(db::Connection& conn, int id, const QString& checkType, const QString& result,
                                const QString& checkMan, const QDateTime& checked, const QString& comment);

    // Closing: '3' -> '5' or '4' -> '6'; `techForm` takes every kind but WIP, else WIP only.
    Result CloseInspected(int id, bool techForm);
    static QPair<QString, QVariantList> CloseListQuery(bool techForm, bool ok);
    // The six query pages: 0 WIP OK, 1 WIP NG, 2 TECH OK, 3 TECH NG, 4 CRSE OK, 5 CRSE NG.
    static QPair<QString, QVariantList> QueryPage(int page, const QString& itemCode = {});

    QString State(int id);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
