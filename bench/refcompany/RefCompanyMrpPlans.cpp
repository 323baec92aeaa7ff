/*
 * Writes one MRP run: a head row, planned releases as bucket rows, and the demand and order-line
 * needs of the made items. The items are read first and split into made and other; made items get
 * two releases each until the wanted number is reached, and the others fill up what remains. Rows
 * collects the rows of one table and sends them in multi-row inserts, so it must be flushed before
 * the commit or its last partial batch is lost.
 */
#include "RefCompanyMrpPlans.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QStringList>
#include <vector>

namespace tarn::bench {

namespace {

// The widest table here has 18 columns, so a full batch binds 50 * 18 = 900 values in one
// statement.
constexpr int Batch = 50;

// Rows of one table inserted in batches.
class Rows {
public:
    Rows(db::Connection& conn, QString table, QStringList columns)
        : conn_(conn), table_(std::move(table)), columns_(std::move(columns))
    {
    }
    ~Rows() = default;
    // A row must hold one value per column, in the order of columns_: the values are joined into
    // one flat list, which flush matches to the placeholders of count_ rows.
    void add(const QVariantList& row)
    {
        values_ += row;
        if (++count_ == Batch)
            flush();
    }
    void flush()
    {
        if (count_ == 0)
            return;
        const QString one = QStringLiteral("(") + db::Placeholders(columns_.size()) + QStringLiteral(")");
        QStringList all;
        for (int i = 0; i < count_; ++i)
            all << one;
        conn_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table_, columns_.join(QStringLiteral(", ")),
                                                                      all.join(QStringLiteral(", "))),
                   values_);
        values_.clear();
        count_ = 0;
    }

private:
    db::Connection& conn_;
    QString table_;
    QStringList columns_;
    QVariantList values_;
    int count_ = 0;
};

} // namespace

RefNettedRun AddNettedRun(db::Connection& conn, const QDate& today, int releases, int madeItems, int days)
{
    RefNettedRun run;
    db::Transaction tx(conn);
    std::vector<std::pair<int, QString>> made, other;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, ITEM_SOURCE_TYPE FROM inv_items ORDER BY ID"));
        while (q.next()) {
            const QString type = q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed().toUpper();
            // WIP items beyond the first madeItems go to the others, where they may still get
            // releases but no order-line needs.
            auto& to = type == QLatin1String("WIP") && int(made.size()) < madeItems ? made : other;
            to.emplace_back(q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")));
        }
    }
    run.runId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, CREATION_DATE, Has_Change_Other) VALUES (?, ?, ?, 'N')"),
              {run.runId, today.startOfDay(), today.startOfDay()});
    int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_ITEMS_Calculate")).toInt();
    const int firstLine = 900000000;
    Rows buckets(conn, QStringLiteral("MRP_ITEMS_Calculate"),
                 {"ID", "MAIN_ID", "INV_ITEM_ID", "INV_ITEN_CODE", "Periods_Date", "Periods_Time", "GrossReq",
                  "NetRequirement", "PORC", "POR", "POR_RECEIVE_DATE", "POR_RECEIVE_Time", "MRP_CALCULATED", "WIP_CODE",
                  "SOURCE_LINE_id", "SOLine_IDStr", "DESCRIPTION", "urgentNeed"});
    Rows demand(conn, QStringLiteral("INV_ITEMS_DEMAND"), {"INV_ITEM_ID", "DEMAND_SOURCE_LINE_id", "LINE_ITEM_QUANTITY"});
    Rows needs(conn, QStringLiteral("OM_So_Lines_SubItemAll"), {"soLid", "BPID", "Itemid", "PlanQty"});
    // The day wraps after the given number of calendar days, so days must not be zero. The braces
    // evaluate from left to right: id is raised first, and the MP code uses the raised value.
    auto bucket = [&](const std::pair<int, QString>& item, int n, double q, int line) {
        const QDateTime day = today.addDays(n % days).startOfDay();
        const QDateTime receive = day.addDays(3);
        buckets.add({++id, run.runId, item.first, item.second, day, day.addSecs(8 * 3600), q, q, q, q, receive,
                     receive, QStringLiteral("Y"), QStringLiteral("MP%1").arg(id), line, QString::number(line),
                     QStringLiteral("%1(%2);").arg(item.second).arg(q), QStringLiteral("N")});
        ++run.releases;
    };
    // Made items: two releases each over the needs of three order lines (the last one more than
    // what is left of the first release).
    for (size_t i = 0; i < made.size() && run.releases < releases; ++i) {
        const int line = firstLine + int(i) * 3;
        for (int k = 0; k < 3; ++k) {
            demand.add({made[i].first, line + k, 10});
            needs.add({line + k, 0, made[i].first, 10.0 + 5 * k});
        }
        // The lines need 10, 15 and 20: after the first two, 40 - 25 = 15 is left for a need of
        // 20, and the second release adds 20.
        bucket(made[i], int(i), 40, line);
        bucket(made[i], int(i) + 7, 20, line + 1);
    }
    run.madeItems = int(std::min(made.size(), size_t(releases / 2)));
    // Without other items the loop is skipped, as the remainder would divide by zero, and fewer
    // releases are reported.
    for (size_t i = 0; run.releases < releases && !other.empty(); ++i)
        bucket(other[i % other.size()], int(i), 5 + double(i % 17), 0);
    buckets.flush();
    demand.flush();
    needs.flush();
    tx.commit();
    return run;
}

} // namespace tarn::bench
