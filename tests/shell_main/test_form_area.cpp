// The frame of a function form on its tab: a form with a bar that wraps gets the least height it
// needs at the frame's width, so that a button at its foot stays in sight; a form that needs
// more room than the frame scrolls in it; the frame follows the form when what it needs changes.
#include "platform/ui/FlowLayout.h"
#include "shell/TFormArea.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

struct Form {
    QWidget* widget = new QWidget;
    QWidget* tall = nullptr;
    QPushButton* foot = nullptr;
};

// A bar of twenty buttons that wraps, a text that likes to be tall, a button at the foot.
Form NewForm()
{
    Form f;
    auto* layout = new QVBoxLayout(f.widget);
    auto* bar = new ui::FlowLayout;
    for (int i = 0; i < 20; ++i)
        bar->addWidget(new QPushButton(QStringLiteral("按钮%1").arg(i), f.widget));
    layout->addLayout(bar);
    auto* text = new QTextEdit(f.widget);
    text->setMinimumHeight(60);
    layout->addWidget(text, 1);
    f.tall = new QWidget(f.widget);
    layout->addWidget(f.tall);
    f.foot = new QPushButton(QStringLiteral("退出"), f.widget);
    layout->addWidget(f.foot, 0, Qt::AlignRight);
    return f;
}

QRect InView(const TFormArea& area, const QWidget* w)
{
    return QRect(w->mapTo(area.viewport(), QPoint(0, 0)), w->size());
}

TEST(FormArea, AWrappingFormGetsTheLeastHeightItNeedsAndTheFootStaysInSight)
{
    TFormArea area;
    area.resize(860, 580);
    Form f = NewForm();
    area.setForm(f.widget);
    area.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.widget->height(), area.viewport()->height());
    EXPECT_TRUE(area.viewport()->rect().contains(InView(area, f.foot)));
    // The bar keeps its lines: no button of it lies on another.
    const auto buttons = f.widget->findChildren<QPushButton*>();
    for (QPushButton* a : buttons) {
        for (QPushButton* b : buttons) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->text().toStdString() << b->text().toStdString();
            }
        }
    }

    // Needing more than the frame has, the form scrolls; needing less again, it fits again.
    f.tall->setMinimumHeight(900);
    QCoreApplication::processEvents();
    EXPECT_GT(f.widget->height(), 900);
    EXPECT_TRUE(area.verticalScrollBar()->isVisible());
    EXPECT_EQ(f.widget->width(), area.viewport()->width()) << "no scrolling across";
    f.tall->setMinimumHeight(0);
    // The form's new size, then the scroll bar it no longer needs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.widget->height(), area.viewport()->height());
    EXPECT_TRUE(area.viewport()->rect().contains(InView(area, f.foot)));
}

TEST(FormArea, OnAPageSmallerThanTheFrameTheFrameKeepsWithinItAndTheFormScrolls)
{
    QWidget page;
    page.resize(1200, 400); // a short tab page: a small screen with a task bar
    auto* area = new TFormArea(&page);
    Form f = NewForm();
    f.tall->setMinimumHeight(300);
    area->setForm(f.widget);
    area->place(QRect(20, 10, 860, 580));
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.rect().contains(area->geometry())) << "the frame ends at the page's foot";
    EXPECT_EQ(area->geometry(), QRect(20, 10, 860, 390));
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // The button at the form's foot is reached by scrolling down.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(area->viewport()->rect().contains(InView(*area, f.foot)));

    // A page that grows gives the frame its configured size again; one narrower than the frame
    // keeps it within its width too.
    page.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->geometry(), QRect(20, 10, 860, 580));
    page.resize(600, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->geometry(), QRect(20, 10, 580, 580));
}

} // namespace
