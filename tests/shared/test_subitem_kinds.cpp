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

namespace {

using namespace tarn::test;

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
// one (a name that one body of it lacks carries none), and (per file) every name a file-level
// statement defines from one.
struct KindNames {
    QSet<QString> functions{QStringLiteral("WipComponentRows"), QStringLiteral("ScMaterialRows"),
                            QStringLiteral("EitherSubItemRows")};
    QHash<QString, QSet<QString>> fileNames;

    bool carries(const QString& file, const QSet<QString>& ids) const
    {
        return ids.intersects(functions) || ids.intersects(fileNames.value(file));
    }
    // The same, or a condition of the caller's (a `...Scope`), which its callers give the kind.
    bool carriesOrTakes(const QString& file, const QSet<QString>& ids) const
    {
        if (carries(file, ids))
            return true;
        for (const QString& id : ids)
            if (id.endsWith(QLatin1String("Scope")))
                return true;
        return false;
    }
};

KindNames KindNamesOf(const QHash<QString, Source>& sources)
{
    KindNames names;
    static const QRegularExpression defined(QStringLiteral("(\\w+)\\s*(\\[\\s*\\])?\\s*=[^=]"));
    struct Named {
        QString file, name;
        QSet<QString> ids;
        bool function;
    };
    QList<Named> candidates;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        QHash<int, QSet<QString>> bodies;
        for (const Statement& s : it->statements) {
            if (s.function >= 0)
                bodies[s.function].unite(s.ids);
            else if (const auto m = defined.match(s.code); m.hasMatch())
                candidates.append({it.key(), m.captured(1), s.ids, false});
        }
        for (auto b = bodies.cbegin(); b != bodies.cend(); ++b)
            if (const QString name = it->functionNames.value(b.key()); !name.isEmpty())
                candidates.append({it.key(), name, b.value(), true});
    }
    for (int round = 0; round < 4; ++round) {
        QSet<QString> carrying, lacking;
        for (const Named& n : candidates) {
            const bool carries = names.carries(n.file, n.ids);
            if (!n.function) {
                if (carries)
                    names.fileNames[n.file].insert(n.name);
            } else {
                (carries ? carrying : lacking).insert(n.name);
            }
        }
        names.functions.unite(carrying.subtract(lacking));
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

bool PicksRowsById(const QString& literals)
{
    static const QRegularExpression plain(QStringLiteral("(?<![\\w.])id\\s*(=|IN\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (literals.contains(plain))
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

// The faults of the statements whose kind is written in another statement, checked by function.
QStringList ScopeFaults(const QString& file, const Source& source, const KindNames& names)
{
    static const QRegularExpression sql(QStringLiteral("\\b(SELECT|UPDATE|DELETE|FROM|JOIN)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("INSERT\\s+INTO\\s+WIP_SubItems_ALL\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QHash<int, QSet<QString>> bodies;
    for (const Statement& s : source.statements)
        if (s.function >= 0)
            bodies[s.function].unite(s.ids);
    QStringList out;
    for (const Statement& s : source.statements) {
        const QSet<QString>& scope = s.function >= 0 ? bodies[s.function] : s.ids;
        if (Names(s.literals, "WIP_SubItems_ALL")) {
            if (s.literals.contains(sql) && !s.literals.contains(insert) && !names.carriesOrTakes(file, scope)
                && !PicksRowsById(s.literals))
                out << QStringLiteral("%1:%2: reads WIP_SubItems_ALL and its function names no kind").arg(file).arg(s.line);
        } else if (JoinsParentToOuterRows(s.literals) && !names.carries(file, scope)) {
            out << QStringLiteral("%1:%2: joins a parent to rows named elsewhere and its function names no kind")
                       .arg(file)
                       .arg(s.line);
        }
    }
    return out;
}

// The scope faults of sources given by name.
QStringList ScopeFaultsOf(const QHash<QString, QString>& files)
{
    QHash<QString, Source> sources;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        sources.insert(it.key(), Parse(it.value()));
    const KindNames names = KindNamesOf(sources);
    QStringList out;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        out << ScopeFaults(it.key(), it.value(), names);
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
        {"the parent joined, the kind left out",
         "KitSource A::Of() { KitSource s; s.orders = QStringLiteral(\"JOIN WIP_Main b ON b.id = w.WIP_ID\");\n"
         "  s.lineScope = QStringLiteral(\"w.NEED_QTY > 0\"); return s; }",
         1},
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
        {"the kind through a helper made of one, in another file",
         "int f(int o) { return q(QStringLiteral(\"SELECT 1 FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND \") + Side(true), {o}); }",
         0},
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
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
