// The three pages of the inspection query: receipt inspections, first-article and patrol
// checks of operations, completion reports of operations; each list's statement by its
// period, texts and the column searched, the readings of a row, and the receipt report's rows.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class DataSet;
}

namespace tarn::quality {

struct CheckStatement {
    QString select;
    QVariantList values;
};

// The column a title click searches and its label: a message (section, key) or a text.
struct CheckSearch {
    QString column;
    QString section;
    QString key;
    QString text;
};
CheckSearch ReceiptSearchOf(const QString& clicked);
CheckSearch FirstArticleSearchOf(const QString& clicked);
CheckSearch CompletionSearchOf(const QString& clicked);

// Receipt inspections done in the days `from`..`to` (a waiting one has no time), whose vendor
// code holds `vendor` and whose search column holds `text`; acceptQty computed.
CheckStatement ReceiptChecks(db::Connection& conn, const QDate& from, const QDate& to, const QString& vendor,
                             const QString& column, const QString& text);
// First-article and patrol checks recorded in the days, the search column holding `text`.
CheckStatement FirstArticleChecks(db::Connection& conn, const QDate& from, const QDate& to, const QString& column,
                                  const QString& text);
// Completion reports made between the two moments as picked; `allReports`: also those of
// operations that need no inspection (else only NdTechCheck 'Y').
CheckStatement CompletionChecks(db::Connection& conn, const QDateTime& from, const QDateTime& to, bool allReports,
                                const QString& itemCode, const QString& column, const QString& text);

// The readings of a row ('?' = its key).
QString ReceiptReadings();
QString FirstArticleReadings();
QString CompletionReadings();

// The receipt inspection with its readings, a row per reading, for "ck_RuKuJianYanBaoGao.rmf".
db::DataSet ReceiptReportRows(db::Connection& conn, int inspectionId);

} // namespace tarn::quality
