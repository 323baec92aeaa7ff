/*
 * Lays vouchers out as positioned text on A4 pages, working in inches and converting to
 * millimetres as each item is made. PrintAll reads the vouchers first and then hands them to
 * Layout, which draws heading, lines and footer in that order. The three steps share one cursor
 * holding the page slot and the height reached, so each starts where the one before it stopped. A
 * page break can fall between rows, and the cursor then carries the voucher on to the new page.
 */
#include "finance/vouchers/VoucherPrint.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QStringList>
#include <algorithm>

namespace tarn::finance {
namespace {

constexpr double MmPerInch = 25.4;
constexpr double BottomInches = 11.2; // the foot of an A4 page, less its margin

struct PrintColumn {
    double x, w;
    report::HAlign align;
};
// Summary, account, debit, credit.
const PrintColumn PrintColumns[] = {{0.8, 2.6, report::HAlign::Center},
                                    {3.4, 2.5, report::HAlign::Center},
                                    {5.9, 1.0, report::HAlign::Left},
                                    {6.9, 1.0, report::HAlign::Left}};

QString Amount(double v)
{
    return QString::number(v, 'f', 2);
}

// A missing name still takes up six spaces, which keeps the next label from closing up on this
// one. A name that is there is returned untrimmed.
QString OrBlank(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("      ") : name;
}

} // namespace

struct VoucherPrint::Cursor {
    report::PreparedReport* report = nullptr;
    int slot = -1;   // the slot of the page the voucher being drawn took
    double y = 0;    // inches from the paper's top
    // Needs at least one page. The heading step sees to that, so it has to run before rows or text
    // are drawn.
    report::PreparedPage& page() { return report->pages.back(); }
    void newPage()
    {
        report->pages.emplace_back();
        // Also applies when a long voucher breaks in the middle: it then counts as the first on
        // its new page, and the next voucher tries the second slot there.
        slot = 0;
        y = FirstTop;
    }
    // Draws at the current height without moving it, so several cells can share a row; the caller
    // advances y afterwards.
    void text(double x, double w, double h, const QString& s, double size, bool bold, report::HAlign align, bool boxed)
    {
        report::PreparedItem item;
        item.object.type = report::ObjectType::Text;
        item.object.x = x * MmPerInch;
        item.object.y = y * MmPerInch;
        item.object.w = w * MmPerInch;
        item.object.h = h * MmPerInch;
        item.object.text = s;
        item.object.font.size = size;
        item.object.font.bold = bold;
        item.object.align = align;
        item.object.frame = boxed ? report::FrameAll : 0;
        item.text = s;
        page().items.push_back(item);
    }
    // One row of the four boxed columns; a full page continues on the next.
    void row(const QStringList& cells)
    {
        // A row at 10.70 ends at 10.95 and fits, one at 11.20 would end at 11.45 and moves on. The
        // column headings are not repeated on the new page.
        if (y + RowHeight > BottomInches)
            newPage();
        // value(i) gives an empty string past the end of the list, so a row without cells still
        // draws four empty boxes.
        for (int i = 0; i < 4; ++i)
            text(PrintColumns[i].x, PrintColumns[i].w, RowHeight, cells.value(i), 12, false, PrintColumns[i].align, true);
        y += RowHeight;
    }
};

QList<int> VoucherPrint::Range(const QDate& from, const QDate& to)
{
    QList<int> ids;
    // Both bounds are midnights, so a voucher with a time of day on the last included date is
    // still found. Equal dates give an empty list.
    db::Query q = conn_.query(QStringLiteral("SELECT id FROM FS_finance_pz_Main WHERE pz_date >= ? AND pz_date < ? ORDER BY id"),
                              {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
    while (q.next())
        ids << q.integer(QStringLiteral("id"));
    return ids;
}

QPair<QDate, QDate> VoucherPrint::DefaultRange(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // Stepping back a day from the next month's first gives the right end for months of 28 to 31
    // days.
    return {first, first.addMonths(1).addDays(-1)};
}

QString VoucherPrint::AccountText(const QString& name, const QString& parent, const QString& grandParent)
{
    // "Cash" with parent "Assets" and no grandparent gives "Assets/Cash". The parts are trimmed so
    // that padding does not end up around the slashes.
    if (!grandParent.trimmed().isEmpty())
        return grandParent.trimmed() + QLatin1Char('/') + parent.trimmed() + QLatin1Char('/') + name.trimmed();
    if (!parent.trimmed().isEmpty())
        return parent.trimmed() + QLatin1Char('/') + name.trimmed();
    return name.trimmed();
}

VoucherPrint::Voucher VoucherPrint::Read(int id)
{
    Voucher v;
    db::Query h = conn_.query(QStringLiteral("SELECT AUDITED_DATE, MonthPZSN, affix_num2, audit_man, audit1_man, audit1_man_1, "
                                             "audit2_man, input_man FROM FS_finance_pz_Main WHERE id = ?"),
                              {id});
    // An id without a header keeps the default values and is still laid out, as a form with number
    // 0.
    if (h.next()) {
        v.auditedDate = h.value(QStringLiteral("AUDITED_DATE")).isNull() ? QDateTime()
                                                                          : h.dateTime(QStringLiteral("AUDITED_DATE"));
        v.monthSn = h.integer(QStringLiteral("MonthPZSN"));
        v.affix = h.integer(QStringLiteral("affix_num2"));
        v.auditMan = h.text(QStringLiteral("audit_man"));
        v.audit1Man = h.text(QStringLiteral("audit1_man"));
        v.audit1Man1 = h.text(QStringLiteral("audit1_man_1"));
        v.audit2Man = h.text(QStringLiteral("audit2_man"));
        v.inputMan = h.text(QStringLiteral("input_man"));
    }
    db::Query l = conn_.query(QStringLiteral("SELECT DESCRIPTION, km_name, z_km_name, z_km_name1, JF_MONEY, DF_MONEY FROM "
                                             "FS_finance_pz_Detail WHERE Main_id = ? ORDER BY id"),
                              {id});
    while (l.next())
        v.lines.append({l.text(QStringLiteral("DESCRIPTION")),
                        AccountText(l.text(QStringLiteral("km_name")), l.text(QStringLiteral("z_km_name")),
                                    l.text(QStringLiteral("z_km_name1"))),
                        l.number(QStringLiteral("JF_MONEY")), l.number(QStringLiteral("DF_MONEY"))});
    return v;
}

report::PreparedReport VoucherPrint::PrintAll(const QList<int>& ids)
{
    QList<Voucher> vouchers;
    // An id listed twice is read and printed twice.
    for (int id : ids)
        vouchers << Read(id);
    return Layout(vouchers);
}

report::PreparedReport VoucherPrint::Layout(const QList<Voucher>& vouchers)
{
    report::PreparedReport r;
    r.title = QStringLiteral("记帐凭证");
    // The cursor already counts from the paper's edge, so the page itself carries no margins.
    r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 0;
    Cursor at;
    at.report = &r;
    at.slot = 1; // the first voucher starts the first page
    for (const Voucher& v : vouchers) {
        double debit = 0, credit = 0;
        PrintVoucherHeader(at, v);
        PrintVoucherLines(at, v, &debit, &credit);
        PrintVoucherFooter(at, v, debit, credit);
    }
    return r;
}

void VoucherPrint::PrintVoucherHeader(Cursor& at, const Voucher& v)
{
    // Two slots a page; a voucher that ran past its slot pushes the next one down, or onto a
    // new page when the rest of the page cannot hold a voucher's six rows.
    const double used = at.y;
    // The starting slot 1 becomes 2 here and opens the first page. The next voucher gets slot 1,
    // at 0.75 + 4.5 = 5.25 inches, and a third gets 2 and a new page.
    ++at.slot;
    if (at.slot > 1 || at.report->pages.empty()) {
        at.newPage();
    } else {
        at.y = std::max(FirstTop + SlotHeight * at.slot, used + RowHeight);
        // A voucher of up to six lines takes 2.95 inches: title 0.45, date 0.25, then nine rows of
        // 0.25. Twelve rows make 3.0, just enough. After a first voucher of 20 lines, ending at
        // 7.20, the next starts at 7.45 and fits; after 24 lines it would start at 8.45 and goes
        // to a new page.
        if (at.y + 12 * RowHeight > BottomInches)
            at.newPage();
    }
    const double pageWidth = 8.27;
    at.text(0, pageWidth, 0.45, QStringLiteral("记帐凭证"), 24, true, report::HAlign::Center, false);
    at.y += 0.45;
    // A voucher with no audit date prints 1899-12-30, the same day VoucherFlow uses for "no
    // audit".
    const QDate day = v.auditedDate.isValid() ? v.auditedDate.date() : QDate(1899, 12, 30);
    at.text(0, pageWidth, RowHeight,
            QStringLiteral("日期:") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("      凭证号： ")
                + QString::number(v.monthSn),
            12, false, report::HAlign::Center, false);
    at.y += RowHeight;
}

void VoucherPrint::PrintVoucherLines(Cursor& at, const Voucher& v, double* debit, double* credit)
{
    at.row({QStringLiteral("摘要"), QStringLiteral("总帐/明细科目"), QStringLiteral("借方金额"), QStringLiteral("贷方金额")});
    // Totals in cents, exact over every line.
    qint64 jf = 0, df = 0;
    for (const Line& l : v.lines) {
        at.row({l.description, l.account, Amount(l.debit), Amount(l.credit)});
        // Each line is rounded to cents before adding, so 0.10 and 0.20 sum as 10 + 20 and no
        // binary fraction builds up over many lines.
        jf += qRound64(l.debit * 100);
        df += qRound64(l.credit * 100);
    }
    // Two lines are followed by four empty rows, eight by none, so short vouchers all have the
    // same height.
    for (int i = int(v.lines.size()); i < TableRows; ++i)
        at.row({});
    *debit = double(jf) / 100;
    *credit = double(df) / 100;
}

void VoucherPrint::PrintVoucherFooter(Cursor& at, const Voucher& v, double debit, double credit)
{
    at.row({QStringLiteral("附单据 ") + QString::number(v.affix) + QStringLiteral(" 张"), QStringLiteral("合  计"),
            Amount(debit), Amount(credit)});
    // The signature line is not drawn through row(), so it needs its own test for the foot of the
    // page.
    if (at.y + RowHeight > BottomInches)
        at.newPage();
    at.text(PrintColumns[0].x, 7.1, RowHeight,
            QStringLiteral("核准:") + v.auditMan + QStringLiteral(" 复核:") + OrBlank(v.audit2Man)
                + QStringLiteral(" 记帐: 系统 ") + QStringLiteral(" 出纳:") + OrBlank(v.audit1Man1)
                + QStringLiteral(" 审核:") + v.audit1Man + QStringLiteral(" 制单:") + v.inputMan
                + QStringLiteral(" 签收："),
            12, false, report::HAlign::Left, false);
    at.y += RowHeight;
}

} // namespace tarn::finance
