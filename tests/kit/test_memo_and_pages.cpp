// A memo held to its column's size (characters, on either database) inside a kit form, and the
// grids of a page hosted by a kit form keeping their layouts in that form's settings.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/MemoEdit.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMap>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace tarn;
using test::KitForms;

namespace {

// Checks a memo that measures its text against a database column, and a page's grids that save
// their layout in the settings of the form around them. HostForm is a bare form with a layout to
// put pages in. MemoSettings keeps settings in memory, so a test can see which store was written
// and open a second form on it. KitMemo creates the table whose column sets the memo's limit.
class HostForm : public ui::KitForm {
public:
    explicit HostForm(ui::FormContext ctx) : ui::KitForm(std::move(ctx), nullptr) { new QVBoxLayout(this); }
};

class MemoSettings : public ui::FormSettingsStore {
public:
    QString readFormSetting(const QString& key) const override { return values.value(key); }
    void writeFormSetting(const QString& key, const QString& value) override { values.insert(key, value); }
    QMap<QString, QString> values;
};

class KitMemo : public KitForms {
protected:
    void SetUp() override
    {
        KitForms::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked here before
        // the connection is used.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("CREATE TABLE kit_memo_note (ID INTEGER, NOTE VARCHAR(10))"));
    }
};

TEST_F(KitMemo, AMemoIsHeldToItsColumnInCharactersAndKeepsALongerText)
{
    TARN_REQUIRE_DB();
    HostForm form = test::BuiltInOpening(*dm, [this] { return HostForm(FormContextOf(*dm)); });
    // The form owns the memo as its child and deletes it. The caption given here opens the message
    // about a text that is too long.
    auto* memo = new ui::MemoEdit(QStringLiteral("备注"), &form);
    memo->limitTo(c().columnFacts(), QStringLiteral("kit_memo_note"), QStringLiteral("NOTE"));
    ASSERT_EQ(memo->maxLength(), 10);
    int lefts = 0;
    QObject::connect(memo, &ui::MemoEdit::left, [&lefts] { ++lefts; });

    // Each text is measured against 10 characters. The three-line texts count 3+1+3+1+1 = 9, which
    // fits, and 3+1+3+1+3 = 11, which does not. Ten emoji fit although QString holds them as 20
    // UTF-16 units.
    const struct {
        QString text;
        bool fits;
    } cases[] = {
        {QString(QStringLiteral("说")).repeated(10), true},                // Chinese characters count once
        {QString(QStringLiteral("说")).repeated(11), false},
        {QString(QStringLiteral("\U0001F600")).repeated(10), true},      // so does a character beyond the BMP
        {QStringLiteral("第一行\n第二行\n三"), true},                      // line breaks are characters too
        {QStringLiteral("第一行\n第二行\n三四五"), false},
        {QString(QStringLiteral("说")).repeated(10) + QStringLiteral("   "), true}, // trailing blanks are cut off
    };
    for (const auto& c : cases) {
        op.clear();
        memo->setPlainText(c.text);
        EXPECT_EQ(memo->checkLength(), c.fits) << c.text.toStdString();
        EXPECT_EQ(memo->toPlainText(), c.text) << "the text is never cut";
        if (c.fits) {
            EXPECT_TRUE(op.texts().isEmpty());
        } else {
            ASSERT_EQ(op.texts().size(), 1);
            EXPECT_TRUE(op.texts().at(0).startsWith(QStringLiteral("备注："))) << op.texts().at(0).toStdString();
            EXPECT_TRUE(op.texts().at(0).contains(QStringLiteral("10"))) << op.texts().at(0).toStdString();
        }
    }

    // Leaving the memo tells the owner, which writes the text then.
    QFocusEvent out(QEvent::FocusOut);
    // sendEvent delivers at once and does not take the event over, so it can live on the stack and
    // the count is ready on the next line.
    QApplication::sendEvent(memo, &out);
    EXPECT_EQ(lefts, 1);
}

TEST_F(KitMemo, APageHostedByAKitFormKeepsItsGridsInTheFormsSettings)
{
    TARN_REQUIRE_DB();
    // Declared ahead of the forms, so the model outlives the grids that show it.
    QStandardItemModel rows(2, 4);
    auto formStore = std::make_shared<MemoSettings>();
    auto pageStore = std::make_shared<MemoSettings>();
    ui::FormContext formCtx = test::BuiltInOpening(*dm, [this] { return FormContextOf(*dm); });
    formCtx.settings = formStore;
    formCtx.operatorName = QStringLiteral("zhang");
    // The page's context differs in store and operator, so the test can tell whose settings were
    // used.
    ui::FormContext pageCtx = formCtx;
    pageCtx.settings = pageStore;
    pageCtx.operatorName = QStringLiteral("li");

    // The page is already a child of the form, and the grid has its name and columns, when
    // KeepGridLayouts is called with the page's own context.
    const auto open = [&](HostForm& form) {
        auto* page = new QWidget(&form);
        auto* grid = new ui::GridView(page);
        grid->setObjectName(QStringLiteral("gridLines"));
        grid->setSourceModel(&rows);
        form.layout()->addWidget(page);
        // The page builds itself with a context of its own, as a page class does.
        ui::KeepGridLayouts(*page, pageCtx, QStringLiteral("TLinesPage"));
        form.resize(600, 300);
        form.show();
        return grid;
    };
    int width = 0;
    {
        // The form is destroyed at the end of this block, before the stores are examined, so a
        // layout saved as late as that still counts.
        HostForm form(formCtx);
        ui::GridView* grid = open(form);
        // Taken from the current width plus 55, so that a grid with its default width cannot pass
        // the later check.
        width = grid->columnWidth(1) + 55;
        grid->setColumnWidth(1, width);
        grid->horizontalHeader()->moveSection(3, 0);
    }
    EXPECT_TRUE(pageStore->values.isEmpty()) << "the page's own store is not used inside a form";
    ASSERT_FALSE(formStore->values.isEmpty());
    EXPECT_TRUE(formStore->values.firstKey().contains(QStringLiteral("TLinesPage")));

    // This grid is new, so the width and the order of columns it shows must come from the form's
    // store; column 3 was moved to the front.
    HostForm again(formCtx);
    ui::GridView* grid = open(again);
    EXPECT_EQ(grid->columnWidth(1), width);
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), 3);
}

} // namespace
