// What voucher entry and the audit forms do to the voucher tables: new headers and lines with
// their keys, copies and stamps, auxiliary units, line rates, submission, deletion and the
// clean-up of line-less headers. Each call answers the message key of its refusal (section
// "frmfi_PZExp"), empty when it did its work; the forms show the message.
#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class VoucherEntry {
public:
    static constexpr const char* Section = "frmfi_PZExp";
    // A voucher moved meanwhile by another operator: the list is to be read again.
    static constexpr const char* LostKey = "MSG24";

    explicit VoucherEntry(TdmUpdata& dm) : dm_(dm) {}

    // A new header in "NEW" dated the session day; its key, 0 when none could be reserved.
    int NewVoucher();
    // A line on the account for voucher `mainId`: its key in *lineId.
    QString AddLine(int mainId, int accountId, int* lineId = nullptr);
    // Sets the account of a line from a typed code (trimmed; posting accounts only): an
    // unknown code leaves the line with no account (name empty, id 0).
    void SetLineAccount(int lineId, const QString& code);
    // Re-marks the account of a changed line, so its running balances are recomputed.
    void LineChanged(int lineId);
    // Deletes one line, marking its account first.
    bool DeleteLine(int lineId);

    // The table of an auxiliary unit kind "1" to "5"; empty for any other kind.
    static QString UnitTable(const QString& kind);
    // Code and name of the units of a kind, by code.
    QList<QPair<QString, QString>> UnitCodes(const QString& kind);
    // The units of every kind as one select (KIND, ID and CODE the code, NAME), for a pick list
    // that binds the kind: "... WHERE KIND = ?" is the caller's.
    static QString UnitSelect();
    // The name of a unit of a kind; empty when the kind or the code is unknown.
    QString UnitName(const QString& kind, const QString& code);

    // The rate of a line in currency `money` from the latest rate row (daily or monthly by
    // parameter 800001), rounded to the parameter's decimals (6 when it has none).
    QString LineRate(const QString& money, double* rate);
    // Local amount of a foreign amount at a rate, to the cent.
    static double Local(double foreign, double rate);

    // Submits a "NEW" or "REEDIT" voucher for audit once its lines are complete and balance.
    QString Submit(int id);
    // Deletes an entry voucher (lines first, marking their accounts); a system voucher is
    // logged with its origin. *system tells whether it was one.
    QString DeleteVoucher(int id, bool* system = nullptr);
    // Deletes the headers among `created` that this operator made and that have no line.
    void DropEmptyHeaders(const QList<int>& created);

    // Debit and credit totals of a voucher's lines.
    QPair<double, double> Totals(int id);

private:
    void LowerChangeDate(int lineId);

    TdmUpdata& dm_;
};

} // namespace tarn::finance
