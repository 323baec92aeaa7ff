// WIP_SubItems_ALL holds a work order's component rows and a subcontract line's material rows,
// whose WIP_IDs come from separate counters. Every statement in src that relates the table to
// WIP_Main or SC_LINE_ALL names its kind through the shared conditions (shared/SubItemKinds.h),
// and no source spells the -9 mark of the kind itself. The check reads the sources one C++
// statement at a time (a part held in a variable is checked where it is written).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One C++ statement: the text of its string literals, and its code without literals and comments.
struct Statement {
    QString literals;
    QString code;
    int line = 0;
};

// Splits C++ source at the semicolons and braces of its code.
QList<Statement> Statements(const QString& src)
{
    QList<Statement> out;
    Statement cur;
    int line = 1;
    const auto flush = [&] {
        if (!cur.literals.trimmed().isEmpty())
            out.append(cur);
        cur = Statement{};
    };
    for (int i = 0; i < src.size(); ++i) {
        const QChar ch = src[i];
        if (ch == u'\n')
            ++line;
        if (cur.code.trimmed().isEmpty() && cur.literals.isEmpty())
            cur.line = line;
        if (ch == u'/' && i + 1 < src.size() && src[i + 1] == u'/') {
            while (i < src.size() && src[i] != u'\n')
                ++i;
            ++line;
            continue;
        }
        if (ch == u'/' && i + 1 < src.size() && src[i + 1] == u'*') {
            const int end = src.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? int(src.size()) : end + 2;
            line += int(src.mid(i, stop - i).count(u'\n'));
            i = stop - 1;
            continue;
        }
        if (ch == u'R' && i + 1 < src.size() && src[i + 1] == u'"') { // raw string R"d( ... )d"
            const int open = src.indexOf(u'(', i + 2);
            if (open > 0) {
                const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
                const int end = src.indexOf(close, open + 1);
                const int stop = end < 0 ? int(src.size()) : end + int(close.size());
                const QString body = src.mid(open + 1, (end < 0 ? stop : end) - open - 1);
                cur.literals += body + u' ';
                line += int(body.count(u'\n'));
                i = stop - 1;
                continue;
            }
        }
        if (ch == u'"' || ch == u'\'') {
            QString text;
            int j = i + 1;
            for (; j < src.size() && src[j] != ch; ++j) {
                if (src[j] == u'\\' && j + 1 < src.size())
                    ++j;
                text += src[j];
            }
            if (ch == u'"')
                cur.literals += text;
            i = j;
            continue;
        }
        if (ch == u';' || ch == u'{' || ch == u'}') {
            flush();
            continue;
        }
        cur.code += ch;
    }
    flush();
    return out;
}

bool Names(const QString& text, const char* table)
{
    return text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(table)),
                                            QRegularExpression::CaseInsensitiveOption));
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

TEST(SubItemKinds, EveryStatementInTheSourcesNamesItsKind)
{
    const QDir src(QStringLiteral(TARN_SOURCE_DIR "/src"));
    ASSERT_TRUE(src.exists()) << TARN_SOURCE_DIR;
    QStringList faults;
    int files = 0;
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = src.relativeFilePath(path);
        if (relative == QStringLiteral("shared/SubItemKinds.h"))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        faults << SourceFaults(relative, QString::fromUtf8(f.readAll()));
        ++files;
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
