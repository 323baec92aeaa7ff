// The department tree base window (Tfrmtv_DeptOnly) driven offscreen through a small derived
// window, as the equipment, calendar and operator windows use it: the levels in code order,
// read once per node, the department of the selected node and of a drop, and the empty table.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/personnel/Tfrmtv_DeptOnly.h"
#include <QCoreApplication>
#include <QMimeData>
#include <QTabWidget>

using namespace tarn;
using basedata::Tfrmtv_DeptOnly;

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What a derived window does: the base's handler first, then its own lists by the department.
class DeptWindow : public Tfrmtv_DeptOnly {
public:
    explicit DeptWindow(TdmUpdata& dm) : Tfrmtv_DeptOnly(dm)
    {
        if (!Opened())
            return;
        PageControl1->setTabText(0, QStringLiteral("设备"));
        AcceptDrops({QStringLiteral("application/x-test-operator")});
        connect(this, &Tfrmtv_DeptOnly::deptDropped, this,
                [this](int dept, const QMimeData* mime) { drops.append({dept, QString::fromUtf8(mime->data(mime->formats().value(0)))}); });
        Rescale();
    }
    QList<int> listsOf;
    QList<QPair<int, QString>> drops;

protected:
    void tvDeptChange(const QModelIndex& node) override
    {
        Tfrmtv_DeptOnly::tvDeptChange(node);
        listsOf << SelectedDeptID();
    }
};

class DeptTree : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        // Beside the company (1, code '1'): two top departments entered in reverse code order,
        // a sub-department, a department without sub-departments below it and one whose
        // parent does not exist.
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (20, 0, '02', '销售'), "
                                "(21, 0, '01', '生产'), (22, 21, '0102', '装配'), (23, 21, '0101', '机加'), "
                                "(24, 77, '00', '孤儿')"));
    }
    static QStringList Texts(const QAbstractItemModel& model, const QModelIndex& parent = {})
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(parent); ++r)
            texts << model.index(r, 0, parent).data().toString();
        return texts;
    }
};

TEST_F(DeptTree, LevelsAreReadInCodeOrderOnceEachAndNameTheDepartment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DeptWindow> form(*dm);
    ASSERT_TRUE(form.Opened());
    EXPECT_EQ(form.TreeTable(), QStringLiteral("dept"));
    auto* model = form.tvDept->model();
    EXPECT_EQ(Texts(*model), (QStringList{QStringLiteral("01_生产"), QStringLiteral("02_销售"), QStringLiteral("1_公司")}));
    EXPECT_EQ(form.DeptTree().LevelReads(), 1);
    EXPECT_EQ(form.SelectedDeptID(), 0) << "nothing is selected at the start";

    const QModelIndex production = form.NodeOf(21);
    EXPECT_EQ(production.data(TdmUpdata::TreeKeyRole).toInt(), 21);
    EXPECT_EQ(form.StateIndex(production), 1);
    ASSERT_TRUE(form.SelectDept(21));
    EXPECT_EQ(form.listsOf, QList<int>{21});
    EXPECT_EQ(form.StateIndex(production), 0);
    EXPECT_EQ(Texts(*model, production), (QStringList{QStringLiteral("0101_机加"), QStringLiteral("0102_装配")}));
    EXPECT_EQ(form.DeptTree().LevelReads(), 2);

    // A department without sub-departments: one read at its first selection, none after.
    ASSERT_TRUE(form.SelectDept(23));
    EXPECT_EQ(form.DeptTree().LevelReads(), 3);
    EXPECT_EQ(form.StateIndex(form.NodeOf(23)), 0);
    EXPECT_EQ(model->rowCount(form.NodeOf(23)), 0);
    form.SelectDept(21);
    form.SelectDept(23);
    EXPECT_EQ(form.DeptTree().LevelReads(), 3);
    EXPECT_EQ(form.listsOf, (QList<int>{21, 23, 21, 23}));

    // Every level read: the department whose parent is missing is nowhere.
    for (int dept : {20, 1, 22})
        form.SelectDept(dept);
    EXPECT_FALSE(form.NodeOf(24).isValid());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DeptTree, ADropOntoANodeGivesItsDepartment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<DeptWindow> form(*dm);
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-test-operator"), "17");
    emit form.tvDept->dropped(form.NodeOf(20), &mime);
    emit form.tvDept->dropped(QModelIndex(), &mime); // not onto a node
    ASSERT_EQ(form.drops.size(), 1);
    EXPECT_EQ(form.drops[0], (QPair<int, QString>{20, QStringLiteral("17")}));
    EXPECT_FALSE(form.tvDept->dragEnabled()) << "departments are not moved here";
}

TEST_F(DeptTree, WithoutDepartmentsTheWindowSaysSoAndCloses)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("DELETE FROM dept"));
    DeptWindow* form = new test::OpenedForm<DeptWindow>(*dm);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DeptWindow> alive(form);
    EXPECT_FALSE(form->Opened());
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptOnly", "MSG01")});
    form->show();
    Settle();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(DeptTree, ALevelThatCannotBeReadIsToldAndLeftEmpty)
{
    TARN_REQUIRE_DB();
    basedata::TDeptTreeData data(*dm);
    data.SetTreeTable(QStringLiteral("DMLB")); // no PARENT column
    EXPECT_TRUE(data.LoadDeptLevel(0).empty());
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptOnly", "MSG02")});
}

} // namespace
