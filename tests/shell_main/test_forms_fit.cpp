// Every function form the client registers, opened by its menu code as a tab of the real main
// window at the toolbar's default size (子窗口宽/高 860 x 580): no visible button shows its
// text cut, no control lies cut off by the form's edge, no two visible controls overlap, and
// a grid keeps rows to read. The failures are one table, named by menu code.
#include "ClientForms.h"
#include "MainFixture.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shell/TDispatchTable.h"
#include "shell/TfrmMain.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

using namespace tarn;

namespace {

constexpr int FormWidth = 860;
constexpr int FormHeight = 580;
// A grid shows at least this many rows at the default size.
constexpr int GridRows = 3;

QString Describe(const QWidget* w)
{
    QString name = w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text());
    else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(l->text().left(20));
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name.trimmed());
}

// Scrolled content may lie beyond what is in sight; the operator scrolls to it.
bool InScrolledContent(const QWidget* w, const QWidget* form)
{
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) && p->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return true;
    return false;
}

// Parts of composite widgets (a combo box's line edit, a grid's headers, a scroll area's bars)
// lie where their owner puts them.
bool IsInnerPart(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QAbstractButton*>(p))
            return true;
    if (const QWidget* p = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLabel*>(w)
           || qobject_cast<const QTabWidget*>(w);
}

// What is wrong with the form as it is laid out now; empty when it fits.
QStringList Misfits(QWidget& form)
{
    QStringList found;
    const QRect formRect = form.rect();
    const auto widgets = form.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->isWindow() || IsInnerPart(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const bool scrolled = InScrolledContent(w, &form);
        // A button's text cut short.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            found << QStringLiteral("%1: text cut (%2 of %3 px)").arg(Describe(w)).arg(b->width()).arg(b->sizeHint().width());
        // Cut off by the form's edge (scrolled content aside).
        if (IsControl(w) && !scrolled) {
            const QRect inForm(w->mapTo(&form, QPoint(0, 0)), w->size());
            if (!formRect.contains(inForm))
                found << QStringLiteral("%1: beyond the form's edge at (%2, %3) %4 x %5")
                             .arg(Describe(w))
                             .arg(inForm.x())
                             .arg(inForm.y())
                             .arg(inForm.width())
                             .arg(inForm.height());
        }
        // A grid that shows too few rows to read.
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            const int row = grid->verticalHeader()->defaultSectionSize();
            if (grid->viewport()->height() < GridRows * row)
                found << QStringLiteral("%1: %2 rows in sight").arg(Describe(w)).arg(grid->viewport()->height() / row);
        }
        // Two visible sibling controls on top of each other.
        if (qobject_cast<QSplitter*>(w) || qobject_cast<QToolBar*>(w))
            continue;
        QList<QWidget*> siblings;
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && !c->isWindow() && !IsInnerPart(c))
                siblings << c;
        for (qsizetype i = 0; i < siblings.size(); ++i)
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                const QRect both = siblings[i]->geometry() & siblings[j]->geometry();
                if (both.width() > 2 && both.height() > 2)
                    found << QStringLiteral("%1 overlaps %2").arg(Describe(siblings[i]), Describe(siblings[j]));
            }
    }
    return found;
}

class FormsFit : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        RegisterClientForms(forms);
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(FormsFit, EveryFormHoldsItsLayoutAtTheDefaultSize)
{
    TARN_REQUIRE_DB();
    main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
    main->SetFormRegistry(forms);
    LoginAs(1);
    dm->GlobalParams().SetTabbedDocuments(true);
    main->PostLoginSetup();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1366, 768);
    main->show();
    // The toolbar's sizes as a client without settings starts with them.
    main->edit_subFormWidth->setText(QString::number(main->Ini().SubWidth()));
    main->edtSubFormHigh->setText(QString::number(main->Ini().SubHigh()));
    ASSERT_EQ(main->Ini().SubWidth(), FormWidth);
    ASSERT_EQ(main->Ini().SubHigh(), FormHeight);

    QStringList table;
    int opened = 0;
    for (const QString& code : forms.Codes()) {
        const FormEntry* entry = forms.Find(code);
        const DispatchEntry* dispatch = FindDispatchEntry(code);
        if (!entry || entry->hosting != FormHosting::Dispatched || !dispatch)
            continue;
        op.clear();
        main->SetFunctionCaption(code);
        main->DispatchMenuCode(BhOf(code), code);
        QWidget* form = main->FormInstance(entry->className);
        if (!form) {
            table << QStringLiteral("%1: did not open").arg(code);
            continue;
        }
        ++opened;
        QCoreApplication::processEvents();
        if (dispatch->mode != 1 && dispatch->mode != 0) {
            EXPECT_EQ(form->size(), QSize(FormWidth, FormHeight)) << code.toStdString();
        }
        for (const QString& misfit : Misfits(*form))
            table << QStringLiteral("%1 (%2): %3").arg(code, entry->className, misfit);
        // The tab goes without its close questions: the next form finds the window as it was.
        const int index = main->pgcMDoc->indexOf(form->parentWidget());
        QWidget* page = main->pgcMDoc->widget(index);
        main->pgcMDoc->removeTab(index);
        delete page;
    }
    EXPECT_GT(opened, 100);
    EXPECT_TRUE(table.isEmpty()) << table.size() << " misfits at " << FormWidth << " x " << FormHeight << ":\n"
                                 << table.join(QLatin1Char('\n')).toStdString();
}

} // namespace
