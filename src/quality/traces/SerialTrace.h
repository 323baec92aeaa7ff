// The searches of the serial traces, without widgets: receipt-inspection and first-article
// readings and dossiers found by a text of a chosen column, a plan and a serial; dossiers
// found back from a component; the stock documents of lines and of their consumers.
#pragma once
#include "quality/traces/LotTrace.h"
#include <QString>
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn::quality {

// The column the first search box looks in.
enum class SerialColumn { Specification, ItemCode, ItemName, BodyCode };

struct SerialSearch {
    QString text{}; // in the chosen column
    SerialColumn column = SerialColumn::Specification;
    QString plan{}; // the plan (work order) code
    QString serial{}; // the unit's serial
    bool isEmpty() const { return text.trimmed().isEmpty() && plan.trimmed().isEmpty() && serial.trimmed().isEmpty(); }
};

class SerialTrace {
public:
    explicit SerialTrace(db::Connection& conn) : conn_(conn) {}

    // Receipt-inspection readings, one row per reading (key: ReadingID).
    static BoundSelect ReceiptReadings(const SerialSearch& s);
    static QString ReceiptReadingsOrder();
    // First-article readings, one row per reading (key: ReadingID).
    static BoundSelect FirstArticleReadings(const SerialSearch& s);
    static QString FirstArticleReadingsOrder();
    // Dossiers (key: id).
    static BoundSelect Dossiers(const SerialSearch& s);
    // The dossier components whose column (ItemSN, ItemCode, ItemName, SPECIFICATION or
    // MAP_NO) holds the text (key: ID); another column searches ItemSN.
    static BoundSelect Components(const QString& text, const QString& column);
    // The reading columns a grid keeps: VALUE1 (ACT_VALUE) and up to `count` of them, from 1
    // to 8; 0 or less: all.
    static QStringList ReadingColumns(const QString& first, int count);

    // The first received line of a work order's receipts; 0 when none.
    qint64 FirstReceiptLineOfWorkOrder(qint64 wipId);

    // The stock documents holding the lines / whose lines consumed the lots (key: ID).
    static BoundSelect DocumentsOfLines(const QList<qint64>& lineIds);
    static BoundSelect DocumentsConsuming(const QList<qint64>& lotIds);
    // The ids of a comma-separated list; what is not a number is left out.
    static QList<qint64> IdList(const QString& text);

private:
    db::Connection& conn_;
};

} // namespace tarn::quality
