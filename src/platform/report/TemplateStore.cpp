/*
 * Reads and writes templates as raw bytes, either as rows of PRT_Report or as files in a report
 * folder. The SQL takes its values through placeholders, and the bytes are not interpreted here.
 * Both file functions get their path from ReportFilePath() and turn its empty result into an
 * error; they report failure by their return value and fill in *error only if the caller passed
 * one.
 */
#include "platform/report/TemplateStore.h"
#include "platform/db/Connection.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tarn::report {

int FindReportID(db::Connection& conn, const QString& name)
{
    // Should several rows share the name, the order by ID keeps the pick the same from call to
    // call.
    const QVariant id = conn.scalar(QStringLiteral("SELECT ID FROM PRT_Report WHERE ReportName = ? ORDER BY ID"), {name});
    return id.isValid() ? id.toInt() : 0;
}

QByteArray ReadReportData(db::Connection& conn, int id)
{
    return conn.scalar(QStringLiteral("SELECT reportData FROM PRT_Report WHERE ID = ?"), {id}).toByteArray();
}

void InsertReport(db::Connection& conn, int id, const QString& name, const QString& comments, const QByteArray& data)
{
    conn.exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName, COMMENTS, reportData) VALUES (?, ?, ?, ?)"),
              {id, name, comments, data});
}

bool WriteReportData(db::Connection& conn, int id, const QByteArray& data)
{
    return conn.exec(QStringLiteral("UPDATE PRT_Report SET reportData = ? WHERE ID = ?"), {data, id}) > 0;
}

QString ReportFilePath(const QString& reportDir, const QString& name)
{
    // The trimmed name is both checked and used, so blanks around a name do not lead to a
    // different file.
    const QString n = name.trimmed();
    if (n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n == QLatin1String(".")
        || n == QLatin1String(".."))
        return {};
    QString dir = reportDir;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/')); // folder names kept in the old style
    return QDir(dir).filePath(n);
}

std::optional<QByteArray> ReadReportFile(const QString& reportDir, const QString& name, QString* error)
{
    const QString path = ReportFilePath(reportDir, name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("“%1”不是模板文件名").arg(name);
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

bool WriteReportFile(const QString& reportDir, const QString& name, const QByteArray& data, QString* error)
{
    const QString path = ReportFilePath(reportDir, name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("“%1”不是模板文件名").arg(name);
        return false;
    }
    // QSaveFile writes to a temporary file that commit() puts in place of the target, so a failed
    // write leaves the old template as it was. The order of the conditions matters: commit() is
    // reached only after a complete write.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tarn::report
