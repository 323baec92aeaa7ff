// The editors of the user administration take no more characters than their columns hold:
// typed offscreen as an administrator would type.
#include "AdminFixture.h"
#include "OpenedForm.h"
#include "TypeText.h"
#include "shell/TFrmUserMgnTV_New.h"
#include "platform/ui/RowInspector.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarn;

namespace {

class FieldSizeForms : public test::AdminProductionTest {
protected:
    static QLineEdit* LineEdit(ui::RowInspector& inspector, const char* field)
    {
        QWidget* editor = inspector.editor(QString::fromLatin1(field));
        if (auto* box = qobject_cast<QComboBox*>(editor))
            return box->lineEdit();
        return qobject_cast<QLineEdit*>(editor);
    }
};

TEST_F(FieldSizeForms, A51stCharacterCannotBeTyped)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TFrmUserMgnTV_New> form(*dm);
    ASSERT_TRUE(form.SelectDept(2));
    form.pages->setCurrentWidget(form.tabOperaor);
    form.show();
    ASSERT_TRUE(form.SelectOperatorRow(0));

    // Every text editor of both pages is held to its column.
    struct Case { ui::RowInspector* inspector; const char* field; int size; };
    const Case cases[] = {
        {form.inspDept, "NAME", 50}, {form.inspDept, "CODE", 20}, {form.inspDept, "DEPT_PLACE", 50},
        {form.inspDept, "DEPT_DEGREE", 1}, {form.inspDept, "DEPT_FUNCTION", 200}, {form.inspDetail, "English_NAME", 50},
        {form.inspDetail, "EMAIL", 30}, {form.inspDetail, "VenOrCusCODE", 30}, {form.inspDetail, "DESCRIPTION", 100},
    };
    for (const Case& k : cases) {
        QLineEdit* edit = LineEdit(*k.inspector, k.field);
        ASSERT_NE(edit, nullptr) << k.field;
        EXPECT_EQ(edit->maxLength(), k.size) << k.field;
    }

    QLineEdit* name = LineEdit(*form.inspDetail, "English_NAME");
    name->setFocus();
    name->clear();
    test::TypeText(name, QString(QStringLiteral("张")).repeated(51));
    EXPECT_EQ(name->text(), QString(QStringLiteral("张")).repeated(50));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT English_NAME FROM Detail WHERE ID = 7")).toString(),
              QString(QStringLiteral("张")).repeated(50));
    EXPECT_TRUE(op.textsOf(QStringLiteral("message")).isEmpty());
    EXPECT_TRUE(op.textsOf(QStringLiteral("error")).isEmpty());

    // The input boxes of a new operator hold the code and the name to their columns as well.
    op.answerText(QStringLiteral("op9"));
    op.answerText(QStringLiteral("赵六"));
    form.navigator[4]->click();
    EXPECT_EQ(op.askTextLimits(), (QList<int>{30, 50}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE NAME = '赵六'")), 1);
}

} // namespace
