// SQLite keeps in a date column whatever an older version wrote there; the typed-dates steps
// (src/*/schema/*.dates.sql) gave every day typed as a text the stored form and left the texts
// that name no day ("12/20") as they were. Such a text compares as a text: it sorts before every
// day, is "before" any cut-off and names no month. Every statement in src and apps that compares,
// orders or aggregates a column those steps list therefore stands in a function that reads the
// day through the one reading: it leaves kept texts out with db::StoredDayMeets or the dialect's
// keptDayText (and names them), or reads the values through db::ReadStoredDay - or it is one of
// the few listed below, with the reason it may stay.
#include "SourceStatements.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace tarn::test;

struct DateColumn {
    QString table, column;
};

// The (table, column) pairs of the typed-dates steps, a pair a line, "--" comments aside.
QList<DateColumn> ColumnsOfSteps(const QStringList& steps)
{
    QList<DateColumn> out;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& step : steps)
        for (QString line : step.split(u'\n')) {
            line.truncate(line.indexOf(QLatin1String("--")) < 0 ? line.size() : line.indexOf(QLatin1String("--")));
            const QStringList parts = line.split(blanks, Qt::SkipEmptyParts);
            if (parts.size() == 2)
                out.append({parts[0], parts[1]});
        }
    return out;
}

// What reads a day through the one reading; a function whose body uses one (or a function that
// does) reads its statements' days through it.
const QSet<QString> Readers{QStringLiteral("StoredDayMeets"), QStringLiteral("keptDayText"),
                            QStringLiteral("ReadStoredDay"), QStringLiteral("UnreadDays")};

QRegularExpression Word(const QString& name, const QString& before = {}, const QString& after = {})
{
    return QRegularExpression(before + QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)) + after,
                              QRegularExpression::CaseInsensitiveOption);
}

// The names a file gives a listed table ("FROM OM_So_Lines l", "JOIN OM_So_Lines AS l").
QSet<QString> AliasesOf(const QString& literals, const QString& table)
{
    static const QSet<QString> keywords{QStringLiteral("where"), QStringLiteral("join"),  QStringLiteral("left"),
                                        QStringLiteral("inner"), QStringLiteral("on"),    QStringLiteral("set"),
                                        QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("union"),
                                        QStringLiteral("values"), QStringLiteral("limit")};
    QSet<QString> out{table.toLower()};
    for (auto m = Word(table, {}, QStringLiteral("\\s+(?:AS\\s+)?(\\w+)")).globalMatch(literals); m.hasNext();) {
        const QString alias = m.next().captured(1).toLower();
        if (!keywords.contains(alias))
            out.insert(alias);
    }
    return out;
}

// How a statement's literals use a column: compared, ordered by or aggregated; empty for none.
QStringList ShapesOf(const QString& literals, const QString& column, const QSet<QString>& aliases, bool namesTable)
{
    QStringList shapes;
    static const QRegularExpression compareAfter(QStringLiteral("^\\s*(<|>|BETWEEN\\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression compareBefore(QStringLiteral("(<|>|<=|>=)\\s*$"));
    static const QRegularExpression aggregate(QStringLiteral("\\b(MIN|MAX)\\s*\\(\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderEnds(QStringLiteral("\\b(FROM|WHERE|LIMIT|UNION)\\b|\\)"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = Word(column, QStringLiteral("(?:(\\w+)\\.)?")).globalMatch(literals); m.hasNext();) {
        const auto hit = m.next();
        const QString qualifier = hit.captured(1).toLower();
        if (qualifier.isEmpty() ? !namesTable : !aliases.contains(qualifier))
            continue;
        const QString before = literals.left(hit.capturedStart());
        if (compareAfter.match(literals.mid(hit.capturedEnd())).hasMatch() || compareBefore.match(before).hasMatch())
            shapes << QStringLiteral("compares");
        if (aggregate.match(before).hasMatch())
            shapes << QStringLiteral("aggregates");
        const qsizetype order = before.lastIndexOf(orderBy);
        if (order >= 0 && !before.mid(order).contains(orderEnds))
            shapes << QStringLiteral("orders by");
    }
    shapes.removeDuplicates();
    return shapes;
}

// The names of a file's functions whose bodies use a reader, which the file's statements may call
// (a condition built by a helper of the same file); names are not followed into other files,
// where the same name may be another function.
QSet<QString> ReaderNames(const Source& source)
{
    QSet<QString> names = Readers;
    QHash<int, QSet<QString>> bodies;
    for (const Statement& s : source.statements)
        if (s.function >= 0)
            bodies[s.function].unite(s.ids);
    for (auto b = bodies.cbegin(); b != bodies.cend(); ++b)
        if (b.value().intersects(Readers))
            names.insert(source.functionNames.value(b.key()));
    names.remove(QString());
    return names;
}

// "file:line: TABLE.COLUMN shape" of each statement that uses a listed column in SQL outside the
// one reading.
QStringList Readings(const QHash<QString, QString>& files, const QList<DateColumn>& columns)
{
    QStringList out;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const Source source = Parse(file.value());
        const QSet<QString> readers = ReaderNames(source);
        QString all;
        QHash<int, QSet<QString>> bodies;
        for (const Statement& s : source.statements) {
            all += s.literals + u' ';
            if (s.function >= 0)
                bodies[s.function].unite(s.ids);
        }
        for (const DateColumn& c : columns) {
            if (!all.contains(Word(c.table)))
                continue;
            const QSet<QString> aliases = AliasesOf(all, c.table);
            for (const Statement& s : source.statements) {
                if (!s.literals.contains(c.column, Qt::CaseInsensitive))
                    continue;
                const QStringList shapes = ShapesOf(s.literals, c.column, aliases, s.literals.contains(Word(c.table)));
                if (shapes.isEmpty() || (s.function >= 0 ? bodies[s.function] : s.ids).intersects(readers))
                    continue;
                out << QStringLiteral("%1:%2: %3.%4 %5").arg(file.key()).arg(s.line).arg(c.table, c.column, shapes.join(u'+'));
            }
        }
    }
    out.sort();
    return out;
}

TEST(StoredDayReaders, TheCheckFindsAListedDayReadInSqlOutsideTheOneReading)
{
    const QList<DateColumn> columns{{QStringLiteral("OM_So_Lines"), QStringLiteral("REQUESTED_DATE_CUR")},
                                    {QStringLiteral("WIP_LINES"), QStringLiteral("DATE_PLAN_START")}};
    const struct { const char* name; const char* src; int found; } cases[] = {
        {"a one-sided filter", "int f() { return q(\"SELECT 1 FROM OM_So_Lines WHERE REQUESTED_DATE_CUR < ?\"); }", 1},
        {"the same on the one reading",
         "int f(C& c) { return q(\"SELECT 1 FROM OM_So_Lines l WHERE \" + StoredDayMeets(c.dialect(), \"l.REQUESTED_DATE_CUR\", \"< ?\")); }",
         0},
        {"an order by the day through an alias", "void f() { q(\"SELECT l.id FROM OM_So_Lines l ORDER BY l.INV_ITEM_ID, l.REQUESTED_DATE_CUR\"); }", 1},
        {"the least day", "void f() { q(\"SELECT MIN(DATE_PLAN_START) FROM WIP_LINES\"); }", 1},
        {"a condition built apart from its table",
         "void f() { c.add(\"l.REQUESTED_DATE_CUR >= ?\"); q(\"SELECT * FROM OM_So_Lines l\" + c.where()); }", 1},
        {"kept texts read in C++ beside the filter",
         "void f() { q(\"SELECT 1 FROM OM_So_Lines WHERE REQUESTED_DATE_CUR < ?\"); ReadStoredDay(kept.value(0)); }", 0},
        {"through a helper of the one reading", "QString Due(C& c) { return c.dialect().keptDayText(\"x\"); }\n"
                                                "void f(C& c) { q(\"SELECT 1 FROM OM_So_Lines WHERE REQUESTED_DATE_CUR < ? OR \" + Due(c)); }",
         0},
        {"another table's column of the same name",
         "void f() { q(\"SELECT 1 FROM WIP_Main m WHERE m.DATE_PLAN_START < ?\"); q(\"SELECT 1 FROM WIP_LINES\"); }", 0},
        {"the column written or read as it stands",
         "void f() { q(\"UPDATE WIP_LINES SET DATE_PLAN_START = ? WHERE ID = ?\"); q(\"SELECT DATE_PLAN_START FROM WIP_LINES\"); }", 0},
        {"a column ordered in a subquery, the outer order another",
         "void f() { q(\"SELECT * FROM (SELECT id FROM WIP_LINES ORDER BY DATE_PLAN_START) x ORDER BY id\"); }", 1},
        {"a column after the order", "void f() { q(\"SELECT id FROM WIP_LINES ORDER BY id LIMIT 1 UNION SELECT DATE_PLAN_START FROM WIP_LINES\"); }",
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList found = Readings({{QStringLiteral("t.cpp"), QString::fromUtf8(k.src)}}, columns);
        EXPECT_EQ(found.size(), k.found) << found.join(u'\n').toStdString();
    }
}

// Statements that may read a listed day in SQL as it stands, by file and column, with why.
struct Allowed {
    const char* file;
    const char* column; // TABLE.COLUMN
    const char* why;
};
const Allowed AllowedReadings[] = {
    // A list shown to the operator in the day's order: a kept text is shown as it stands (first,
    // as SQLite sorts it), and nothing is counted, chosen or written by the order.
    {"apps/tarn_admin/DemoShipmentWeeks.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "the demo's own typed days"},
    {"src/basedata/equipment/TDeptCalendarData.cpp", "WIP_CALENDAR.BEGIN_DATE", "the calendars list"},
    {"src/basedata/equipment/TDeptCalendarData.cpp", "WIP_CALENDAR_EXCEPTIONS.EXCEPTION_DATE", "the exceptions list"},
    {"src/planning/apsbench/ApsBenchData.cpp", "WIP_LINES.DATE_PLAN_START", "APS排程's operations list"},
    {"src/planning/apsbench/ApsBenchData.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "APS排程's order-line tree"},
    {"src/planning/demand/TIndDemandData.cpp", "OM_So_Headers.DATE_ORDERED", "the independent demands list"},
    {"src/planning/inquiry/ItemInquiry.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "the inquiry's demand lists"},
    {"src/planning/queries/WipQueries.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "a query's list"},
    {"src/planning/queries/WipQueries.cpp", "WIP_LINES.DATE_PLAN_START", "a query's list"},
    {"src/planning/workbench/MrpOrderPages.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "the MRP's order pages"},
    {"src/production/firstarticle/FirstArticle.cpp", "WIP_LINES.DATE_PLAN_START", "the operations list"},
    {"src/production/shopfloor/WorkBoard.cpp", "WIP_LINES.DATE_PLAN_START", "the work board's order"},
    {"src/quality/traces/LotTrace.cpp", "OM_So_Headers.DATE_ORDERED", "the traced deliveries, by order day"},
    {"src/purchasing/vendors/TVendorFollowData.cpp", "Vendor_Credit.Doing_DATE", "the credit grades list"},
    {"src/sales/itemprices/TCstItemLookup.cpp", "OM_So_Headers.DATE_ORDERED", "the price history list"},
    {"src/sales/orders/TSoOrderCells.cpp", "OM_So_Lines.REQUESTED_DATE_CUR", "the remarks offered, latest first"},
    {"src/shared/TdmUpdata_ShopFloor.cpp", "WIP_LINES.DATE_PLAN_START", "the operations of a report, in order"},
};

TEST(StoredDayReaders, EveryListedDayInTheSourcesIsReadThroughTheOneReading)
{
    const QString root = QStringLiteral(TARN_SOURCE_DIR "/");
    QStringList steps;
    QDirIterator schema(root + QStringLiteral("src"), {QStringLiteral("*.dates.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (schema.hasNext()) {
        QFile f(schema.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        steps << QString::fromUtf8(f.readAll());
    }
    const QList<DateColumn> columns = ColumnsOfSteps(steps);
    EXPECT_GT(columns.size(), 20);
    QHash<QString, QString> files;
    for (const char* folder : {"src", "apps"}) {
        const QDir dir(root + QLatin1String(folder));
        QDirIterator it(dir.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files.insert(QLatin1String(folder) + u'/' + dir.relativeFilePath(path), QString::fromUtf8(f.readAll()));
        }
    }
    QStringList faults;
    QSet<QString> used;
    for (const QString& reading : Readings(files, columns)) {
        bool allowed = false;
        for (const Allowed& a : AllowedReadings) {
            const QString key = QString::fromLatin1(a.file) + u' ' + QString::fromLatin1(a.column);
            if (reading.startsWith(QString::fromLatin1(a.file) + u':')
                && reading.contains(u' ' + QString::fromLatin1(a.column) + u' ')) {
                allowed = true;
                used.insert(key);
            }
        }
        if (!allowed)
            faults << reading;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // An allowance nothing needs any more goes from the list.
    for (const Allowed& a : AllowedReadings)
        EXPECT_TRUE(used.contains(QString::fromLatin1(a.file) + u' ' + QString::fromLatin1(a.column))) << a.file << " " << a.column;
}

} // namespace
