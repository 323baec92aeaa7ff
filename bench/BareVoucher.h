// The plain writes of a posting's voucher, for the baselines of the posting benchmarks: the key
// reservations in one INSERT, the voucher lines in one INSERT at their full width, and the
// header. No reads; the caller's transaction holds them.
#pragma once
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace tarn::bench {

// Reserves the keys as the key counter does, one row per key.
inline void ReserveBareKeys(db::Connection& conn, const std::vector<std::pair<QString, qlonglong>>& keys)
{
    QVariantList values;
    QString rows;
    for (const auto& [table, key] : keys) {
        values << table << key;
        rows += (rows.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("(?,?)");
    }
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ") + rows, values);
}

struct BareVoucherLine {
    int accountId = 0;
    QString accountCode, accountName;
    double debit = 0, credit = 0;
    QString description, itemCode;
    double qty = 0;
    bool department = false; // carries the voucher's department
};

struct BareVoucher {
    qlonglong id = 0; // its lines take id - 1, id - 2, ...
    QDateTime created, date;
    QString description, sourceType, sourceDocCode;
    QVariant sourceId;
    QVariant state; // pz_state; null leaves it unset
    QString deptType, deptCode, deptName;
};

inline void WriteBareVoucherLines(db::Connection& conn, const BareVoucher& v, const std::vector<BareVoucherLine>& lines)
{
    const QString row = QLatin1Char('(') + QStringList(17, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QVariantList values;
    QString rows;
    qlonglong id = v.id;
    for (const BareVoucherLine& l : lines) {
        const auto dept = [&l](const QString& s) { return l.department ? QVariant(s) : QVariant(); };
        values << --id << v.id << v.created << v.date << 1 << l.accountId << l.accountCode << l.accountName << l.debit
               << l.credit << l.description << l.itemCode << l.qty << 0 << dept(v.deptType) << dept(v.deptCode)
               << dept(v.deptName);
        rows += (rows.isEmpty() ? QString() : QStringLiteral(",")) + row;
    }
    conn.exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, CREATION_DATE, pz_date, CREATED_BY, KM_ID, km_code, "
                             "km_name, JF_MONEY, DF_MONEY, DESCRIPTION, Itemcode, ItemQty, SoLineID, DEPT_TYPE, DEPT_CODE, "
                             "DEPT_NAME) VALUES ")
                  + rows,
              values);
}

// The header, of a source type the posting's own vouchers do not have (the benchmarks' checks
// count those).
inline void WriteBareVoucherHeader(db::Connection& conn, const BareVoucher& v)
{
    conn.exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, CREATION_DATE, CREATED_BY, "
                             "input_man, DESCRIPTION, SourceType, SourceID, sourceDocCode, pz_state) VALUES (?, "
                             "'PZ2406030001', ?, '1', ?, 1, 'bench', ?, ?, ?, ?, ?)"),
              {v.id, v.date, v.created, v.description, v.sourceType, v.sourceId, v.sourceDocCode, v.state});
}

// The work-list counter a new voucher raises, and the voucher code's counter.
inline void RaiseBareVoucherCounters(db::Connection& conn, const QVariant& workListMenu, const QDateTime& now)
{
    if (workListMenu.isValid())
        conn.exec(QStringLiteral("UPDATE Menu SET WORK_NUM = COALESCE(WORK_NUM, 0) + 1 WHERE bh = ?"), {workListMenu});
    conn.exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = last_code_num + 1, last_code_date = ? WHERE id = 81"),
              {now});
}

} // namespace tarn::bench
