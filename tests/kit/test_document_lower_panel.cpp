// The document base's panel below the lines: last in the splitter under the header and the
// lines, set once, and still below when pages around the lines come afterwards.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>

using namespace tarn;

namespace {

class DocumentLowerPanel : public test::KitForms {};

TEST_F(DocumentLowerPanel, StaysBelowTheLinesAndThePagesAddedLater)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    auto* panel = new QLabel(QStringLiteral("下方面板"), &form);
    form.setLowerPanel(panel);
    form.setLowerPanel(new QLabel(QStringLiteral("第二个"), &form));   // only one
    EXPECT_EQ(form.lowerPanel(), panel);
    auto* split = qobject_cast<QSplitter*>(panel->parentWidget());
    ASSERT_NE(split, nullptr);
    QWidget* linesPane = form.linesGrid()->parentWidget();
    EXPECT_EQ(split->indexOf(panel), split->count() - 1);
    EXPECT_EQ(split->indexOf(linesPane), split->count() - 2);

    // A page added now takes the lines' place, above the panel.
    form.addPage(QStringLiteral("备注"), new QLabel(QStringLiteral("备注页")));
    ASSERT_NE(form.pages(), nullptr);
    EXPECT_EQ(split->indexOf(form.pages()), split->count() - 2);
    EXPECT_EQ(split->indexOf(panel), split->count() - 1);
    EXPECT_EQ(form.pages()->indexOf(linesPane), 0);
    form.show();
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
