// The function catalogue, the menu tree and main menu bar as data, the rights loader and the
// dispatcher's decisions, on both databases.
#include "MainFixture.h"
#include "DemoCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shell/TDispatchTable.h"
#include "shell/TDispatcher.h"
#include "shell/TMenuRights.h"
#include "shell/TMenuTree.h"
#include "shell/TUserAdmin.h"
#include <QFile>
#include <QSet>

using namespace tarn;

namespace {

// Keeps the order of the input, so comparing its result with an expected list checks the order of
// the nodes or rows as well as which ones are present.
QStringList Bhs(const std::vector<MenuNode>& nodes)
{
    QStringList out;
    for (const MenuNode& n : nodes)
        out << n.bh;
    return out;
}

QStringList Bhs(const std::vector<MenuRow>& rows)
{
    QStringList out;
    for (const MenuRow& r : rows)
        out << r.bh;
    return out;
}

// Walks the table once, counting entries by kind and collecting the codes, then tries the lookups
// on single codes. The totals belong together: 326 forms + 29 + 3 + 1 = 359 codes. Adding or
// removing an entry means changing both its kind's count and the sum.
TEST(DispatchTable, KnowsEachCodeOnceWithItsModeOrMessage)
{
    int forms = 0, msg014 = 0, notAvailable = 0, help = 0;
    QSet<QString> codes;
    for (const DispatchEntry& e : DispatchTable()) {
        const QString code = QString::fromLatin1(e.code);
        // Has to come before the insert. It names the repeated code, whereas the size check after
        // the loop would only show that the total is short.
        EXPECT_FALSE(codes.contains(code)) << e.code;
        codes.insert(code);
        // The table holds upper case only, while the lookups below also pass lower case, as in
        // "techplan" and "techadd". Matching therefore folds the caller's text, not the table's.
        EXPECT_EQ(code, code.toUpper());
        switch (e.kind) {
        case DispatchKind::OpenForm:
            ++forms;
            EXPECT_TRUE(QByteArray(e.className).startsWith('T')) << e.code;
            break;
        case DispatchKind::ShowMsg014: ++msg014; break;
        case DispatchKind::ShowNotAvailable: ++notAvailable; break;
        case DispatchKind::ShowHelp: ++help; break;
        }
    }
    EXPECT_EQ(codes.size(), 359);
    EXPECT_EQ(forms, 326);
    EXPECT_EQ(msg014, 29);
    EXPECT_EQ(notAvailable, 3);
    EXPECT_EQ(help, 1);
    // Modes other than 2, and classes opened by two codes.
    for (auto [code, mode] : {std::pair{"CHGEPSW", 1}, {"CSTITEMQRY", 0}, {"FNBFETCH", 1}, {"SCQRYSUB", 1}, {"ORDERAUDIT", 2}})
        EXPECT_EQ(FindDispatchEntry(QString::fromLatin1(code))->mode, mode) << code;
    // TECHPLAN and CRPPLAN open the same class, so class to code is not a plain inverse: going
    // back from TfrmCrpCalculate gives CRPPLAN even when the form was found through TECHPLAN.
    EXPECT_STREQ(FindDispatchEntry(QStringLiteral("techplan"))->className, "TfrmCrpCalculate");
    EXPECT_EQ(CodeOfClass(QStringLiteral("TfrmCrpCalculate")), QStringLiteral("CRPPLAN"));
    EXPECT_EQ(FindDispatchEntry(QStringLiteral("MI906090")), nullptr);
    // An empty code counts as closed. TECHADD is closed too, yet the dispatcher test below still
    // gets its form opened, after a message, so closed does not mean that nothing opens.
    EXPECT_TRUE(IsClosedFunction(QString()));
    EXPECT_TRUE(IsClosedFunction(QStringLiteral("techadd")));
    EXPECT_FALSE(IsClosedFunction(QStringLiteral("ORDERAUDIT")));
}

using Catalogue = test::MainTest;

// Reads the whole Menu table into hashes first and checks afterwards. The query has no ORDER BY,
// so a child row may arrive before its parent, and the parent check needs all rows at hand.
TEST_F(Catalogue, EveryFunctionCodeIsOneRowInItsGroupAndBranch)
{
    TARN_REQUIRE_DB();
    QHash<QString, MenuRow> byBh;
    QHash<QString, QStringList> bhsOfCode;
    QHash<QString, QString> lxOf;
    db::Query q = c().query(QStringLiteral("SELECT bh, mc, lx, px_bh, Btn_lab FROM Menu"));
    while (q.next()) {
        MenuRow r{0, q.text(QStringLiteral("bh")), q.text(QStringLiteral("mc")), q.text(QStringLiteral("Btn_lab")),
                  q.text(QStringLiteral("px_bh"))};
        byBh.insert(r.bh, r);
        lxOf.insert(r.bh, q.text(QStringLiteral("lx")));
        // Rows without a Btn_lab carry no code and are left out. A list is kept for each code, not
        // a single value, so that a code placed on two rows shows up as a size of 2 below.
        if (!r.btnLab.isEmpty())
            bhsOfCode[r.btnLab.toUpper()] << r.bh;
    }
    int branches = 0;
    // as_const keeps the range-for on the const iterators, so the QHash is not detached while it
    // is walked.
    for (const MenuRow& r : std::as_const(byBh)) {
        SCOPED_TRACE(r.bh.toStdString());
        EXPECT_FALSE(r.bh.startsWith(QLatin1Char('0')));
        EXPECT_TRUE(r.bh.size() == 2 || r.bh.size() == 4 || r.bh.size() == 6);
        // The tree code carries its own ancestry, two digits a level: 120202 belongs to group 1202
        // and branch 12. So lx must be 12 here, and cutting two digits off must give a row that
        // exists.
        EXPECT_EQ(lxOf.value(r.bh), r.bh.left(2));
        EXPECT_EQ(r.pxBh, r.bh);
        if (r.bh.size() > 2) {
            EXPECT_TRUE(byBh.contains(r.bh.left(r.bh.size() - 2))) << "no parent row";
        }
        // Adds 1 for a two-digit row and 0 otherwise.
        branches += r.bh.size() == 2;
        // Only separator rows have a caption holding "-".
        EXPECT_EQ(TMenuTreeBuilder::IsSeparator(r.mc), r.mc == QLatin1String("-"));
        EXPECT_FALSE(r.mc.trimmed().isEmpty());
    }
    EXPECT_EQ(branches, 10);
    for (const DispatchEntry& e : DispatchTable()) {
        const QStringList bhs = bhsOfCode.value(QString::fromLatin1(e.code));
        // Must be an ASSERT: the next line calls first(), which is not allowed on an empty list.
        // Zero means a dispatch entry without a menu row, two means that its place is ambiguous.
        ASSERT_EQ(bhs.size(), 1) << e.code;
        EXPECT_EQ(bhs.first().size(), 6) << e.code;
    }
    // The captions the forms are known by.
    EXPECT_EQ(byBh.value(BhOf(QStringLiteral("CHGEPSW"))).mc, QStringLiteral("修改口令"));
    EXPECT_EQ(byBh.value(BhOf(QStringLiteral("SETUNIT"))).mc, QStringLiteral("计量单位设置"));
    EXPECT_EQ(byBh.value(BhOf(QStringLiteral("INDDMD"))).mc, QStringLiteral("独立需求维护"));
}

// The README's picture table names each function as the menu tree shows it: its first column
// is the path branch / group / function of a catalogue row (empty for screens that are no
// function: the login, the main window, the messaging page).
TEST_F(Catalogue, TheReadmeNamesEachPicturedFunctionAsTheMenuDoes)
{
    TARN_REQUIRE_DB();
    QSet<QString> paths;
    QHash<QString, QString> captionOf;
    // The order matters. "12" sorts before "1202" and that before "120202", so the captions of
    // branch and group are already in captionOf when the path of a function is put together in the
    // same pass.
    db::Query q = c().query(QStringLiteral("SELECT bh, mc FROM Menu ORDER BY bh"));
    while (q.next()) {
        const QString bh = q.text(QStringLiteral("bh"));
        captionOf.insert(bh, q.text(QStringLiteral("mc")).trimmed());
        if (bh.size() == 6)
            paths.insert(captionOf.value(bh.left(2)) + QStringLiteral(" / ") + captionOf.value(bh.left(4))
                         + QStringLiteral(" / ") + captionOf.value(bh));
    }
    QFile file(test::SourcePath(QStringLiteral("README.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Looks for a line equal to this text, so a change to the column titles in the README has to
    // be made here too.
    const qsizetype header = lines.indexOf(QStringLiteral("| Menu | Screen | Picture |"));
    ASSERT_GE(header, 0) << "no picture table";
    QStringList unknown;
    int pictures = 0, functions = 0;
    // Starts two lines down, past the titles and the rule under them, and ends at the first line
    // that does not begin with a bar.
    for (qsizetype i = header + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        // The outer bars stay on the outer cells: "| A / B / C | Screen | Picture |" gives "| A /
        // B / C", "Screen" and "Picture |". That is why mid(1) is applied to the first cell below.
        // An empty first column leaves just "|" and so an empty path.
        const QStringList cells = lines[i].split(QStringLiteral(" | "));
        ASSERT_EQ(cells.size(), 3) << lines[i].toStdString();
        ++pictures;
        const QString path = cells[0].mid(1).trimmed();
        if (path.isEmpty())
            continue;
        ++functions;
        if (!paths.contains(path))
            unknown << QStringLiteral("%1 (%2)").arg(path, cells[2]);
    }
    // Wrong paths are collected and reported together, so one run shows each row that needs
    // correcting.
    EXPECT_TRUE(unknown.isEmpty()) << "not in the menu:\n" << unknown.join(QLatin1Char('\n')).toStdString();
    // Guards against passing on next to nothing: if the loop stopped early, the list of unknown
    // paths would be empty as well.
    EXPECT_GT(pictures, 100);
    EXPECT_GT(functions, 100);
}

class MenuData : public test::MainTest {
protected:
    // Reads the operator's name and department anew on each call and walks the department chain
    // from there. Tests that change Detail, dept or rights rows midway call it again to get a tree
    // built from the new data.
    TMenuTreeBuilder Builder(int operatorId)
    {
        db::Query q = c().query(QStringLiteral("SELECT NAME, PARENT FROM Detail WHERE ID = ?"), {operatorId});
        EXPECT_TRUE(q.next());
        return TMenuTreeBuilder(c(), q.text(QStringLiteral("NAME")), operatorId,
                                TMenuRights(c()).DeptChain(q.integer(QStringLiteral("PARENT"))));
    }
    QStringList Branch(const char* name)
    {
        return {BhOf(QString::fromLatin1(name)).left(2)};
    }
};

TEST_F(MenuData, RootsFollowTheOperatorAndTheDepartmentChain)
{
    TARN_REQUIRE_DB();
    Demo();
    const QString production = BhOf(QStringLiteral("WIPPREPARE")).left(2);
    const QString purchasing = BhOf(QStringLiteral("POPREPARE")).left(2);
    const QString system = BhOf(QStringLiteral("CHGEPSW")).left(2);
    // The same ten branches that the catalogue test counts as two-digit rows; a new branch changes
    // both numbers.
    EXPECT_EQ(Bhs(Builder(1).Roots()).size(), 10); // ID 1: every branch
    EXPECT_EQ(Bhs(Builder(2).Roots()), (QStringList{production, system}));
    EXPECT_EQ(Bhs(Builder(3).Roots()), (QStringList{purchasing, system}));
    // A workshop under production inherits its parent's branch.
    AddOperator(11, QStringLiteral("zhou"), 8);
    EXPECT_EQ(Bhs(Builder(11).Roots()), (QStringList{production, system}));
    // Captions come from the rights rows, else from the branch.
    c().exec(QStringLiteral("UPDATE User_level_New SET workComment = '' WHERE workNum = ?"), {production});
    EXPECT_EQ(Builder(2).Roots().front().caption, QStringLiteral("生产管理"));
}

// Roots and rows below them follow different rules. All roots go with ID 1, all rows below go with
// the name "admin". The demo's first operator has both, so the end of the test splits them over
// two operators.
TEST_F(MenuData, AdminSeesEveryRowBelowTheRootsOthersWhatTheyMayRead)
{
    TARN_REQUIRE_DB();
    Demo();
    const QString password = BhOf(QStringLiteral("CHGEPSW"));
    const QString system = password.left(2);
    const QString helpGroup = BhOf(QStringLiteral("HELP")).left(4);
    int groupsInSystem = 0;
    // The expected number is taken from the catalogue itself, so new groups in the system branch
    // do not break the test.
    db::Query q = c().query(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE lx = ? AND LENGTH(bh) = 4"), {system});
    if (q.next())
        groupsInSystem = q.value(0).toInt();

    // Children takes the parent's tree code, its level and the menu type. Level 0 goes with a
    // two-digit branch and lists groups, level 1 with a four-digit group and lists functions.
    EXPECT_EQ(Builder(1).Children(system, 0, system).size(), size_t(groupsInSystem));
    EXPECT_EQ(Bhs(Builder(2).Children(system, 0, system)), (QStringList{password.left(4), helpGroup}));
    EXPECT_EQ(Bhs(Builder(2).Children(password.left(4), 1, system)), QStringList{password});
    // The separator between help and about stays out of the tree.
    const std::vector<MenuNode> help = Builder(2).Children(helpGroup, 1, system);
    EXPECT_EQ(Bhs(help), (QStringList{BhOf(QStringLiteral("HELP")), BhOf(QStringLiteral("ABOUT"))}));
    EXPECT_EQ(help.front().image, ImageFunction);
    EXPECT_EQ(help.front().code, QStringLiteral("HELP"));
    // Closed functions get their own picture; a branch of another menu type gives nothing.
    const QString techAdd = BhOf(QStringLiteral("TECHADD"));
    const std::vector<MenuNode> tech = Builder(1).Children(techAdd.left(4), 1, techAdd.left(2));
    const auto it = std::find_if(tech.begin(), tech.end(), [&](const MenuNode& n) { return n.bh == techAdd; });
    // Stops the test before the iterator is dereferenced if the row was not found.
    ASSERT_NE(it, tech.end());
    EXPECT_EQ(it->image, ImageClosedFunction);
    EXPECT_TRUE(Builder(1).Children(techAdd.left(4), 1, system).empty());

    // An operator named "admin" who is not ID 1: roots from the rights, everything below.
    c().exec(QStringLiteral("UPDATE Detail SET NAME = 'root' WHERE ID = 1"));
    AddOperator(12, QStringLiteral("admin"), 2);
    // Operator 12 was put into department 2, the same as operator 2. The name "admin" adds nothing
    // at this level, so both get equal roots.
    EXPECT_EQ(Bhs(Builder(12).Roots()), Bhs(Builder(2).Roots()));
    EXPECT_EQ(Builder(12).Children(system, 0, system).size(), size_t(groupsInSystem));
    // ID 1 under another name: every root, but only the rows its department may read.
    EXPECT_EQ(Builder(1).Roots().size(), 10u);
    EXPECT_EQ(Bhs(Builder(1).Children(system, 0, system)), (QStringList{password.left(4), helpGroup}));
}

// Department 5 lies under 2 and holds only the function, while branch and group are granted to 2.
// That forces the function to the head of the list, before the rows it hangs under, which is the
// order the menu bar cannot place.
TEST_F(MenuData, UserMenuListsTheOwnDepartmentFirstAndTheMenuBarSkipsWhatComesTooEarly)
{
    TARN_REQUIRE_DB();
    AddDept(2, 1, QStringLiteral("101"));
    AddDept(5, 2, QStringLiteral("10101"));
    AddOperator(2, QStringLiteral("zhou"), 5);
    const QString fn = BhOf(QStringLiteral("ORDERAUDIT"));
    const QString other = BhOf(QStringLiteral("ORDERINPUT"));
    Right(5, fn, QStringLiteral("R"));
    Right(2, fn.left(2), QStringLiteral("R"));
    Right(2, fn.left(4), QStringLiteral("R"));
    Right(2, fn, QStringLiteral("R")); // listed once
    Right(2, other, QStringLiteral("E")); // no read right: not listed
    const std::vector<MenuRow> rows = Builder(2).UserMenu(fn.left(2));
    // The function keeps its first place, from department 5, and its second grant in department 2
    // is dropped. The ids number the resulting list 1 to 3 and are not taken from the table.
    EXPECT_EQ(Bhs(rows), (QStringList{fn, fn.left(2), fn.left(4)}));
    EXPECT_EQ(rows.front().id, 1);
    EXPECT_EQ(rows.back().id, 3);

    // The plan goes through the rows in the order given and does not return to a row once its
    // parent turns up. The function is reported as misplaced and its group stays empty, although
    // both are in the list.
    const MenuBarPlan plan = PlanMainMenu(rows);
    EXPECT_EQ(plan.misplaced, QStringList{fn});
    ASSERT_EQ(plan.tops.size(), 1u);
    ASSERT_EQ(plan.tops[0].children.size(), 1u);
    EXPECT_TRUE(plan.tops[0].children[0].children.empty());
    // The tree finds the function under its group all the same.
    EXPECT_EQ(Bhs(Builder(2).Children(fn.left(4), 1, fn.left(2))), QStringList{fn});
}

// Checks the chain walk first, including broken chains, and then what Load makes of the rows along
// a chain. Department 12 holds "RE" and its parent 5 holds "P", so no single row explains the full
// result.
TEST_F(MenuData, RightsAreTheUnionAlongTheDepartmentChain)
{
    TARN_REQUIRE_DB();
    AddDept(5, 1, QStringLiteral("5"));
    AddDept(12, 5, QStringLiteral("12"));
    AddDept(20, 99, QStringLiteral("20")); // its parent does not exist
    AddOperator(2, QStringLiteral("zhou"), 12);
    AddOperator(3, QStringLiteral("wu"), 5);
    const QString fn = BhOf(QStringLiteral("ORDERAUDIT"));
    Right(12, fn, QStringLiteral("RE"));
    Right(5, fn, QStringLiteral("P"));
    c().exec(QStringLiteral("UPDATE User_level_New SET can_add = 'y' WHERE DEPT_ID = 5"));

    TMenuRights rights(c());
    EXPECT_EQ(rights.DeptChain(12), (QList<int>{12, 5, 1}));
    EXPECT_EQ(TMenuRights::ChainText(rights.DeptChain(12)), QStringLiteral("12,5,1"));
    // The missing parent 99 is still part of the chain; the walk ends when 99 has no row to go on
    // from.
    EXPECT_EQ(rights.DeptChain(20), (QList<int>{20, 99}));
    EXPECT_EQ(rights.GetDeptCode(12), QStringLiteral("12"));
    // Department 1 now points back to 12. The walk 12, 5, 1 meets 12 again and stops without
    // adding it twice.
    c().exec(QStringLiteral("UPDATE dept SET PARENT = 12 WHERE ID = 1")); // a loop ends the walk
    EXPECT_EQ(rights.DeptChain(12), (QList<int>{12, 5, 1}));
    // Cuts the loop again, so that the cases below run on an ordinary chain.
    c().exec(QStringLiteral("UPDATE dept SET PARENT = 0 WHERE ID = 1"));

    struct Case {
        const char* name;
        QString user;
        int id;
        int dept;
        QString bh;
        // The order of the flags is read, edit, add, print. The cases below fill them by position.
        FunctionRights expected;
    };
    const Case cases[] = {
        {"own edit, parent print and add (lower case)", QStringLiteral("zhou"), 2, 12, fn, {true, true, true, true}},
        {"the parent alone", QStringLiteral("wu"), 3, 5, fn, {false, false, true, true}},
        {"another function", QStringLiteral("zhou"), 2, 12, BhOf(QStringLiteral("ORDERINPUT")), {}},
        {"admin holds all", QStringLiteral("admin"), 7, 12, BhOf(QStringLiteral("ORDERINPUT")), {true, true, true, true}},
        {"ID 1 may read", QStringLiteral("root"), 1, 1, BhOf(QStringLiteral("ORDERINPUT")), {true, false, false, false}},
        {"no tree code", QStringLiteral("zhou"), 2, 12, QString(), {}},
    };
    // Sets the own department to a plain "N", so the add right in the first case can come only
    // from the lower-case "y" of department 5. It also shows that an "N" further down does not
    // cancel a "y" higher up.
    c().exec(QStringLiteral("UPDATE User_level_New SET can_add = 'N' WHERE DEPT_ID = 12"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(rights.Load(k.user, k.id, k.dept, k.bh), k.expected);
    }
    // The issue's case: edit from the department, print from its parent, no add.
    c().exec(QStringLiteral("UPDATE User_level_New SET can_add = 'N'"));
    // With no "Y" left, the letters alone decide: "RE" from 12 and "P" from 5 make read, edit and
    // print.
    EXPECT_EQ(rights.Load(QStringLiteral("zhou"), 2, 12, fn), (FunctionRights{true, true, false, true}));
    EXPECT_EQ(rights.BhOfCode(QStringLiteral("orderaudit")), fn);
    EXPECT_EQ(rights.BhOfCode(QStringLiteral("NOSUCH")), QString());
}

// Takes a grant from the administration screen's class through to the tree and the rights loader.
// The check before the grant matters: without it, a branch already visible from the demo rights
// would let the test pass.
TEST_F(MenuData, AGrantOfTheAdministrationShowsInTheNextTree)
{
    TARN_REQUIRE_DB();
    Demo();
    LoginAs(1);
    const QString fn = BhOf(QStringLiteral("ORDERAUDIT"));
    EXPECT_FALSE(Bhs(Builder(2).Roots()).contains(fn.left(2)));
    TUserAdmin admin(*dm);
    admin.LoadFunctions();
    // Finds the grid row of a tree code, or -1 if the list has none. It reads the list filled by
    // LoadFunctions, which therefore has to be called first.
    const auto rowOf = [&](const QString& bh) {
        for (int r = 0; r < admin.Functions().rowCount(); ++r)
            if (admin.Functions().value(r, QStringLiteral("bh")).toString().trimmed() == bh)
                return r;
        return -1;
    };
    // Branch, group and function each get a grant of their own, and the three tree checks below
    // look for them one level at a time.
    for (const QString& bh : {fn.left(2), fn.left(4), fn})
        admin.AddRight(2, rowOf(bh), QStringLiteral("101_生产部"));

    TMenuTreeBuilder next = Builder(2); // the next login's tree
    EXPECT_TRUE(Bhs(next.Roots()).contains(fn.left(2)));
    EXPECT_EQ(Bhs(next.Children(fn.left(2), 0, fn.left(2))), QStringList{fn.left(4)});
    EXPECT_EQ(Bhs(next.Children(fn.left(4), 1, fn.left(2))), QStringList{fn});
    EXPECT_TRUE(TMenuRights(c()).Load(QStringLiteral("zhangsan"), 2, 2, fn).canRead);
}

TEST_F(MenuData, DemoRightsAreGrantedOnce)
{
    TARN_REQUIRE_DB();
    Demo();
    const auto rights = [&](int dept) {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = ?"), {dept}).toInt();
    };
    const int production = rights(2);
    EXPECT_GT(production, 40);
    // 2 + 1 + 4, the last being the group row with help, separator and about.
    EXPECT_EQ(rights(1), 7); // system branch and group, password change, the help group whole
    // A second run over existing rights must leave the count as it is; after the DELETE below, a
    // further run must bring back the same number.
    Demo();
    EXPECT_EQ(rights(2), production);
    // A demo database made before the rights existed gets them.
    c().exec(QStringLiteral("DELETE FROM User_level_New"));
    Demo();
    EXPECT_EQ(rights(2), production);
    EXPECT_TRUE(TMenuRights(c()).Load(QStringLiteral("zhangsan"), 2, 2, BhOf(QStringLiteral("WIPPREPARE"))).canEdit);
}

// Each row tests one rule. 1101 comes before its branch 11 and is misplaced, and so is 110101,
// which finds no group. 1103 has no code and 110205 no px_bh; both vanish without being reported.
// That leaves one top, 11, with one group, 1102, holding four items.
TEST(MainMenuPlan, RowsBecomeItemsByTheLengthOfTheirPlace)
{
    const std::vector<MenuRow> rows = {
        {1, QStringLiteral("1101"), QStringLiteral("早"), QStringLiteral("EARLY"), QStringLiteral("1101")},
        {2, QStringLiteral("11"), QStringLiteral("基础"), QStringLiteral("MENU11"), QStringLiteral("11")},
        {3, QStringLiteral("110101"), QStringLiteral("无组"), QStringLiteral("X"), QStringLiteral("110101")},
        {4, QStringLiteral("1102"), QStringLiteral("设置"), QStringLiteral("MENU1102"), QStringLiteral("1102")},
        {5, QStringLiteral("110201"), QStringLiteral("单位"), QStringLiteral("SETUNIT"), QStringLiteral("110201")},
        {6, QStringLiteral("110202"), QStringLiteral("-"), QString(), QStringLiteral("110202")},
        {7, QStringLiteral("110203"), QStringLiteral("说明"), QString(), QStringLiteral("110203")},
        {8, QStringLiteral("1103"), QStringLiteral("无代码"), QString(), QStringLiteral("1103")}, // ignored
        {9, QStringLiteral("110204"), QStringLiteral("代码"), QStringLiteral("STANDARD"), QStringLiteral("110204")},
        {10, QStringLiteral("110205"), QStringLiteral("无位置"), QStringLiteral("NOPLACE"), QString()},
    };
    const MenuBarPlan plan = PlanMainMenu(rows);
    EXPECT_EQ(plan.misplaced, (QStringList{QStringLiteral("1101"), QStringLiteral("110101")}));
    ASSERT_EQ(plan.tops.size(), 1u);
    const MenuBarItem& top = plan.tops[0];
    // An item's name is its code, two underscores and its place. FunctionOfMenuItem, tested below,
    // gets the code back out of it.
    EXPECT_EQ(top.name, QStringLiteral("MENU11__11"));
    ASSERT_EQ(top.children.size(), 1u);
    const MenuBarItem& group = top.children[0];
    EXPECT_TRUE(group.clickable);
    ASSERT_EQ(group.children.size(), 4u);
    EXPECT_EQ(group.children[0].name, QStringLiteral("SETUNIT__110201"));
    EXPECT_TRUE(group.children[0].clickable);
    EXPECT_TRUE(group.children[1].separator);
    EXPECT_FALSE(group.children[1].clickable);
    // Having no code is treated differently by level: the group 1103 was dropped, while this
    // function row stays in the menu but cannot be clicked.
    EXPECT_FALSE(group.children[2].clickable); // no function code
    EXPECT_EQ(group.children[3].code, QStringLiteral("STANDARD"));
}

// The code is what stands before the double underscore, or the whole name if there is none. The
// caption loses its bracketed part and the spaces around it, so "(x)" leaves an empty caption.
TEST(MainMenuPlan, GeneratedItemNamesTheFunctionAndItsCaption)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* code;
        const char* functionCaption;
    };
    const Case cases[] = {
        {"ORDERAUDIT__120202", " 销售订单审核(A) ", "ORDERAUDIT", "销售订单审核"},
        {"ORDERAUDIT__120202", "销售订单审核", "ORDERAUDIT", "销售订单审核"},
        {"PLAIN", "(x)", "PLAIN", ""},
    };
    for (const Case& k : cases) {
        const MenuItemFunction f = FunctionOfMenuItem(QString::fromUtf8(k.name), QString::fromUtf8(k.caption));
        EXPECT_EQ(f.code, QString::fromUtf8(k.code));
        EXPECT_EQ(f.caption, QString::fromUtf8(k.functionCaption));
    }
}

// Covers the decision table without opening a window. Message and help entries are decided without
// any right, while a form needs both a registered class and the read right. ORDERAPROVE has the
// right but no form in the test registry, so it comes out as not yet available.
TEST(Dispatcher, DecidesByCodeRegistrationAndReadRight)
{
    FormRegistry forms = test::MainTest::TestForms();
    const FunctionRights read{true, false, false, false};
    struct Case {
        const char* code;
        FunctionRights rights;
        DispatchAction action;
        int mode;
        bool msg014First;
    };
    const Case cases[] = {
        {"ORDERAUDIT", read, DispatchAction::OpenForm, 2, false},
        {" orderaudit", read, DispatchAction::OpenForm, 2, false},
        {"ORDERAUDIT", {}, DispatchAction::NoReadRight, 2, false},
        {"CHGEPSW", read, DispatchAction::OpenForm, 1, false},
        {"CSTITEMQRY", read, DispatchAction::OpenForm, 0, false},
        {"TECHADD", read, DispatchAction::OpenForm, 2, true},
        {"ORDERAPROVE", read, DispatchAction::NotYetAvailable, 2, false},
        {"SYSSETUP", read, DispatchAction::OpenForm, 2, false},
        {"SOITEMQRY", {}, DispatchAction::ShowMsg014, 2, false},
        {"FPOSORAT", {}, DispatchAction::ShowMsg014, 2, false},
        {"MI515090", {}, DispatchAction::ShowNotAvailable, 2, false},
        {"FNCTTOGL", {}, DispatchAction::ShowNotAvailable, 2, false},
        {"HELP", {}, DispatchAction::ShowHelp, 2, false},
        {"MI906090", read, DispatchAction::Nothing, 2, false},
        {"", read, DispatchAction::Nothing, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const DispatchDecision d =
            TDispatcher::Decide(QString::fromLatin1(k.code), k.rights, forms, QStringLiteral("900"), QStringLiteral("600"));
        EXPECT_EQ(d.action, k.action);
        // Mode 2 is also the value for messages, help and unknown codes, where no form opens.
        EXPECT_EQ(d.mode, k.mode);
        EXPECT_EQ(d.msg014First, k.msg014First);
        // A refused form is still handed back: the decision carries the registry entry with
        // NoReadRight too, so a caller must go by the action and not by whether form is set.
        EXPECT_EQ(d.form != nullptr, k.action == DispatchAction::OpenForm || k.action == DispatchAction::NoReadRight);
    }
    EXPECT_TRUE(TDispatcher::IsAvailable(QStringLiteral("HELP"), forms));
    // An unknown code counts as available. Only an entry that should open a form, and whose class
    // is not registered, is unavailable, as the empty registry shows for ORDERAUDIT.
    EXPECT_TRUE(TDispatcher::IsAvailable(QStringLiteral("NOSUCH"), forms));
    EXPECT_FALSE(TDispatcher::IsAvailable(QStringLiteral("ORDERAPROVE"), forms));
    EXPECT_FALSE(TDispatcher::IsAvailable(QStringLiteral("ORDERAUDIT"), FormRegistry{}));
}

TEST(Dispatcher, SizesPlacementsAndCloseGuards)
{
    // Width and height fall back separately, to 856 and 572, when the text is empty or no number.
    // " 1000 " with "abc" thus gives 1000 by 572.
    const struct {
        const char* width;
        const char* height;
        int w;
        int h;
    } sizes[] = {{"900", "600", 900, 600}, {"9x9", "", 856, 572}, {" 1000 ", "abc", 1000, 572}};
    for (const auto& s : sizes) {
        // Neither a right nor a registered form is given here, and the size is worked out all the
        // same.
        const DispatchDecision d = TDispatcher::Decide(QStringLiteral("ORDERAUDIT"), {}, FormRegistry{},
                                                       QString::fromLatin1(s.width), QString::fromLatin1(s.height));
        EXPECT_EQ(d.width, s.w) << s.width;
        EXPECT_EQ(d.height, s.h) << s.height;
    }
    // Mode 0 fills the area, mode 1 gives a position but leaves the size unset, and mode 2 uses
    // the size passed in. An unknown mode such as 7 is sized like mode 2.
    EXPECT_TRUE(TDispatcher::Placement(0, 900, 600).fill);
    EXPECT_FALSE(TDispatcher::Placement(1, 900, 600).size.has_value());
    EXPECT_EQ(TDispatcher::Placement(1, 900, 600).pos, QPoint(20, 10));
    EXPECT_EQ(TDispatcher::Placement(2, 900, 600).size, QSize(900, 600));
    EXPECT_EQ(TDispatcher::Placement(7, 900, 600).size, QSize(900, 600));
    EXPECT_EQ(TDispatcher::TabName(QStringLiteral("TfrmOrderAudit")), QStringLiteral("TabTfrmOrderAudit"));

    EXPECT_TRUE(TDispatcher::CloseGuard(QStringLiteral("TfrmMrp_Plan"), false).refuse);
    EXPECT_TRUE(TDispatcher::CloseGuard(QStringLiteral("TfrmInv_FeiOut"), false).refuse);
    EXPECT_TRUE(TDispatcher::CloseGuard(QStringLiteral("TfrmOm_OrderInput"), false).refuse);
    // For this class the second argument decides: true refuses the close and asks for the order
    // input to be activated, false only asks for confirmation. The three classes above refuse even
    // with false.
    const TabCloseGuard list = TDispatcher::CloseGuard(QStringLiteral("TSoOrderList_schedule"), true);
    EXPECT_TRUE(list.refuse && list.activateOrderInput);
    EXPECT_TRUE(TDispatcher::CloseGuard(QStringLiteral("TSoOrderList_schedule"), false).confirm);
    EXPECT_TRUE(TDispatcher::CloseGuard(QStringLiteral("TfrmOrderAudit"), false).confirm);
}

} // namespace
