#include "platform/ui/TfmForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Every test names the screen it runs on and leaves the real one behind.
class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { tarn::TfmForm::SetScreenSizeOverride(QSize()); }
    static void UseScreen(int width, int height)
    {
        tarn::TfmForm::SetScreenSizeOverride(QSize(width, height));
    }
};

QFont PointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

template <class W>
W* Place(QWidget* parent, const QRect& bounds, int points = 0)
{
    auto* w = new W(parent);
    w->setGeometry(bounds);
    if (points > 0)
        w->setFont(PointFont(points));
    return w;
}

// A dialog laid out with absolute positions, as the forms are designed.
class PlainForm : public tarn::TfdForm {
public:
    PlainForm()
    {
        resize(600, 400);
        edit = Place<QLineEdit>(this, QRect(100, 50, 200, 24), 9);   // right 300, bottom 74
        tie = Place<QLabel>(this, QRect(3, 16, 21, 32), 11);        // right 24, bottom 48
        Rescale();
    }
    void RescaleAgain() { Rescale(); }
    QLineEdit* edit;
    QLabel* tie;
};

struct ScreenCase {
    int width, height;
    double scaleX, scaleY;
    QSize form;
    QRect edit;
    int editPoints;
    QRect tie;
    int tiePoints;
};

// Halves go to the even neighbour: 22.5 -> 22, 67.5 -> 68, 4.5 -> 4, 13.5 -> 14, 16.5 -> 16.
const ScreenCase Screens[] = {
    {1366, 768, 1.0, 1.0, {600, 400}, {100, 50, 200, 24}, 9, {3, 16, 21, 32}, 11},
    {1920, 1080, 1.40556, 1.40625, {843, 562}, {141, 70, 281, 34}, 13, {4, 22, 30, 46}, 15},
    {1024, 768, 0.74963, 1.0, {450, 400}, {75, 50, 150, 24}, 7, {2, 16, 16, 32}, 8},
    {2049, 1152, 1.5, 1.5, {900, 600}, {150, 75, 300, 36}, 14, {4, 24, 32, 48}, 16},
};

TEST_F(ScreenTest, RescalesBoundsAndFontsFromTheDesignScreen)
{
    for (const ScreenCase& c : Screens) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        UseScreen(c.width, c.height);
        PlainForm form;
        EXPECT_TRUE(form.Rescaled());
        EXPECT_NEAR(form.ScaleX(), c.scaleX, 5e-6);
        EXPECT_NEAR(form.ScaleY(), c.scaleY, 5e-6);
        EXPECT_EQ(form.Scaled(), c.width == 1366 && c.height == 768);
        EXPECT_EQ(form.size(), c.form);
        EXPECT_EQ(form.edit->geometry(), c.edit);
        EXPECT_EQ(form.edit->font().pointSize(), c.editPoints);
        EXPECT_EQ(form.tie->geometry(), c.tie);
        EXPECT_EQ(form.tie->font().pointSize(), c.tiePoints);

        form.RescaleAgain(); // a form is rescaled once
        EXPECT_EQ(form.edit->geometry(), c.edit);
        EXPECT_EQ(form.edit->font().pointSize(), c.editPoints);
    }
}

// A panel that fills its parent, by marking or by its parent's layout, keeps its bounds;
// what it holds is rescaled like the rest.
class PanelForm : public tarn::TfdForm {
public:
    PanelForm()
    {
        resize(800, 300);
        marked = Place<QFrame>(this, QRect(0, 0, 300, 200), 9);
        marked->setProperty("tarnAlignClient", true);
        markedChild = Place<QPushButton>(marked, QRect(10, 10, 80, 24));

        host = Place<QWidget>(this, QRect(400, 0, 300, 200));
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(5, 5, 5, 5);
        laidOut = new QFrame(host);
        laidOut->setFont(PointFont(9));
        layout->addWidget(laidOut);
        laidOut->setGeometry(7, 7, 50, 50); // wherever: the layout decides
        laidOutChild = Place<QLabel>(laidOut, QRect(10, 10, 80, 24));
        Rescale();
    }
    QFrame* marked;
    QPushButton* markedChild;
    QWidget* host;
    QFrame* laidOut;
    QLabel* laidOutChild;
};

TEST_F(ScreenTest, ClientAlignedPanelKeepsBoundsButItsChildrenAreRescaled)
{
    UseScreen(1920, 1080);
    PanelForm form;
    ASSERT_TRUE(form.Rescaled());
    const QRect child(14, 14, 113, 34); // 10*1.40556, 10*1.40625, 126.5 -> 127, 47.8 -> 48

    EXPECT_EQ(form.marked->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(form.marked->font().pointSize(), 13);
    EXPECT_EQ(form.markedChild->geometry(), child);

    EXPECT_EQ(form.laidOut->geometry(), QRect(7, 7, 50, 50));
    EXPECT_EQ(form.laidOut->font().pointSize(), 13);
    EXPECT_EQ(form.laidOutChild->geometry(), child);
    EXPECT_EQ(form.host->geometry(), QRect(562, 0, 422, 281));
    form.host->layout()->activate();
    EXPECT_EQ(form.laidOut->geometry(), QRect(5, 5, 412, 271));
}

// Lines and widgets marked without a font have their bounds rescaled but no font entry, so
// the fonts of the widgets after them still get their own sizes. Child windows are forms of
// their own and stay as they are.
class LinesForm : public tarn::TfdForm {
public:
    LinesForm()
    {
        resize(400, 300);
        first = Place<QLabel>(this, QRect(10, 10, 100, 20), 8);
        line = Place<QFrame>(this, QRect(10, 40, 300, 2));
        line->setFrameShape(QFrame::HLine);
        shape = Place<QWidget>(this, QRect(10, 50, 40, 40));
        shape->setProperty("tarnNoFont", true);
        last = Place<QLabel>(this, QRect(10, 100, 100, 20), 12);
        window = new QWidget(this, Qt::Window);
        window->setGeometry(30, 30, 200, 100);
        window->setFont(PointFont(10));
        Rescale();
    }
    QLabel* first;
    QFrame* line;
    QWidget* shape;
    QLabel* last;
    QWidget* window;
};

TEST_F(ScreenTest, ControlWithoutFontConsumesOnlyItsRectangle)
{
    UseScreen(1920, 1080);
    LinesForm form;
    ASSERT_TRUE(form.Rescaled());
    EXPECT_EQ(form.first->font().pointSize(), 11);  // 8 * 1.40556
    EXPECT_EQ(form.last->font().pointSize(), 17);   // 12 * 1.40556
    EXPECT_EQ(form.line->geometry(), QRect(14, 56, 422, 3));
    EXPECT_EQ(form.shape->geometry(), QRect(14, 70, 56, 57));
    EXPECT_FALSE(form.line->testAttribute(Qt::WA_SetFont));
    EXPECT_FALSE(form.shape->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(form.window->geometry(), QRect(30, 30, 200, 100));
    EXPECT_EQ(form.window->font().pointSize(), 10);
}

// A label whose own child is destroyed the first time the label's font changes, so a
// recorded control is gone before its turn.
class ShrinkingLabel : public QLabel {
public:
    explicit ShrinkingLabel(QWidget* parent) : QLabel(parent), child(new QLabel(this)) {}
    bool armed = false;
    QLabel* child;

protected:
    void changeEvent(QEvent* event) override
    {
        if (armed && event->type() == QEvent::FontChange) {
            armed = false;
            delete child;
            child = nullptr;
        }
        QLabel::changeEvent(event);
    }
};

class ChangingForm : public tarn::TfdForm {
public:
    ChangingForm()
    {
        resize(400, 300);
        before = Place<QLabel>(this, QRect(100, 50, 200, 24), 9);
        growing = Place<ShrinkingLabel>(this, QRect(100, 100, 200, 24), 9);
        after = Place<QLabel>(this, QRect(100, 150, 200, 24), 9);
        growing->armed = true;
        Rescale();
    }
    QLabel* before;
    ShrinkingLabel* growing;
    QLabel* after;
};

// A grid in a layout raises its scroll bars when it is resized, which reorders its
// children: the rescale goes on regardless.
class GridForm : public tarn::TfdForm {
public:
    GridForm()
    {
        resize(600, 400);
        auto* layout = new QVBoxLayout(this);
        grid = new QTableWidget(50, 8, this);
        layout->addWidget(grid);
        note = new QLabel(QStringLiteral("备注"), this);
        note->setFont(PointFont(9));
        layout->addWidget(note);
        Rescale();
    }
    QTableWidget* grid;
    QLabel* note;
};

TEST_F(ScreenTest, FormWithAGridInALayoutIsRescaled)
{
    UseScreen(1920, 1080);
    GridForm form;
    EXPECT_TRUE(form.Rescaled());
    EXPECT_EQ(form.size(), QSize(843, 562));
    EXPECT_EQ(form.note->font().pointSize(), 13);
}

TEST_F(ScreenTest, FailurePartWayKeepsTheRestAsBuiltAndRescaledFalse)
{
    UseScreen(1920, 1080);
    ChangingForm form;
    EXPECT_FALSE(form.Rescaled());
    EXPECT_EQ(form.before->geometry(), QRect(141, 70, 281, 34));
    EXPECT_EQ(form.before->font().pointSize(), 13);
    EXPECT_EQ(form.growing->geometry(), QRect(141, 141, 281, 33));
    EXPECT_EQ(form.after->geometry(), QRect(100, 150, 200, 24));
    EXPECT_EQ(form.after->font().pointSize(), 9);
}

TEST_F(ScreenTest, CenterOnScreenUsesTheFittedScreen)
{
    UseScreen(1000, 800);
    tarn::TfdForm form;
    form.resize(200, 100);
    form.CenterOnScreen();
    EXPECT_EQ(form.frameGeometry().center(), QRect(0, 0, 1000, 800).center());
}

// The forms' texts are Chinese: every character must come out of some installed font
// (glyph 0 is the empty box).
TEST(Fonts, ChineseCaptionsHaveGlyphs)
{
    tarn::TfdForm form;
    auto* label = new QLabel(QStringLiteral("操作员: 密  码 应用服务器 多文档界面（选）"), &form);
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            EXPECT_NE(index, 0u) << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    }
    EXPECT_GE(glyphs, 20);
}

} // namespace
