// Work-list counters: the to-do count of every function for all departments (Menu) and per
// department (Menu_dept), raised by the forms that advance a document and recounted from the
// documents' states when a function form closes.
//
// An increment is one UPDATE (or upsert) that adds 1 in the database, so two clients raising
// the same counter at the same moment both count. Function codes match Btn_lab regardless of
// case and trailing blanks, as the company database always compared them.
#include "shared/TdmUpdata.h"
#include "shared/MoneyCents.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <functional>

namespace tarn {

namespace {

// Holds one placeholder, and every statement here puts it after the SET clause, so the code is
// bound after the values set there. A stored 'orderaudit  ' matches 'ORDERAUDIT', because both
// sides are cut at the right and upper-cased.
const QString MatchCode = QStringLiteral("UPPER(RTRIM(Btn_lab)) = UPPER(RTRIM(?))");

// Guards the counter methods: a blank code would otherwise match every row whose Btn_lab is itself
// blank and change counters that belong to no function.
bool IsBlank(const QString& code)
{
    return code.trimmed().isEmpty();
}

// A count statement: one row whose column CNT holds the count.
struct Count {
    // Complete SQL text with ? placeholders. CountEquipmentWork appends a further condition to it,
    // so a statement used that way has to end in its WHERE clause.
    QString sql;
    // One value per placeholder, in the order in which the placeholders occur in sql.
    QVariantList values;
};

// What a recount rule may depend on besides the documents.
struct Session {
    // A reference, like params below: a Session is built on the stack for one count and must not
    // outlive the connection or the global parameters.
    const db::Dialect& dialect;
    QString deptCode;
    int userId = 0;
    // Read by the subcontract rules, where the add right of the function switches the department
    // count off.
    bool canAdd = false;
    const TSysParams& params;

    // Yields the SQL expression for the current time, not a time value, so it is spliced into the
    // statement text instead of being bound to a placeholder.
    QString now() const { return dialect.now(); }
    // The department code occurs in a text column listing department codes (a substring
    // test, as the flow-department columns have always been read); never for a blank code.
    std::pair<QString, QVariantList> containsDept(const QString& column) const
    {
        // An empty search text is found at position 1 of any text, so without this branch an
        // operator without a department would be counted as belonging to every flow department.
        // The condition has no placeholder, hence the empty value list.
        if (IsBlank(deptCode))
            return {QStringLiteral("1 = 0"), {}};
        // Both functions take the text first and the part to find second, and return a position
        // starting at 1, or 0 when it is absent. That lets one format serve both databases.
        const QString find = dialect.isSQLite() ? QStringLiteral("instr") : QStringLiteral("strpos");
        // For department 'a2' and a column holding 'A1,A2' the position is 4, so the row
        // qualifies. A NULL column gives NULL and the row is left out.
        return {QStringLiteral("%1(UPPER(%2), UPPER(?)) > 0").arg(find, column), {deptCode}};
    }
};

// The global count G of a function and, for some functions, the count D of the operator's
// department.
struct Rule {
    // Goes into Menu, but RecountWorkNum runs it only when the department count is missing or
    // zero.
    Count global;
    // Left empty when the function has no department count or the rule decides it does not apply;
    // the recount then goes straight to the global count.
    std::optional<Count> dept;
};

// Expects the text that follows FROM, including aliases, joins and the WHERE clause. The values
// must match the placeholders of that text in order.
Count CountWhere(const QString& fromWhere, QVariantList values = {})
{
    return {QStringLiteral("SELECT COUNT(*) AS CNT FROM ") + fromWhere, std::move(values)};
}

// A subquery, so the run is looked up when the count executes and not when the rules are built.
// With an empty MRP_MAIN it gives NULL, the comparison holds for no row and the count is 0.
const QString LatestMrp = QStringLiteral("(SELECT MAX(ID) FROM MRP_MAIN)");

// A state code of the rules (a constant of this file, never outside input) as an SQL literal.
QString Quoted(const QString& value)
{
    // Does no escaping, which is why a value from a user or a table must go through a placeholder
    // instead.
    return u'\'' + value + u'\'';
}

// A statement line still owes money: what quantity at price owes is above what was paid, in
// the cents the statement and its write-offs use.
QString StillOwed(const Session& s, const QString& qty, const QString& price, const QString& paid)
{
    // A line without any payment has NULL in the paid column. COALESCE turns it into 0; with NULL
    // the comparison would be unknown and a wholly unpaid line would drop out of the count.
    return OwedCentsSql(s.dialect, qty, price) + QStringLiteral(" > ")
           + MoneyCentsSql(s.dialect, QStringLiteral("COALESCE(%1, 0)").arg(paid));
}

// Stock document headers (alias m) that meet the conditions.
QString StockDocs(const QString& conditions)
{
    // The conditions must use the alias m, and may be followed by more text, since they come last.
    return QStringLiteral("inv_material_transactions_main m WHERE ") + conditions;
}

// Counted rows joined to a master whose flow-department column names the operator's
// department: customers (CONSUMER_Detail) or vendors (VENDOR_Detail).
Count FlowDeptCount(const Session& s, const QString& fromAlias, const QString& where,
                    const QString& master, const QString& codeColumn, const QString& deptColumn)
{
    // The values hold the department code, or nothing when the condition is the constant false
    // one, so condition and values must be passed on together.
    const auto [contains, values] = s.containsDept(QStringLiteral("f.") + deptColumn);
    // The department test is the one part whose values are passed along, so the where text must
    // not contain placeholders of its own. The inner join drops documents whose customer or vendor
    // code is not in the master. All five parts are filled in by one arg call, so a percent sign
    // inside one part is not taken for a marker.
    return CountWhere(QStringLiteral("%1 JOIN %2 f ON f.CODE = %3 WHERE %4 AND %5")
                          .arg(fromAlias, master, codeColumn, where, contains),
                      values);
}

// A rule builder gets the session and the position of the code in its group (codes listed
// together with "in that order" differ only by a value chosen by that position).
using Builder = std::function<Rule(const Session&, int)>;
// One or more function codes sharing a builder. The builder runs at every lookup, so it sees the
// operator and parameters of that moment, while the group itself is built once.
struct Group {
    // Written in upper case without blanks, because FindRule normalises the code that way before
    // the lookup. The order matters where the builder uses the position.
    QStringList codes;
    Builder build;
};

// Picks the value of the code's position.
QString Nth(std::initializer_list<const char*> values, int index)
{
    // Does no range check: the list needs at least as many values as the group has codes. For
    // OMRAUDIT, position 1 in its group, the list NEW, 2, 3, 4 gives '2'.
    return QString::fromLatin1(*(values.begin() + index));
}

// Rules for sales orders, their deliveries and returns. The builders are kept in the static index
// and run long after this function has returned, so the local helpers must be captured by copy,
// not by reference.
std::vector<Group> SalesRules()
{
    // The alias h is part of the text, so the count can share its conditions with the department
    // count, which also joins on h.
    auto headers = [](const QString& state) {
        return CountWhere(QStringLiteral("OM_So_Headers h WHERE h.CURRENT_STATE = ") + Quoted(state));
    };
    // Makes a builder whose two counts use the same state and differ in the department
    // restriction. The pointers captured here refer to string literals, which live as long as the
    // program.
    auto customerFlow = [headers](const char* state, const char* deptColumn) {
        return [=](const Session& s, int) {
            // For ORDERAUDIT the global count takes orders in state '2', and the department count
            // takes those among them whose customer names the operator's department in
            // OrderAuditDept.
            const QString where = QStringLiteral("h.CURRENT_STATE = ") + Quoted(QString::fromLatin1(state));
            return Rule{headers(QString::fromLatin1(state)),
                        FlowDeptCount(s, QStringLiteral("OM_So_Headers h"), where, QStringLiteral("CONSUMER_Detail"),
                                      QStringLiteral("h.CUSTOMER_CODE"), QString::fromLatin1(deptColumn))};
        };
    };
    return {
        {{"TECHOMCMT"}, [=](const Session&, int) { return Rule{headers("22"), {}}; }},
        {{"ORDERINPUT"}, customerFlow("REEDIT", "OrderInputDept")},
        {{"ORDERAUDIT"}, customerFlow("2", "OrderAuditDept")},
        {{"ORDERAPROVE"}, customerFlow("3", "OrderApproveDept")},
        {{"OMPLAN"}, [=](const Session&, int) {
             return Rule{CountWhere(QStringLiteral("OM_So_Headers WHERE CURRENT_STATE IN ('15')")), {}};
         }},
        {{"ORDERSEND"}, [](const Session& s, int) {
             // EXISTS counts an order once however many of its lines are open. With 100 ordered,
             // 60 shipped and 40 cancelled, 100 > 100 is false and the line is done; with 30
             // cancelled, 100 > 90 keeps it open. The same line must also meet the day limit.
             return Rule{CountWhere(QStringLiteral(
                 "OM_So_Headers h WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE = '4' AND EXISTS (SELECT 1 FROM "
                 "OM_So_Lines l WHERE l.HEADER_ID = h.ID AND l.ORDER_QUANTITY > l.SHIPPED_QUANTITY + "
                 "l.CANCELLED_QUANTITY AND %1 < 5)")
                                        .arg(s.dialect.diffDays(QStringLiteral("l.REQUESTED_DATE_CUR"), s.now()))),
                         {}};
         }},
        {{"OMINVOUTDA"}, [](const Session& s, int) {
             // On sales stock documents the customer's code stands in VENDOR_CODE, which is why
             // the department count joins that column to the customer master.
             const QString where = QStringLiteral("m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' AND m.CUR_STATE = '32'");
             return Rule{CountWhere(StockDocs(where)),
                         FlowDeptCount(s, QStringLiteral("inv_material_transactions_main m"), where,
                                       QStringLiteral("CONSUMER_Detail"), QStringLiteral("m.VENDOR_CODE"),
                                       QStringLiteral("OrderConfirmDept"))};
         }},
        {{"PLANSOADT"}, [=](const Session&, int) { return Rule{headers("21"), {}}; }},
        {{"PLANORDERPRT", "PLANPRTCST"}, [](const Session& s, int) {
             // Both codes share one rule and the position is ignored, so their counts are equal.
             // They still have separate rows in Menu and are recounted separately.
             const QString where = QStringLiteral("m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' AND m.CUR_STATE = '3'");
             return Rule{CountWhere(StockDocs(where)),
                         FlowDeptCount(s, QStringLiteral("inv_material_transactions_main m"), where,
                                       QStringLiteral("CONSUMER_Detail"), QStringLiteral("m.VENDOR_CODE"),
                                       QStringLiteral("OrderPrintDept"))};
         }},
        {{"OMRINPUT", "OMRAUDIT", "OMRAPROVE", "CHKSOQUIT"}, [](const Session&, int i) {
             // The four codes follow one return document through its states: inserting a code in
             // the group without a state at the same place would shift the codes after it to the
             // wrong state.
             return Rule{CountWhere(QStringLiteral("OM_So_QUIT_Headers WHERE CURRENT_STATE = ")
                                    + Quoted(Nth({"NEW", "2", "3", "4"}, i))),
                         {}};
         }},
        {{"OMRINVINDA"}, [](const Session&, int) {
             return Rule{CountWhere(StockDocs(QStringLiteral("m.CUR_STATE = '4' AND m.Transaction_type = 'I' AND "
                                                             "m.OPERATE_TYPE = 'SO' AND m.optype = 'SORPASSINV'"))),
                         {}};
         }},
        {{"INVOUTSLOR"}, [](const Session&, int) {
             return Rule{CountWhere(QStringLiteral("OM_So_Headers WHERE ORDER_TYPE = 1 AND CURRENT_STATE = '5'")), {}};
         }},
        {{"SOITEMQT", "SOITEMQTD", "SORSCRAPIN"}, [](const Session&, int i) {
             // State and document type are the same for the three codes; the position chooses the
             // optype, so SOITEMQTD, at position 1, counts the 'SORDEGREE' documents.
             return Rule{CountWhere(StockDocs(QStringLiteral("m.OPERATE_TYPE = 'SO' AND m.Transaction_type = 'I' AND "
                                                             "m.CUR_STATE = '3' AND m.optype = ")
                                              + Quoted(Nth({"SORINV", "SORDEGREE", "SORSCRAP"}, i)))),
                         {}};
         }},
        {{"OMSOCTRL", "PLANCTRL"}, [](const Session& s, int) {
             // A requested day kept as a text is overdue on no day; the monitor names such lines.
             return Rule{CountWhere(QStringLiteral("OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE "
                                                   "%1 AND l.ORDER_QUANTITY - "
                                                   "l.CANCELLED_QUANTITY > l.SHIPPED_QUANTITY AND "
                                                   "h.CURRENT_STATE IN ('4','5')")
                                        .arg(db::StoredDayMeets(s.dialect, QStringLiteral("l.REQUESTED_DATE_CUR"),
                                                                QStringLiteral("< ") + s.now()))),
                         {}};
         }},
        {{"CTRLSOPRICE"}, [=](const Session&, int) { return Rule{headers("31"), {}}; }},
    };
}

// Rules for the planning functions. None of them has a department count, so a recount here always
// writes the global counter.
std::vector<Group> PlanningRules()
{
    return {
        {{"PLANMAKE", "MRPPLAN"}, [](const Session&, int i) {
             // The position chooses the table, and both tables must have the two flag columns
             // tested here.
             return Rule{CountWhere(Nth({"OM_SCHEDULE_MAIN", "MPS_MAIN_PLAN"}, i)
                                    + QStringLiteral(" WHERE CAN_UPDATE_TO_MRP = 'Y' AND Has_Change_Other = 'N'")),
                         {}};
         }},
        {{"TECHPLAN"}, [](const Session&, int) {
             return Rule{CountWhere(QStringLiteral("MRP_WIP_NEW_Requisition WHERE UPDATE_TO_NEXT = 'N'")), {}};
         }},
        {{"WIPPLAN"}, [](const Session&, int) {
             // Adds two counts, which CountWhere cannot express, but still names the result CNT.
             // The first part takes requisitions without a work order in a state other than '8',
             // so one whose work orders have all reached '8' counts again. The second adds work
             // orders in state '01': 3 such requisitions and 2 such orders give 5.
             return Rule{{QStringLiteral(
                              "SELECT (SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL r WHERE NOT EXISTS (SELECT 1 FROM "
                              "WIP_Main w WHERE w.WIP_ResID = r.id AND w.CUR_State <> '8')) + (SELECT COUNT(*) FROM "
                              "WIP_Main WHERE CUR_State = '01') AS CNT"),
                          {}},
                         {}};
         }},
        {{"PRPLAN", "SCPLAN"}, [](const Session&, int i) {
             // Restricted to the latest run, so requisitions left over from earlier runs do not
             // keep the counter up.
             return Rule{CountWhere(Nth({"MRP_PO_Requisition_ALL", "MRP_SC_Requisition_ALL"}, i)
                                    + QStringLiteral(" WHERE ENABLE_TO_NEXT = 'Y' AND UPDATE_TO_NEXT = 'N' AND MAIN_ID = ")
                                    + LatestMrp),
                         {}};
         }},
        {{"POAUDIT", "SCAUDIT"}, [](const Session&, int i) {
             return Rule{CountWhere(Nth({"PO_Requisition_ALL", "SC_Requisition_ALL"}, i)
                                    + QStringLiteral(" WHERE UPDATE_TO_NEXT = 'N' AND MRP_MAIN_ID = ") + LatestMrp),
                         {}};
         }},
    };
}

// Rules for purchasing, subcontracting, the related stock documents and payables. Several statuses
// occur both with and without the restriction to the latest MRP run, so compare the conditions
// before merging rules that look alike.
std::vector<Group> PurchasingRules()
{
    // Purchase orders of the latest MRP run in a state, and the same restricted to the vendors
    // whose flow-department column names the operator's department.
    auto poFlow = [](const char* state, const char* deptColumn) {
        return [=](const Session& s, int) {
            // Used by both counts, so the department count is always a part of the global one. The
            // columns carry the alias h because the vendor master is joined in the second count.
            const QString where = QStringLiteral("h.STATUS_CODE = %1 AND h.MRP_ID = %2")
                                      .arg(Quoted(QString::fromLatin1(state)), LatestMrp);
            return Rule{CountWhere(QStringLiteral("PO_HEADERS_ALL h WHERE ") + where),
                        FlowDeptCount(s, QStringLiteral("PO_HEADERS_ALL h"), where, QStringLiteral("VENDOR_Detail"),
                                      QStringLiteral("h.VENDOR_CODE"), QString::fromLatin1(deptColumn))};
        };
    };
    // Subcontract orders likewise; the department count applies only with parameter 400001,
    // without the add right of the function and with a department code.
    auto scFlow = [](const char* state, const char* deptColumn) {
        // Captures by copy, since the builder outlives this function. The parameter and the add
        // right are read when the rule is built for a recount, so a change of either takes effect
        // at the next one.
        return [=](const Session& s, int) {
            const QString where = QStringLiteral("h.STATUS_CODE = %1 AND h.MRP_ID = %2")
                                      .arg(Quoted(QString::fromLatin1(state)), LatestMrp);
            Rule rule{CountWhere(QStringLiteral("SC_HEADERS_ALL h WHERE ") + where), {}};
            // If any of the three conditions fails, dept stays empty and the recount writes the
            // global counter. An operator with the add right therefore always gets the global
            // count, whatever the department.
            if (s.params.GetSys400001() && !s.canAdd && !IsBlank(s.deptCode))
                rule.dept = FlowDeptCount(s, QStringLiteral("SC_HEADERS_ALL h"), where, QStringLiteral("VENDOR_Detail"),
                                          QStringLiteral("h.VENDOR_CODE"), QString::fromLatin1(deptColumn));
            return rule;
        };
    };
    // For rules with a fixed condition: neither the session nor the position plays a part, so
    // codes listed together get the same count.
    auto simple = [](const QString& fromWhere) {
        return [=](const Session&, int) { return Rule{CountWhere(fromWhere), {}}; };
    };
    return {
        {{"POPREPARE"}, poFlow("PREPARE", "OrderInputDept")},
        {{"POAPPROVE"}, poFlow("2", "OrderAuditDept")},
        {{"POAPPROVE2"}, poFlow("3", "OrderApproveDept")},
        {{"POFIRM"}, poFlow("4", "OrderPrintDept")},
        {{"CTRLPOQTY"}, simple(QStringLiteral("PO_HEADERS_ALL WHERE STATUS_CODE = '31' AND MRP_ID = ") + LatestMrp)},
        {{"POININFO"}, [](const Session& s, int) {
             // An order counts once if at least one line has more committed than accepted and also
             // meets the day limit. Both tests apply to the same line because they stand in one
             // EXISTS.
             return Rule{CountWhere(QStringLiteral("PO_HEADERS_ALL h WHERE h.STATUS_CODE = '5' AND EXISTS (SELECT 1 "
                                                   "FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.id AND "
                                                   "l.QUANTITY_COMMITTED > l.QTY_ACCEPT AND %1 < 1)")
                                        .arg(s.dialect.diffDays(QStringLiteral("l.POR_RECEIVE_DATE"), s.now()))),
                         {}};
         }},
        {{"POINVINDOC"}, [](const Session& s, int) {
             const QString where = QStringLiteral("m.OPERATE_TYPE = 'PO' AND m.Transaction_type = 'I' AND m.CUR_STATE = '3'");
             return Rule{CountWhere(StockDocs(where)),
                         FlowDeptCount(s, QStringLiteral("inv_material_transactions_main m"), where,
                                       QStringLiteral("VENDOR_Detail"), QStringLiteral("m.VENDOR_CODE"),
                                       QStringLiteral("OrderConfirmDept"))};
         }},
        {{"POINVINSC"}, simple(StockDocs(QStringLiteral(
                            "m.OPERATE_TYPE = 'SC' AND m.Transaction_type = 'I' AND m.CUR_STATE = '3'")))},
        {{"POOUTINFO", "POOUTAUDIT", "INVITEMQT", "POINVOUTDOC"}, [](const Session&, int i) {
             // Position and state run in parallel: POOUTINFO counts 'NEW', POOUTAUDIT '1',
             // INVITEMQT '2' and POINVOUTDOC '3'.
             return Rule{CountWhere(StockDocs(QStringLiteral("m.OPERATE_TYPE = 'PO' AND m.Transaction_type = 'O' AND "
                                                             "m.CUR_STATE = ")
                                              + Quoted(Nth({"NEW", "1", "2", "3"}, i)))),
                         {}};
         }},
        {{"VENDOR"}, [](const Session& s, int) {
             // The limit lies thirty days before now, and a vendor without an end date is not
             // counted, as the comparison with NULL is not true. IN counts a vendor once, however
             // many items are allotted to it.
             return Rule{CountWhere(QStringLiteral("VENDOR_Detail WHERE END_DATE < %1 AND id IN (SELECT VENDOR_ID "
                                                   "FROM inv_items_allot)")
                                        .arg(s.dialect.addDays(s.now(), QStringLiteral("-30")))),
                         {}};
         }},
        {{"WIPADPO", "WIPADSC", "WIPADWIP"}, [](const Session&, int i) {
             // Items without a source type are treated as purchased ones. The parentheses are
             // needed because the text is appended after AND; without them OR would let in every
             // item with a NULL source, whatever the other conditions say.
             const QString source = Nth({"(i.ITEM_SOURCE_TYPE = 'PO' OR i.ITEM_SOURCE_TYPE IS NULL)",
                                         "i.ITEM_SOURCE_TYPE = 'SC'", "i.ITEM_SOURCE_TYPE = 'WIP'"},
                                        i);
             // Counts change lines, not documents: a document with three unanswered lines of the
             // source type adds 3. An empty and a NULL reply both mean unanswered.
             return Rule{CountWhere(QStringLiteral("WIP_item_change_detail d JOIN WIP_item_change_main c ON c.ID = "
                                                   "d.Main_id JOIN inv_items i ON i.ID = d.ITEM_ID WHERE "
                                                   "c.CUR_STATE = '6' AND (d.OpReply = '' OR d.OpReply IS NULL) AND ")
                                    + source),
                         {}};
         }},
        {{"SCPREPARE"}, scFlow("PREPARE", "OrderInputDept")},
        {{"SCAPPROVE"}, scFlow("2", "OrderAuditDept")},
        {{"SCFIRM"}, scFlow("4", "OrderPrintDept")},
        {{"POSTOPSC", "INVSCIN"}, [](const Session&, int i) {
             return Rule{CountWhere(QStringLiteral("SC_HEADERS_ALL WHERE STATUS_CODE = ") + Quoted(Nth({"11", "12"}, i))),
                         {}};
         }},
        {{"POCTRL", "SCCTRL"}, [](const Session& s, int i) {
             // Both lookups use the same position, so line table and header table are always of
             // the same kind. The count is of lines, not orders.
             return Rule{CountWhere(QStringLiteral("%1 l JOIN %2 h ON h.id = l.HEADER_ID WHERE h.STATUS_CODE IN "
                                                   "('4','5','6','7') AND l.POR_RECEIVE_DATE > %3 AND "
                                                   "l.QTY_RECEIVED < l.QUANTITY_COMMITTED")
                                        .arg(Nth({"PO_LINE_ALL", "SC_LINE_ALL"}, i),
                                             Nth({"PO_HEADERS_ALL", "SC_HEADERS_ALL"}, i), s.now())),
                         {}};
         }},
        {{"INVINPO"}, simple(QStringLiteral("PO_HEADERS_ALL WHERE STATUS_CODE = '6'"))},
        {{"INVINSO", "INVOUTSO"}, [](const Session&, int i) {
             return Rule{CountWhere(QStringLiteral("SC_HEADERS_ALL WHERE STATUS_CODE = ") + Quoted(Nth({"6", "5"}, i))),
                         {}};
         }},
        {{"FNPIINADT"}, simple(StockDocs(QStringLiteral(
                            "m.OPERATE_TYPE IN ('PO','SC') AND m.Transaction_type = 'I' AND m.CUR_STATE = '4'")))},
        {{"FNPORADT"}, simple(StockDocs(QStringLiteral(
                           "m.OPERATE_TYPE = 'PO' AND m.Transaction_type = 'O' AND m.CUR_STATE = '4'")))},
        {{"FNPINVIN"}, simple(StockDocs(QStringLiteral(
                           "m.OPERATE_TYPE IN ('PO','SC') AND m.CUR_STATE = '5' AND m.nextDocCreateed IS NULL")))},
        {{"FNPNOPAYQRY"}, [](const Session& s, int) {
             // The inner join to the invoice lines leaves out stock lines that have not been
             // invoiced, and a stock line with two invoice lines is tested against each payment
             // and can count twice.
             return Rule{CountWhere(QStringLiteral("inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                                   "ON m.ID = d.doc_ID JOIN inv_items i ON i.ID = d.ITEM_ID JOIN "
                                                   "FnApInvoiceDetail f ON f.sourceLineID = d.id WHERE m.OPERATE_TYPE IN "
                                                   "('PO','SC') AND ")
                                    + StillOwed(s, QStringLiteral("d.QTY_FIN_AFFIRM"), QStringLiteral("d.Price_Of_Unit_FIN"),
                                                QStringLiteral("f.Pay"))),
                         {}};
         }},
    };
}

// Rules for work orders, their material changes and returns, and workshop scheduling.
// CountEquipmentWork also takes its base statement for MESEQPWKSCH from here.
std::vector<Group> ProductionRules()
{
    auto simple = [](const QString& fromWhere) {
        return [=](const Session&, int) { return Rule{CountWhere(fromWhere), {}}; };
    };
    // Work orders in a state, and their routing lines done by the operator's department.
    auto deptLines = [](const char* state) {
        // The department is compared by its exact code through a placeholder, unlike the
        // flow-department columns, which are searched for the code as a part of a list.
        return [=](const Session& s, int) {
            const QString st = Quoted(QString::fromLatin1(state));
            // The two counts have different units: the global one counts work orders, the
            // department one routing lines. An order with three lines of the operator's department
            // adds 1 to the first and 3 to the second.
            return Rule{CountWhere(QStringLiteral("WIP_Main WHERE CUR_State = ") + st),
                        CountWhere(QStringLiteral("WIP_Main w JOIN WIP_LINES l ON l.MAIN_ID = w.id JOIN dept d ON "
                                                  "d.ID = l.dept_id WHERE w.CUR_State = %1 AND d.CODE = ?")
                                       .arg(st),
                                   {s.deptCode})};
        };
    };
    return {
        {{"WIPPREPARE"}, simple(QStringLiteral("WIP_Main WHERE CUR_State = 'NEW' AND SOURCE_TYPE = 'OM'"))},
        {{"WIPSORADD"}, simple(QStringLiteral("WIP_Main WHERE CUR_State = 'NEW' AND SOURCE_TYPE <> 'OM'"))},
        {{"WIPAPPROVE"}, deptLines("3")},
        {{"WIPFIRM"}, deptLines("4")},
        {{"WIPCTRL"}, simple(QStringLiteral("WIP_Main WHERE CUR_State NOT IN ('00','01','8')"))},
        {{"WIPSTGOON"}, simple(QStringLiteral("WIP_Main WHERE CUR_State IN ('5','6') AND StopState = 'Y'"))},
        {{"INVINWIP", "INVOUTWIP"}, [](const Session&, int i) {
             // A stop state that was never set is NULL and means the same as 'N'. INVINWIP takes
             // state '6' and INVOUTWIP state '5'.
             return Rule{CountWhere(QStringLiteral("WIP_Main WHERE CUR_State = %1 AND (StopState IS NULL OR "
                                                   "StopState = 'N')")
                                        .arg(Quoted(Nth({"6", "5"}, i)))),
                         {}};
         }},
        {{"WIPITMBKASK"}, simple(QStringLiteral(
                              "WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE w.CUR_State = '8' AND "
                              "COALESCE(s.Back_state, '') NOT IN ('1','2','3','8') AND s.QTY_ALLOTED - s.QTY_used > 0.001 AND "
                              "s.backQty = 0 AND ") + WipComponentRows("s"))},
        {{"INVREMIN"}, simple(QStringLiteral(
                           "WIP_Main WHERE CUR_State IN ('7','8') AND RemderAct > 0 AND (RemderAct - RemderInTatal > 0 "
                           "OR RemderInTatal IS NULL) AND (RemderClosed <> 'Y' OR RemderClosed IS NULL)"))},
        {{"INVINWIPRM"}, simple(QStringLiteral("WIP_Remaining_Items_ALL WHERE CLOSEFLAG = 'N'"))},
        {{"WIPTECHFQ", "WIPFSTRQ"}, simple(QStringLiteral(
                                        "WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.CUR_State IN "
                                        "('5','51','6') AND w.check_state IS NULL AND i.CheckWIP_FIRST = 'Y'"))},
        {{"TECHCHECK"}, simple(QStringLiteral("WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.CUR_State "
                                              "IN ('5','51','6') AND i.CheckTech_NEED = 'Y'"))},
        {{"WIPITEMADD", "WIPITMADAD1", "WIPITMADAD2", "WIPITMADAD3"}, [](const Session&, int i) {
             // The four codes take the states '1' to '4' in order, so WIPITMADAD2, at position 2,
             // counts the documents in state '3'.
             return Rule{CountWhere(QStringLiteral("WIP_item_change_main WHERE CUR_STATE = ")
                                    + Quoted(Nth({"1", "2", "3", "4"}, i))),
                         {}};
         }},
        {{"WIPITMBKAD1", "WIPITMBKAD2", "WIPITMBKAD3", "INVINWIPBK"}, [](const Session&, int i) {
             // Starts at state '2' for the first code and ends at '5' for INVINWIPBK, so position
             // and state differ by two.
             return Rule{CountWhere(QStringLiteral("WIP_subitem_back_main WHERE CUR_STATE = ")
                                    + Quoted(Nth({"2", "3", "4", "5"}, i))),
                         {}};
         }},
        {{"MESEQPWKSCH"}, simple(QStringLiteral(
                              "WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID WHERE w.CUR_State IN ('5','6','7') AND "
                              "(w.StopState IS NULL OR w.StopState = 'N') AND (l.QTY_PLAN - l.QTY_HAVE_SCHDULED > 0 OR "
                              "l.QTY_HAVE_SCHDULED IS NULL)"))},
        {{"MESWKING", "MESWKFNSHIN"}, simple(QStringLiteral(
                                         "WIP_TECH_OPOR t JOIN WIP_TECH_OPOR_MAIN tm ON tm.ID = t.MAIN_ID JOIN "
                                         "WIP_LINES l ON l.ID = t.WIP_LINE_ID JOIN WIP_Main w ON w.id = l.MAIN_ID JOIN "
                                         "inv_items i ON i.ID = l.INV_ITEM_ID JOIN BOM_PDT_items_Technics b ON "
                                         "b.BOM_PDT_ID = i.BOM_ID AND b.SN_NUM = l.TECH_SN_NUM WHERE t.HasChanged = 'N' "
                                         "AND tm.UPDATE_TO_NEXT = 'N' AND w.SOURCE_TYPE <> 'HAND' AND w.CUR_State NOT "
                                         "IN ('7','8')"))},
    };
}

// Rules for quality checks, indirect material, finance and equipment. Here too the helpers are
// captured by copy because the builders outlive the function.
std::vector<Group> OtherRules()
{
    auto simple = [](const QString& fromWhere) {
        return [=](const Session&, int) { return Rule{CountWhere(fromWhere), {}}; };
    };
    // Joins a common beginning with an ending chosen by position. An empty beginning is passed
    // where the tables themselves differ. Unlike Nth, a missing ending raises an exception instead
    // of reading past the list.
    auto byPosition = [](QString prefix, std::vector<QString> tails) {
        return [=](const Session&, int i) { return Rule{CountWhere(prefix + tails.at(size_t(i))), {}}; };
    };
    // Ends with WHERE, so users append a condition without a leading AND. It joins production
    // reports to their operation rows.
    const QString reports = QStringLiteral("WIP_TECH_OPOR_Detail d JOIN WIP_TECH_OPOR t ON t.id = d.TECH_OPOR_ID WHERE ");
    // Indirect-material documents in a state; the department count adds the operator (by ID
    // or department code) in the given column.
    auto indirect = [](const char* where, std::vector<const char*> states, const char* ownerColumn, bool byUserId) {
        // The flag byUserId must suit the column: CREATED_BY is compared with the user ID,
        // EditDept and MoveToDept with the department code.
        return [=](const Session& s, int i) {
            // The department count is this text plus one more condition, so it cannot exceed the
            // global count.
            const QString base = QStringLiteral("person_item_transactions_main WHERE CUR_STATE = %1 AND %2")
                                     .arg(Quoted(QString::fromLatin1(states.at(size_t(i)))), QString::fromLatin1(where));
            // The arg call applies to the appended piece alone, not to the finished base text. For
            // INDAAUDIT2 the result is state '3' and type 'O' for the global count, and in
            // addition EditDept = the operator's department for the other.
            return Rule{CountWhere(base),
                        CountWhere(base + QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(ownerColumn)),
                                   {byUserId ? QVariant(s.userId) : QVariant(s.deptCode)})};
        };
    };
    return {
        {{"INVINSPLT"}, simple(QStringLiteral("inv_Split_Main WHERE opState = 'NEW'"))},
        {{"INVCHKREWK", "INVCHKOUT"}, byPosition({}, {QStringLiteral("QltChkInNopass_Rework WHERE curState = 'NEW'"),
                                                      QStringLiteral("QltChkInNopass_Blankout WHERE curState = 'NEW'")})},
        {{"INWHCHECK"}, simple(QStringLiteral("Qlt_Check_inWH WHERE check_state = 'NEW'"))},
        {{"WIPTECHFC", "WIPFSTCTL"}, byPosition(QStringLiteral("Qlt_Check_First WHERE CUR_STATE IN ('3','4') AND CHECK_TYPE = "),
                                                {QStringLiteral("'TECH'"), QStringLiteral("'WIP'")})},
        {{"CHKPDTFST", "CHKWIPFST"}, byPosition(QStringLiteral("Qlt_Check_First WHERE CUR_STATE = '2' AND CHECK_TYPE = "),
                                                {QStringLiteral("'TECH'"), QStringLiteral("'WIP'")})},
        {{"TECHFNSHCK"}, [reports](const Session& s, int) {
             // The parentheses keep the OR together, since further conditions follow with AND.
             // NULL and an empty text both mean that the report has not been checked.
             QString where = reports + QStringLiteral("(d.HaveChecked IS NULL OR d.HaveChecked = '') AND d.HasChanged = 'Y'");
             // Without the parameter just the reports marked for a technical check count; with it
             // every unchecked report does.
             if (!s.params.GetSys613015())
                 where += QStringLiteral(" AND d.NdTechCheck = 'Y'");
             return Rule{CountWhere(where), {}};
         }},
        {{"QTECHCTRL", "QTECHCTRLA"}, byPosition(reports + QStringLiteral("d.NdTechCheck = 'Y' AND d.HaveChecked = 'Y' AND "
                                                                          "d.Pass_RESULT = "),
                                                 {QStringLiteral("'UNPASS'"), QStringLiteral("'UP'")})},
        {{"QINPOCTRL", "QINSCCTRL", "QINWIPCTRL"}, [](const Session& s, int i) {
             // The pass rate below the threshold of the check type (a whole number of percent).
             const int threshold = i == 0 ? s.params.GetSys613030() : i == 1 ? s.params.GetSys613035() : s.params.GetSys613040();
             // With 50 checked, 3 reworked and 2 scrapped the rate is 100 * 45 / 50 = 90, which
             // counts at a threshold of 95 but not at 90. Multiplying first keeps whole-number
             // columns from rounding the ratio down to 0. A check of zero pieces counts at any
             // threshold, and NULLIF keeps it from dividing by zero, as SQL does not promise to
             // evaluate the OR from left to right.
             return Rule{CountWhere(QStringLiteral("inv_material_transactions_Detail d JOIN Qlt_Check_inWH q ON "
                                                   "q.trans_Line_id = d.id WHERE q.CHECK_TYPE = %1 AND (q.NUM_CHECK = 0 "
                                                   "OR 100 * (q.NUM_CHECK - q.NUM_ReWork - q.NUM_blank_out) / "
                                                   "NULLIF(q.NUM_CHECK, 0) < ?)")
                                        .arg(Quoted(Nth({"PO", "SC", "WIP"}, i))),
                                    {threshold}),
                         {}};
         }},
        {{"PDTINDOC"}, simple(QStringLiteral("PdtDocumentMain WHERE curState IN ('1','6')"))},
        {{"PDTFCHK", "PDTCCHK"}, byPosition(QStringLiteral("PdtDocumentMain WHERE curState = "),
                                            {QStringLiteral("'2'"), QStringLiteral("'3'")})},
        {{"INVOUTFEI", "INVINFEI", "INVFEIBF"},
         byPosition(QStringLiteral("person_item_transactions_main WHERE CUR_STATE = '4' AND Transaction_type = "),
                    {QStringLiteral("'O'"), QStringLiteral("'I'"), QStringLiteral("'S'")})},
        {{"INDAPPLY"}, indirect("Transaction_type = 'O'", {"1"}, "CREATED_BY", true)},
        {{"INDAAUDIT1", "INDAAUDIT2"}, indirect("Transaction_type = 'O'", {"2", "3"}, "EditDept", false)},
        {{"INDRETRUN"}, indirect("Transaction_type <> 'O'", {"1"}, "CREATED_BY", true)},
        {{"INDRAUDIT1", "INDRAUDIT2"}, indirect("Transaction_type <> 'O'", {"2", "3"}, "EditDept", false)},
        {{"INDRINCEPT"}, indirect("Transaction_type = 'M'", {"4"}, "MoveToDept", false)},
        {{"CREDINPUT"}, simple(QStringLiteral("FS_finance_pz_Main WHERE pz_state IN ('REEDIT','NEW')"))},
        {{"CREDAUDIT", "CREDAUDIT1", "CREDAUDIT2", "CREDAUDIT3"},
         byPosition(QStringLiteral("FS_finance_pz_Main WHERE pz_state = "),
                    {QStringLiteral("'APPROVE'"), QStringLiteral("'APPROVE1'"), QStringLiteral("'APPROVE2'"),
                     QStringLiteral("'APPROVE3'")})},
        {{"FNPINVADT", "FNRINVADT"}, byPosition({}, {QStringLiteral("FnApInvoice WHERE curState = 2"),
                                                     QStringLiteral("FnArInvoice WHERE curState = 2")})},
        {{"FNPREVIN", "FNPREVTOGL"}, byPosition({}, {QStringLiteral("FnApPay1 WHERE curState = 1"),
                                                     QStringLiteral("FnApPay1 WHERE curState = 2 AND HaveUsedMoney = 0")})},
        {{"FNRREVIN", "FNRREVTOGL"}, byPosition(QStringLiteral("FnReceipt WHERE curState = "),
                                                {QStringLiteral("1"), QStringLiteral("2")})},
        {{"FINOUTDADT"}, simple(StockDocs(QStringLiteral(
                             "m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO' AND m.CUR_STATE = '4'")))},
        {{"FINORRDADT"}, simple(StockDocs(QStringLiteral("m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'SO' AND "
                                                         "m.CUR_STATE IN ('5','4') AND m.optype = 'SORPASSINV'")))},
        {{"FNRINVIN"}, simple(StockDocs(QStringLiteral("m.OPERATE_TYPE = 'SO' AND m.CUR_STATE IN ('5','6','7','8','9') "
                                                       "AND m.nextDocCreateed IS NULL")))},
        {{"FNRNOPAYQRY"}, [](const Session& s, int) {
             // Counts invoice lines with money outstanding, for deliveries and for returns taken
             // into stock. The other joins add no condition of their own, but a stock line without
             // its order line or item drops out.
             return Rule{CountWhere(QStringLiteral("inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                                   "ON m.ID = d.doc_ID JOIN OM_So_Lines sl ON sl.id = d.SOURCE_LINE_ID JOIN "
                                                   "OM_So_Headers sh ON sh.ID = sl.HEADER_ID JOIN inv_items i ON i.ID = "
                                                   "d.ITEM_ID JOIN FnArInvoiceDetail f ON f.sourceLineID = d.id WHERE "
                                                   "m.OPERATE_TYPE = 'SO' AND (m.Transaction_type = 'O' OR m.optype = "
                                                   "'SORPASSINV') AND ")
                                    + StillOwed(s, QStringLiteral("f.SendQty"), QStringLiteral("f.Price"),
                                                QStringLiteral("f.RecMoney"))),
                         {}};
         }},
        {{"RS1010", "MN7010"}, simple(QStringLiteral("RESOURCECheck WHERE CHECK_RESULT = 'NG' AND check_state = '1'"))},
        {{"RS1020", "MN7020"}, simple(QStringLiteral("ResourceTrouble WHERE cur_state = '1'"))},
        {{"RS1030", "MN7030"}, simple(QStringLiteral("ResourceMaintain WHERE cur_state = '1'"))},
        {{"RS1040", "MN7040"}, simple(QStringLiteral("ResourceAccident WHERE cur_state = '1'"))},
    };
}

// Every rule by its upper-case code: the group and the code's position in it.
struct RuleIndex {
    // Owns the builders. The hash refers to them by index and not by address, so the index stays
    // valid when the vector grows or the whole structure is moved.
    std::vector<Group> groups;
    // Maps a code to the index of its group and its position there. OMRAPROVE gives group 9 and
    // position 2, and its builder then picks state '3'.
    QHash<QString, std::pair<size_t, int>> byCode;
};

// Built at the first call and constant afterwards; the language guarantees that the initialisation
// runs once even with several threads. Nothing that depends on the operator may be stored here, as
// it would stay fixed for the life of the program.
const RuleIndex& Rules()
{
    static const RuleIndex index = [] {
        RuleIndex r;
        // A new set of rules takes effect once its function is added to this list. The order has
        // no influence on the lookup.
        for (auto part : {SalesRules, PlanningRules, PurchasingRules, ProductionRules, OtherRules})
            for (Group& g : part())
                r.groups.push_back(std::move(g));
        // Runs after all groups are in place, so the indexes are final. An insert with an existing
        // code would replace the earlier entry without notice, so a code must not be listed twice.
        for (size_t gi = 0; gi < r.groups.size(); ++gi)
            for (int ci = 0; ci < r.groups[gi].codes.size(); ++ci)
                r.byCode.insert(r.groups[gi].codes.at(ci), {gi, ci}); // codes are unique
        return r;
    }();
    return index;
}

// Builds the rule for one code, without running any count. An empty result means the function has
// no recount rule.
std::optional<Rule> FindRule(const QString& code, const Session& session)
{
    const RuleIndex& rules = Rules();
    // Brings the code into the form used in the groups, so ' OrderAudit ' finds ORDERAUDIT.
    const auto it = rules.byCode.constFind(code.trimmed().toUpper());
    if (it == rules.byCode.constEnd())
        return std::nullopt;
    return rules.groups[it->first].build(session, it->second);
}

// The statement returns a single row with a single column. It runs on the connection passed in, so
// during a recount it belongs to the open transaction.
int RunCount(db::Connection& conn, const Count& count)
{
    return conn.scalar(count.sql, count.values).toInt();
}

} // namespace

void TdmUpdata::IncMenuWorkNum(const QString& code, int count)
{
    IncMenuWorkNum(Data_01(), code, count);
}

// Taking the connection as a parameter lets a caller raise the counter on the same connection as
// its document change, and so within the same transaction.
void TdmUpdata::IncMenuWorkNum(db::Connection& conn, const QString& code, int count)
{
    // Counts of zero or less are ignored, so this method can only raise a counter; lowering one is
    // the task of the recount.
    if (IsBlank(code) || count <= 0)
        return;
    // NULL plus a number is NULL in SQL, so a counter that was never set has to start from 0. A
    // code without a Menu row changes nothing and reports nothing.
    conn.exec(QStringLiteral("UPDATE Menu SET WORK_NUM = COALESCE(WORK_NUM, 0) + ? WHERE ") + MatchCode, {count, code});
}

// Writes an absolute value, so repeating it does no harm, while repeating an increment counts
// twice. Zero is a valid count here and resets the function.
void TdmUpdata::SetMenuWorkNum(const QString& code, int count)
{
    if (IsBlank(code))
        return;
    Data_01().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = ?, LAST_OP_BY = ?, LAST_OP_DATE = ? WHERE ") + MatchCode,
                   {count, GlobalParams().GetUserName(), SessionNow(), code});
}

void TdmUpdata::IncDeptWorkNum(const QString& code, const QString& deptCode, int count)
{
    IncDeptWorkNum(Data_01(), code, deptCode, count);
}

// Tries the update first and inserts when no row was there. Like the Menu variant it takes a
// connection, so the change can be part of the caller's transaction.
void TdmUpdata::IncDeptWorkNum(db::Connection& conn, const QString& code, const QString& deptCode, int count)
{
    if (IsBlank(code) || count <= 0)
        return;
    // Text of an SQL expression, so it goes into the statement through arg and has no entry in the
    // value lists below.
    const QString now = conn.dialect().now();
    const QString user = GlobalParams().GetUserName();
    // The number of rows changed tells whether the department already has a counter for this
    // function. Reading first and deciding afterwards would leave a gap in which another client
    // could act.
    const int raised = conn.exec(QStringLiteral("UPDATE Menu_dept SET WORK_NUM = COALESCE(WORK_NUM, 0) + ?, "
                                                "LAST_OP_DATE = %1, LAST_OP_BY = ? WHERE deptCode = ? AND ")
                                         .arg(now)
                                     + MatchCode,
                                 {count, user, deptCode, code});
    if (raised > 0)
        return;
    // No row yet: copy it from the Menu row. A client that inserted the same row meanwhile
    // makes this an increment of that row instead.
    const QString comment = GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG059")) + deptCode
        + GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG060"));
    // The six values follow the placeholders: department, count and comment for the new row, the
    // code in MatchCode, then count and user for the conflict branch. If another client has just
    // inserted the row with 1 and this call brings 2, the result is 3. A function can stand in
    // several Menu rows, so the one with the lowest bh is copied; with none, nothing is inserted.
    // ON CONFLICT requires a unique index on exactly these two columns.
    conn.exec(QStringLiteral("INSERT INTO Menu_dept (MC, BH, deptCode, Btn_lab, MENU_MAIN, MENU_SUB, WORK_NUM, COMMENT) "
                             "SELECT mc, bh, ?, Btn_lab, MENU_MAIN, MENU_SUB, ?, ? FROM Menu WHERE %1 ORDER BY bh LIMIT 1 "
                             "ON CONFLICT (Btn_lab, deptCode) DO UPDATE SET WORK_NUM = COALESCE(Menu_dept.WORK_NUM, 0) + ?, "
                             "LAST_OP_DATE = %2, LAST_OP_BY = ?")
                  .arg(MatchCode, now),
              {deptCode, count, comment, code, count, user});
}

// Updates an existing row and creates none: a department without a row stays without one after a
// recount, until IncDeptWorkNum inserts it.
void TdmUpdata::SetDeptWorkNum(const QString& code, const QString& deptCode, int count)
{
    if (IsBlank(code))
        return;
    db::Connection& conn = Data_01();
    // The arg call applies to the first piece before MatchCode is appended. The values follow the
    // text: count, user, department, code.
    conn.exec(QStringLiteral("UPDATE Menu_dept SET WORK_NUM = ?, LAST_OP_DATE = %1, LAST_OP_BY = ? WHERE deptCode = ? AND ")
                      .arg(conn.dialect().now())
                  + MatchCode,
              {count, GlobalParams().GetUserName(), deptCode, code});
}

// Replaces the counter by the number of documents that really are in the function's state, which
// corrects any drift left by the increments. It first tries the department's own count and falls
// back to the global one.
void TdmUpdata::RecountWorkNum(const QString& code, bool canAdd)
{
    if (IsBlank(code))
        return;
    db::Connection& conn = Data_01();
    const TGlobalParams& gp = GlobalParams();
    const Session session{conn.dialect(), gp.GetDeptCode(), gp.GetUserID(), canAdd, gp};
    const auto rule = FindRule(code, session);
    // A function without a rule keeps its counter as it is; setting it to 0 would wipe the
    // increments.
    if (!rule)
        return;

    // Counting and writing belong together, so the department row, the Menu row and the deletion
    // take effect as one. The Set methods fetch the connection through Data_01() as well and thus
    // work inside this transaction.
    db::Transaction tx(conn);
    // Stays 0 for a rule without a department count, which leads to the global branch below.
    int deptCount = 0;
    if (rule->dept) {
        deptCount = RunCount(conn, *rule->dept);
        // Written even when it is 0, so that a finished department does not keep its old number
        // while other departments still have work.
        SetDeptWorkNum(code, session.deptCode, deptCount);
    }
    // With work of its own the department keeps the global counter as it is.
    if (deptCount == 0) {
        const int globalCount = RunCount(conn, rule->global);
        SetMenuWorkNum(code, globalCount);
        // When no work is left anywhere, the rows of all departments go, not just the operator's,
        // since none of them can have anything to do. IncDeptWorkNum creates a row again when new
        // work arrives.
        if (globalCount == 0)
            conn.exec(QStringLiteral("DELETE FROM Menu_dept WHERE ") + MatchCode, {code});
    }
    tx.commit();
}

// Returns true when nothing is waiting in the six functions, and not the sum itself, so a caller
// must read the result as "no work".
bool TdmUpdata::SumPurchasingWork()
{
    // By function code: the menu numbers of these functions differ between catalogues.
    const QVariant sum = Data_01().scalar(QStringLiteral(
        "SELECT SUM(WORK_NUM) AS wnum FROM Menu WHERE UPPER(RTRIM(Btn_lab)) IN "
        "('PRPLAN','POAUDIT','POPREPARE','POAPPROVE','POAPPROVE2','POFIRM')"));
    // SUM over no rows, or over NULLs alone, is NULL, which converts to 0 and so also gives true.
    return sum.toInt() < 1;
}

void TdmUpdata::ResetWorkNumIfFlagged()
{
    db::Connection& conn = Data_01();
    // A zero flag means that no full recount was requested, so the call costs little when made
    // routinely.
    if (GetSysState(4) == 0)
        return;
    // The codes are collected before the first recount, because each recount runs its own
    // statements and transaction on the same connection while the result would still be being
    // read.
    QStringList codes;
    // Takes the menu entries with a six-character number and a function code. DISTINCT avoids
    // repeating a recount for a code that stands in several entries, and a NULL code fails the
    // comparison and is left out.
    db::Query q = conn.query(QStringLiteral(
        "SELECT DISTINCT Btn_lab FROM Menu WHERE LENGTH(RTRIM(bh)) = 6 AND LTRIM(Btn_lab) <> ''"));
    while (q.next())
        codes << q.value(0).toString();
    // Each code is recounted in a transaction of its own, so those already finished stay recounted
    // if a later one fails.
    for (const QString& code : codes)
        RecountWorkNum(code);
    // Cleared last: if a recount raises an exception, the flag stays set and the next call starts
    // again. Repeating is harmless because recounts write absolute values.
    SetSysState(4, 0);
}

// Returns the number of routing lines still to be scheduled, as seen by this operator, and changes
// no counter.
int TdmUpdata::CountEquipmentWork(const QString& code, bool canAdd)
{
    // The value -1 means that the code is not handled here, which a caller can tell from a true
    // count of 0.
    if (code.trimmed().toUpper() != u"MESEQPWKSCH")
        return -1;
    db::Connection& conn = Data_01();
    const TGlobalParams& gp = GlobalParams();
    const Session session{conn.dialect(), gp.GetDeptCode(), gp.GetUserID(), canAdd, gp};
    // The result is used without a test because the code was checked above and is listed in
    // ProductionRules; removing it there would break this line. The statement is copied, so the
    // condition added below does not affect later recounts.
    Count count = FindRule(code, session)->global;
    // With the add right the operator sees all lines. Without it, just the lines assigned to that
    // operator and those assigned to nobody remain.
    if (!canAdd) {
        // Can be appended directly because the rule's statement ends in a chain of AND conditions
        // with its OR parts in parentheses. The parentheses here are needed for the same reason.
        count.sql += QStringLiteral(" AND (l.EquipMngID = ? OR l.EquipMngID IS NULL)");
        count.values << gp.GetUserID();
    }
    return RunCount(conn, count);
}

} // namespace tarn
