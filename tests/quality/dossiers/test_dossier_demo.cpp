// The demo company's product dossiers on both databases: units of a work order in
// manufacturing in every state of entry, inspection and archiving, each with its components and
// their serials, returned ones with their inspection history, repairs of an archived unit and
// visits to customers.
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

// Loads the demo company, then checks the dossier tables with plain SQL. The helpers reduce a
// query to one integer or to its first column as strings; most checks count the rows that break a
// rule and expect 0.
class DossierDemo : public test::DmTest {
protected:
    int value(const QString& sql) { return c().scalar(sql).toInt(); }
    // Rows keep the query's order, so a comparison with a list needs ORDER BY. Padding is trimmed:
    // '2 ' gives '2'.
    QStringList cells(const QString& sql)
    {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
};

TEST_F(DossierDemo, DossiersInEveryStateWithComponentsRepairsAndVisits)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    // The whole list must match, so a missing state and an unexpected one both fail. COALESCE
    // folds NULL into '', which sorts first. This also proves there are dossiers; on an empty
    // table the zero counts below would pass.
    EXPECT_EQ(cells(QStringLiteral("SELECT DISTINCT COALESCE(curState, '') FROM PdtDocumentMain ORDER BY 1")),
              (QStringList{QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain m WHERE NOT EXISTS "
                                   "(SELECT 1 FROM PdtDocumentDetail d WHERE d.MainID = m.id)")),
              0)
        << "every dossier has its components";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE ItemSN IS NULL OR ItemSN = ''")), 0)
        << "every component has its serial";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE PdtSN IS NULL OR PdtSN = '' "
                                   "OR WipCode IS NULL OR WipCode = ''")),
              0)
        << "every dossier has its serial and the code of its work order";
    // Also counts a dossier whose WipID matches no work order at all.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain m WHERE NOT EXISTS (SELECT 1 FROM WIP_Main w "
                                   "WHERE w.ID = m.WipID AND w.CUR_State IN ('5', '6', '7', '8', '9'))")),
              0)
        << "dossiers of work orders in manufacturing";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE curState = '6' AND "
                                   "(CheckComents IS NULL OR CheckComents = '')")),
              0)
        << "a returned dossier keeps why";
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM PdtRepairRec r JOIN PdtDocumentMain m ON m.id = r.MainID "
                                   "WHERE m.curState = '5'")),
              0)
        << "repairs of an archived unit";
    // Counts customers, not visits: three visits to one customer give 1 and fail.
    EXPECT_GE(value(QStringLiteral("SELECT COUNT(DISTINCT CstName) FROM PdtCostomVisitRec")), 2);
}

} // namespace
