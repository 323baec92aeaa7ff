// Approved vouchers of a month written to a file that outside finance software reads, in the
// layout in use (FN_PZ_OUTPUT_STD): the fixed "%LX%" layout (ID 1) or a template with the
// layout's own separator, title and end lines. A file is written whole or not at all, and the
// export marks of exactly the vouchers written are stored in one transaction after it.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class VoucherExport {
public:
    // What the export form shows at opening.
    struct Status {
        bool anyVoucher = false;
        QDateTime last;   // the latest exported voucher's date, else the earliest voucher's
        int year = 0;
        int month = 0;
        int all = 0;      // approved vouchers of that month
        int notOut = 0;   // of these, not yet exported
        int proposedYear = 0; // the month proposed: the next one when nothing is left to export
        int proposedMonth = 0;
    };
    struct Counts {
        int all = 0;
        int notOut = 0;
    };
    // A layout of FN_PZ_OUTPUT_STD, its texts without trailing blanks.
    struct Format {
        int id = 0;
        QString corpName, softName, softVersion;
        QStringList titles; // the non-blank title lines, in order
        QStringList ends;   // the non-blank end lines
        QString voucherStart, voucherEnd;
        QString separator;  // "," for a blank one
    };
    struct Result {
        QString error;     // empty: written
        int written = 0;   // vouchers marked
    };

    static constexpr const char* NoVoucherText = "系统没有任何凭证，不需要导出！";
    static constexpr const char* NoFormatText = "请先在财务基本信息-导出凭证设置中，选择输出的格式";

    explicit VoucherExport(TdmUpdata& dm) : dm_(dm) {}

    Status Opening();
    Counts CountMonth(int year, int month);
    // "TarnPz" + the year's text + the month's text with a leading "0" for one digit.
    static QString ProposedName(const QString& yearText, const QString& monthText);
    // "lpz" for the fixed layout, else "txt".
    static QString Extension(int formatId) { return formatId == 1 ? QStringLiteral("lpz") : QStringLiteral("txt"); }
    // The layout in use; none when no row is marked.
    std::optional<Format> ActiveFormat();
    // Makes `id` the one layout in use, in one transaction; false when there is no such row.
    bool SetActive(int id);

    // The text of the month's export in the layout (lines without their ends), and the keys
    // of the vouchers it holds. The counter accounts of vouchers not yet exported are filled
    // first. `all`: every approved voucher, else only those not yet exported.
    QStringList Lines(const Format& format, int year, int month, bool all, const QString& yearText,
                      const QString& monthText, QList<int>* vouchers);
    // Writes the lines to `path` (GB18030, CRLF; the file replaced only once complete) and
    // marks the vouchers written.
    Result Write(const Format& format, int year, int month, bool all, const QString& yearText, const QString& monthText,
                 const QString& path);

    // A number as the shortest text of at most 15 significant digits.
    static QString Number(double value);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::finance
