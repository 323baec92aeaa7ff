// Rows an older version stored, on both databases: before typed days were read as dates, SQLite
// kept the date cells of the kit's grids as the operator typed them, or an empty text for a
// cleared cell. The upgrade steps give every such day the stored form (SQLite; PostgreSQL typed
// the columns and its steps run nothing), and the rework order's lines are then edited in their
// form and found in their period as new ones are.
#include "ExtraFixture.h"
#include "OpenedForm.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "production/rework/TfrmWip_SoQuitPrepare.h"

using namespace tarn;
using namespace tarn::production;

namespace {

// The steps that rewrite the days typed in grids, by their file names.
const char* const TypedDateSteps[] = {"operation_line_plan_dates", "order_line_typed_dates", "stock_line_expiry_dates",
                                      "first_article_check_times"};

class OldTypedDates : public test::ExtraTest {
protected:
    static bool lite() { return test::CurrentKind() == db::Kind::SQLite; }
    // The database as the version before these steps left it, upgraded: how many steps ran.
    int upgradeFromBefore(QList<const char*> names = {})
    {
        if (names.isEmpty())
            names = {std::begin(TypedDateSteps), std::end(TypedDateSteps)};
        int found = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            for (const char* name : names)
                if (s.resource.contains(QString::fromLatin1(name))) {
                    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                    ++found;
                }
        EXPECT_EQ(found, names.size());
        return db::SchemaInstaller(c()).upgrade();
    }
    QVariant stored(const QString& table, const QString& column, int id)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, table), {id});
    }
};

// Each converted column holds, row by row, each form an older version left; the sibling columns
// of a row hold other forms, so that one write mends some of a row's days and keeps the rest.
TEST_F(OldTypedDates, EveryDayTypedInAGridGetsTheStoredFormAndNothingElseChanges)
{
    const struct {
        const char* old;     // as SQLite kept it
        const char* after;   // what the step leaves ("" for NULL)
    } forms[] = {
        {"2026/12/1 6:30", "2026-12-01 06:30:00"},
        {"2026-12-1", "2026-12-01 00:00:00"},
        {"2026.12.2 8:05:09", "2026-12-02 08:05:09"},
        {"2026-12-03T06:30:00.000", "2026-12-03 06:30:00"},
        {" 2026/12/4  23:59 ", "2026-12-04 23:59:00"},
        {"", ""},
        {"  ", ""},
        // Names no day, or a day or an hour that does not exist: left as it is.
        {"夜班", "夜班"},
        {"2026/2/30 6:30", "2026/2/30 6:30"},
        {"2026/12/5 25:00", "2026/12/5 25:00"},
        // Already the stored form.
        {"2026-12-06 07:00:00", "2026-12-06 07:00:00"},
    };
    const int n = int(std::size(forms));
    const struct {
        const char* table;
        QStringList columns;
        const char* beside;   // a text of the row, which no step touches
    } tables[] = {
        {"WIP_LINES", {QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END")}, "DESCRIPTION"},
        {"OM_So_Lines",
         {QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("DATE_ACTUAL_START"), QStringLiteral("DATE_ACTUAL_END")},
         "DESCRIPTION"},
        {"OM_So_Lines_BACK", {QStringLiteral("REQUESTED_DATE_CUR")}, "INV_ITEM_NAME"},
        {"inv_material_transactions_Detail", {QStringLiteral("DateCanbeUsedTo")}, "COMMENT"},
        {"Qlt_Check_First", {QStringLiteral("TIME_CHECK_END")}, "COMMENT"},
    };
    // On PostgreSQL the typed columns only ever held the moment (or nothing).
    const auto old = [](const char* after, const char* typed) -> QVariant {
        if (lite())
            return QString::fromUtf8(typed);
        const QDateTime at = db::ToDateTime(QString::fromUtf8(after));
        return at.isValid() ? QVariant(at) : QVariant();
    };
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        for (int row = 0; row < n; ++row) {
            QVariantList values{900 + row};
            for (int k = 0; k < t.columns.size(); ++k)
                values << old(forms[(row + k) % n].after, forms[(row + k) % n].old);
            values << QStringLiteral("旧行");
            const QString marks = QStringLiteral("?, ").repeated(int(t.columns.size()));
            c().exec(QStringLiteral("INSERT INTO %1 (id, %2, %3) VALUES (?, %4?)")
                         .arg(table, t.columns.join(QStringLiteral(", ")), QString::fromLatin1(t.beside), marks),
                     values);
        }
    }
    EXPECT_EQ(upgradeFromBefore(), 4);

    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        for (int row = 0; row < n; ++row)
            for (int k = 0; k < t.columns.size(); ++k) {
                const auto& form = forms[(row + k) % n];
                SCOPED_TRACE(QStringLiteral("%1.%2 \"%3\"").arg(table, t.columns[k], QString::fromUtf8(form.old)).toStdString());
                const QVariant now = stored(table, t.columns[k], 900 + row);
                const QString after = QString::fromUtf8(form.after);
                if (lite()) {
                    EXPECT_EQ(now.isNull(), after.isEmpty());
                    EXPECT_EQ(now.toString(), after);
                } else {
                    EXPECT_EQ(db::ToDateTime(now), db::ToDateTime(after));
                }
            }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '旧行'").arg(table, QString::fromLatin1(t.beside))), n)
            << t.table;
    }
    // A requested day is found by the day it names, as the order lists compare it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE REQUESTED_DATE_CUR >= ? AND REQUESTED_DATE_CUR < ?"),
                    {QDateTime(QDate(2026, 12, 1), QTime()), QDateTime(QDate(2026, 12, 2), QTime())}),
              2);
}

// An older rework order's operation lines, one typed "2026/12/1 6:30" to a cleared end, one
// with a start that names no day: the upgraded lines are shown by their days, their cells are
// edited in the form, the day-and-time lists find the mended line in its period, and a start
// that still names no day stops no edit of the line's other cells.
TEST_F(OldTypedDates, AnOlderReworkLineIsEditedInItsFormAndFoundInItsPeriod)
{
    item(1, QStringLiteral("P1"));
    order(1, QStringLiteral("NEW"), QStringLiteral("OMR"), 1, 4);
    operation(501, 1, QStringLiteral("T1"), QStringLiteral("E1"));
    operation(502, 1, QStringLiteral("T1"), QStringLiteral("E1"));
    const QDateTime dec1(QDate(2026, 12, 1), QTime(6, 30));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = 501"),
             {lite() ? QVariant(QStringLiteral("2026/12/1 6:30")) : QVariant(dec1), lite() ? QVariant(QString()) : QVariant()});
    c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = 502"),
             {lite() ? QVariant(QStringLiteral("夜班")) : QVariant(),
              lite() ? QVariant(QStringLiteral("2026-12-3")) : QVariant(QDateTime(QDate(2026, 12, 3), QTime()))});
    ASSERT_EQ(upgradeFromBefore({"operation_line_plan_dates"}), 1);

    test::OpenedForm<TfrmWip_SoQuitPrepare> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_EQ(form.detailRows()->rowCount(), 2);
    const ui::PagedQueryModel* lines = form.detailModel();
    QAbstractItemModel* shownLines = form.detailGrid()->model();
    const auto rowOf = [&](int id) {
        for (int r = 0; r < lines->rowCount(); ++r)
            if (lines->value(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    };
    const auto cell = [&](int id, const char* field) {
        return shownLines->index(form.detailGrid()->viewRow(rowOf(id)), lines->columnOf(QString::fromLatin1(field)));
    };
    EXPECT_EQ(cell(501, "DATE_PLAN_START").data().toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(cell(502, "DATE_PLAN_END").data().toString(), QStringLiteral("2026-12-03"));
    const auto inPeriod = [&](int id, const QDateTime& from, const QDateTime& to) {
        // As the scheduling lists find the lines worked on between two moments.
        return count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE ID = ? AND DATE_PLAN_START < ? AND DATE_PLAN_END > ?"),
                     {id, to, from});
    };
    EXPECT_EQ(inPeriod(501, dec1, dec1.addDays(1)), 0);   // no end yet

    // The end typed as the operator writes it, then the hours.
    ASSERT_TRUE(shownLines->setData(cell(501, "DATE_PLAN_END"), QStringLiteral("2026/12/2 17:00")));
    ASSERT_TRUE(shownLines->setData(cell(501, "TIME_NEED_IN_HOUR"), 6));
    EXPECT_EQ(db::ToDateTime(stored(QStringLiteral("WIP_LINES"), QStringLiteral("DATE_PLAN_END"), 501)),
              QDateTime(QDate(2026, 12, 2), QTime(17, 0)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE ID = 501 AND TIME_NEED_IN_HOUR = 6")), 1);
    EXPECT_EQ(inPeriod(501, QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(12, 0))), 1);
    EXPECT_EQ(inPeriod(501, QDateTime(QDate(2026, 12, 3), QTime()), QDateTime(QDate(2026, 12, 4), QTime())), 0);

    // The line whose start names no day: its hours and its description are taken, the start
    // stays as it was until a day is typed there.
    ASSERT_TRUE(shownLines->setData(cell(502, "TIME_NEED_IN_HOUR"), 2.5));
    ASSERT_TRUE(shownLines->setData(cell(502, "DESCRIPTION"), QStringLiteral("夜班返工")));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE ID = 502 AND TIME_NEED_IN_HOUR = 2.5 AND "
                                   "DESCRIPTION = '夜班返工'")),
              1);
    if (lite()) {
        EXPECT_EQ(stored(QStringLiteral("WIP_LINES"), QStringLiteral("DATE_PLAN_START"), 502).toString(), QStringLiteral("夜班"));
    }
    ASSERT_TRUE(shownLines->setData(cell(502, "DATE_PLAN_START"), QStringLiteral("2026-12-2 20:00")));
    EXPECT_EQ(inPeriod(502, QDateTime(QDate(2026, 12, 2), QTime(22, 0)), QDateTime(QDate(2026, 12, 2), QTime(23, 0))), 1);
}

} // namespace
