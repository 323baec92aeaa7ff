// C++ sources read one statement at a time, for the checks that read src: each statement's
// string literals and its code apart, and the function body it stands in.
#pragma once
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tarn::test {

// One C++ statement: the text of its string literals, and its code without literals and comments.
struct Statement {
    QString literals;
    QString code;
    int line = 0;
    int function = -1; // the function body it stands in, counted from 0 in the file; -1 for none
    QSet<QString> ids;  // the identifiers of its code
    QSet<QString> calls; // the identifiers it calls (followed by a parenthesis)
    bool head = false;   // a function's head: its name and parameters, no call
};

inline QSet<QString> Identifiers(const QString& code)
{
    QSet<QString> out;
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < code.size();) {
        if (!word(code[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < code.size() && word(code[j]))
            ++j;
        if (!code[i].isDigit())
            out.insert(code.mid(i, j - i));
        i = j;
    }
    return out;
}

inline QSet<QString> Calls(const QString& code)
{
    static const QRegularExpression call(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\("));
    QSet<QString> out;
    for (auto m = call.globalMatch(code); m.hasNext();)
        out.insert(m.next().captured(1));
    return out;
}

// The statements of a source with the functions they stand in.
struct Source {
    QList<Statement> statements;
    QStringList functionNames;          // by function number
    QList<QSet<QString>> functionParams; // the identifiers of each function's parameter list
    QStringList includes;                // the stems of the headers it includes ("shared/TdmUpdata")
};

// A file's path without its top folder (src/, apps/) and its extension: what an include names.
inline QString Stem(const QString& file)
{
    QString stem = file;
    for (const char* top : {"src/", "apps/"})
        if (stem.startsWith(QLatin1String(top)))
            stem = stem.mid(qsizetype(qstrlen(top)));
    const qsizetype dot = stem.lastIndexOf(u'.');
    return dot > stem.lastIndexOf(u'/') ? stem.left(dot) : stem;
}

// The stems of the project headers a source includes (a bare name is beside the source).
inline QStringList Includes(const QString& file, const QString& src)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    const QString stem = Stem(file);
    const QString dir = stem.contains(u'/') ? stem.left(stem.lastIndexOf(u'/') + 1) : QString();
    QStringList out;
    for (auto m = include.globalMatch(src); m.hasNext();) {
        const QString name = m.next().captured(1);
        out << Stem(name.contains(u'/') ? name : dir + name);
    }
    return out;
}

// The identifiers of a function head's parameter list.
inline QSet<QString> Params(const QString& head)
{
    int angles = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == u'<')
            ++angles;
        else if (head[i] == u'>' && angles > 0)
            --angles;
        else if (head[i] == u'(' && angles == 0)
            return Identifiers(head.mid(i));
    }
    return {};
}

// The name a function's head gives it: the identifier before its parameter list (the first
// parenthesis outside template brackets).
inline QString FunctionName(const QString& head)
{
    int angles = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const QChar ch = head[i];
        if (ch == u'<')
            ++angles;
        else if (ch == u'>' && angles > 0)
            --angles;
        else if (ch == u'(' && angles == 0) {
            qsizetype end = i;
            while (end > 0 && head[end - 1].isSpace())
                --end;
            qsizetype start = end;
            while (start > 0 && (head[start - 1].isLetterOrNumber() || head[start - 1] == u'_'))
                --start;
            return head.mid(start, end - start);
        }
    }
    return {};
}

// Splits C++ source at the semicolons and braces of its code; a brace after a head with a
// parameter list, outside any function, opens a function's body (namespaces, classes and
// initialiser lists do not).
inline Source Parse(const QString& src)
{
    Source source;
    QList<Statement>& out = source.statements;
    Statement cur;
    int line = 1;
    int function = -1;
    QList<bool> opened; // per open brace: whether it opened the current function
    static const QRegularExpression scopeHead(QStringLiteral("\\b(namespace|class|struct|union|enum)\\b"));
    const auto flush = [&] {
        if (!cur.literals.trimmed().isEmpty() || !cur.code.trimmed().isEmpty()) {
            cur.function = function;
            cur.ids = Identifiers(cur.code);
            cur.calls = Calls(cur.code);
            out.append(cur);
        }
        cur = Statement{};
    };
    for (int i = 0; i < src.size(); ++i) {
        const QChar ch = src[i];
        if (ch == u'\n')
            ++line;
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
                if (cur.line == 0)
                    cur.line = line;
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
            if (ch == u'"') {
                if (cur.line == 0)
                    cur.line = line;
                cur.literals += text;
            }
            i = j;
            continue;
        }
        if (ch == u'{') {
            const QString head = cur.code;
            const bool opens = function < 0 && head.contains(u')') && !head.contains(scopeHead);
            cur.head = opens;
            flush();
            if (opens) {
                function = int(source.functionNames.size());
                source.functionNames << FunctionName(head);
                source.functionParams << Params(head);
            }
            opened << opens;
            continue;
        }
        if (ch == u'}') {
            flush();
            if (!opened.isEmpty() && opened.takeLast())
                function = -1;
            continue;
        }
        if (ch == u';') {
            flush();
            continue;
        }
        if (cur.line == 0 && !ch.isSpace())
            cur.line = line;
        cur.code += ch;
    }
    flush();
    return source;
}

inline QList<Statement> Statements(const QString& src)
{
    return Parse(src).statements;
}

} // namespace tarn::test
