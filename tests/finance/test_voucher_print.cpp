// The voucher print list and the print-all layout on both databases: the range leaves out
// "至", two vouchers a page, empty and long vouchers, and the PDF written.
#include "FinanceFixture.h"
#include "finance/vouchers/VoucherPrint.h"
#include "platform/report/Export.h"
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tarn;
using tarn::finance::VoucherPrint;

namespace {

class VoucherPrintTest : public test::FinanceTest {
protected:
    // The texts of a page whose top sits at `yInches` (within a hundredth).
    static QStringList textsAt(const report::PreparedPage& page, double yInches)
    {
        QStringList out;
        for (const auto& item : page.items)
            if (std::abs(item.object.y - yInches * 25.4) < 0.254)
                out << item.text;
        return out;
    }
    static QStringList allTexts(const report::PreparedReport& r)
    {
        QStringList out;
        for (const auto& p : r.pages)
            for (const auto& item : p.items)
                out << item.text;
        return out;
    }
};

TEST_F(VoucherPrintTest, TheDefaultRangeLeavesOutTheLastDay)
{
    const auto range = VoucherPrint::DefaultRange(QDate(2024, 3, 15));
    EXPECT_EQ(range.first, QDate(2024, 3, 1));
    EXPECT_EQ(range.second, QDate(2024, 3, 31));
    const int first = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {});
    const int mid = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 30), {});
    voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 31), {});
    voucher(QStringLiteral("NEW"), QDate(2024, 2, 29), {});
    EXPECT_EQ(VoucherPrint(c()).Range(range.first, range.second), (QList<int>{first, mid}));
}

TEST_F(VoucherPrintTest, TwoVouchersAPageWithEveryLineAndExactTotals)
{
    const int empty = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {});
    QList<VLine> eight;
    for (int i = 0; i < 8; ++i)
        eight.append({i < 4 ? 12 : 13, i < 4 ? 0.1 : 0.0, i < 4 ? 0.0 : 0.1});
    const int longOne = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 2), eight);
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET MonthPZSN = 7, AUDITED_DATE = ?, audit_man = '主管', "
                            "audit2_man = '复核人' WHERE id = ?"),
             {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), longOne});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET z_km_name = '材料', DESCRIPTION = '领料' WHERE Main_id = ?"), {longOne});
    const int third = voucher(QStringLiteral("NEW"), QDate(2024, 3, 3), {{12, 1, 0}, {13, 0, 1}});
    const report::PreparedReport r = VoucherPrint(c()).PrintAll({empty, longOne, third});
    ASSERT_EQ(r.pageCount(), 2);
    // The first voucher: no date, no number; six empty rows and zero totals.
    const QStringList top = textsAt(r.pages[0], 0.75);
    ASSERT_EQ(top, QStringList{QStringLiteral("记帐凭证")});
    const QStringList texts = allTexts(r);
    EXPECT_TRUE(texts.contains(QStringLiteral("日期:1899-12-30      凭证号： 0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("日期:2024-03-05      凭证号： 7")));
    // The second voucher in the second slot, all eight lines, totals over them.
    EXPECT_EQ(textsAt(r.pages[0], 0.75 + 4.5), QStringList{QStringLiteral("记帐凭证")});
    EXPECT_EQ(texts.count(QStringLiteral("材料/原材料")), 4);
    EXPECT_EQ(texts.count(QStringLiteral("材料/应付账款")), 4);
    EXPECT_EQ(texts.count(QStringLiteral("0.40")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("合  计")), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral("核准:主管 复核:复核人 记帐: 系统  出纳:       审核: 制单:")
                               + QStringLiteral(" 签收：")));
    // The empty voucher's totals, and its six empty rows of four boxes.
    int emptyRows = 0;
    for (const auto& item : r.pages[0].items)
        if (item.text.isEmpty() && item.object.frame != 0)
            ++emptyRows;
    EXPECT_EQ(emptyRows, 6 * 4);
    // The third voucher starts the second page at 0.75 inch.
    EXPECT_EQ(textsAt(r.pages[1], 0.75), QStringList{QStringLiteral("记帐凭证")});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vouchers.pdf"));
    QString error;
    ASSERT_TRUE(report::ExportPdf(r, pdf, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

} // namespace
