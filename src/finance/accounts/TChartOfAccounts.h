// The chart of accounts as the ledger form keeps it: the tree read level by level, a new
// sub-account that takes over its parent's bookings, renaming and deleting unused accounts,
// the running balance after each voucher line, and the detail ledger of a posting account.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

// A refusal, as the message (section, key) that tells it; empty when the action went through.
struct ChartRefusal {
    QString section;
    QString key;
    bool ok() const { return key.isEmpty(); }
};

class TChartOfAccounts {
public:
    explicit TChartOfAccounts(TdmUpdata& dm) : dm_(dm) {}

    // Accounts 1 to 6 are the fixed top of the chart.
    static constexpr int LastFixedAccount = 6;

    struct Node {
        int id = 0;
        QString code;
        QString name;
        bool hasChildren = false;
        QString Text() const { return code + QLatin1Char('_') + name; }
    };
    // The accounts under `parent` (0: the top), by code.
    QList<Node> Children(int parent);
    bool HasChildren(int id);

    // A new account under `parent` with its parent's nature; when the parent was a posting
    // account its voucher lines (in every state) and counter-account roles move to the new
    // one. All in one transaction with the log. Blank code or name: nothing happens (0 and no
    // refusal); a code already in the chart is refused.
    int NewAccount(int parent, const QString& code, const QString& name, ChartRefusal* refusal = nullptr);
    // Refused with two voucher lines or more on the account.
    ChartRefusal Rename(int id, const QString& name);
    // Refused for the fixed top, an account with sub-accounts or one whose code a line uses.
    ChartRefusal Delete(int id);

    // Brings the running balances (YE_J, YE_D) of every account's lines up to date, from the
    // day of its PZChangeDate on (its first line when empty), and sets PZChangeDate to its last
    // line's day. One transaction; only lines whose balance changes are written. Returns how
    // many were written.
    int UpdateRunningBalances();
    // The next update recomputes the account from its first line.
    void RecomputeFromFirstLine(int id);

    // The posted lines of a posting account between two days (both included), optionally only
    // those whose department or item code contains a text; by voucher date.
    struct DetailFilter {
        QDate from;
        QDate to;
        QString deptCode;
        QString itemCode;
    };
    QString DetailSql(const DetailFilter& f) const;
    QVariantList DetailValues(int account, const DetailFilter& f) const;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::finance
