// The credit history page driven offscreen: rows dated more than three days from the session
// date only show; a new row carries its defaults and its log, and once saved its grade goes
// into the customer and its amount is the limit the order flow reads; without the edit right
// nothing can be changed.
#include "FollowFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerCreditData.h"
#include "sales/customers/TCustomerPages.h"
#include <QLabel>
#include <QToolButton>
#include <algorithm>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Stores credit rows at chosen distances from the session time, opens the page on a customer and
// checks which rows can be edited and what a saved row sets off. Saving reaches three places: the
// credit table, the grade in the customer's record and a signal to listeners. The limit is read
// back through the data module rather than from the page, so it reflects what is stored.
class CreditPage : public test::FollowTest {
protected:
    void credit(int id, qint64 customer, const QDateTime& at, const char* grade, double money)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CREDIT_DEGREE, CreditMoney) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, customer, at, QString::fromLatin1(grade), money});
    }
    // The limit is the return value; the three amounts handed back through the arguments are
    // required by the call but not looked at.
    double limit(qint64 customer)
    {
        double thisOrder = 0, released = 0, receivable = 0;
        return dm->GetCustomerExposure(int(customer), 0, QString(), thisOrder, released, receivable);
    }
};

TEST_F(CreditPage, RowsOlderThanThreeDaysOnlyShow)
{
    TARN_REQUIRE_DB();
    // The two rows sit on either side of the boundary: exactly three days back can still be
    // edited, four days back cannot.
    credit(1, Acme, now().addDays(-4), "C", 1000);
    credit(2, Acme, now().addDays(-3), "C", 2000);
    test::OpenedForm<TCustomerCreditPage> page(*dm);
    page.setCustomer(Acme);
    ASSERT_EQ(page.Model->rowCount(), 2);
    EXPECT_FALSE(editable(*page.Model, 0, "CreditMoney")) << "4 days back";
    EXPECT_TRUE(editable(*page.Model, 1, "CreditMoney")) << "3 days back";
    EXPECT_FALSE(set(*page.Model, 0, "CreditMoney", 1500));
    EXPECT_TRUE(set(*page.Model, 1, "CreditMoney", 2500));
    ASSERT_TRUE(page.savePending());
    // Amount and id are tested together, so an edit written to the wrong row would not pass.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Credit WHERE CreditMoney = 1000 AND id = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Credit WHERE CreditMoney = 2500 AND id = 2")), 1);
}

TEST_F(CreditPage, ANewGradeGoesIntoTheCustomerAndTheNewestRowIsTheLimit)
{
    TARN_REQUIRE_DB();
    credit(1, Acme, now().addDays(-10), "A", 9000);
    test::OpenedForm<TCustomerCreditPage> page(*dm);
    QList<QPair<qint64, QString>> changed;
    // Collects each emission, so the comparison further down also fails if the signal comes twice
    // for one save.
    QObject::connect(&page, &TCustomerCreditPage::creditGradeChanged,
                     [&](qint64 customer, const QString& grade) { changed.append({customer, grade}); });
    page.setCustomer(Acme);
    // A row ten days old can no longer be edited, yet it still sets the limit until a newer one is
    // saved.
    EXPECT_EQ(limit(Acme), 9000);

    page.Navigator->Insert();
    ASSERT_EQ(page.Model->rowCount(), 2);
    const int row = page.Grid->currentSourceRow();
    EXPECT_EQ(page.Data().Rows().value(row, QStringLiteral("consum_ID")).toLongLong(), Acme);
    EXPECT_EQ(page.Data().Rows().value(row, QStringLiteral("Cge_DATE")).toDateTime(), now());
    EXPECT_EQ(page.Data().Rows().value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    const QString logged = QStringLiteral("_") + msg("frmtv_Consumer", "MSG11") + QStringLiteral("C001_艾克米") +
                           msg("frmtv_Consumer", "MSG12");
    const QStringList entries = logs().values();
    // The log is checked before anything is posted, so the insert alone must write it. Only the
    // end of an entry is compared, as other text may stand before it, and any entry may match.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const QString& e) { return e.endsWith(logged); }))
        << entries.join(QLatin1Char('\n')).toStdString();

    test::FollowTest::enter(*page.Grid, *page.Model, "CREDIT_DEGREE");
    EXPECT_EQ(page.Hint->text(), msg("frmtv_Consumer", "MSG13"));
    test::FollowTest::enter(*page.Grid, *page.Model, "CreditMoney");
    EXPECT_TRUE(page.Hint->text().isEmpty());

    ASSERT_TRUE(set(*page.Model, row, "CREDIT_DEGREE", QStringLiteral("B")));
    ASSERT_TRUE(set(*page.Model, row, "CreditMoney", 5000));
    ASSERT_TRUE(page.Navigator->Post());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CREDIT_DEGREE FROM CONSUMER_Detail WHERE id = ?"), {Acme}).toString(),
              QStringLiteral("B"));
    // The other customer's grade must stay unset; a null reads as an empty string here.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CREDIT_DEGREE FROM CONSUMER_Detail WHERE id = ?"), {Bolts}).toString(),
              QString());
    EXPECT_EQ(changed, (QList<QPair<qint64, QString>>{{Acme, QStringLiteral("B")}}));
    // The limit falls from 9000 to 5000, so it is neither the highest amount nor the sum of 14000
    // but that of the newest row.
    EXPECT_EQ(limit(Acme), 5000);
}

TEST_F(CreditPage, WithoutTheEditRightNothingChanges)
{
    TARN_REQUIRE_DB();
    // The row is dated now, so its age would allow editing; only the missing right can lock it.
    credit(1, Acme, now(), "A", 100);
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TCustomerCreditPage> page(*dm);
    page.setCustomer(Acme);
    EXPECT_FALSE(editable(*page.Model, 0, "CreditMoney"));
    EXPECT_FALSE(page.Navigator->isEnabled());
}

} // namespace
