// TdmUpdata: flow-department rights of customers and vendors, the operator's items and
// warehouses, and the small look-ups of items, orders, employees, equipment and processes.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn {

namespace {

// The flow-department column of an action; empty for an action without one.
QString FlowDeptColumn(const QString& action)
{
    // The match is exact, so "edit" finds nothing. As the columns come from this fixed list, the
    // name put into the SQL text is never the caller's.
    static const struct { const char* action; const char* column; } Columns[] = {
        {"EDIT", "EditInfoDept"},       {"PREPARE", "OrderInputDept"},  {"AUDIT", "OrderAuditDept"},
        {"APPROVE", "OrderApproveDept"}, {"FIRM", "OrderConfirmDept"}, {"RPTPRINT", "OrderPrintDept"},
    };
    for (const auto& c : Columns)
        if (action == QLatin1String(c.action))
            return QString::fromLatin1(c.column);
    return {};
}

// An unknown action leaves depts as the caller passed it, while a known action with an unknown
// code empties it. Callers that reuse a variable must keep the two cases apart.
void ReadFlowDepts(db::Connection& conn, const QString& table, const QString& code, const QString& action,
                   QString& depts)
{
    const QString column = FlowDeptColumn(action);
    if (column.isEmpty())
        return;
    // Table and column names cannot be bound as parameters, so they are pasted in; the code, which
    // comes from outside, is bound.
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE CODE = ?").arg(column, table), {code});
    depts = q.next() ? q.text(column) : QString();
}

// Walks operator rows (id, name) in order, collecting the names up to the operator's own row:
// true when it was found. Nothing to walk gives false with no names.
bool WalkOperators(db::Query& q, int userId, QStringList& names)
{
    while (q.next()) {
        // The name is added before the test, so the operator's own name is the last in the list
        // when it is found.
        names << db::TrimmedText(q.value(1));
        if (q.value(0).toInt() == userId)
            return true;
    }
    return false;
}

// Seconds in one unit of processing time.
double SecondsPerUnit(const QString& unit)
{
    if (unit == u"MINUTE/PCS")
        return 60;
    if (unit == u"HOUR/PCS")
        return 3600;
    // Any other unit, an empty one included, counts as seconds.
    return 1;
}

} // namespace

void TdmUpdata::GetCustomerDeptRights(const QString& customerCode, const QString& action, QString& depts)
{
    ReadFlowDepts(Data_01(), QStringLiteral("CONSUMER_Detail"), customerCode, action, depts);
}

void TdmUpdata::GetVendorDeptRights(const QString& vendorCode, const QString& action, QString& depts)
{
    ReadFlowDepts(Data_01(), QStringLiteral("VENDOR_Detail"), vendorCode, action, depts);
}

// Codes are appended; the list is not cleared first. ListOperatorsByType and ListSalesAgents do
// the same.
void TdmUpdata::ListDeptCodes(QStringList& list)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT DISTINCT CODE FROM dept ORDER BY CODE"));
    while (q.next())
        list << q.text(QStringLiteral("CODE"));
}

// dept_Ctrl is read as a tree: the operator's row (a1) points through fid to its parent row (a2),
// whose BASE_ID is the department. If the operator is placed more than once, the row with the
// lowest ID decides.
void TdmUpdata::GetControlledDept(const QString& operatorCode, QString& deptCode)
{
    deptCode = db::TrimmedText(Data_01().scalar(
        QStringLiteral("SELECT c.CODE FROM dept_Ctrl a1 JOIN Detail b ON a1.BASE_ID = b.ID "
                       "JOIN dept_Ctrl a2 ON a1.fid = a2.ID JOIN dept c ON a2.BASE_ID = c.ID "
                       "WHERE b.CODE = ? ORDER BY a1.ID LIMIT 1"),
        {operatorCode}));
}

void TdmUpdata::ListOperatorsByType(QStringList& list, const QString& businessType)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT DISTINCT NAME FROM Detail WHERE BUSINESS_TYPE = ? ORDER BY NAME"), {businessType});
    while (q.next())
        list << q.text(QStringLiteral("NAME"));
}

void TdmUpdata::ListSalesAgents(QStringList& items)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT DISTINCT SalesAgentName FROM OM_So_Headers "
                                                 "WHERE SalesAgentName IS NOT NULL ORDER BY SalesAgentName"));
    while (q.next())
        items << q.text(QStringLiteral("SalesAgentName"));
}

// Item types are prefixes: type "12" accepts code "1205". They are read once and kept in
// operItemTypes_, so a later change to the operator's warehouses does not show while that list is
// held. An operator without types is refused for every code, and that empty list is kept too.
bool TdmUpdata::IsOperatorItemType(const QString& code)
{
    if (!operItemTypes_) {
        auto types = std::make_shared<QStringList>();
        db::Query q = Data_01().query(QStringLiteral("SELECT DISTINCT t.Itemtype FROM inv_warehouse_Oper o "
                                                     "JOIN inv_warehouse_ItemType t ON t.WH_ID = o.WH_ID "
                                                     "WHERE o.Opid = ? ORDER BY t.Itemtype"),
                                      {GlobalParams().GetUserID()});
        // Blank types must be dropped, because every code starts with an empty string and one such
        // row would admit all items.
        while (q.next())
            if (const QString type = db::TrimmedText(q.value(0)); !type.isEmpty())
                *types << type;
        // Stored only after the whole read, so a query that fails part-way leaves no half-filled
        // list behind.
        operItemTypes_ = std::move(types);
    }
    for (const QString& type : *operItemTypes_)
        if (code.startsWith(type))
            return true;
    return false;
}

// Two levels, each switched by its own setting: the item's own operators, then those of the
// warehouse found from the item code. On refusal, names lists all the operators of the level that
// decided; on success it ends with the current operator, or is empty when nobody is assigned or no
// level applies.
bool TdmUpdata::CheckItemOperator(const QString& itemCode, QString& names)
{
    names.clear();
    db::Connection& conn = Data_01();
    const int userId = GlobalParams().GetUserID();
    QStringList walked;
    if (GlobalParams().GetSys711095()) {
        db::Query q = conn.query(QStringLiteral("SELECT o.Op_id, o.OpNAME FROM inv_items_Op o JOIN inv_items i "
                                                "ON i.ID = o.item_ID WHERE i.CODE = ? ORDER BY o.ID"),
                                 {itemCode});
        const bool found = WalkOperators(q, userId, walked);
        // An item with operators of its own is decided here, even when the answer is no. The
        // warehouse is asked only if there are none, and walked is then still empty for the second
        // walk.
        if (!walked.isEmpty()) {
            names = walked.join(QLatin1Char(','));
            return found;
        }
    }
    if (!GlobalParams().GetSys711085())
        return true;
    // The leading characters of an item code name its warehouse: with a length of 2, "0315" looks
    // up warehouse "03".
    const QString prefix = itemCode.left(GlobalParams().GetItemCodePrefixLength());
    db::Query q = conn.query(QStringLiteral("SELECT a.Opid, a.opName FROM inv_warehouse_Oper a JOIN inv_warehouse b "
                                            "ON a.WH_ID = b.ID WHERE b.CODE = ? ORDER BY a.ID"),
                             {prefix});
    const bool found = WalkOperators(q, userId, walked);
    names = walked.join(QLatin1Char(','));
    // A warehouse without operators is open to everyone.
    return found || walked.isEmpty();
}

// Looks at the item's own operators alone, without the settings or the warehouse step of
// CheckItemOperator. An item with no operators passes. names is written only on refusal, so after
// true it still holds the caller's text.
bool TdmUpdata::CheckItemOperatorByID(int itemId, QString& names)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT Op_id, OpNAME FROM inv_items_Op WHERE item_ID = ? ORDER BY ID"), {itemId});
    QStringList walked;
    if (WalkOperators(q, GlobalParams().GetUserID(), walked) || walked.isEmpty())
        return true;
    names = walked.join(QLatin1Char(','));
    return false;
}

void TdmUpdata::GetItemSourceTypeByID(int itemId, QString& type)
{
    type = db::TrimmedText(
        Data_01().scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {itemId}));
}

void TdmUpdata::GetItemSourceTypeByCode(const QString& itemCode, QString& type)
{
    // Should several items share the code, the lowest ID wins, which keeps the answer the same
    // from call to call.
    type = db::TrimmedText(Data_01().scalar(
        QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE CODE = ? ORDER BY ID LIMIT 1"), {itemCode}));
}

void TdmUpdata::GetItemSourceTypeOrPOByID(int itemId, QString& type)
{
    GetItemSourceTypeByID(itemId, type);
    if (type.isEmpty())
        type = QStringLiteral("PO");
}

void TdmUpdata::GetItemSourceTypeOrPO(const QString& itemCode, QString& type)
{
    GetItemSourceTypeByCode(itemCode, type);
    if (type.isEmpty())
        type = QStringLiteral("PO");
}

// The result says whether the unit price is other than 0, not whether the item exists: an item
// with unit price 0 gives false although its other prices are filled in. For an unknown code all
// five prices become 0.
bool TdmUpdata::GetItemPrices(const QString& itemCode, double& unitPrice, double& materialPrice,
                              double& labourPrice, double& otherPrice, double& sellPrice)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, "
                                                 "INV_PRICE_UNIT_PERSON, INV_PRICE_UNIT_OTHER, SellPrice "
                                                 "FROM inv_items WHERE CODE = ? ORDER BY ID LIMIT 1"),
                                  {itemCode});
    const bool found = q.next();
    const auto number = [&](int column) { return found ? q.value(column).toDouble() : 0.0; };
    unitPrice = number(0);
    materialPrice = number(1);
    labourPrice = number(2);
    otherPrice = number(3);
    sellPrice = number(4);
    return unitPrice != 0;
}

int TdmUpdata::GetVendorPriceRule(int vendorId)
{
    return Data_01()
        .scalar(QStringLiteral("SELECT UnitPrice_ReceiveBit FROM VENDOR_Detail WHERE ID = ?"), {vendorId})
        .toInt();
}

// A zero ID returns early and leaves out untouched; otherwise out is reset first, so a pair
// without a comment row gives a default SoItemComment and no leftovers.
void TdmUpdata::GetSoItemComment(int soLineId, int itemId, SoItemComment& out)
{
    if (soLineId == 0 || itemId == 0)
        return;
    db::Query q = Data_01().query(QStringLiteral("SELECT refValue11, refValue12, refValue21, refValue22, "
                                                 "refValue31, refValue32, comment FROM OM_so_items_comment "
                                                 "WHERE so_lineID = ? AND inv_item_id = ? ORDER BY ID LIMIT 1"),
                                  {soLineId, itemId});
    out = SoItemComment{};
    if (!q.next())
        return;
    // The order must match the first six columns of the SELECT, since the loop pairs them by
    // position.
    double* values[] = {&out.refValue11, &out.refValue12, &out.refValue21,
                        &out.refValue22, &out.refValue31, &out.refValue32};
    for (int i = 0; i < 6; ++i)
        *values[i] = q.value(i).toDouble();
    out.comment = q.text(QStringLiteral("comment"));
}

int TdmUpdata::GetWipIdOfLine(int wipLineId)
{
    return Data_01().scalar(QStringLiteral("SELECT MAIN_ID FROM WIP_LINES WHERE ID = ?"), {wipLineId}).toInt();
}

int TdmUpdata::GetEmployeeID(const QString& employeeCode)
{
    return Data_01()
        .scalar(QStringLiteral("SELECT ID FROM HR_Personal WHERE CODE = ? ORDER BY ID LIMIT 1"), {employeeCode})
        .toInt();
}

// The inner join means equipment whose DEPT_ID matches no department is treated like unknown
// equipment: 0 and an empty code.
void TdmUpdata::GetEquipmentDept(const QString& equipmentCode, int& deptId, QString& deptCode)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT d.ID, d.CODE FROM WIP_EQUIPMENT e JOIN dept d "
                                                 "ON d.ID = e.DEPT_ID WHERE e.CODE = ? ORDER BY e.ID LIMIT 1"),
                                  {equipmentCode});
    const bool found = q.next();
    deptId = found ? q.value(0).toInt() : 0;
    deptCode = found ? q.text(QStringLiteral("CODE")) : QString();
}

// The equipment's department takes precedence; the process supplies it only when the equipment is
// unknown or has no department code. Code and name are taken from the same row, so they belong
// together.
void TdmUpdata::GetHrDept(const QString& techCode, const QString& equipmentCode, QString& deptCode,
                          QString& deptName)
{
    db::Connection& conn = Data_01();
    {
        db::Query q = conn.query(QStringLiteral("SELECT HrDeptCode, HrDeptName FROM WIP_EQUIPMENT WHERE CODE = ? "
                                                "ORDER BY ID LIMIT 1"),
                                 {equipmentCode});
        // Only the code decides: a row with a name but a blank code falls through to the process.
        if (q.next() && !q.text(QStringLiteral("HrDeptCode")).trimmed().isEmpty()) {
            deptCode = q.text(QStringLiteral("HrDeptCode"));
            deptName = q.text(QStringLiteral("HrDeptName"));
            return;
        }
    }
    db::Query q = conn.query(QStringLiteral("SELECT dept_code, dept_name FROM BAS_Technics WHERE CODE = ?"), {techCode});
    const bool found = q.next();
    deptCode = found ? q.text(QStringLiteral("dept_code")) : QString();
    deptName = found ? q.text(QStringLiteral("dept_name")) : QString();
}

// Cost is price times time, with the time converted to the process's own unit, then shared over
// the process's quantities. An unknown process costs 0.
void TdmUpdata::GetTechnicsCost(const QString& techCode, const QString& timeUnit, double time, double& labour,
                                double& making)
{
    labour = making = 0;
    db::Query q = Data_01().query(QStringLiteral("SELECT UNIT_NAME, Man_PRICE, MAKE_PRICE, QUANTITY, BASE_NUM "
                                                 "FROM BAS_Technics WHERE CODE = ?"),
                                  {techCode});
    if (!q.next())
        return;
    // Converts by way of seconds: 30 at MINUTE/PCS against a process in HOUR/PCS is 30 * 60 / 3600
    // = 0.5, so a Man_PRICE of 20 gives 10.
    const double inProcessUnit = time * SecondsPerUnit(timeUnit) / SecondsPerUnit(q.text(QStringLiteral("UNIT_NAME")));
    labour = q.number(QStringLiteral("Man_PRICE")) * inProcessUnit;
    making = q.number(QStringLiteral("MAKE_PRICE")) * inProcessUnit;
    // Both divisors apply in turn: 4 and 5 divide the cost by 20. Values of 1 or less are skipped,
    // which also rules out division by zero.
    for (const QString& divisor : {QStringLiteral("QUANTITY"), QStringLiteral("BASE_NUM")}) {
        if (const double d = q.number(divisor); d > 1) {
            labour /= d;
            making /= d;
        }
    }
    // Rounding comes last so that the divisions work on unrounded amounts.
    labour = RoundTo(labour, 5);
    making = RoundTo(making, 5);
}

// The process table is loaded on first use and shared by later callers. A reload replaces the data
// set object, so references taken earlier must not be used afterwards.
db::DataSet& TdmUpdata::cdsTechCode(bool reload)
{
    if (!cdsTechCode_ || reload) {
        auto processes = std::make_shared<db::DataSet>();
        // Loaded into a new object first, so a failing load leaves the present data set in place.
        processes->load(Data_01(), QStringLiteral("SELECT * FROM BAS_Technics ORDER BY CODE"));
        cdsTechCode_ = std::move(processes);
    }
    return *cdsTechCode_;
}

} // namespace tarn
