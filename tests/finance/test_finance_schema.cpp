// The finance schema steps on an existing database, on both databases: voucher headers written
// without a state (as the subcontract vouchers left them) read 'NEW' after the table is built
// anew, every row and what it holds kept.
#include "FinanceFixture.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

class FinanceSchema : public test::FinanceTest {};

TEST_F(FinanceSchema, HeadersWithoutStateBecomeNew)
{
    c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, pz_state, SourceType, SourceID, "
                            "sourceDocCode, input_man) VALUES (1, 'PZ1', '2024-02-29 00:00:00', NULL, '21', 7, 'SC7', '甲'), "
                            "(2, 'PZ2', '2024-02-29 00:00:00', 'APPROVED', '23', 8, 'SC8', '乙')"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_finance' AND step = 5"));
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state || '/' || pz_code || '/' || SourceType || '/' || SourceID || '/' || "
                                  "sourceDocCode || '/' || input_man FROM FS_finance_pz_Main WHERE id = 1")),
              QStringLiteral("NEW/PZ1/21/7/SC7/甲"));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = 2")), QStringLiteral("APPROVED"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = 2")).toDateTime().date(),
              QDate(2024, 2, 29));
    // The default holds for the rows written from now on.
    c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code) VALUES (3, 'PZ3')"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE pz_state = 'NEW'")), 2);
}

} // namespace
