/*
 * Adds a fixed table of processes to BAS_Technics, one row for each, inside a single transaction.
 * A lookup of the first code decides whether anything is done at all. For an entry that names a
 * vendor, the vendor is looked up by code, and whether it was found decides both the vendor
 * columns and the subcontracting figures of the row. Texts that an entry leaves out travel as null
 * pointers and become null strings on the way to the database.
 */
#include "DemoProcesses.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// Keeps a missing text distinct from an empty one: nullptr gives a null QString, anything else is
// read as UTF-8, which the Chinese names need.
QString OptionalText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

void AddDemoProcesses(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = ?"), {QStringLiteral("GX070")}).toInt() > 0)
        return;
    // The numbers are positional in the table below, so a new member must go into every row at the
    // same place. For GX070 they read setup 20, seconds 150, man 2.0, make 1.2, hourPrice 66 and
    // baseNum 1.
    struct Process {
        const char* code; const char* name; const char* unit;
        double setup, seconds, man, make, hourPrice, baseNum;
        const char* deptCode; const char* deptName; const char* vendor; const char* description;
    };
    const Process processes[] = {
        {"GX070", "铣平面", "SEC/PCS", 20, 150, 2.0, 1.2, 66, 1, "H02", "生产部", nullptr, "立式加工中心"},
        {"GX080", "钻孔", "SEC/PCS", 10, 60, 0.8, 0.4, 54, 1, "H02", "生产部", nullptr, nullptr},
        {"GX090", "攻丝", "SEC/PCS", 10, 45, 0.6, 0.2, 50, 1, "H02", "生产部", nullptr, nullptr},
        {"GX100", "外圆磨", "SEC/PCS", 30, 300, 4.5, 2.0, 80, 1, "H02", "生产部", nullptr, "精度IT6"},
        {"GX110", "电镀", "SEC/KG", 0, 1800, 30, 12, 25, 50, "H02", "生产部", "V002", "镀锌，外协"},
        {"GX120", "去毛刺", "SEC/PCS", 5, 40, 0.4, 0.1, 40, 1, "H02", "生产部", nullptr, nullptr},
        {"GX130", "清洗", "SEC/PCS", 5, 30, 0.3, 0.2, 36, 10, "H02", "生产部", nullptr, "超声波清洗，10件一篮"},
        {"GX140", "焊接", "SEC/PCS", 15, 200, 3.0, 1.8, 70, 1, "H02", "生产部", nullptr, nullptr},
        {"GX150", "喷漆", "SEC/PCS", 30, 120, 1.6, 1.4, 48, 1, "H02", "生产部", nullptr, nullptr},
        {"GX160", "线切割", "SEC/PCS", 20, 600, 6.0, 4.0, 90, 1, "H02", "生产部", nullptr, nullptr},
        {"GX170", "冲压", "SEC/PCS", 40, 6, 0.1, 0.1, 42, 1, "H02", "生产部", nullptr, "200吨冲床"},
        {"GX180", "包装", "SEC/PCS", 0, 60, 0.5, 0.3, 30, 1, "H05", "仓储部", nullptr, nullptr},
        {"GX190", "首件检验", "SEC/PCS", 0, 300, 4.0, 0.5, 60, 1, "H06", "品质部", nullptr, nullptr},
        {"GX200", "试装", "SEC/PCS", 15, 480, 6.5, 1.0, 64, 1, "H02", "生产部", nullptr, nullptr},
    };
    db::Transaction tx(conn);
    for (const Process& p : processes) {
        // Stays 0, with empty code and name, when the entry has no vendor or its code is not in
        // VENDOR_Detail.
        int vendorId = 0;
        QString vendorCode, vendorName;
        if (p.vendor) {
            db::Query v = conn.query(QStringLiteral("SELECT id, CODE, name FROM VENDOR_Detail WHERE CODE = ?"), {OptionalText(p.vendor)});
            if (v.next()) {
                vendorId = v.value(0).toInt();
                vendorCode = v.value(1).toString();
                vendorName = v.value(2).toString();
            }
        }
        // Depends on the vendor found, not on the one named: without V002 in the database GX110 is
        // stored with zeros like the in-house processes, with V002 it gets 2.0, 30.0 and 8.5.
        const bool outsourced = vendorId > 0;
        // The values are bound by position, so the list must follow the column order, where setup
        // goes to TechFlowMinite and seconds to QUANTITY. The _OLD columns receive the same code,
        // name and prices as the current ones, so a new row starts without a difference between
        // the two.
        conn.exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, TechFlowMinite, QUANTITY, WIP_SameNum, "
                                 "Man_PRICE, MAKE_PRICE, HourPrice, BASE_NUM, chokepoint, SecrecyTECH, OUTMES, dept_code, "
                                 "dept_name, VendorID, VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, DESCRIPTION, "
                                 "code_OLD, name_OLD, Man_PRICE_OLD, MAKE_PRICE_OLD, HourPrice_OLD) "
                                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'N', '', 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {OptionalText(p.code), OptionalText(p.name), OptionalText(p.unit), p.setup, p.seconds, p.man, p.make, p.hourPrice, p.baseNum,
                   OptionalText(p.deptCode), OptionalText(p.deptName), vendorId, vendorCode, vendorName, outsourced ? 2.0 : 0.0,
                   outsourced ? 30.0 : 0.0, outsourced ? 8.5 : 0.0, OptionalText(p.description), OptionalText(p.code), OptionalText(p.name), p.man,
                   p.make, p.hourPrice});
    }
    tx.commit();
}

} // namespace tarn
