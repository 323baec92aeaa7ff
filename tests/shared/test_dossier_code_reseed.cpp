// The undated dossier counter on an upgraded database, on both databases: seeded from the codes
// the counter gives (the prefix and a counter of the rule's width, or past it within the
// counter's reach), not from a serial typed or scanned into a dossier that merely begins with
// the prefix.
#include "DmTest.h"
#include "platform/db/Schema.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

constexpr int ReseedDossierKind = 6501;

class DossierCodeReseed : public test::DmTest {
protected:
    // The database as an older version left it, with the dossiers' serials, upgraded by the
    // first seed and the two after it.
    void upgradeWith(const QStringList& serials)
    {
        c().exec(QStringLiteral("DELETE FROM PdtDocumentMain"));
        c().exec(QStringLiteral("DELETE FROM tblcode_undated"));
        c().exec(QStringLiteral("DELETE FROM tblcode_day"));
        c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = 'PD', code_len = 4, last_code_num = 2 WHERE id = ?"),
                 {ReseedDossierKind});
        c().exec(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, 2)"),
                 {ReseedDossierKind, QDateTime(QDate(2024, 3, 6), QTime(0, 0))});
        int id = 0;
        for (const QString& serial : serials)
            c().exec(QStringLiteral("INSERT INTO PdtDocumentMain (id, PdtSN) VALUES (?, ?)"), {++id, serial});
        int found = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            if (s.resource.endsWith(QLatin1String("024_dossier_codes_undated.sql"))
                || s.resource.endsWith(QLatin1String("026_dossier_codes_undated_reseeded.sql"))
                || s.resource.endsWith(QLatin1String("027_dossier_codes_past_their_width.sql"))) {
                c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                ++found;
            }
        ASSERT_EQ(found, 3);
        ASSERT_EQ(db::SchemaInstaller(c()).upgrade(), 3);
    }
};

TEST_F(DossierCodeReseed, TheCounterGoesOnFromTheCodesItGaveNotFromScannedSerials)
{
    TARN_REQUIRE_DB();
    const struct {
        const char* name;
        QStringList serials;
        const char* next;
    } cases[] = {
        {"a scanned serial beginning with the prefix", {"PD0001", "PD0002", "PD12345678", "PD0005", "PD99999"}, "PD0006"},
        {"only scanned serials: the old counters' last", {"PD12345678", "PD1"}, "PD0003"},
        {"codes of another prefix, a dated code and none of the width", {"QX0009", "pd0009", "PD202403050001"}, "PD0003"},
        {"the codes given, past the old counters", {"PD0001 ", "PD0003", "PD0004"}, "PD0005"},
        {"the counter run past its width, beside a scanned serial",
         {"PD9998", "PD9999", "PD10000", "PD10001", "PD12345678", "PD010002"},
         "PD10002"},
        {"a longer code out of the counter's reach", {"PD0007", "PD10000"}, "PD0008"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        upgradeWith(k.serials);
        EXPECT_EQ(dm->NextDocCodeLong(ReseedDossierKind, false, false), QString::fromLatin1(k.next));
    }
}

} // namespace
