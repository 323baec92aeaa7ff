// Printing vouchers: the list of a date range ("至" excluded) and the print-all layout, two
// vouchers a page, each with its title, date and number, its lines in four boxed columns and
// the totals and signature line. A voucher with more than six lines continues on further rows
// (on the next page when the page is full) and its totals are over every line.
#pragma once
#include "platform/report/PreparedReport.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::finance {

class VoucherPrint {
public:
    struct Line {
        QString description, account;
        double debit = 0, credit = 0;
    };
    struct Voucher {
        QDateTime auditedDate;
        int monthSn = 0;
        int affix = 0;
        QString auditMan, audit1Man, audit1Man1, audit2Man, inputMan;
        QList<Line> lines;
    };
    // Inches of the page layout.
    static constexpr double FirstTop = 0.75;
    static constexpr double SlotHeight = 4.5;
    static constexpr double RowHeight = 0.25;
    static constexpr int TableRows = 6;

    explicit VoucherPrint(db::Connection& conn) : conn_(conn) {}

    // The ids of the vouchers dated from `from` up to the day before `to`, by id.
    QList<int> Range(const QDate& from, const QDate& to);
    // The first and the last day of the month of `day`: the list's default "从" and "至".
    static QPair<QDate, QDate> DefaultRange(const QDate& day);
    // A voucher with its lines, read by id.
    Voucher Read(int id);
    // The account text of a line: the higher levels first when they are there.
    static QString AccountText(const QString& name, const QString& parent, const QString& grandParent);

    // Every voucher of `ids` laid out, in their order.
    report::PreparedReport PrintAll(const QList<int>& ids);
    report::PreparedReport Layout(const QList<Voucher>& vouchers);

private:
    struct Cursor;
    void PrintVoucherHeader(Cursor& at, const Voucher& v);
    void PrintVoucherLines(Cursor& at, const Voucher& v, double* debit, double* credit);
    void PrintVoucherFooter(Cursor& at, const Voucher& v, double debit, double credit);

    db::Connection& conn_;
};

} // namespace tarn::finance
