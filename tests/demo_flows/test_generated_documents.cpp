// Generated documents on the demo company: zhaoliu's check sheet and fault report posted
// through their pages' 提交, and a generated import declaration, check sheet or fault report
// closed through its tab's × and questions: the main window's, then whether to drop the
// document. A no keeps it on its page; a yes drops it and nothing is stored. Closing never
// submits.
#include "DemoFlowFixture.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/TDeclDocPage.h"
#include "customs/TDeclOrdersPage.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include "quality/maintenance/TfrmRS_RecordEntry.h"
#include "shared/TGlobalParams.h"
#include "shell/TDispatcher.h"
#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>

using namespace tarn;

namespace {

// Each test opens an entry form through its menu code, generates a document on one of its pages
// and then closes the main window's active tab, so the form under test must be the current tab
// whenever CloseActiveTab runs. Forms are held in QPointers, which turn null once the form is
// destroyed, and table counts taken before generating are compared with the counts afterwards.
class GeneratedDocuments : public test::DemoFlowTest {
protected:
    // The × of the active tab, as the operator clicks it, answering the questions in turn.
    QStringList CloseActiveTab(std::initializer_list<bool> answers)
    {
        QTabBar* bar = main->pgcMDoc->tabBar();
        // The style decides whether the close button sits on the left or the right of a tab, and
        // tabButton returns null for the side that holds none, so the side is asked for rather
        // than fixed.
        const auto side = QTabBar::ButtonPosition(bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
        auto* button = qobject_cast<QAbstractButton*>(bar->tabButton(main->pgcMDoc->currentIndex(), side));
        if (!button) {
            ADD_FAILURE() << "the active tab has no close button";
            return {};
        }
        // Earlier messages are cleared first, so the returned texts belong to this closing alone.
        op.clear();
        for (bool yes : answers)
            op.answerConfirm(yes);
        // Settle runs the queued work before the texts are returned, so callers can look at their
        // QPointer straight away.
        button->click();
        Settle();
        return op.texts();
    }
    // Callers compare this with the whole list from CloseActiveTab, so an extra question fails the
    // test just as a missing or different one does.
    QStringList DropQuestions() const
    {
        // One question, the form's own: the tab's would say there is nothing to save.
        return {msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))};
    }
    int Count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    // The row of a resource in an entry form's list, made current.
    static bool ChooseResource(quality::TResourceSearchList& list, int resourceId)
    {
        // A linear search by ID. The answer is false both when the resource is not listed and when
        // the list does not report it as current after the move; no failure is recorded here, so
        // callers assert the result.
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.valueOfRow(r, QStringLiteral("ID")).toInt() == resourceId) {
                list.grid()->setCurrentSourceRow(r);
                return list.CurrentResource() == resourceId;
            }
        return false;
    }
};

TEST_F(GeneratedDocuments, AGeneratedImportDeclarationClosedThroughItsTabIsDroppedAndNothingIsStored)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    // Null also when a form of another class opened, because Open casts with qobject_cast. The
    // QPointer is needed further down, where the test asks whether the closed form is gone.
    QPointer<customs::TfrmDeclIn_PoToDecl> form = Open<customs::TfrmDeclIn_PoToDecl>(QStringLiteral("POTODECL"));
    ASSERT_FALSE(form.isNull());
    ASSERT_GT(form->ordersPage()->rowCount(), 0) << "the demo has an order to declare";
    // Kept as a value because the lambdas below query this order again after the form has been
    // destroyed.
    const QVariant order = form->ordersPage()->currentOrder();
    ASSERT_FALSE(order.isNull());
    // Reads the database afresh on each call; an order with no lines or only null quantities
    // counts as 0.
    const auto declared = [&] {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUM(CostomQty), 0) FROM PO_LINE_ALL WHERE HEADER_ID = ?"), {order}).toDouble();
    };
    const auto customsState = [&] {
        return c().scalar(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE ID = ?"), {order}).toString().trimmed();
    };
    // Baselines are taken before generating, since the demo may already hold declarations: the
    // test demands no change, not an empty table.
    const int declarations = Count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN"));
    const double declaredBefore = declared();
    const QString stateBefore = customsState();

    Child<QAbstractButton>(form.data(), QStringLiteral("btnGenerate"))->click();
    Settle();
    ASSERT_TRUE(form->declaration().HasDeclaration());
    ASSERT_EQ(form->currentPage(), form->declarationPage());

    // The form's one question, whether to drop the declaration: no keeps it.
    EXPECT_EQ(CloseActiveTab({false}), DropQuestions());
    // Must stop the test here if the form is gone, since the next lines dereference it.
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->declaration().HasDeclaration());
    EXPECT_EQ(form->currentPage(), form->declarationPage());

    // Yes drops it: the tab goes, no declaration is stored, the order is as it was.
    EXPECT_EQ(CloseActiveTab({true}), DropQuestions());
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), declarations);
    // Detail rows stored without their header would escape the count above, so orphans are looked
    // for separately. This covers the whole table, so the demo itself must hold none.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclDetail WHERE Main_id NOT IN (SELECT ID FROM CustomDeclMAIN)")), 0);
    EXPECT_DOUBLE_EQ(declared(), declaredBefore);
    EXPECT_EQ(customsState(), stateBefore);
}

TEST_F(GeneratedDocuments, ZhaoliusCheckSheetIsPostedAndAGeneratedOneClosedIsDropped)
{
    TARN_REQUIRE_DB();
    // A resource of the demo with characteristics to read.
    const int resource = c().scalar(QStringLiteral("SELECT MIN(ResourceID) FROM RESOURCE_special")).toInt();
    ASSERT_GT(resource, 0);
    // The posted sheet must hold one detail row for each of these: with 4 characteristics, 4 rows
    // are expected below.
    const int readings = Count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE ResourceID = ?"), {resource});
    ASSERT_TRUE(LogIn(QStringLiteral("zhaoliu")));
    // Read after LogIn, which sets up the session this ID comes from.
    const int zhaoliu = dm->GlobalParams().GetUserID();
    QPointer<quality::TfrmRS_CheckInput> form = Open<quality::TfrmRS_CheckInput>(QString::fromLatin1(quality::InspectionEntryCode));
    ASSERT_FALSE(form.isNull());
    const int sheets = Count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck"));

    ASSERT_TRUE(ChooseResource(*form->Resources(), resource));
    Child<QAbstractButton>(form.data(), QStringLiteral("BitBtn1"))->click();
    Settle();
    ASSERT_EQ(form->currentPage(), form->SheetPage()) << op.texts().join(u'|').toStdString();
    ASSERT_TRUE(form->SheetPage()->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    // Leaves only what posting says for the failure message below.
    op.clear();
    // Searched from the sheet's page rather than the form, so a button of the same name on another
    // page cannot be picked.
    Child<QAbstractButton>(form->SheetPage(), QStringLiteral("BitBtn4"))->click();
    Settle();
    EXPECT_EQ(form->currentPage(), form->Resources()) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE Resource_id = ? AND check_state = '1' "
                                   "AND CHECK_RESULT = 'OK' AND CREATED_BY = ?"),
                    {resource, zhaoliu}),
              1);
    // Counts the details of all sheets this login made for the resource, so it equals the readings
    // only while the sheet just posted is the only one with details.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail d JOIN RESOURCECheck m ON m.ID = d.MAIN_ID "
                                   "WHERE m.Resource_id = ? AND m.CREATED_BY = ?"),
                    {resource, zhaoliu}),
              readings);

    // The next sheet, filled in and closed with its tab: dropped, not submitted.
    ASSERT_TRUE(ChooseResource(*form->Resources(), resource));
    Child<QAbstractButton>(form.data(), QStringLiteral("BitBtn1"))->click();
    Settle();
    ASSERT_EQ(form->currentPage(), form->SheetPage());
    ASSERT_TRUE(form->SheetPage()->inspector()->setFieldText(QStringLiteral("CHECK_RESULT"), QStringLiteral("OK")));
    EXPECT_EQ(CloseActiveTab({false}), DropQuestions());
    ASSERT_FALSE(form.isNull());
    // After a no the sheet is still open, which is why the second closing asks the same question
    // again.
    EXPECT_TRUE(form->Sheet().IsOpen());
    EXPECT_EQ(CloseActiveTab({true}), DropQuestions());
    EXPECT_TRUE(form.isNull());
    // Only the posted sheet was added: from 7 sheets the count must be 8, and a closing that
    // submitted would make it 9.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), sheets + 1);
}

TEST_F(GeneratedDocuments, ZhaoliusFaultReportIsPostedAndAGeneratedOneClosedIsDropped)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("zhaoliu")));
    const int zhaoliu = dm->GlobalParams().GetUserID();
    QPointer<quality::TfrmRS_TroubleNew> form = Open<quality::TfrmRS_TroubleNew>(QString::fromLatin1(quality::TroubleEntryCode));
    ASSERT_FALSE(form.isNull());
    ASSERT_GT(form->Resources()->rowCount(), 0);
    // Any listed resource will do here, as a fault report needs no characteristics; the assertion
    // above makes row 0 valid.
    const int resource = form->Resources()->valueOfRow(0, QStringLiteral("ID")).toInt();
    const int faults = Count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble"));
    // Stops at the first field the inspector does not accept. It is called once per report, and
    // only after the entry page is current.
    const auto fill = [&] {
        for (const char* field : {"PartOfTrouble", "TroubleInfo", "TroubleReason", "TroubleMeasure", "treat_with_people"})
            if (!form->EntryPage()->inspector()->setFieldText(QLatin1String(field), QStringLiteral("主轴异响")))
                return false;
        return true;
    };

    ASSERT_TRUE(ChooseResource(*form->Resources(), resource));
    Child<QAbstractButton>(form.data(), QStringLiteral("BitBtn1"))->click();
    Settle();
    ASSERT_EQ(form->currentPage(), form->EntryPage()) << op.texts().join(u'|').toStdString();
    ASSERT_TRUE(fill());
    op.clear();
    form->EntryPage()->BitBtn4->click();
    Settle();
    EXPECT_EQ(form->currentPage(), form->Resources()) << op.texts().join(u'|').toStdString();
    // The typed text is part of the condition, so the row found is the one filled in above and
    // shows that the field was stored.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble WHERE Resource_id = ? AND cur_state = '1' "
                                   "AND CREATED_BY = ? AND PartOfTrouble = '主轴异响'"),
                    {resource, zhaoliu}),
              1);

    // The next report, filled in and closed with its tab: dropped, not submitted.
    ASSERT_TRUE(ChooseResource(*form->Resources(), resource));
    Child<QAbstractButton>(form.data(), QStringLiteral("BitBtn1"))->click();
    Settle();
    ASSERT_EQ(form->currentPage(), form->EntryPage());
    ASSERT_TRUE(fill());
    EXPECT_EQ(CloseActiveTab({false}), DropQuestions());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->Record().IsOpen());
    EXPECT_EQ(CloseActiveTab({true}), DropQuestions());
    EXPECT_TRUE(form.isNull());
    // One more than before: the posted report counts, the dropped one does not.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble")), faults + 1);
}

} // namespace
