// What holds a kit form's close, said before anything closes, on both databases: a plain dialog
// the form opened with typed work in it (heldByWindow, FormKit MSG17 naming it), and, for a list
// closed as a window of its own over kit windows it opened (the up-front check the quit makes
// too), a window that saves as it closes (ListForm::setCloseSaves: named with what happens to
// its work, MSG18/MSG16/MSG19, or its refused text said), and a window whose writing run is still
// going (MSG06), and a document whose save would refuse a text too long for its column. A
// bystander window opened last shows that nothing closed first.
#include "ExampleForms.h"
#include "KitFixture.h"
#include "PlainEntry.h"
#include "TypeIntoCell.h"
#include "ExampleListOptions.h"
#include "OpenedForm.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace tarn;

namespace {

// A list that opens a plain entry dialog and waits for it, as the request lists do.
class ListWithEntry : public example::TfrmExampleLotTicks {
public:
    using example::TfrmExampleLotTicks::TfrmExampleLotTicks;
    bool holdsClose(QString* why = nullptr) override { return heldByWindow(entry, why); }
    bool mayClose() override
    {
        if (QString why; holdsClose(&why)) {
            op().showMessage(why);
            return false;
        }
        return example::TfrmExampleLotTicks::mayClose();
    }
    QPointer<QWidget> entry;
};

// A window of lots whose close writes what was typed without asking, as the monitors' do.
class SavingLots : public example::TfrmExampleLotTicks {
public:
    SavingLots(TdmUpdata& dm, QWidget* parent) : example::TfrmExampleLotTicks(dm, parent)
    {
        setWindowFlag(Qt::Window);
        setWindowTitle(QStringLiteral("批次监控"));
        setCloseSaves(true);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!endTypingToClose() || !saveEdits()) {
            event->ignore();
            return;
        }
        example::TfrmExampleLotTicks::closeEvent(event);
    }
};

class CloseHolds : public test::KitDocuments {
protected:
    double storedQuantity(int id)
    {
        return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = ?"), {id}).toDouble();
    }
    // A kit window of the outer list, opened last: it would be the first to close.
    QPointer<QWidget> bystander(QWidget& outer)
    {
        auto* w = new test::OpenedForm<example::TfrmExampleLotTicks>(*dm, &outer);
        w->setWindowFlag(Qt::Window);
        w->setWindowTitle(QStringLiteral("旁观"));
        w->show();
        return w;
    }
    QString kit(const char* key) { return msg(QStringLiteral("FormKit"), QString::fromLatin1(key)); }
};

TEST_F(CloseHolds, APlainDialogWithTypedWorkHoldsItsOpenersCloseWithItsWord)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<ListWithEntry> list(*dm);
    list.resize(900, 600);
    list.show();
    test::PlainEntry* dialog = test::PlainEntry::Open(list);
    dialog->setWindowTitle(QStringLiteral("批次录入"));
    list.entry = dialog;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPointer<QLineEdit> editor = test::TypeIntoCell(dialog->grid, 0, dialog->model->columnOf(QStringLiteral("QTY")), QStringLiteral("8"));
    ASSERT_NE(editor, nullptr);

    QString why;
    EXPECT_TRUE(list.holdsClose(&why)) << "the quit hears it first";
    EXPECT_EQ(why, kit("MSG17").arg(QStringLiteral("批次录入")));
    op.clear();
    EXPECT_FALSE(list.close());
    EXPECT_EQ(op.texts(), QStringList{why});
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->closesAsked, 0) << "the dialog was not closed over";
    ASSERT_TRUE(editor) << "the typing stays as it was";
    EXPECT_EQ(editor->text(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(dialog->rows.value(0, QStringLiteral("QTY")).toDouble(), 1) << "nothing written";

    // Ended by its own 取消, the dialog no longer holds the list.
    op.answerConfirm(true);
    dialog->click(dialog->cancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list.holdsClose());
    EXPECT_TRUE(list.close());
}

// A window that saves as it closes: a text it refuses is said and holds the close; a value it
// holds is named with what happens to it in one question, no keeping everything as it was.
TEST_F(CloseHolds, AWindowThatSavesAsItClosesIsHeardBeforeAnythingCloses)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> outer(*dm);
    outer.show();
    auto* saving = new test::OpenedForm<SavingLots>(*dm, &outer);
    saving->resize(900, 600);
    saving->show();
    const QPointer<QWidget> other = bystander(outer);
    const int quantity = saving->listRows()->columnOf(QStringLiteral("Trans_QUANTITY"));

    QPointer<QLineEdit> editor = test::TypeIntoCell(saving->grid(), saving->rowOfKey(301), quantity, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    op.clear();
    EXPECT_FALSE(outer.close());
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("数量：") + kit("MSG07"), kit("MSG17").arg(QStringLiteral("批次监控"))}));
    EXPECT_TRUE(saving->isVisible());
    EXPECT_TRUE(other && other->isVisible()) << "a window closed before the refusal";
    ASSERT_TRUE(editor) << "the refused text keeps its editor";
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(storedQuantity(301), 1);

    // Corrected, the value is held.
    test::RetypeIn(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(saving->hasHeldEdits());
    const QString line = QStringLiteral("批次监控：") + kit("MSG16");
    EXPECT_EQ(ui::WindowsKeepingWork(outer), QStringList{line});
    EXPECT_EQ(ui::WindowHoldingClose(outer, nullptr), nullptr);
    const QString question = kit("MSG18") + QLatin1Char('\n') + line + QStringLiteral("\n\n") + kit("MSG19");
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(outer.close());
    EXPECT_EQ(op.texts(), QStringList{question});
    EXPECT_TRUE(saving->isVisible());
    EXPECT_TRUE(other && other->isVisible()) << "a window closed before the question";
    EXPECT_DOUBLE_EQ(storedQuantity(301), 1);
    // Yes: the window saves as it goes, without another question.
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(outer.close());
    EXPECT_EQ(op.texts(), QStringList{question});
    EXPECT_DOUBLE_EQ(storedQuantity(301), 5);
}

TEST_F(CloseHolds, AWindowWhoseWritingRunGoesOnHoldsTheClose)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleLotTicks> outer(*dm);
    outer.show();
    auto* document = new test::OpenedForm<example::TfrmExampleInDoc>(*dm, &outer);
    document->setWindowFlag(Qt::Window);
    document->setWindowTitle(QStringLiteral("入库单"));
    document->show();
    const QPointer<QWidget> other = bystander(outer);
    std::atomic<bool> release{false};
    ASSERT_TRUE(document->longRun().start<int>(
        QStringLiteral("过账"), ui::RunAccess::Write,
        [&release](ui::RunContext& ctx) {
            while (!release) {
                ctx.throwIfCancelled();
                QThread::msleep(1);
            }
            return 0;
        },
        {}));

    QString why;
    EXPECT_EQ(ui::WindowHoldingClose(outer, &why), document);
    EXPECT_EQ(why, kit("MSG06"));
    op.clear();
    EXPECT_FALSE(outer.close());
    EXPECT_EQ(op.texts(), QStringList{kit("MSG06")});
    EXPECT_TRUE(document->isVisible());
    EXPECT_TRUE(other && other->isVisible()) << "a window closed before the refusal";

    release = true;
    ASSERT_TRUE(document->longRun().wait());
    EXPECT_FALSE(document->isRunning());
    EXPECT_TRUE(outer.close());
}

} // namespace

namespace {

// A document whose close saves, holding a text longer than its column (put there past the
// cell's limit, as a rule of the form might): the refusal is heard before anything closes, and
// the close keeps the text for the operator to correct.
TEST_F(CloseHolds, ADocumentWhoseSaveWouldRefuseATooLongTextHoldsItsCloseUpFront)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    form.setCloseAction(ui::DocumentForm::CloseAction::Save);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(form.showFirst());
    ASSERT_TRUE(form.editDocument());
    const QString stored = c().scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_material_transactions_Detail WHERE id = 101")).toString();
    const QString tooLong = QString(QStringLiteral("件")).repeated(31);
    form.data().lines().setValue(0, QStringLiteral("UNIT_OF_ISSUE"), tooLong);

    QString why;
    EXPECT_TRUE(form.holdsClose(&why)) << "the quit hears it first";
    EXPECT_TRUE(why.contains(QStringLiteral("UNIT_OF_ISSUE"), Qt::CaseInsensitive)) << why.toStdString();
    op.clear();
    EXPECT_FALSE(form.close());
    EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.data().lines().value(0, QStringLiteral("UNIT_OF_ISSUE")).toString(), tooLong) << "the text kept";
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_material_transactions_Detail WHERE id = 101")).toString(), stored);

    form.data().lines().setValue(0, QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("件"));
    EXPECT_FALSE(form.holdsClose());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_material_transactions_Detail WHERE id = 101")).toString(),
              QStringLiteral("件"));
}

} // namespace
