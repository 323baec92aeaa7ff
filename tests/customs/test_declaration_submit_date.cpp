// The declaration page made from an order, on both databases: a date typed into its header that
// names no day is refused before the submit question is asked, and nothing is stored; the day
// typed again is submitted after the question.
#include "CustomsFixture.h"
#include "OpenedForm.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/TDeclDocPage.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "platform/ui/RowInspector.h"
#include <QLineEdit>
#include <QTest>

using namespace tarn;
using namespace tarn::customs;

namespace {

class DeclSubmitDate : public test::CustomsTest {};

TEST_F(DeclSubmitDate, ATypedDateIsRefusedBeforeTheSubmitQuestion)
{
    share(201, 1, 100, 10);
    poOrder(1);
    poLine(11, 1, 201, 100, 30);
    test::OpenedForm<TfrmDeclIn_PoToDecl> form(*dm);
    form.resize(1100, 700);
    form.show();
    ASSERT_TRUE(form.btnGenerateClick());
    TDeclDocPage& doc = *form.declarationPage();
    ASSERT_TRUE(doc.isEditing());
    auto* sendDate = qobject_cast<QLineEdit*>(doc.inspector()->editor(QStringLiteral("SendDate")));
    ASSERT_NE(sendDate, nullptr);
    // Typed, still in its field, when the submission is asked for.
    sendDate->setFocus();
    sendDate->clear();
    QTest::keyClicks(sendDate, QStringLiteral("20/5/2024"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(doc.btnSubmitClick());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("申报日期：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG14"))})
        << "refused, and the submission not asked";
    EXPECT_TRUE(doc.isEditing());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), 0);

    sendDate->setFocus();
    sendDate->clear();
    QTest::keyClicks(sendDate, QStringLiteral("2024/5/20 10:00"));
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(doc.btnSubmitClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(form.declaration().source().section, QStringLiteral("MSG03"))});
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT SendDate FROM CustomDeclMAIN"))),
              QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
}

} // namespace
