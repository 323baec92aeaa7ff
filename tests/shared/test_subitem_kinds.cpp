// WIP_SubItems_ALL holds a work order's component rows and a subcontract line's material rows,
// whose WIP_IDs come from separate counters. Every statement in src and apps that relates the
// table to WIP_Main or SC_LINE_ALL names its kind through the shared conditions
// (shared/SubItemKinds.h), and no source spells the -9 mark of the kind itself. The check reads
// the sources one C++ statement at a time; a statement whose parts are written elsewhere is
// checked by its function: a statement on the table, or a join of a parent to rows another
// string names, has a kind in its function (a shared condition, or a name made of one), picks
// rows by id, or takes its kind from its caller as a `...Scope` condition.
#include "SourceStatements.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tarn::test;

namespace {

bool Names(const QString& text, const char* table)
{
    const QString name = QString::fromLatin1(table);
    if (!text.contains(name, Qt::CaseInsensitive))
        return false;
    return text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name), QRegularExpression::CaseInsensitiveOption));
}

// The faults of one statement, empty when it is sound.
QStringList KindFaults(const Statement& s)
{
    QStringList faults;
    static const QRegularExpression spelledMark(QStringLiteral("dept_id[\\s,0)<>=!]*-9\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (s.literals.contains(spelledMark))
        faults << QStringLiteral("spells the -9 mark instead of WipComponentRows or ScMaterialRows");
    // A row written names its kind by the dept_id it writes (the parent read is its own).
    static const QRegularExpression insert(QStringLiteral("INSERT\\s+INTO\\s+WIP_SubItems_ALL\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!Names(s.literals, "WIP_SubItems_ALL") || s.literals.contains(insert))
        return faults;
    if (Names(s.literals, "WIP_Main") && !s.code.contains(QStringLiteral("WipComponentRows(")))
        faults << QStringLiteral("relates WIP_SubItems_ALL to WIP_Main without WipComponentRows");
    if (Names(s.literals, "SC_LINE_ALL") && !s.code.contains(QStringLiteral("ScMaterialRows(")))
        faults << QStringLiteral("relates WIP_SubItems_ALL to SC_LINE_ALL without ScMaterialRows");
    return faults;
}

// The names that carry a kind: the shared conditions, every function name whose bodies all use
// one (a name that one body of it lacks carries none), called where its definition is seen (its
// own file, or one whose header the caller includes), and (per file) every name a file-level
// statement defines from one.
struct KindNames {
    QSet<QString> shared{QStringLiteral("WipComponentRows"), QStringLiteral("ScMaterialRows"),
                         QStringLiteral("EitherSubItemRows")};
    QHash<QString, QSet<QString>> functions; // a carrying name -> the files that define it
    QHash<QString, QSet<QString>> fileNames;
    QHash<QString, QStringList> includes; // file -> the stems it includes

    bool sees(const QString& file, const QSet<QString>& definitions) const
    {
        if (definitions.contains(file))
            return true;
        const QStringList& included = includes[file];
        for (const QString& d : definitions) {
            const QString stem = Stem(d);
            for (const QString& inc : included)
                if (stem.startsWith(inc))
                    return true;
        }
        return false;
    }
    bool carries(const QString& file, const QSet<QString>& ids, const QSet<QString>& calls) const
    {
        if (calls.intersects(shared) || ids.intersects(fileNames.value(file)))
            return true;
        for (const QString& c : calls)
            if (const auto it = functions.constFind(c); it != functions.cend() && sees(file, *it))
                return true;
        return false;
    }
};

// What one function body uses: its identifiers and its calls.
struct Body {
    QSet<QString> ids, calls;
};

QHash<int, Body> Bodies(const Source& source)
{
    QHash<int, Body> bodies;
    for (const Statement& s : source.statements)
        if (s.function >= 0) {
            bodies[s.function].ids.unite(s.ids);
            bodies[s.function].calls.unite(s.calls);
        }
    return bodies;
}

KindNames KindNamesOf(const QHash<QString, Source>& sources)
{
    KindNames names;
    static const QRegularExpression defined(QStringLiteral("(\\w+)\\s*(\\[\\s*\\])?\\s*=[^=]"));
    struct Named {
        QString file, name;
        Body uses;
        bool function;
    };
    QList<Named> candidates;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        names.includes.insert(it.key(), it->includes);
        for (const Statement& s : it->statements)
            if (s.function < 0)
                if (const auto m = defined.match(s.code); m.hasMatch())
                    candidates.append({it.key(), m.captured(1), {s.ids, s.calls}, false});
        const QHash<int, Body> bodies = Bodies(*it);
        for (auto b = bodies.cbegin(); b != bodies.cend(); ++b)
            if (const QString name = it->functionNames.value(b.key()); !name.isEmpty())
                candidates.append({it.key(), name, b.value(), true});
    }
    for (int round = 0; round < 4; ++round) {
        QHash<QString, QSet<QString>> carrying;
        QSet<QString> lacking;
        for (const Named& n : candidates) {
            const bool carries = names.carries(n.file, n.uses.ids, n.uses.calls);
            if (!n.function) {
                if (carries)
                    names.fileNames[n.file].insert(n.name);
            } else if (carries) {
                carrying[n.name].insert(n.file);
            } else {
                lacking.insert(n.name);
            }
        }
        for (auto it = carrying.cbegin(); it != carrying.cend(); ++it)
            if (!lacking.contains(it.key()))
                names.functions[it.key()].unite(it.value());
    }
    return names;
}

// The alias a statement gives WIP_SubItems_ALL, or none.
QString SubItemsAlias(const QString& literals)
{
    static const QRegularExpression alias(QStringLiteral("\\bWIP_SubItems_ALL\\s+(?:AS\\s+)?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords{QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("left"),
                                        QStringLiteral("inner"), QStringLiteral("on"), QStringLiteral("set"),
                                        QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("union")};
    const auto m = alias.match(literals);
    return m.hasMatch() && !keywords.contains(m.captured(1).toLower()) ? m.captured(1) : QString();
}

// Whether a statement reads or writes a table besides WIP_SubItems_ALL (after FROM, JOIN,
// UPDATE, INTO, or a comma of a FROM list).
bool NamesAnotherTable(const QString& literals)
{
    static const QRegularExpression named(QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+([A-Za-z_]\\w*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listed(
        QStringLiteral("\\bFROM\\s+\\w+(?:\\s+(?:AS\\s+)?(?!WHERE\\b|JOIN\\b|LEFT\\b|INNER\\b|ON\\b)\\w+)?\\s*,\\s*([A-Za-z_]\\w*)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression* re : {&named, &listed})
        for (auto m = re->globalMatch(literals); m.hasNext();)
            if (m.next().captured(1).compare(QLatin1String("WIP_SubItems_ALL"), Qt::CaseInsensitive) != 0)
                return true;
    return false;
}

// A statement that picks rows of the table by their own id: `alias.id =` of the table's alias,
// or a bare `id =` when the statement reads no other table (a subquery's `id =` is its table's).
bool PicksRowsById(const QString& literals)
{
    static const QRegularExpression plain(QStringLiteral("(?<![\\w.])id\\s*(=|IN\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (literals.contains(plain) && !NamesAnotherTable(literals))
        return true;
    const QString alias = SubItemsAlias(literals);
    return !alias.isEmpty()
           && literals.contains(QRegularExpression(QStringLiteral("\\b%1\\.id\\s*(=|IN\\b)").arg(alias),
                                                   QRegularExpression::CaseInsensitiveOption));
}

// A join of WIP_Main or SC_LINE_ALL on the WIP_ID of rows this string does not name.
bool JoinsParentToOuterRows(const QString& literals)
{
    if (!Names(literals, "WIP_Main") && !Names(literals, "SC_LINE_ALL"))
        return false;
    static const QRegularExpression wipId(QStringLiteral("\\b(\\w+)\\.WIP_ID\\b"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = wipId.globalMatch(literals); m.hasNext();) {
        const QString alias = m.next().captured(1);
        const QRegularExpression declared(QStringLiteral("(\\b(FROM|JOIN|UPDATE)\\s+|,\\s*)\\w+\\s+(AS\\s+)?%1\\b").arg(alias),
                                          QRegularExpression::CaseInsensitiveOption);
        if (!literals.contains(declared))
            return true;
    }
    return false;
}

// A function takes its kind from its callers when the statement uses a `...Scope` condition
// that is one of the function's parameters (`rowScope`) or a field of one (`s.lineScope`).
// Each such name is returned: the parameter's function, or the field.
struct Taken {
    QSet<QString> functions, fields;
};

bool Takes(const Source& source, const Statement& s, Taken& taken)
{
    if (s.function < 0)
        return false;
    const QSet<QString>& params = source.functionParams.value(s.function);
    bool takes = false;
    for (const QString& id : s.ids)
        if (id.endsWith(QLatin1String("Scope")) && params.contains(id)) {
            taken.functions.insert(source.functionNames.value(s.function));
            takes = true;
        }
    static const QRegularExpression field(QStringLiteral("\\b(\\w+)\\s*(?:\\.|->)\\s*(\\w+Scope)\\b"));
    for (auto m = field.globalMatch(s.code); m.hasNext();) {
        const auto match = m.next();
        if (params.contains(match.captured(1))) {
            taken.fields.insert(match.captured(2));
            takes = true;
        }
    }
    return takes;
}

// The faults of the statements whose kind is written in another statement, checked by function:
// the statement's function names a kind, picks rows by id, or takes its kind from its callers,
// and then every caller of that function, and every statement that sets that field, names one.
QStringList ScopeFaults(const QHash<QString, Source>& sources, const KindNames& names)
{
    static const QRegularExpression sql(QStringLiteral("\\b(SELECT|UPDATE|DELETE|FROM|JOIN)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("INSERT\\s+INTO\\s+WIP_SubItems_ALL\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    Taken taken;
    QHash<QString, QHash<int, Body>> bodiesOf;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        bodiesOf.insert(it.key(), Bodies(*it));
    const auto scopeOf = [&](const QString& file, const Statement& s) {
        return s.function >= 0 ? bodiesOf[file][s.function] : Body{s.ids, s.calls};
    };
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& file = it.key();
        for (const Statement& s : it->statements) {
            const Body scope = scopeOf(file, s);
            if (Names(s.literals, "WIP_SubItems_ALL")) {
                if (s.literals.contains(sql) && !s.literals.contains(insert) && !names.carries(file, scope.ids, scope.calls)
                    && !PicksRowsById(s.literals) && !Takes(*it, s, taken))
                    out << QStringLiteral("%1:%2: reads WIP_SubItems_ALL and its function names no kind").arg(file).arg(s.line);
            } else if (JoinsParentToOuterRows(s.literals) && !names.carries(file, scope.ids, scope.calls)) {
                out << QStringLiteral("%1:%2: joins a parent to rows named elsewhere and its function names no kind")
                           .arg(file)
                           .arg(s.line);
            }
        }
    }
    // Those that take it: their callers and the statements setting their fields (in a function
    // body) give it.
    QList<QPair<QString, QRegularExpression>> sets;
    for (const QString& f : taken.fields)
        sets.append({f, QRegularExpression(QStringLiteral("(\\.|->)\\s*%1\\s*=[^=]").arg(f))});
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& file = it.key();
        for (const Statement& s : it->statements) {
            if (s.function < 0 || s.head)
                continue;
            const QString own = it->functionNames.value(s.function);
            QStringList faults;
            for (const QString& f : taken.functions)
                if (f != own && s.calls.contains(f))
                    faults << QStringLiteral("%1:%2: calls %3, which takes its kind from its caller, and names none")
                                  .arg(file)
                                  .arg(s.line)
                                  .arg(f);
            for (const auto& [f, re] : sets)
                if (s.code.contains(f) && s.code.contains(re))
                    faults << QStringLiteral("%1:%2: sets %3, whose reader takes its kind from it, and names none")
                                  .arg(file)
                                  .arg(s.line)
                                  .arg(f);
            if (!faults.isEmpty()) {
                const Body scope = scopeOf(file, s);
                if (!names.carries(file, scope.ids, scope.calls))
                    out << faults;
            }
        }
    }
    return out;
}

// The scope faults of sources given by name.
QStringList ScopeFaultsOf(const QHash<QString, QString>& files)
{
    QHash<QString, Source> sources;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        Source source = Parse(it.value());
        source.includes = Includes(it.key(), it.value());
        sources.insert(it.key(), source);
    }
    const KindNames names = KindNamesOf(sources);
    QStringList out = ScopeFaults(sources, names);
    out.sort();
    return out;
}

// "file:line: fault" for every statement of a source text.
QStringList SourceFaults(const QString& file, const QString& src)
{
    QStringList out;
    for (const Statement& s : Statements(src))
        for (const QString& fault : KindFaults(s))
            out << QStringLiteral("%1:%2: %3").arg(file).arg(s.line).arg(fault);
    return out;
}

// The faults of a schema step: SQL cannot call the shared conditions, so a statement that
// relates WIP_SubItems_ALL to WIP_Main spells the work order's kind (COALESCE(dept_id, 0) <> -9,
// or one department that is not the mark) and one that relates it to SC_LINE_ALL spells -9.
// Whether a statement spells a kind on the table's own dept_id (bare, the table's name or one
// of its aliases; a parent's column of that name is no kind).
bool SpellsKind(const QString& statement, const QRegularExpression& kind)
{
    static const QRegularExpression alias(QStringLiteral("\\bWIP_SubItems_ALL\\s+(?:AS\\s+)?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords{QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("left"),
                                        QStringLiteral("inner"), QStringLiteral("on"), QStringLiteral("set"),
                                        QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("union")};
    QSet<QString> own{QString(), QStringLiteral("wip_subitems_all")};
    for (auto m = alias.globalMatch(statement); m.hasNext();)
        if (const QString a = m.next().captured(1).toLower(); !keywords.contains(a))
            own.insert(a);
    for (auto m = kind.globalMatch(statement); m.hasNext();) {
        const auto match = m.next();
        const QString qualifier = (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toLower();
        if (own.contains(qualifier))
            return true;
    }
    return false;
}

// The faults of a schema step: SQL cannot call the shared conditions, so a statement that
// relates WIP_SubItems_ALL to WIP_Main spells the work order's kind (COALESCE(dept_id, 0) <> -9,
// or one department that is not the mark), one that relates it to SC_LINE_ALL spells -9, and
// one that picks rows of the table by a condition spells a kind (a copy of every row needs none).
QStringList SqlStepFaults(const QString& file, const QString& text)
{
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    static const QRegularExpression component(
        QStringLiteral("COALESCE\\(\\s*(?:(\\w+)\\.)?dept_id\\s*,\\s*0\\s*\\)\\s*<>\\s*-9\\b|"
                       "(?<![\\w.])(?:(\\w+)\\.)?dept_id\\s*=\\s*(?!-9\\b)-?\\d+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression material(QStringLiteral("(?<![\\w.])(?:(\\w+)\\.)?dept_id\\s*=\\s*-9\\b()"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression picks(QStringLiteral("\\b(FROM|UPDATE)\\s+WIP_SubItems_ALL\\b[\\s\\S]*\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Comments go first (a semicolon in one ends no statement); lines stay where they were.
    QString code = text;
    for (auto m = comment.globalMatch(text); m.hasNext();) {
        const auto c = m.next();
        code.replace(c.capturedStart(), c.capturedLength(), QString(c.capturedLength(), u' '));
    }
    QStringList out;
    int line = 1;
    for (const QString& statement : code.split(u';')) {
        qsizetype start = 0;
        while (start < statement.size() && statement[start].isSpace())
            ++start;
        const int first = line + int(statement.left(start).count(u'\n'));
        line += int(statement.count(u'\n'));
        if (!Names(statement, "WIP_SubItems_ALL"))
            continue;
        const bool isComponent = SpellsKind(statement, component), isMaterial = SpellsKind(statement, material);
        if (Names(statement, "WIP_Main") && !isComponent)
            out << QStringLiteral("%1:%2: relates WIP_SubItems_ALL to WIP_Main without the work order's kind").arg(file).arg(first);
        if (Names(statement, "SC_LINE_ALL") && !isMaterial)
            out << QStringLiteral("%1:%2: relates WIP_SubItems_ALL to SC_LINE_ALL without -9").arg(file).arg(first);
        if (!Names(statement, "WIP_Main") && !Names(statement, "SC_LINE_ALL") && statement.contains(picks) && !isComponent
            && !isMaterial)
            out << QStringLiteral("%1:%2: picks rows of WIP_SubItems_ALL without a kind").arg(file).arg(first);
    }
    return out;
}

TEST(SubItemKinds, TheCheckReadsTheSchemaSteps)
{
    const struct { const char* name; const char* sql; int faults; } cases[] = {
        {"the work order joined without its kind",
         "UPDATE inv_items SET X = (SELECT SUM(s.NEED_QTY) FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID);", 1},
        {"with its kind spelled",
         "UPDATE inv_items SET X = (SELECT SUM(s.NEED_QTY) FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID "
         "WHERE COALESCE(s.dept_id, 0) <> -9);", 0},
        {"a repair order's own department", "UPDATE WIP_SubItems_ALL SET X = 1 WHERE dept_id = -3 AND WIP_ID IN (SELECT id FROM WIP_Main);", 0},
        {"the subcontract line without the mark", "DELETE FROM WIP_SubItems_ALL WHERE WIP_ID IN (SELECT id FROM SC_LINE_ALL);", 1},
        {"the subcontract line with it", "DELETE FROM WIP_SubItems_ALL WHERE dept_id = -9 AND WIP_ID IN (SELECT id FROM SC_LINE_ALL);", 0},
        {"a kind in a comment is no kind",
         "-- COALESCE(s.dept_id, 0) <> -9\nSELECT 1 FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID;", 1},
        {"the table's own columns", "ALTER TABLE WIP_SubItems_ALL ADD COLUMN X INTEGER;\nCREATE INDEX I ON WIP_Main (id);", 0},
        {"rows of both kinds summed without a parent",
         "UPDATE inv_items SET X = (SELECT SUM(NEED_QTY) FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = inv_items.ID);", 1},
        {"every row copied", "INSERT INTO T (id, dept_id) SELECT id, dept_id FROM WIP_SubItems_ALL;", 0},
        {"the parent's own dept_id is no kind",
         "SELECT 1 FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE w.dept_id = 3;", 1},
        {"a semicolon in a comment ends nothing",
         "SELECT 1 FROM WIP_SubItems_ALL s -- the rows; of both kinds\n JOIN WIP_Main w ON w.id = s.WIP_ID;", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList faults = SqlStepFaults(QStringLiteral("t.sql"), QString::fromUtf8(k.sql));
        EXPECT_EQ(faults.size(), k.faults) << faults.join(u'\n').toStdString();
    }
    EXPECT_EQ(SqlStepFaults(QStringLiteral("t.sql"), QStringLiteral("SELECT 1;\n\n-- x\nSELECT 1 FROM WIP_SubItems_ALL, SC_LINE_ALL;")),
              QStringList{QStringLiteral("t.sql:4: relates WIP_SubItems_ALL to SC_LINE_ALL without -9")});
}

TEST(SubItemKinds, TheCheckFindsAStatementThatMixesKindsAndPassesOneThatNamesIt)
{
    const struct { const char* name; const char* src; int faults; } cases[] = {
        {"a join to the work order without its kind",
         "int n = conn.scalar(QStringLiteral(\"SELECT SUM(s.QTY_ALLOTED) FROM WIP_SubItems_ALL s \"\n"
         "                    \"JOIN WIP_Main w ON w.id = s.WIP_ID WHERE w.SOURCE_LINE_id = ?\"), {id});",
         1},
        {"the same with its kind", "q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID "
                                   "WHERE \") + WipComponentRows(\"s\"), {id});",
         0},
        {"a subquery on the subcontract line, lower case",
         "exec(\"update wip_subitems_all set CLOSEFLAG = 'Y' where WIP_ID in (select id from sc_line_all)\");", 1},
        {"the subcontract line with its kind",
         "exec(QStringLiteral(\"DELETE FROM WIP_SubItems_ALL WHERE \") + ScMaterialRows() + "
         "QStringLiteral(\" AND WIP_ID IN (SELECT id FROM SC_LINE_ALL)\"));",
         0},
        {"both parents, one kind named",
         "s = QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL s JOIN WIP_Main w ON w.id = s.WIP_ID WHERE %1 UNION \"\n"
         "    \"SELECT 1 FROM WIP_SubItems_ALL s JOIN SC_LINE_ALL l ON l.id = s.WIP_ID\").arg(WipComponentRows(\"s\"));",
         1},
        {"the mark spelled", "exec(QStringLiteral(\"SELECT * FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id <> -9\"));", 1},
        {"the mark spelled with COALESCE",
         "exec(QStringLiteral(\"DELETE FROM X WHERE COALESCE(s.dept_id, 0) <> -9\"));", 1},
        {"a row written under its parent",
         "exec(QStringLiteral(\"INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id) SELECT ?, w.id, ? FROM WIP_Main w\"));", 0},
        {"a department that is not the mark", "exec(QStringLiteral(\"UPDATE WIP_SubItems_ALL SET dept_id = -98\"));", 0},
        {"table names in a comment or a list of names",
         "// WIP_SubItems_ALL joins WIP_Main;\n{'E', \"WIP_Main\"}, {'E', \"WIP_SubItems_ALL\"};", 0},
        {"two statements, each on its own table",
         "a(QStringLiteral(\"SELECT * FROM WIP_Main\")); b(QStringLiteral(\"SELECT * FROM WIP_SubItems_ALL\"));", 0},
        {"a semicolon inside a literal does not end the statement",
         "x(QStringLiteral(\"SELECT ';' FROM WIP_SubItems_ALL s, WIP_Main w WHERE s.WIP_ID = w.id\"));", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(SourceFaults(QStringLiteral("t.cpp"), QString::fromUtf8(k.src)).size(), k.faults)
            << SourceFaults(QStringLiteral("t.cpp"), QString::fromUtf8(k.src)).join(u'\n').toStdString();
    }
    // The line named is the statement's first.
    EXPECT_EQ(SourceFaults(QStringLiteral("t.cpp"),
                           QStringLiteral("int a;\n/* x\n y */\nexec(QStringLiteral(\"SELECT 1\"\n  \"FROM WIP_SubItems_ALL, "
                                          "WIP_Main\"));")),
              QStringList{QStringLiteral("t.cpp:4: relates WIP_SubItems_ALL to WIP_Main without WipComponentRows")});
}

TEST(SubItemKinds, TheCheckFollowsAKindWrittenInAnotherStatementOfTheFunction)
{
    // The kit's shape: the statement names the table and takes its kind from the caller; the
    // caller's join of the parent names the kind in its own function, or fails.
    const char* const kit =
        "QString Kit(const KitSource& s) { return QStringLiteral(\"SELECT w.WIP_ID FROM WIP_SubItems_ALL w %1 WHERE %2\")"
        ".arg(s.orders, s.lineScope); }";
    const struct { const char* name; const char* src; int faults; } cases[] = {
        {"the parent joined, the kind in the same function",
         "KitSource A::Of() { KitSource s; s.orders = QStringLiteral(\"JOIN WIP_Main b ON b.id = w.WIP_ID\");\n"
         "  s.lineScope = WipComponentRows(\"w\") + QStringLiteral(\" AND w.NEED_QTY > 0\"); return s; }",
         0},
        {"the parent joined, the kind left out (the join and the condition set without it)",
         "KitSource A::Of() { KitSource s; s.orders = QStringLiteral(\"JOIN WIP_Main b ON b.id = w.WIP_ID\");\n"
         "  s.lineScope = QStringLiteral(\"w.NEED_QTY > 0\"); return s; }",
         2},
        {"the subcontract line joined, the kind left out",
         "KitSource B::Of() { KitSource s; s.orders = QStringLiteral(\"JOIN SC_LINE_ALL b ON b.id = w.WIP_ID\"); return s; }", 1},
        {"a parent joined to rows of its own string", "int f() { return q(QStringLiteral(\"SELECT 1 FROM WIP_LINES l "
                                                       "JOIN WIP_Main w ON w.id = l.WIP_ID\")); }",
         0},
        {"the table read in a function that names no kind",
         "int f(int o) { return q(QStringLiteral(\"SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = ?\"), {o}); }", 1},
        {"the kind added in another statement of the function",
         "int f(int o) { QString w = QStringLiteral(\"WIP_ID = ? AND \") + ScMaterialRows();\n"
         "  return q(QStringLiteral(\"SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE \") + w, {o}); }",
         0},
        {"both kinds meant on purpose",
         "int f(int i) { return q(QStringLiteral(\"SELECT SUM(NEED_QTY) FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = ? AND \")"
         " + EitherSubItemRows(), {i}); }",
         0},
        {"one row by its id", "int f(int r) { return q(QStringLiteral(\"SELECT NEED_QTY FROM WIP_SubItems_ALL s WHERE s.id = ?\"), {r}); }",
         0},
        {"a parent's id is no row's id",
         "int f(int o) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL s, WIP_Main w WHERE w.id = ?\"), {o}); }", 1},
        {"the kind through a helper made of one, in another file it includes",
         "#include \"side.h\"\n"
         "int f(int o) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND \") + Side(true), {o}); }",
         0},
        {"a helper of that name in a file it does not include is another function",
         "int f(int o) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND \") + Side(true), {o}); }",
         1},
        {"a name of the helper that is not called",
         "#include \"side.h\"\n"
         "int f(int Side) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ?\"), {Side}); }",
         1},
        {"a ...Scope of the function's own is no kind",
         "int f(int o) { QString openScope = QStringLiteral(\"CLOSEFLAG = 'N'\");\n"
         "  return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND \") + openScope, {o}); }",
         1},
        {"a ...Scope parameter: the caller gives the kind",
         "int f(const QString& rowScope) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE \") + rowScope); }\n"
         "int g() { return f(WipComponentRows() + QStringLiteral(\" AND CLOSEFLAG = 'N'\")); }",
         0},
        {"a ...Scope parameter whose caller names no kind",
         "int f(const QString& rowScope) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE \") + rowScope); }\n"
         "int g() { return f(QStringLiteral(\"CLOSEFLAG = 'N'\")); }",
         1},
        {"a subquery's id is no row's id",
         "int f(int o) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID IN \"\n"
         "  \"(SELECT id FROM WIP_LINES WHERE id = ?)\"), {o}); }",
         1},
        {"the kind through a file-level name made of one",
         "const QString Open = WipComponentRows() + QStringLiteral(\" AND CLOSEFLAG = 'N'\");\n"
         "int f() { return e(QStringLiteral(\"DELETE FROM WIP_SubItems_ALL WHERE \") + Open); }",
         0},
        {"a kind that another function uses does not count here",
         "int g() { return e(WipComponentRows()); }\nint f() { return e(QStringLiteral(\"DELETE FROM WIP_SubItems_ALL\")); }", 1},
        {"a row written names its kind by what it writes",
         "void f() { e(QStringLiteral(\"INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id) VALUES (?, ?, ?)\")); }", 0},
        {"a table name alone is no statement", "QString table() const { return QStringLiteral(\"WIP_SubItems_ALL\"); }", 0},
    };
    const QString helper = QStringLiteral("QString Side(bool w) { return w ? WipComponentRows() : ScMaterialRows(); }");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList faults = ScopeFaultsOf({{QStringLiteral("kit.cpp"), QString::fromUtf8(kit)},
                                                  {QStringLiteral("side.cpp"), helper},
                                                  {QStringLiteral("t.cpp"), QString::fromUtf8(k.src)}});
        EXPECT_EQ(faults.size(), k.faults) << faults.join(u'\n').toStdString();
    }
}

TEST(SubItemKinds, EveryStatementInTheSourcesNamesItsKind)
{
    QHash<QString, QString> files;
    for (const char* folder : {"src", "apps"}) {
        const QDir root(QStringLiteral(TARN_SOURCE_DIR "/") + QLatin1String(folder));
        ASSERT_TRUE(root.exists()) << root.path().toStdString();
        QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QLatin1String(folder) + u'/' + root.relativeFilePath(path);
            if (relative == QStringLiteral("src/shared/SubItemKinds.h"))
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files.insert(relative, QString::fromUtf8(f.readAll()));
        }
    }
    EXPECT_GT(files.size(), 100);
    QStringList faults;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        faults << SourceFaults(it.key(), it.value());
    faults << ScopeFaultsOf(files);
    // The schema steps, which join the table in SQL of their own.
    int steps = 0;
    QDirIterator sql(QStringLiteral(TARN_SOURCE_DIR "/src"), {QStringLiteral("*.sql")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (sql.hasNext()) {
        const QString path = sql.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        faults << SqlStepFaults(QDir(QStringLiteral(TARN_SOURCE_DIR)).relativeFilePath(path), QString::fromUtf8(f.readAll()));
        ++steps;
    }
    EXPECT_GT(steps, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
