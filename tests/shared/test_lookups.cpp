// Flow-department rights of customers and vendors, the operator checks of items, and the
// look-ups of items, orders, employees, equipment and processes, on both databases.
#include "DmTest.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QSet>

using namespace tarn;

namespace {

// Lets the case tables hold plain literals, which are decoded as UTF-8 where they are used.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Fills one small set of customers, vendors, items and warehouses that the tests share. A test
// adds the rows it alone needs, and chooses the current operator with setOperator before it calls
// a check that depends on who is asking.
class Lookups : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // The base SetUp may have skipped the test; the inserts below must not run then.
        if (IsSkipped())
            return;
        // Customers and vendors get the same row, so one list of cases serves both. Each
        // department column holds a different value, which makes a mix-up of columns visible.
        for (const char* table : {"CONSUMER_Detail", "VENDOR_Detail"})
            c().exec(QStringLiteral("INSERT INTO %1 (id, CODE, EditInfoDept, OrderInputDept, OrderAuditDept, "
                                    "OrderApproveDept, OrderConfirmDept, OrderPrintDept) VALUES "
                                    "(1, 'K1', 'E1', 'P1,P2', 'A1', 'V1', 'F1', 'R1')")
                         .arg(QLatin1String(table)));
        // Set for vendors alone, as the price rule is read for vendors.
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET UnitPrice_ReceiveBit = 4"));
        // Operators A, B, C of item 711 (in that order); item 712 has none.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, INV_PRICE_UNIT, "
                                "INV_PRICE_UNIT_MATERIAL, INV_PRICE_UNIT_PERSON, INV_PRICE_UNIT_OTHER, SellPrice) VALUES "
                                "(711, 'RM0711', 'bar', 'WIP', 12.5, 10, 2, 0.5, 20), "
                                "(712, 'RM0712', 'plate', '', 0, 3, 1, 0.25, 8)"));
        // The ids 1 to 3 give the order A, B, C in which the item operator check lists the names.
        c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES "
                                "(1, 711, 21, 'A'), (2, 711, 22, 'B'), (3, 711, 23, 'C')"));
        // Warehouse RM with operators B and D, item types "RM" and "" for operator 22.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE) VALUES (5, 'RM'), (6, 'FG')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_Oper (ID, WH_ID, Opid, opName) VALUES "
                                "(1, 5, 22, 'B'), (2, 5, 24, 'D')"));
        // Operator 22 belongs to warehouse 5 and not to 6, so type FG is foreign to him. The empty
        // type is there to show that it does not match every item.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_ItemType (WH_ID, Itemtype) VALUES (5, 'RM'), (5, ''), (6, 'FG')"));
    }
    void setOperator(int id) { dm->GlobalParams().SetUserID(id); }
};

TEST_F(Lookups, FlowDepartmentsOfCustomersAndVendors)
{
    struct Case { const char* code; const char* action; const char* expected; };
    // A known action returns its column, or empty text if the code does not exist. An unknown
    // action leaves the caller's text untouched, and "rptprint" counts as unknown because upper
    // and lower case are told apart.
    const Case cases[] = {
        {"K1", "EDIT", "E1"},     {"K1", "PREPARE", "P1,P2"}, {"K1", "AUDIT", "A1"},
        {"K1", "APPROVE", "V1"},  {"K1", "FIRM", "F1"},       {"K1", "RPTPRINT", "R1"},
        {"K1", "CLOSE", "before"}, {"K1", "rptprint", "before"}, {"NONE", "AUDIT", ""},
        {"NONE", "CLOSE", "before"},
    };
    for (const bool vendor : {false, true}) {
        for (const Case& k : cases) {
            // Set anew for each case, so a result left over from the previous one cannot pass for
            // an untouched text.
            QString depts = QStringLiteral("before");
            if (vendor)
                dm->GetVendorDeptRights(S(k.code), S(k.action), depts);
            else
                dm->GetCustomerDeptRights(S(k.code), S(k.action), depts);
            EXPECT_EQ(depts, S(k.expected)) << (vendor ? "vendor " : "customer ") << k.code << ' ' << k.action;
        }
    }
    EXPECT_EQ(dm->GetVendorPriceRule(1), 4);
    // An unknown vendor gives 0, not an error.
    EXPECT_EQ(dm->GetVendorPriceRule(99), 0);
}

TEST_F(Lookups, ItemOperatorChecks)
{
    // The two switches turn on the checks separately: p711095 the one against the item's
    // operators, p711085 the one against the warehouse's operators. names is the list expected
    // back, whether the operator is allowed or refused.
    struct Case {
        const char* name;
        bool p711095, p711085;
        const char* item;
        int op;
        bool allowed;
        const char* names;
    };
    // With a length of 2 the start of the item code names the warehouse: RM0711 belongs to RM and
    // FG0001 to FG, while XX fits no warehouse.
    dm->GlobalParams().SetItemCodePrefixLength(2);
    // The names are gathered until the operator is found, so B gives "A,B" and A gives "A", while
    // a refusal lists all of them. An item or warehouse without operators allows everyone. With
    // both switches on, RM0712 passes the item check, having no operators, and is then refused by
    // the warehouse with "B,D".
    const Case cases[] = {
        {"item operator B", true, false, "RM0711", 22, true, "A,B"},
        {"item operator A", true, false, "RM0711", 21, true, "A"},
        {"not an item operator", true, false, "RM0711", 30, false, "A,B,C"},
        {"item without operators, no warehouse check", true, false, "RM0712", 30, true, ""},
        {"item operators not consulted", false, false, "RM0711", 30, true, ""},
        {"warehouse operator B", false, true, "RM0711", 22, true, "B"},
        {"not a warehouse operator", true, true, "RM0712", 30, false, "B,D"},
        {"warehouse without operators", false, true, "FG0001", 30, true, ""},
        {"unknown item, no warehouse", true, true, "XX", 30, true, ""},
    };
    for (const Case& k : cases) {
        dm->GlobalParams().SetSys711095(k.p711095);
        dm->GlobalParams().SetSys711085(k.p711085);
        setOperator(k.op);
        // None of the cases expects "old", so the check has to overwrite the text even when there
        // is nobody to list.
        QString names = QStringLiteral("old");
        EXPECT_EQ(dm->CheckItemOperator(S(k.item), names), k.allowed) << k.name;
        EXPECT_EQ(names, S(k.names)) << k.name;
    }

    struct ByIdCase { int item; int op; bool allowed; const char* names; };
    // Unlike the check by code, this one changes the names only when it refuses; an allowed call
    // leaves "old" in place. Both switches are still on from the last case above.
    for (const ByIdCase& k : {ByIdCase{711, 22, true, "old"}, ByIdCase{711, 30, false, "A,B,C"},
                              ByIdCase{712, 30, true, "old"}, ByIdCase{999, 30, true, "old"}}) {
        setOperator(k.op);
        QString names = QStringLiteral("old");
        EXPECT_EQ(dm->CheckItemOperatorByID(k.item, names), k.allowed) << k.item << ' ' << k.op;
        EXPECT_EQ(names, S(k.names)) << k.item << ' ' << k.op;
    }
}

TEST_F(Lookups, ItemTypesOfTheOperatorsWarehousesAreReadOncePerSession)
{
    setOperator(22);
    // The first question loads the item types of operator 22; the later ones in this test are
    // answered from that list.
    EXPECT_TRUE(dm->IsOperatorItemType(QStringLiteral("RM0711")));
    EXPECT_FALSE(dm->IsOperatorItemType(QStringLiteral("FG0001"))); // not the operator's warehouse
    EXPECT_FALSE(dm->IsOperatorItemType(QStringLiteral("XR01")));   // the empty type matches nothing
    // Gives operator 22 the FG warehouse after the list was loaded. The next answer must still be
    // no, since the new right is not seen within this session.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_Oper (ID, WH_ID, Opid, opName) VALUES (3, 6, 22, 'B')"));
    EXPECT_FALSE(dm->IsOperatorItemType(QStringLiteral("FG0001")));
}

TEST_F(Lookups, ProcessCost)
{
    // Each process has its own time unit, so the time asked about has to be converted first. T2
    // adds real divisors, QUANTITY 20 and BASE_NUM 4; T3 has 0.5 and 0, which must not be used as
    // divisors.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, Man_PRICE, MAKE_PRICE, QUANTITY, BASE_NUM) "
                            "VALUES ('T1', 'turn', 'HOUR/PCS', 36, 7.2, 1, 1), "
                            "('T2', 'mill', 'SEC/PCS', 3, 1, 20, 4), "
                            "('T3', 'grind', 'MINUTE/PCS', 1, 1, 0.5, 0)"));
    struct Case { const char* code; const char* unit; double time; double labour, making; };
    // T1 costs 36 an hour for labour, so 30 minutes are half an hour and give 18, and one second
    // gives 36 / 3600 = 0.01. T3 costs 1 a minute, so one hour gives 60.
    const Case cases[] = {
        {"T1", "MINUTE/PCS", 30, 18, 3.6},
        {"T1", "HOUR/PCS", 2, 72, 14.4},
        {"T1", "SEC/PCS", 1, 0.01, 0.002},
        {"T2", "MINUTE/PCS", 1, 2.25, 0.75},       // 60 s x 3 / 20 / 4
        {"T2", "SEC/PCS", 1, 0.0375, 0.0125},
        {"T3", "SEC/PCS", 1, 0.01667, 0.01667},     // 1/60, rounded to 5 decimals
        {"T3", "HOUR/PCS", 1, 60, 60},              // QUANTITY and BASE_NUM up to 1 divide by nothing
        {"NONE", "HOUR/PCS", 1, 0, 0},
    };
    for (const Case& k : cases) {
        // Starting from -1 shows that an unknown process really writes zeros and does not just
        // leave the values alone.
        double labour = -1, making = -1;
        dm->GetTechnicsCost(S(k.code), S(k.unit), k.time, labour, making);
        EXPECT_DOUBLE_EQ(labour, k.labour) << k.code << ' ' << k.unit;
        EXPECT_DOUBLE_EQ(making, k.making) << k.code << ' ' << k.unit;
    }
}

TEST_F(Lookups, ItemSourceTypesAndPrices)
{
    struct Case { int id; const char* code; const char* stored; const char* orPo; };
    // The stored type comes back as it is, empty for item 712 and for the unknown one. The two
    // OrPO variants turn both of these into PO, so their callers cannot tell an unknown item from
    // one without a type.
    for (const Case& k : {Case{711, "RM0711", "WIP", "WIP"}, Case{712, "RM0712", "", "PO"}, Case{999, "NONE", "", "PO"}}) {
        QString byId, byCode, orPoById, orPo;
        dm->GetItemSourceTypeByID(k.id, byId);
        dm->GetItemSourceTypeByCode(S(k.code), byCode);
        dm->GetItemSourceTypeOrPOByID(k.id, orPoById);
        dm->GetItemSourceTypeOrPO(S(k.code), orPo);
        EXPECT_EQ(byId, S(k.stored)) << k.code;
        EXPECT_EQ(byCode, S(k.stored)) << k.code;
        EXPECT_EQ(orPoById, S(k.orPo)) << k.code;
        EXPECT_EQ(orPo, S(k.orPo)) << k.code;
    }
    double unit = -1, material = -1, labour = -1, other = -1, sell = -1;
    EXPECT_TRUE(dm->GetItemPrices(QStringLiteral("RM0711"), unit, material, labour, other, sell));
    EXPECT_EQ(QList<double>({unit, material, labour, other, sell}), QList<double>({12.5, 10, 2, 0.5, 20}));
    // False here does not mean that the item is missing: its unit price is 0, yet the other four
    // prices are filled in. An unknown item also gives false, but with all five values set to 0,
    // so nothing is left from the call before.
    EXPECT_FALSE(dm->GetItemPrices(QStringLiteral("RM0712"), unit, material, labour, other, sell));
    EXPECT_EQ(QList<double>({unit, material, labour, other, sell}), QList<double>({0, 3, 1, 0.25, 8}));
    EXPECT_FALSE(dm->GetItemPrices(QStringLiteral("NONE"), unit, material, labour, other, sell));
    EXPECT_EQ(QList<double>({unit, material, labour, other, sell}), QList<double>({0, 0, 0, 0, 0}));
}

TEST_F(Lookups, DepartmentsOperatorsAndAgents)
{
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (20, 1, '201', 'a'), (21, 1, '202', 'b')"));
    c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, CODE, NAME, BUSINESS_TYPE) VALUES "
                            "(30, 20, 'op30', 'Zhou', 'SALE'), (31, 20, 'op31', 'Wu', 'SALE'), (32, 21, 'op32', 'Zheng', 'BUY')"));
    // The control tree: department 202 with operator op30 under it; op31 under nothing.
    c().exec(QStringLiteral("INSERT INTO dept_Ctrl (ID, fid, BASE_ID) VALUES (1, 0, 21), (2, 1, 30), (3, 0, 31)"));
    // Qian appears twice and one order has no agent, so the list has to drop both the repetition
    // and the NULL.
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, SalesAgentName) VALUES (1, 'Qian'), (2, 'Sun'), (3, 'Qian'), (4, NULL)"));

    QString dept = QStringLiteral("old");
    // The way leads from op30 with id 30 to the control row with BASE_ID 30, from its fid 1 to row
    // 1, and from BASE_ID 21 there to department 202. His own department is 201, so the result
    // shows that the control tree decides.
    dm->GetControlledDept(QStringLiteral("op30"), dept);
    EXPECT_EQ(dept, u"202");
    // The control row of op31 has fid 0, so nothing stands above it and the earlier 202 must be
    // cleared.
    dm->GetControlledDept(QStringLiteral("op31"), dept);
    EXPECT_EQ(dept, u"");

    QStringList codes;
    dm->ListDeptCodes(codes);
    // Asks only whether the two codes are present, so other departments in the table do no harm;
    // the next check rules out repeated codes.
    EXPECT_TRUE(codes.contains(QStringLiteral("201")) && codes.contains(QStringLiteral("202")));
    EXPECT_EQ(codes.size(), QSet<QString>(codes.begin(), codes.end()).size());
    // The list starts with an entry to show that names are added behind existing ones. Wu comes
    // before Zhou although Zhou was inserted first, so the names are sorted.
    QStringList names{QStringLiteral("first")};
    dm->ListOperatorsByType(names, QStringLiteral("SALE"));
    EXPECT_EQ(names, QStringList({QStringLiteral("first"), QStringLiteral("Wu"), QStringLiteral("Zhou")}));
    QStringList agents;
    dm->ListSalesAgents(agents);
    EXPECT_EQ(agents, QStringList({QStringLiteral("Qian"), QStringLiteral("Sun")}));
}

TEST_F(Lookups, OrderEmployeeEquipmentAndProcessLookups)
{
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (20, 1, '201', 'a')"));
    // EQ1 has a valid department and an HR department. EQ2 points to department 99, which does not
    // exist, and its HR code is blanks, which has to count as no code at all.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE, DEPT_ID, HrDeptCode, HrDeptName) VALUES "
                            "(1, 'EQ1', 20, 'H01', 'machining'), (2, 'EQ2', 99, '  ', 'blank')"));
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, dept_code, dept_name) VALUES ('T1', 'turn', 'H02', 'turning')"));
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME) VALUES (7, 'E007', 'Li')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (40, 4)"));
    // Six different numbers, so two reference values read into each other's fields would be
    // noticed.
    c().exec(QStringLiteral("INSERT INTO OM_so_items_comment (ID, so_lineID, inv_item_id, refValue11, refValue12, refValue21, "
                            "refValue22, refValue31, refValue32, comment) VALUES (1, 3, 711, 1, 2, 3, 4, 5, 6, 'chamfer')"));

    int deptId = -1;
    QString code = QStringLiteral("old"), name = QStringLiteral("old");
    dm->GetEquipmentDept(QStringLiteral("EQ1"), deptId, code);
    EXPECT_EQ(deptId, 20);
    EXPECT_EQ(code, u"201");
    // Both outputs still hold the result for EQ1 and must be reset, the id to 0 and the code to
    // empty text.
    dm->GetEquipmentDept(QStringLiteral("EQ2"), deptId, code); // its department does not exist
    EXPECT_EQ(deptId, 0);
    EXPECT_EQ(code, u"");

    struct HrCase { const char* tech; const char* equipment; const char* code; const char* name; };
    // The equipment's HR department comes first. If the equipment is unknown or its code is blank,
    // the department of the process is taken; if that is missing too, both texts become empty.
    for (const HrCase& k : {HrCase{"T1", "EQ1", "H01", "machining"}, HrCase{"T1", "EQ2", "H02", "turning"},
                            HrCase{"T1", "NONE", "H02", "turning"}, HrCase{"NONE", "NONE", "", ""}}) {
        code = name = QStringLiteral("old");
        dm->GetHrDept(S(k.tech), S(k.equipment), code, name);
        EXPECT_EQ(code, S(k.code)) << k.tech << ' ' << k.equipment;
        EXPECT_EQ(name, S(k.name)) << k.tech << ' ' << k.equipment;
    }

    EXPECT_EQ(dm->GetEmployeeID(QStringLiteral("E007")), 7);
    // Unknown codes and line ids give 0, so 0 cannot serve as a real id for the callers.
    EXPECT_EQ(dm->GetEmployeeID(QStringLiteral("E999")), 0);
    EXPECT_EQ(dm->GetWipIdOfLine(40), 4);
    EXPECT_EQ(dm->GetWipIdOfLine(41), 0);

    TdmUpdata::SoItemComment comment;
    dm->GetSoItemComment(3, 711, comment);
    EXPECT_EQ(QList<double>({comment.refValue11, comment.refValue12, comment.refValue21, comment.refValue22,
                             comment.refValue31, comment.refValue32}),
              QList<double>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(comment.comment, u"chamfer");
    dm->GetSoItemComment(0, 711, comment); // either id 0: left as it was
    EXPECT_EQ(comment.comment, u"chamfer");
    // The struct still holds the values of the first call, so this shows that a search without a
    // result clears them, unlike the call with id 0.
    dm->GetSoItemComment(3, 712, comment); // no row: zeros and an empty text
    EXPECT_EQ(comment.refValue32, 0);
    EXPECT_EQ(comment.comment, u"");
}

} // namespace
