// Where templates are kept: one row per template name in table PRT_Report (the template in
// reportData) and one file per name in the report folder. The print control combines these
// with key allocation, the size limit and the operator's login name.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace tarn::db {
class Connection;
}

namespace tarn::report {

// The ID of the row with that ReportName (the database's own comparison), 0 when none.
int FindReportID(db::Connection& conn, const QString& name);
// The reportData of a row; empty when the row has none or does not exist.
QByteArray ReadReportData(db::Connection& conn, int id);
// A new row; the key comes from the caller's key allocation. Throws db::DbError on failure.
void InsertReport(db::Connection& conn, int id, const QString& name, const QString& comments,
                  const QByteArray& data);
// Replaces the reportData of a row; false when there is no such row.
bool WriteReportData(db::Connection& conn, int id, const QByteArray& data);

// The template file of a name in the report folder; empty for a name that is not a plain
// file name (separators, "..").
QString ReportFilePath(const QString& reportDir, const QString& name);
std::optional<QByteArray> ReadReportFile(const QString& reportDir, const QString& name, QString* error = nullptr);
bool WriteReportFile(const QString& reportDir, const QString& name, const QByteArray& data,
                     QString* error = nullptr);

} // namespace tarn::report
