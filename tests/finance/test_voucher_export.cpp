// Approved vouchers of a month written for outside finance software: the month proposed at
// opening, the counts, the fixed "%LX%" layout and the templates line by line, the file
// written whole with the marks of the vouchers in it, the layout in use chosen, and the
// export form driven offscreen; each layout read back by a small reader.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/export/Tfrm_CredOUTPUT.h"
#include "finance/export/Tfrm_FNBPZTYPE.h"
#include "finance/export/VoucherExport.h"
#include "platform/db/Query.h"
#include "platform/os/TextCodec.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace tarn;
using finance::VoucherExport;

namespace {

// Builds a small March 2008 ledger and checks what VoucherExport and its two forms make of it.
// march2008() writes accounts, a currency, a vendor, a department and vouchers through the
// fixture's connection, with line() adjusting single detail lines. format() puts a layout in use
// and hands it back, and lines() passes that to Lines(), so text can be compared without a file.
// Tests of the marks call Write() or the form and then query PzOutNum. The layout in use is stored
// in the database, so each format() call changes what a later ActiveFormat() in the same test
// finds.
class VoucherExportTest : public test::FinanceTest {
protected:
    // Activating the layout is a lasting side effect. A refused id fails the test without stopping
    // it, and the caller then gets the layout that was active before, or a default one if none is.
    VoucherExport::Format format(int id)
    {
        EXPECT_TRUE(VoucherExport(*dm).SetActive(id));
        return VoucherExport(*dm).ActiveFormat().value_or(VoucherExport::Format{});
    }
    // The text in sets goes into the SQL as it is, while its values are bound. The id is appended
    // last because its placeholder, in the WHERE clause, follows those in sets.
    void line(int id, const QString& sets, const QVariantList& values = {})
    {
        QVariantList v = values;
        v << id;
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET %1 WHERE id = ?").arg(sets), v);
    }
    // March 2008: one debit against three credits, priced and unpriced quantities; a voucher
    // with an item line and a zero line; a vendor's foreign line and a department's line.
    void march2008()
    {
        // This text comes back as the ZTMC line of the fixed layout.
        dm->GlobalParams().SetSys801060(QStringLiteral("演示帐套"));
        c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET OutKmCode = '140301' WHERE id = 12"));
        c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET OutKmCode = '1' WHERE id = 11")); // too short: own code
        c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName, OutMoneyCode) VALUES ('USD', '美元', 'US')"));
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (ID, CODE, NAME, OutKmCode, INVOICECURRENCE) VALUES (1, 'V01', '甲', 'V01', 'USD')"));
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME, OutKmCode) VALUES (1, 'D01', '财务部', 'B9')"));
        // Detail lines are addressed as voucher id plus position from 1: a + 1 is the debit of 30
        // on account 12, a + 2 the credit of 10 on account 13. The debit equals the credits, 10 +
        // 10 + 10.
        const int a = voucher(QStringLiteral("APPROVED"), QDate(2008, 3, 5), {{12, 30, 0}, {13, 0, 10}, {11, 0, 10}, {14, 0, 10}});
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET affix_num2 = 2 WHERE id = ?"), {a});
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DESCRIPTION = '购料' WHERE Main_id = ?"), {a});
        line(a + 1, QStringLiteral("UNIT_NUM = 3, UNIT_PRICE = 10"));
        line(a + 2, QStringLiteral("UNIT_NUM = 5, UNIT_PRICE = 0"));
        // With both amounts zero there is no debit to act as counter account. The fixed layout
        // writes such lines with side D, amount 0 and an empty counter field.
        const int b = voucher(QStringLiteral("APPROVED"), QDate(2008, 3, 6), {{12, 0, 0}, {13, 0, 0}});
        line(b + 1, QStringLiteral("DEPT_TYPE = '5', DEPT_CODE = 'M01'"));
        const int f = voucher(QStringLiteral("APPROVED"), QDate(2008, 3, 7), {{13, 72, 0}, {11, 0, 72}});
        // 72 in local money is 10 foreign units at a rate of 7.2. The fixed layout shows the rate
        // beside the currency code, while the templates show both the 10 and the 7.2.
        line(f + 1, QStringLiteral("DEPT_TYPE = '1', DEPT_CODE = 'V01', HL = 7.2, WBSL = 10"));
        line(f + 2, QStringLiteral("DEPT_TYPE = '3', DEPT_CODE = 'D01'"));
        voucher(QStringLiteral("APPROVE"), QDate(2008, 3, 8), {{12, 1, 0}, {13, 0, 1}});   // not posted
        // April 1 is the first day past the month: a range that included it would raise the March
        // counts from 3 to 4.
        voucher(QStringLiteral("APPROVED"), QDate(2008, 4, 1), {{12, 1, 0}, {13, 0, 1}}); // next month
    }
    QStringList lines(int formatId, bool all = false)
    {
        return VoucherExport(*dm).Lines(format(formatId), 2008, 3, all, QStringLiteral("2008"), QStringLiteral("3"), nullptr);
    }
};

TEST_F(VoucherExportTest, OpeningProposesTheMonthAfterOneFullyExported)
{
    EXPECT_FALSE(VoucherExport(*dm).Opening().anyVoucher);
    march2008();
    VoucherExport::Status s = VoucherExport(*dm).Opening();
    ASSERT_TRUE(s.anyVoucher);
    // Year and month are folded into one number, 2008 * 100 + 3 = 200803, so that a single
    // comparison covers both.
    EXPECT_EQ(s.year * 100 + s.month, 200803);
    EXPECT_EQ(s.all, 3);
    EXPECT_EQ(s.notOut, 3);
    EXPECT_EQ(s.proposedYear * 100 + s.proposedMonth, 200803);

    QTemporaryDir dir;
    // The month text "3" is padded to two digits in the name, giving 200803 rather than 20083.
    const QString path = dir.filePath(VoucherExport::ProposedName(QStringLiteral("2008"), QStringLiteral("3")) + QStringLiteral(".lpz"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("TarnPz200803.lpz")));
    VoucherExport::Result r = VoucherExport(*dm).Write(format(1), 2008, 3, false, QStringLiteral("2008"), QStringLiteral("3"), path);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 3);
    s = VoucherExport(*dm).Opening();
    EXPECT_EQ(s.notOut, 0);
    EXPECT_EQ(s.proposedYear * 100 + s.proposedMonth, 200804);
    EXPECT_EQ(VoucherExport(*dm).CountMonth(2008, 3).notOut, 0);

    // Nothing left but everything again on request: counted twice.
    r = VoucherExport(*dm).Write(format(1), 2008, 3, false, QStringLiteral("2008"), QStringLiteral("3"), path);
    // Without the all flag, vouchers already exported are skipped. This empty run adds no mark
    // either, which is why PzOutNum is 2 below after three calls of Write().
    EXPECT_EQ(r.written, 0);
    r = VoucherExport(*dm).Write(format(1), 2008, 3, true, QStringLiteral("2008"), QStringLiteral("3"), path);
    EXPECT_EQ(r.written, 3);
    // PzOut_date takes the voucher's own date, not the day of the export.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum = 2 AND PzOut_date = pz_date")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum IS NOT NULL AND pz_state <> 'APPROVED'")), 0);
}

TEST_F(VoucherExportTest, TheFixedLayoutLineByLine)
{
    march2008();
    const QString S = QStringLiteral("%LX%");
    // Header lines come first, then one block per voucher in date order, then [END]. A voucher
    // whose lines carry a unit code gets the HPZXM block, whose rows have two more fields after
    // the voucher code. Within a row, J marks a debit and D a credit.
    const QStringList expected{
        QStringLiteral("CROP=TARN"), QStringLiteral("SOFTWARE=TARNZW"), QStringLiteral("FUNCTION=PZ"),
        QStringLiteral("ZTMC=演示帐套"), QStringLiteral("KJN=2008"), QStringLiteral("KJY=3"), QStringLiteral("SPEA=%LX%"),
        QStringLiteral("[HPZ]"),
        // The one debit is the counter account of each credit; a quantity without a price is 0, 0.
        QStringList{"1", "5", "2008", "3", "2", "购料", "140301", "", "J", "30", "3", "10", "0", "0", "", "", "PZ100"}.join(S),
        QStringList{"2", "5", "2008", "3", "2", "购料", "2202", "140301", "D", "10", "0", "0", "0", "0", "", "", "PZ100"}.join(S),
        QStringList{"3", "5", "2008", "3", "2", "购料", "1002", "140301", "D", "10", "0", "0", "0", "0", "", "", "PZ100"}.join(S),
        QStringList{"4", "5", "2008", "3", "2", "购料", "6001", "140301", "D", "10", "0", "0", "0", "0", "", "", "PZ100"}.join(S),
        QStringLiteral("[EPZ]"),
        // An item's code alone still makes the voucher one with units; its field stays empty.
        QStringLiteral("[HPZXM]"),
        QStringList{"1", "6", "2008", "3", "0", "", "140301", "", "D", "0", "0", "0", "0", "0", "", "", "PZ200", "", "0"}.join(S),
        QStringList{"2", "6", "2008", "3", "0", "", "2202", "", "D", "0", "0", "0", "0", "0", "", "", "PZ200", "", "0"}.join(S),
        QStringLiteral("[EPZXM]"),
        // The vendor's invoice currency by its outside code with the rate, as one field.
        QStringLiteral("[HPZXM]"),
        QStringList{"1", "7", "2008", "3", "0", "", "2202", "1002", "J", "72", "0", "0", "US,7.2", "", "", "PZ300", "{4-V01},", "0"}.join(S),
        QStringList{"2", "7", "2008", "3", "0", "", "1002", "2202", "D", "72", "0", "0", "0", "0", "", "", "PZ300", "{1-B9},", "0"}.join(S),
        QStringLiteral("[EPZXM]"),
        QStringLiteral("[END]")};
    // The whole list is compared, so an extra, missing or reordered line fails too; the joined
    // text is printed to show where.
    const QStringList got = lines(1);
    EXPECT_EQ(got, expected) << got.join(QLatin1Char('\n')).toStdString();
}

TEST_F(VoucherExportTest, TemplatesWriteLinesForTheirLayoutsOnly)
{
    march2008();
    const QStringList got = lines(15);
    // Two title lines, then each voucher's detail lines framed by two lines of its own, then one
    // end line: 2 + 6 + 4 + 4 + 1 = 17. The checks by index below rely on this, as index 2 opens
    // the first voucher and 3 is its first detail line.
    ASSERT_EQ(got.size(), 2 + (4 + 2) + (2 + 2) + (2 + 2) + 1) << got.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(got.at(0), QStringLiteral("凭证引入文件"));
    EXPECT_EQ(got.at(2), QStringLiteral("[凭证]"));
    // Quantity without a price: 0; no rate: "0,0"; four empty fields, the units, two more.
    EXPECT_EQ(got.at(4), QStringLiteral("08-3-5,转,PZ100,2,购料,2202,0,10,0,0,0,,,,,,,,,,"));
    EXPECT_EQ(got.at(3), QStringLiteral("08-3-5,转,PZ100,2,购料,140301,30,0,3,0,0,,,,,,,,,,"));
    // A vendor's foreign line: the amount and the rate; a department by its outside code.
    EXPECT_TRUE(got.contains(QStringLiteral("08-3-7,转,PZ300,0,,2202,72,0,0,10,7.2,,,,,,,,V01,,")));
    // The kind of unit decides the column. Counting from 0, the department's code stands in field
    // 15 and the vendor's in field 18, and both rows have 21 fields.
    EXPECT_TRUE(got.contains(QStringLiteral("08-3-7,转,PZ300,0,,1002,0,72,0,0,0,,,,,B9,,,,,")));
    EXPECT_EQ(got.last(), QStringLiteral("文件结束"));

    // A tab separator counts as none; another ID writes its titles and end lines only.
    c().exec(QStringLiteral("INSERT INTO FN_PZ_OUTPUT_STD (ID, PAGETITLE1, PAGEEND1, INTERVAL) VALUES (12, '标题', '结束', ?)"),
             {QStringLiteral("\t")});
    c().exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET INTERVAL = ? WHERE ID = 11"), {QStringLiteral("\t")});
    // The row still comes out with commas, although the stored separator of layout 11 is now a
    // tab.
    EXPECT_TRUE(lines(11).contains(QStringLiteral("08-3-6,转,PZ200,0,,140301,0,0,0,0,0,,,,,,,,,,")));
    // The second title and second end text were not set in the inserted row, and they produce no
    // blank lines.
    EXPECT_EQ(lines(12), (QStringList{QStringLiteral("标题"), QStringLiteral("结束")}));
    QTemporaryDir dir;
    // The file is written, but it holds no voucher lines, so the result must report 0 and no
    // voucher may be marked as exported.
    const VoucherExport::Result r =
        VoucherExport(*dm).Write(format(12), 2008, 3, false, QStringLiteral("2008"), QStringLiteral("3"), dir.filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(r.written, 0);
    // This also covers the calls of lines() above: building the text alone leaves no marks.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum > 0")), 0);
    QFile f(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is GBK text with CRLF after each line, the last one included.
    EXPECT_EQ(f.readAll(), os::toGbk(QStringLiteral("标题\r\n结束\r\n")));
}

TEST_F(VoucherExportTest, OneLayoutInUseAndAFailedFileMarksNothing)
{
    march2008();
    EXPECT_EQ(VoucherExport(*dm).ActiveFormat()->id, 1);
    EXPECT_TRUE(VoucherExport(*dm).SetActive(15));
    EXPECT_FALSE(VoucherExport(*dm).SetActive(99)); // no such layout: the one in use stays
    // Exactly one row may carry 'Y'. Activating 15 must therefore clear the mark of 1, and the
    // refused 99 must not clear the mark of 15.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FN_PZ_OUTPUT_STD WHERE USESTATE = 'Y'")), 1);
    EXPECT_EQ(VoucherExport(*dm).ActiveFormat()->id, 15);
    c().exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET USESTATE = ''"));
    // With no row marked the result is empty instead of falling back to some layout, so callers
    // have to handle that case.
    EXPECT_FALSE(VoucherExport(*dm).ActiveFormat().has_value());

    QTemporaryDir dir;
    // The folder is not created on demand, so the write fails. format(1) in the arguments puts a
    // layout in use again after the marks were cleared above.
    const VoucherExport::Result r = VoucherExport(*dm).Write(format(1), 2008, 3, false, QStringLiteral("2008"), QStringLiteral("3"),
                                                             dir.filePath(QStringLiteral("missing/folder/x.lpz")));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.written, 0);
    // A mark without a file would keep these vouchers out of the next normal export, so a failed
    // write has to leave PzOutNum untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum > 0")), 0);
    // In binary 0.1 + 0.2 is slightly more than 0.3; the text must not show that remainder.
    EXPECT_EQ(VoucherExport::Number(0.1 + 0.2), QStringLiteral("0.3"));
    // Large amounts keep their decimals and get neither an exponent nor a thousands separator.
    EXPECT_EQ(VoucherExport::Number(1234567.125), QStringLiteral("1234567.125"));
}

TEST_F(VoucherExportTest, TheFormExportsTheMonthQueried)
{
    {
        // The inner scope destroys this form before the data is inserted, so the next one runs its
        // opening step on a filled ledger.
        test::OpenedForm<finance::Tfrm_CredOUTPUT> empty(*dm);
        EXPECT_EQ(op.lastText(), QString::fromUtf8(VoucherExport::NoVoucherText));
        EXPECT_TRUE(empty.edtLast->text().isEmpty());
    }
    march2008();
    test::OpenedForm<finance::Tfrm_CredOUTPUT> form(*dm);
    EXPECT_EQ(form.edtLastY->text() + form.edtLastM->text(), QStringLiteral("20083"));
    EXPECT_EQ(form.edtPzAll->text(), QStringLiteral("3"));
    EXPECT_EQ(form.edtOutN->text(), QStringLiteral("3"));
    EXPECT_EQ(form.edOutY->value() * 100 + form.edtOutM->value(), 200803);
    EXPECT_EQ(form.ProposedFile(1), QStringLiteral("TarnPz200803.lpz"));
    // Export stays locked until BitBtn1 has queried the month, so the count in edtNdOut is known
    // before a file is written.
    EXPECT_FALSE(form.btnOut->isEnabled());
    form.BitBtn1->click();
    EXPECT_EQ(form.edtNdOut->text(), QStringLiteral("3"));
    EXPECT_TRUE(form.btnOut->isEnabled());
    // A month edited must be queried again.
    form.edtOutM->setValue(4);
    EXPECT_FALSE(form.btnOut->isEnabled());
    form.edtOutM->setValue(3);
    form.BitBtn1Click();

    // Cancelled: nothing written, nothing marked.
    op.clear();
    // An empty optional stands for the file prompt being cancelled.
    op.answerText(std::nullopt);
    EXPECT_FALSE(form.btnOutClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum > 0")), 0);
    // A folder takes the proposed name.
    QTemporaryDir dir;
    op.answerText(dir.path());
    ASSERT_TRUE(form.btnOutClick());
    // One entry for each of the two btnOutClick() calls: the cancelled attempt proposed the same
    // name as the successful one.
    EXPECT_EQ(op.proposedFiles(), QStringList(2, QStringLiteral("TarnPz200803.lpz")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("TarnPz200803.lpz"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum = 1")), 3);
    // Done: the month is proposed after it, and nothing is left to export in it.
    EXPECT_EQ(form.edtOutN->text(), QStringLiteral("0"));
    // The form moves on to April by itself, so the next step has to set the month back to 3.
    EXPECT_EQ(form.edtOutM->value(), 4);

    // Everything again: the tick counts every approved voucher of the month.
    form.edtOutM->setValue(3);
    form.CheckBox1->setChecked(true);
    EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("全部凭证（选择）"));
    form.BitBtn1Click();
    EXPECT_EQ(form.edtNdOut->text(), QStringLiteral("3"));
    // The layout is withdrawn after the query, so btnOutClick() has to look it up again at the
    // moment of export.
    c().exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET USESTATE = ''"));
    op.clear();
    EXPECT_FALSE(form.btnOutClick());
    EXPECT_EQ(op.lastText(), QString::fromUtf8(VoucherExport::NoFormatText));
    // The marks stay at 1 from the first export, because the missing layout stops the run before
    // anything is written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutNum = 2")), 0);
}

TEST_F(VoucherExportTest, TheLayoutInUseIsChosenAfterAYesAndTextsAreStored)
{
    {
        dm->GlobalParams().SetCanEdit(false);
        test::OpenedForm<finance::Tfrm_FNBPZTYPE> form(*dm);
        ASSERT_TRUE(form.Locate(15));
        // A yes is waiting, so the refusal below comes from the missing edit right and not from
        // the answer.
        op.answerConfirm(true);
        EXPECT_FALSE(form.BitBtn1Click());
        EXPECT_FALSE(form.BitBtn1->isEnabled());
    }
    dm->GlobalParams().SetCanEdit(true);
    test::OpenedForm<finance::Tfrm_FNBPZTYPE> form(*dm);
    EXPECT_TRUE(form.navigator->nbInsert->isHidden());
    ASSERT_EQ(form.Rows().rowCount(), 3);
    ASSERT_TRUE(form.Locate(15));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form.BitBtn1Click());
    // The question names the layout on the current row, here 15, and not the one in use.
    EXPECT_EQ(op.lastText(), QStringLiteral("确定要设置凭证的导出格式为:Tarn_分张文本凭证_全部"));
    EXPECT_EQ(VoucherExport(*dm).ActiveFormat()->id, 1);
    op.answerConfirm(true);
    EXPECT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(VoucherExport(*dm).ActiveFormat()->id, 15);
    // The grid must still stand on the chosen layout after the change.
    EXPECT_EQ(form.Rows().value(form.grid->currentSourceRow(), QStringLiteral("ID")).toInt(), 15);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FN_PZ_OUTPUT_STD WHERE USESTATE = 'Y'")), 1);

    // A text edited in the inspector is stored with the post, stamped.
    ASSERT_TRUE(form.inspector->setFieldText(QStringLiteral("PAGEEND2"), QStringLiteral("完")));
    ASSERT_TRUE(form.navigator->Post());
    // The row is found only if the post also stamped it with user 7.
    EXPECT_EQ(text(QStringLiteral("SELECT PAGEEND2 FROM FN_PZ_OUTPUT_STD WHERE ID = 15 AND LAST_UPDATED_BY = 7")),
              QStringLiteral("完"));
}

// A small reader of both layouts: voucher code, account, side and amount of every line.
QStringList ReadExportBack(const QString& path, bool fixed)
{
    QFile f(path);
    // A file that can't be opened gives an empty list. The caller checks that it expects 8 lines,
    // so this can't pass as a match.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = os::fromGbk(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList out;
    bool inVoucher = false;
    for (const QString& line : lines) {
        if (fixed) {
            if (line == QLatin1String("[HPZ]") || line == QLatin1String("[HPZXM]")) {
                inVoucher = true;
                continue;
            }
            // This prefix catches [EPZ], [EPZXM] and [END] alike.
            if (line.startsWith(QLatin1String("[E"))) {
                inVoucher = false;
                continue;
            }
            if (!inVoucher)
                continue;
            const QStringList f = line.split(QStringLiteral("%LX%"));
            // The voucher code is found from the end, because a currency with its rate fills one
            // field where other rows have two. Rows with units end in code, unit, "0", so the code
            // is third from last; plain rows end in the code itself.
            out << QStringLiteral("%1 %2 %3 %4").arg(f.last() == QLatin1String("0") ? f.at(f.size() - 3) : f.last(), f.at(6), f.at(8), f.at(9));
        } else {
            const QStringList f = line.split(QLatin1Char(','));
            // Titles, frame lines and end texts lack the 转 in the second field and are skipped.
            if (f.size() < 9 || f.at(1) != QStringLiteral("转"))
                continue;
            // A line with no debit counts as a credit. The zero voucher thus reads as D with
            // amount 0, as in the fixed layout.
            const bool debit = f.at(6).toDouble() != 0;
            out << QStringLiteral("%1 %2 %3 %4").arg(f.at(2), f.at(5), QLatin1String(debit ? "J" : "D"), debit ? f.at(6) : f.at(7));
        }
    }
    return out;
}

TEST_F(VoucherExportTest, BothLayoutsReadBackToTheVouchersLines)
{
    march2008();
    QStringList expected;
    // Sorting by date, voucher id and line id gives the order in which the export writes its
    // lines. A lower date limit isn't needed, as the test data starts in March.
    db::Query q = c().query(QStringLiteral("SELECT m.pz_code, d.km_code, d.JF_MONEY, d.DF_MONEY FROM FS_finance_pz_Detail d JOIN "
                                           "FS_finance_pz_Main m ON m.id = d.Main_id WHERE m.pz_state = 'APPROVED' AND "
                                           "m.pz_date < ? ORDER BY m.pz_date, m.id, d.id"),
                            {QDateTime(QDate(2008, 4, 1), QTime(0, 0))});
    while (q.next()) {
        // Account 1403 is exported under its outside code 140301. Account 1002 keeps its own code,
        // since its outside code of one character is not used.
        const QString code = q.text(QStringLiteral("km_code")).trimmed();
        const bool debit = q.number(QStringLiteral("JF_MONEY")) != 0;
        expected << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.text(QStringLiteral("pz_code")).trimmed(), code == QLatin1String("1403") ? QStringLiteral("140301") : code,
                             QLatin1String(debit ? "J" : "D"),
                             VoucherExport::Number(debit ? q.number(QStringLiteral("JF_MONEY")) : q.number(QStringLiteral("DF_MONEY"))));
    }
    // 4 + 2 + 2 lines from the three approved vouchers of March.
    ASSERT_EQ(expected.size(), 8);
    QTemporaryDir dir;
    // The all flag is needed here: the first pass marks the vouchers, and without it layouts 11
    // and 15 would find nothing to write.
    for (int id : {1, 11, 15}) {
        const QString path = dir.filePath(QStringLiteral("m%1.txt").arg(id));
        const VoucherExport::Result r =
            VoucherExport(*dm).Write(format(id), 2008, 3, true, QStringLiteral("2008"), QStringLiteral("3"), path);
        ASSERT_TRUE(r.error.isEmpty());
        EXPECT_EQ(ReadExportBack(path, id == 1), expected) << id;
    }
}

} // namespace
