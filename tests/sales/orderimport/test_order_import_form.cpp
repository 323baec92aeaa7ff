// The import dialog driven offscreen: its captions, the refusals before anything is written
// (last row, right, file, checking pass, amounts that read as NaN or infinity), a run on the
// worker with the outcomes in the grid and in column O of the result copy, a cancel part-way,
// and the order list's import button, after which the list says so and closes.
#include "OpenedForm.h"
#include "OrderImportRows.h"
#include "OtherFunction.h"
#include "imports/ImportBook.h"
#include "orders/OrderFormFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "sales/orderimport/TfrmOrderLot_LoadIn.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace tarn;
using sales::TfrmOrderLot_LoadIn;
using test::SoSheetRow;

namespace {

// Drives the real dialog and its worker run, with the file choice answered by script and each
// shown text collected for comparison. Workbooks are written into a temporary folder, where the
// result copies land as well.
class OrderImportForm : public test::OrderFormTest {
protected:
    void SetUp() override
    {
        OrderFormTest::SetUp();
        if (IsSkipped())
            return;
        // Records the path instead of opening the result copy in another program, so a test can
        // check which file was offered.
        dm->Media().openFile = [this](const QString& path) { opened << path; };
    }
    // A workbook of the rows under a title row.
    QString book(const QList<SoSheetRow>& rows, const QString& name = QStringLiteral("订单.xlsx"))
    {
        // Only data rows are collected here, so the first one becomes sheet row 2.
        test::BookRows cells;
        for (const SoSheetRow& row : rows)
            cells << row.cells();
        const QString path = dir.filePath(name);
        test::WriteBook(path, cells);
        return path;
    }
    QString importMsg(const char* key) { return msg("SoOrderList_schedule", key); }
    int orders() { return count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")); }

    // Created anew for each test and deleted with the fixture, so workbooks of one test cannot
    // meet those of another.
    QTemporaryDir dir;
    QStringList opened;
};

// The refusals are tried on an order table that starts empty, so a count of zero afterwards proves
// that none of them wrote anything.
TEST_F(OrderImportForm, RefusalsComeBeforeAnythingIsWritten)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderLot_LoadIn> dialog(*dm, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("销售订单批量导入"));
    EXPECT_EQ(dialog.edtNum->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("导入数据"));
    EXPECT_EQ(dialog.BitBtn2->text(), QStringLiteral("退出"));
    EXPECT_EQ(dialog.GroupBox1->findChildren<QLabel*>().size(), 14);

    // No number can be read from this text. The single message shown means that the file was not
    // even asked for.
    dialog.edtNum->setText(QStringLiteral("七"));
    dialog.BitBtn1->click();
    EXPECT_EQ(shown(), QStringList{msg("frmItem_LoadIn", "MSG03")});

    // A blank customer order number in row 7 imports nothing, the good rows before it neither.
    op.answerText(book({{}, {}, {}, {}, {}, {.orderNo = QString()}}));
    // Five good rows fill sheet rows 2 to 6, so the broken sixth is row 7, the last one to be
    // read.
    dialog.edtNum->setText(QStringLiteral("7"));
    dialog.BitBtn1->click();
    // (The file dialog's caption, then the refusal.)
    EXPECT_EQ(shown(), (QStringList{dialog.windowTitle(),
                                    importMsg("MSG17") + QLatin1Char('\n') + importMsg("MSG31") + QStringLiteral("7")}));
    // The check runs before the worker is started, so there is no run to wait for.
    EXPECT_FALSE(dialog.Run().isRunning());
    EXPECT_EQ(orders(), 0);
    EXPECT_FALSE(dialog.Imported());

    // A workbook of the old binary format cannot be read.
    const QString old = dir.filePath(QStringLiteral("订单.xls"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
    file.close();
    op.answerText(old);
    dialog.BitBtn1->click();
    const QStringList said = shown();
    // First the file dialog's caption, then the error; the size is asserted because last() needs
    // an entry.
    ASSERT_EQ(said.size(), 2);
    // Only the beginning is fixed, since further detail may follow the message.
    EXPECT_TRUE(said.last().startsWith(msg("frm_Hr_loadIn", "MSG01"))) << said.last().toStdString();
    EXPECT_EQ(orders(), 0);

    // The same dialog without the edit right. Its one message and the absence of the file dialog's
    // caption show that the right is asked for before a file is.
    test::OpenedForm<TfrmOrderLot_LoadIn> readOnly(*dm, false);
    readOnly.edtNum->setText(QStringLiteral("2"));
    readOnly.BitBtn1->click();
    EXPECT_EQ(shown(), QStringList{importMsg("MSG30")});
    EXPECT_FALSE(readOnly.Run().isRunning());
}

// Number parsing can accept such texts, and NaN compares false with everything, so a test for
// "below zero" alone would let it through to the order tables.
TEST_F(OrderImportForm, AQuantityOrPriceThatReadsAsNanOrInfinityImportsNothing)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderLot_LoadIn> dialog(*dm, true);
    dialog.edtNum->setText(QStringLiteral("3"));
    // "1e999" looks like an ordinary number but lies beyond the range of a double, which ends near
    // 1.8e308. Four texts in three columns make twelve refused imports in the same dialog.
    for (const char* typed : {"nan", "inf", "-inf", "1e999"}) {
        const QString bad = QString::fromLatin1(typed);
        // Row 3 of the sheet is refused; the good row 2 before it comes in neither.
        for (const SoSheetRow& row : {SoSheetRow{.quantity = bad}, SoSheetRow{.untaxed = bad}, SoSheetRow{.taxed = bad}}) {
            op.answerText(book({{}, row}));
            dialog.BitBtn1->click();
            EXPECT_EQ(shown(), (QStringList{dialog.windowTitle(),
                                            importMsg("MSG19") + QLatin1Char('\n') + importMsg("MSG31") + QStringLiteral("3")}))
                << typed;
            EXPECT_FALSE(dialog.Run().isRunning());
        }
    }
    // Counted once after all twelve attempts, so a row slipping in at any of them would show.
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 0);
    EXPECT_FALSE(dialog.Imported());
}

// Rows 2 and 4 of the sheet hit the same order line, while rows 3 and 5 fail on customer and item.
// The run as a whole still ends as done.
TEST_F(OrderImportForm, ARunShowsEveryOutcomeInTheGridAndInColumnOOfTheCopy)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderLot_LoadIn> dialog(*dm, true);
    const QString path = book({{.delivery = QStringLiteral("2024/06/30")},
                               {.customer = QStringLiteral("C99")},
                               {.quantity = QStringLiteral("4")},
                               {.item = QStringLiteral("X-1")}});
    op.answerText(path);
    dialog.edtNum->setText(QStringLiteral("5"));
    dialog.BitBtn1->click();
    EXPECT_FALSE(dialog.edtNum->isEnabled()) << "locked while the run goes";
    // Outcomes, grid and copy are complete only once the run has ended, so everything below
    // depends on this wait.
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_TRUE(dialog.edtNum->isEnabled());
    // True although two of the four rows were skipped.
    EXPECT_TRUE(dialog.Imported());

    const QStringList outcomes{importMsg("MSG24"), importMsg("MSG20"), importMsg("MSG23"), importMsg("MSG28")};
    ASSERT_EQ(dialog.grdResult->sourceModel()->rowCount(), 4);
    // Column 4 of the grid holds the outcome, one grid row per sheet row with the title row left
    // out.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(dialog.grdResult->sourceModel()->index(r, 4).data().toString(), outcomes.at(r)) << r;
    // A single line remains: the first row stored 10 pieces and the third changed them to 4.
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, ORDER_QUANTITY FROM OM_So_Lines")), QStringList{QStringLiteral("P01/4")});

    // The copy stands beside the original, under its name with a suffix.
    const QString copy = dir.filePath(QStringLiteral("订单_导入结果.xlsx"));
    EXPECT_EQ(opened, QStringList{copy});
    const sheet::Sheet result = test::ReadBook(copy);
    // Index 14 is column O, counted from zero, and r + 1 steps over the title row.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(result.text(r + 1, 14), outcomes.at(r)) << r;
    EXPECT_EQ(result.text(2, 0), QStringLiteral("C99")) << "the rows as read";
    EXPECT_EQ(test::ReadBook(path).text(1, 14), QString()) << "the original stays as it was";
}

// Six rows with six different order numbers, so the number of orders tells exactly how many rows
// were written.
TEST_F(OrderImportForm, ACancelKeepsTheRowsDoneAndLeavesNothingOfTheRest)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOrderLot_LoadIn> dialog(*dm, true);
    QList<SoSheetRow> sheetRows;
    for (int i = 0; i < 6; ++i)
        sheetRows << SoSheetRow{.orderNo = QStringLiteral("PO-%1").arg(i)};
    const QString path = book(sheetRows);
    // Cancelled on the worker before the third row.
    dialog.Run().setProgressHook([](qint64 done, qint64) { return done == 2; });
    // Starts the run directly, without the file dialog. The last row is 7: the title row and six
    // data rows.
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path), 7, path));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_EQ(rows(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers ORDER BY PURCHASE_ORDER_CODE")),
              (QStringList{QStringLiteral("PO-0"), QStringLiteral("PO-1")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 2);
    // Rows that were not reached get no outcome at all, rather than a text saying they were left
    // out.
    EXPECT_EQ(dialog.Result().outcomes.size(), 2u);
    // The copy is written after a cancel too: the second data row has its text, and the third has
    // an empty column O.
    const sheet::Sheet copy = test::ReadBook(dialog.ResultPath());
    EXPECT_EQ(copy.text(2, 14), importMsg("MSG24"));
    EXPECT_EQ(copy.text(3, 14), QString());

    // The next run goes on from where it is: the two orders are found again.
    dialog.Run().setProgressHook({});
    // The whole sheet is read again from the top. PO-0 and PO-1 are updated with MSG23 and the
    // other four are added, which gives six orders and six lines instead of eight.
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path), 7, path));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(orders(), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 6);
    EXPECT_EQ(dialog.Result().outcomes.front().text, importMsg("MSG23"));
}

TEST_F(OrderImportForm, TheOrderListOpensTheImportAndClosesAfterIt)
{
    TARN_REQUIRE_DB();
    auto* list = openList();
    ASSERT_TRUE(list);
    // All rights are switched off for the session after the list was opened, so the button stays
    // usable only if the list keeps its own.
    test::OpenAnotherFunction(*dm, false, false, false);   // the import runs with the list's rights
    EXPECT_TRUE(list->btnImport->isVisibleTo(list));
    EXPECT_TRUE(list->btnImport->isEnabled());
    EXPECT_EQ(list->btnImport->toolTip(), importMsg("MSG25"));

    // Closed without an import: the list stays.
    QTimer::singleShot(0, [] {
        // ImportOrders blocks while the modal dialog is open, so the click is queued beforehand
        // and runs inside the dialog's own event loop.
        if (auto* dialog = qobject_cast<TfrmOrderLot_LoadIn*>(QApplication::activeModalWidget()))
            dialog->BitBtn2->click();
    });
    EXPECT_FALSE(list->ImportOrders());
    EXPECT_TRUE(list->isVisible());

    const QString path = book({{}});
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmOrderLot_LoadIn*>(QApplication::activeModalWidget());
        // Without the dialog, ran stays false and the expectation below reports it.
        if (!dialog)
            return;
        // The wait is reached only if the run could be started, and it must end before the exit
        // button is pressed, so that the list sees a finished import.
        ran = dialog->ImportRows(test::ReadBook(path), 2) && dialog->Run().wait();
        dialog->BitBtn2->click();
    });
    // The list may be deleted when it closes; a QPointer then turns null instead of dangling.
    QPointer<QWidget> watched(list);
    EXPECT_TRUE(list->ImportOrders());
    EXPECT_TRUE(ran);
    EXPECT_EQ(shown(), QStringList{importMsg("MSG22")});
    EXPECT_EQ(orders(), 1);
    settle();
    // Deleted or merely hidden, either counts as closed.
    EXPECT_TRUE(!watched || !watched->isVisible());
}

} // namespace
