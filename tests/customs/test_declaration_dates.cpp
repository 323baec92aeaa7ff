// The dates of a declaration's header are typed on the maintenance page, on both databases: a
// day and time read as the grid's date cells read it and stored in the form the queries compare;
// any other text refused with its word, the date before kept.
#include "CustomsFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "customs/declare/TfrmDecl_Prepare.h"
#include "platform/db/Query.h"
#include "platform/ui/RowInspector.h"

using namespace tarn;
using namespace tarn::customs;

namespace {

class DeclDates : public test::CustomsTest {};

TEST_F(DeclDates, TheHeadersDatesAreTypedOnTheMaintenancePage)
{
    c().exec(QStringLiteral("INSERT INTO CustomDeclMAIN (ID, CUSTOM_type, CurSTATE, BefInputCode, CREATION_DATE) "
                            "VALUES (1, 'I', '1', 'PRE1', ?)"),
             {QDateTime(dm->TodayDateOnly(), QTime(8, 0))});
    test::OpenedForm<TfrmDecl_Prepare> form(*dm);
    form.resize(1100, 700);
    form.show();
    ASSERT_TRUE(form.btnMaintainClick());
    TDeclPreparePage& doc = *form.declarationPage();
    if (!doc.isEditing()) {
        ASSERT_TRUE(doc.editDocument());
    }
    ui::RowInspector& header = *doc.inspector();
    const QString before = header.fieldText(QStringLiteral("SendDate"));
    op.clear();
    EXPECT_FALSE(header.setFieldText(QStringLiteral("SendDate"), QStringLiteral("20/5/2024")));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("申报日期：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG14"))});
    EXPECT_EQ(header.fieldText(QStringLiteral("SendDate")), before);
    ASSERT_TRUE(header.setFieldText(QStringLiteral("SendDate"), QStringLiteral("2024/5/20 10:00")));
    ASSERT_TRUE(header.setFieldText(QStringLiteral("InOutDate"), QStringLiteral("2024-05-18")));
    ASSERT_TRUE(header.setFieldText(QStringLiteral("WriteDate"), QStringLiteral("2024-05-19 16:30")));
    ASSERT_TRUE(doc.saveDocument()) << op.texts().join(QLatin1Char('|')).toStdString();
    const auto stored = [this](const char* column) {
        return db::ToDateTime(c().scalar(QStringLiteral("SELECT %1 FROM CustomDeclMAIN WHERE ID = 1").arg(QString::fromLatin1(column))));
    };
    EXPECT_EQ(stored("SendDate"), QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    EXPECT_EQ(stored("InOutDate"), QDateTime(QDate(2024, 5, 18), QTime(0, 0)));
    EXPECT_EQ(stored("WriteDate"), QDateTime(QDate(2024, 5, 19), QTime(16, 30)));
    if (test::CurrentKind() == db::Kind::SQLite) {
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT SendDate FROM CustomDeclMAIN WHERE ID = 1")).toString(),
                  QStringLiteral("2024-05-20 10:00:00"));
    }
}

} // namespace
