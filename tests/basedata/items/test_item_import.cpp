// The item import through the item master's data: the refused row counts, the checks of every
// row before any is taken, what a good workbook brings in (types, saleable flags, proposed and
// given codes, known codes skipped, items found by their model text), one transaction for the
// run, the result copy beside the workbook, and the dialog opened from the item master.
#include "ImportBook.h"
#include "ItemMasterFixture.h"
#include "OpenedForm.h"
#include "basedata/imports/ImportResultCopy.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemMasterData.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "basedata/items/TfrmItem_LoadIn.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TItemLoadIn;
using basedata::TItemMasterData;
using test::BookRows;

namespace {

// Import() takes rows through a real workbook, as a user's file would come, and keeps what the
// importer says it wrote back. The importer works on the item master's data, so the category
// selected in SetUp decides where the new items go and how their codes begin: here type_ID 3 and
// codes from AB03001 on.
class ItemImport : public test::ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        if (IsSkipped())
            return;
        master = std::make_unique<TItemMasterData>(*dm);
        master->SelectCategory(Cold);
        master->SetChecksEnabled(false);
    }
    // lastRow is the last sheet row to read, counted from 1 with the titles in row 1, so n data
    // rows need n + 1. The result is the number of items made, or -1 when the run was refused or
    // failed.
    int Import(const BookRows& rows, int lastRow, const QString& type = QStringLiteral("WIP"))
    {
        // Each run within a test gets a file name of its own, so no run reads the workbook of the
        // one before.
        const QString path = dir.filePath(QStringLiteral("items%1.xlsx").arg(++books));
        test::WriteBook(path, rows);
        TItemLoadIn import(*dm, *master);
        const int made = import.Import(test::ReadBook(path), lastRow, type, QStringLiteral("KG"));
        // Copied out before the importer goes out of scope, and replaced by each run, so it
        // describes the last run only.
        written = import.Written();
        return made;
    }
    QString items()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT CODE FROM inv_items ORDER BY CODE"));
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(','));
    }
    // The column list is put into the statement as text, so it has to be a literal from the test;
    // the code is bound. A missing item gives "(none)", which cannot be mistaken for an item with
    // blank columns. Values are trimmed so that padding does not matter.
    QString itemCols(const QString& code, const char* columns)
    {
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM inv_items WHERE CODE = ?").arg(QString::fromLatin1(columns)), {code});
        if (!q.next())
            return QStringLiteral("(none)");
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString().trimmed();
        return values.join(QLatin1Char('|'));
    }

    QTemporaryDir dir;
    int books = 0;
    std::unique_ptr<TItemMasterData> master;
    basedata::ImportCells written;
};

// One sheet row from A to G: code, name, model text, then drawing number and description left
// empty, then type and saleable flag. A test that needs the two empty ones builds its list by
// hand.
QStringList Row(const char* a, const char* b, const char* c, const char* f = "", const char* g = "")
{
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString(), QString(), QString::fromUtf8(f),
            QString::fromUtf8(g)};
}

TEST_F(ItemImport, LastRowBelowTwoIsRefusedAndTwoTakesExactlyRowTwo)
{
    TARN_REQUIRE_DB();
    const BookRows rows{Row("", "甲", "S1"), Row("", "乙", "S2")};
    // Row 1 holds the titles, so a last row of 1 leaves nothing to import.
    EXPECT_EQ(Import(rows, 1), -1);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("导入的行数不正确，不能导入！")});
    EXPECT_EQ(items(), QString());
    // The second data row is in the book but beyond the bound, so only 甲 comes in.
    EXPECT_EQ(Import(rows, 2), 1);
    EXPECT_EQ(items(), QStringLiteral("AB03001"));
    EXPECT_EQ(itemCols(QStringLiteral("AB03001"), "NAME"), QStringLiteral("甲"));
}

TEST_F(ItemImport, OneBrokenRowAnywhereImportsNothingAndNamesTheFirstBrokenRule)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* what;
        QStringList bad; // row 5, after three good rows
        QString message;
    };
    const QStringList quoteD{QString(), QStringLiteral("丁"), QStringLiteral("S"), QStringLiteral("M'1")};
    const QStringList quoteE{QString(), QStringLiteral("丁"), QStringLiteral("S"), QString(), QStringLiteral("x'")};
    // Longer than their columns (NAME 50, CODE 25): refused on both databases as the master
    // refuses them, naming row and column.
    const QStringList longName{QString(), QString(60, u'名'), QStringLiteral("S")};
    const QStringList longCode{QString(26, u'C'), QStringLiteral("丁"), QStringLiteral("S")};
    // Builds the two-part message: where it is (row 5 and the column letter), then the caption,
    // the column's length and the length found. Lengths are in characters: sixty Chinese
    // characters count as 60, whatever they take in bytes.
    const auto tooLong = [this](const char* column, const char* caption, int holds, int has) -> QString {
        return msg("frmItem_LoadIn", "MSG12").arg(5).arg(QLatin1String(column))
               + msg("dmUpdata", "err026").arg(QString::fromUtf8(caption)).arg(holds).arg(has);
    };
    const Case cases[] = {
        {"empty model text", Row("", "丁", "  "), QStringLiteral("规格型号不能为空!")},
        {"empty name", Row("", " ", "S"), QStringLiteral("名称不能为空")},
        {"quote in the name", Row("", "a'b", "S"), msg("frmItem_LoadIn", "MSG07")},
        {"quote in the drawing number", quoteD, msg("frmItem_LoadIn", "MSG08")},
        {"quote in the model text", Row("", "丁", "S'"), msg("frmItem_LoadIn", "MSG09")},
        {"quote in the description", quoteE, msg("frmItem_LoadIn", "MSG10")},
        {"name longer than its column", longName, tooLong("B", "物料名称", 50, 60)},
        {"code longer than its column", longCode, tooLong("A", "物料编码", 25, 26)},
    };
    for (const Case& k : cases) {
        // The bad row is last on purpose. With the titles and three good rows before it, it is
        // sheet row 5, and an importer that saved while checking would already have stored three
        // items.
        EXPECT_EQ(Import({Row("", "甲", "S1"), Row("", "乙", "S2"), Row("", "丙", "S3"), k.bad}, 5), -1) << k.what;
        EXPECT_EQ(shown(), QStringList{k.message}) << k.what;
        EXPECT_EQ(items(), QString()) << k.what;
    }
}

TEST_F(ItemImport, GoodRowsTakeTypesFlagsAndCodesAndSkipKnownCodes)
{
    TARN_REQUIRE_DB();
    item(900, QStringLiteral("OLD1"), QStringLiteral("已有"), Cold);
    const BookRows rows{
        Row("", "甲", "S1", "wip", "yes"),
        Row("", "乙", "S2", "XYZ", "1"),
        Row("OLD1", "已有的码", "S3", "PO", "Y"), // known code: skipped
        Row("N-7", "丙", "S4", " sc ", "是"),
        Row("", "丁", "S5"),
    };
    // Five data rows, four items made: the row with the known code is not counted and raises no
    // message.
    EXPECT_EQ(Import(rows, 6, QStringLiteral("PO")), 4);
    EXPECT_TRUE(shown().isEmpty());
    // A given code uses up no number: N-7 stands between the second and third proposals, and these
    // are still 002 and 003.
    EXPECT_EQ(items(), QStringLiteral("AB03001,AB03002,AB03003,N-7,OLD1"));
    const char* cols = "NAME,SPECIFICATION,ITEM_SOURCE_TYPE,SELL_ITEM_FLAG,UNIT_OF_ISSUE,type_ID";
    // Types are matched without regard to case or outer blanks, so "wip" and " sc " become WIP and
    // SC, while an unknown or empty type falls back to the one passed in, PO. For the flag, "yes"
    // and "是" give Y; "1" and an empty cell give N.
    EXPECT_EQ(itemCols(QStringLiteral("AB03001"), cols), QStringLiteral("甲|S1|WIP|Y|KG|3"));
    EXPECT_EQ(itemCols(QStringLiteral("AB03002"), cols), QStringLiteral("乙|S2|PO|N|KG|3")) << "XYZ takes the form's type";
    EXPECT_EQ(itemCols(QStringLiteral("N-7"), cols), QStringLiteral("丙|S4|SC|Y|KG|3"));
    EXPECT_EQ(itemCols(QStringLiteral("AB03003"), cols), QStringLiteral("丁|S5|PO|N|KG|3"));
    EXPECT_EQ(itemCols(QStringLiteral("OLD1"), "NAME"), QStringLiteral("已有"));
    // Cells are given as row and column counted from 0, so {1, 0} is A2. There is no entry for row
    // 3, the skipped one, but the given code N-7 is listed like the proposed ones.
    const basedata::ImportCells expected{{{1, 0}, QStringLiteral("AB03001")},
                                         {{2, 0}, QStringLiteral("AB03002")},
                                         {{4, 0}, QStringLiteral("N-7")},
                                         {{5, 0}, QStringLiteral("AB03003")}};
    EXPECT_EQ(written, expected);
}

TEST_F(ItemImport, ByModelTextAKnownItemGivesItsCodeAndNothingIsMade)
{
    TARN_REQUIRE_DB();
    // With this setting on, an item counts as known by its model text, not by its code.
    dm->GlobalParams().SetSys103035(true);
    item(900, QStringLiteral("OLD1"), QStringLiteral("已有"), Cold);
    c().exec(QStringLiteral("UPDATE inv_items SET SPECIFICATION = 'M8x20' WHERE ID = 900"));
    // The first two rows match OLD1, the first after its blanks are trimmed; only M9 is new, hence
    // one item made.
    EXPECT_EQ(Import({Row("", "螺栓", " M8x20 "), Row("NEW1", "螺栓", "M8x20"), Row("", "新", "M9")}, 4), 1);
    EXPECT_EQ(items(), QStringLiteral("AB03001,OLD1"));
    // A row without a code gets the known one in column A. A row that brought its own code, NEW1,
    // keeps it there, and the known code goes to column G, index 6.
    const basedata::ImportCells expected{{{1, 0}, QStringLiteral("OLD1")},
                                         {{2, 6}, QStringLiteral("OLD1")},
                                         {{3, 0}, QStringLiteral("AB03001")}};
    EXPECT_EQ(written, expected);
}

TEST_F(ItemImport, CodesGivenOrProposedEarlierInTheRunCountForTheProposalsAfterThem)
{
    TARN_REQUIRE_DB();
    item(900, QStringLiteral("AB03002"), QStringLiteral("已有"), Cold);
    // A proposal is one above the highest number so far, and gaps are not filled. With AB03002
    // stored, the first is 003; the given AB03007 lifts the next two to 008 and 009, and 001 and
    // 004 to 006 stay free.
    EXPECT_EQ(Import({Row("", "甲", "S1"), Row("AB03007", "乙", "S2"), Row("", "丙", "S3"), Row("", "丁", "S4")}, 5), 4);
    EXPECT_EQ(items(), QStringLiteral("AB03002,AB03003,AB03007,AB03008,AB03009"));
}

TEST_F(ItemImport, ASaveThatFailsPartWayLeavesNoItemOfTheRun)
{
    TARN_REQUIRE_DB();
    item(900, QStringLiteral("P1"), QStringLiteral("已有"), Cold);
    // "p1" is not P1 for the skip, but the code index takes no two codes that differ in case.
    EXPECT_EQ(Import({Row("", "甲", "S1"), Row("p1", "乙", "S2")}, 3), -1);
    EXPECT_FALSE(shown().isEmpty());
    EXPECT_EQ(items(), QStringLiteral("P1"));
    // The first row had been taken before the second failed, so the list of written cells has to
    // be emptied too; otherwise it would name a code that no longer exists.
    EXPECT_TRUE(written.empty());
    // The rolled back code is proposed again: 甲 gets AB03001, not 002.
    EXPECT_EQ(Import({Row("", "甲", "S1")}, 2), 1) << "the next run goes on";
    EXPECT_EQ(items(), QStringLiteral("AB03001,P1"));
}

// The same import, driven through the item master's form and its dialog. The form has its own data
// object, so these tests set and read the checks through form->Data(), not through the master of
// the base class.
class ItemImportForm : public ItemImport {
protected:
    void SetUp() override
    {
        ItemImport::SetUp();
        if (IsSkipped())
            return;
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        form = std::make_unique<test::OpenedForm<basedata::Tfrm_ItemNewCreate>>(*dm);
        // Walks down the category tree one level at a time to the third, where importing is
        // allowed.
        for (int id : {Steel, Sheet, Cold})
            ASSERT_TRUE(form->selectNode(id));
        // Drops whatever was shown while opening, so the tests find only their own messages.
        op.clear();
    }
    void TearDown() override
    {
        // The form has to go before the base class tears down what it works on; left to the
        // destructor, it would go after.
        form.reset();
        ItemImport::TearDown();
    }
    QStringList opened;
    std::unique_ptr<basedata::Tfrm_ItemNewCreate> form;
};

TEST_F(ItemImportForm, ImportsThroughTheDialogWritesTheCopyAfterTheCommitAndTurnsChecksBackOn)
{
    TARN_REQUIRE_DB();
    EXPECT_TRUE(form->btnLotIn->isEnabled());
    // The test opens the dialog directly, so it turns the checks off itself. Closing the dialog
    // turns them on again, which the last lines verify.
    form->Data().SetChecksEnabled(false);
    auto dialog = std::make_unique<test::OpenedForm<basedata::TfrmItem_LoadIn>>(*dm, *form);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("frmItem_LoadIn"));
    EXPECT_EQ(dialog->edtNum->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->cbxItemType->currentText(), QStringLiteral("WIP"));
    EXPECT_EQ(dialog->cbbUnit->currentText(), QStringLiteral("PCS"));
    EXPECT_TRUE(dialog->CheckBox3->isEnabled()) << "103035 is off";

    const QString book = dir.filePath(QStringLiteral("料号.xlsx"));
    test::WriteBook(book, {Row("", "甲", "S1", "", "Y"), Row("X9", "乙", "S2")});
    // No file answer is queued yet: a row count that is not a number is refused before any file is
    // asked for.
    dialog->edtNum->setText(QStringLiteral("x"));
    dialog->BitBtn1->click();
    EXPECT_EQ(shown(), QStringList{msg("frmItem_LoadIn", "MSG03")});
    op.answerText(book);
    dialog->edtNum->setText(QStringLiteral("3"));
    dialog->BitBtn1->click();
    // The click returns while the import is still running, so the locked state can be seen here
    // and the results only after wait().
    EXPECT_FALSE(dialog->edtNum->isEnabled()) << "locked while the run goes";
    // This close has to be ignored: going through with it would turn the checks back on in the
    // middle of the run.
    dialog->close();
    EXPECT_FALSE(form->Data().ChecksEnabled()) << "no closing while it runs";
    ASSERT_TRUE(dialog->Run().wait());
    EXPECT_TRUE(dialog->edtNum->isEnabled());
    EXPECT_EQ(dialog->Made(), 2);
    EXPECT_EQ(items(), QStringLiteral("AB03001,X9"));
    // Neither row names a type, so both type and unit come from the dialog's boxes.
    EXPECT_EQ(itemCols(QStringLiteral("AB03001"), "ITEM_SOURCE_TYPE,UNIT_OF_ISSUE"), QStringLiteral("WIP|PCS"));
    const QString copy = dir.filePath(QStringLiteral("料号_导入结果.xlsx"));
    // The copy lies beside the workbook, with a suffix added to its name, and is handed to the
    // desktop once.
    EXPECT_EQ(opened, QStringList{copy});
    const sheet::Sheet result = test::ReadBook(copy);
    EXPECT_EQ(result.text(1, 0), QStringLiteral("AB03001"));
    EXPECT_EQ(result.text(1, 1), QStringLiteral("甲"));
    EXPECT_EQ(result.text(1, 6), QStringLiteral("Y"));
    EXPECT_EQ(result.text(2, 0), QStringLiteral("X9"));
    EXPECT_EQ(test::ReadBook(book).text(1, 0), QString()) << "the original stays as it was";

    // A refused run writes no copy.
    opened.clear();
    // Written over the same workbook; the empty model text breaks a rule, so the whole run is
    // refused.
    test::WriteBook(book, {Row("", "丙", "")});
    op.answerText(book);
    dialog->edtNum->setText(QStringLiteral("2"));
    dialog->BitBtn1->click();
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_FALSE(form->Data().ChecksEnabled());
    dialog->BitBtn2->click();
    EXPECT_TRUE(form->Data().ChecksEnabled());
}

// Rows with their codes given (the rule's three digits would run out).
BookRows ManyItems(int n)
{
    BookRows rows;
    for (int i = 0; i < n; ++i)
        rows << QStringList{QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("件%1").arg(i),
                            QStringLiteral("S%1").arg(i)};
    return rows;
}

TEST_F(ItemImportForm, ACancelPartWayLeavesNoItemAndTheNextRunStartsAfresh)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<basedata::TfrmItem_LoadIn> dialog(*dm, *form);
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    test::WriteBook(path, ManyItems(2500));
    qint64 cancelledAt = 0;
    // Cancelled on the worker once some rows are written and some are not.
    dialog.Run().setProgressHook([&cancelledAt](qint64 done, qint64 total) {
        // The first and last reports are passed over: at 0 nothing is written yet, and at the
        // total nothing is left to cancel. Returning true asks for the cancel.
        if (done == 0 || done >= total)
            return false;
        cancelledAt = done;
        return true;
    });
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path), 2501));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Cancelled);
    // Shows that the cancel really came part way. Had the hook never fired, the empty item list
    // below would prove nothing.
    EXPECT_GT(cancelledAt, 0);
    EXPECT_EQ(items(), QString());
    EXPECT_EQ(dialog.Made(), -1);
    EXPECT_TRUE(dialog.ResultPath().isEmpty());
    EXPECT_TRUE(dialog.BitBtn1->isEnabled());

    // Without this the old hook would cancel the next run as well, at its first report between
    // start and end.
    dialog.Run().setProgressHook({});
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path), 3));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Made(), 2);
    EXPECT_EQ(items(), QStringLiteral("M0000,M0001"));
}

TEST_F(ItemImportForm, AFailingRowIsToldAfterTheRollbackWhileAnotherConnectionCanWrite)
{
    TARN_REQUIRE_DB();
    item(900, QStringLiteral("P1"), QStringLiteral("已有"), Cold);
    test::OpenedForm<basedata::TfrmItem_LoadIn> dialog(*dm, *form);
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    // "p1" is not P1 for the skip, but the code index takes no two codes that differ in case.
    test::WriteBook(path, {Row("", "甲", "S1"), Row("p1", "乙", "S2")});
    auto other = db->connect();
    // What another connection finds and does when the run has ended, just before its message
    // (LongRun tells its end, then shows the failure).
    QStringList seen;
    // The handler runs while the end is being signalled, so it sees the state between the rollback
    // and the message.
    QObject::connect(&dialog.Run(), &ui::LongRun::finished, [&] {
        seen << QString::number(op.shown().size());
        try {
            seen << other->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toString();
            seen << QString::number(other->exec(QStringLiteral("UPDATE inv_items SET NAME = '改' WHERE ID = 900")));
        } catch (const db::DbError& e) {
            seen << e.message();
        }
    });
    ASSERT_TRUE(dialog.ImportRows(test::ReadBook(path), 3));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Failed);
    // No message shown yet; one item, P1, so the run's first row is gone; one row updated, so the
    // run no longer holds a lock that would stop another writer.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}));
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1);
    // Only the start is compared, because the text of the database's own error follows it.
    EXPECT_TRUE(texts.first().startsWith(msg("frm_ItemNewCreate", "MSG01"))) << texts.first().toStdString();
    EXPECT_EQ(items(), QStringLiteral("P1"));
    // The other connection's change stays, as it was made after the rollback.
    EXPECT_EQ(itemCols(QStringLiteral("P1"), "NAME"), QStringLiteral("改"));
}

TEST_F(ItemImportForm, TheItemMasterRefusesTheImportOutsideAThirdLevelCategoryAndAsksFirst)
{
    TARN_REQUIRE_DB();
    // Sheet is a second-level category. The button is off, and MayOpen refuses as well, so the
    // rule does not hang on the button alone.
    ASSERT_TRUE(form->selectNode(Sheet));
    EXPECT_FALSE(form->btnLotIn->isEnabled());
    EXPECT_FALSE(TItemLoadIn::MayOpen(*dm, form->Data(), Sheet));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请先建立物料类别（大类、小类），然后再选择一个具体的物料类别，导入该类别的物料")});
    // Zero stands for no category selected and has its own message.
    EXPECT_FALSE(TItemLoadIn::MayOpen(*dm, form->Data(), 0));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG13")});
    ASSERT_TRUE(form->selectNode(Cold));
    // For a third-level category the question is asked, and answering no is enough to keep the
    // dialog closed.
    op.answerConfirm(false);
    EXPECT_FALSE(TItemLoadIn::MayOpen(*dm, form->Data(), Cold));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG15")});
    // Starts an item that is not saved. The refusal comes before the question: no answer is
    // queued, and only one message appears.
    form->Data().NewItem();
    EXPECT_FALSE(TItemLoadIn::MayOpen(*dm, form->Data(), Cold));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("导入数据前，请保留新增加的物料！（若只是导入，请不要先点“+”）")});
}

TEST_F(ItemImportForm, ByModelTextTheDialogShowsColumnsCAndDFixed)
{
    TARN_REQUIRE_DB();
    // Set before the dialog is built, since the test looks at the boxes just as it opens. With the
    // setting off, CheckBox3 can be changed.
    dm->GlobalParams().SetSys103035(true);
    test::OpenedForm<basedata::TfrmItem_LoadIn> dialog(*dm, *form);
    for (QCheckBox* box : {dialog.CheckBox3, dialog.CheckBox4}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
}

} // namespace
