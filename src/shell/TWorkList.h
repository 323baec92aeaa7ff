// The work list of the main window: the functions that have open work, with their counts.
// The counts are the to-do counters of Menu (all departments) and Menu_dept (per department)
// that the shared services raise and recount; the list only reads them:
// - first the department counters, then the global ones, each in tree-code order;
// - the operator named "admin" (in any case) sees the counters of every department, anyone
//   else the counters of their own department and the global ones, of the functions their
//   department chain holds rights rows on;
// - only functions the operator may read are listed (the rights loader's read right: "admin",
//   the operator with ID 1, or can_read 'Y' on a department of the chain);
// - the equipment dispatch shows its live count instead of its counter, and nothing when
//   that count is 0.
// Every build first takes the session date from the database server's clock.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace tarn {

class TdmUpdata;

struct WorkListEntry {
    QString caption;     // MC of the counter row
    int count = 0;
    QString lastOpBy;    // LAST_OP_BY
    QDateTime lastOpDate; // LAST_OP_DATE (invalid when empty)
    QString code;        // Btn_lab
    QString bh;          // BH
    QString deptCode;    // the department of a department counter; empty for a global one
    bool operator==(const WorkListEntry&) const = default;
};

class TWorkList {
public:
    explicit TWorkList(TdmUpdata& dm) : dm_(dm) {}

    // Refreshes the session date, then reads the entries. False (and no entries) when the
    // operator's department chain holds no function rights rows. Database errors of the
    // counter reads reach the caller.
    bool Build();
    const std::vector<WorkListEntry>& Entries() const { return entries_; }

    // The session date := the database server's time, when that is after day 10000.
    void RefreshSessionDate();
    // The operator's department followed by its ancestors.
    QList<int> GetDeptChain();
    // The 6-character workNum of every rights row of the chain, in workNum order (a function
    // granted to two departments is listed twice); empty when there is none or the read fails.
    QStringList GetRightsFunctionList();
    // Those of them the operator may read.
    QStringList GetReadableFunctionList();
    // The work list of every department: the operator named "admin", compared upper-cased.
    static bool IsAllDepartmentsView(const QString& userName);

private:
    struct RightsRow {
        QString workNum;
        bool canRead = false;
    };
    std::vector<RightsRow> RightsRows();
    bool ReadsEveryFunction() const;
    void ReadSource(const QString& sql, const QVariantList& values, bool department);

    TdmUpdata& dm_;
    std::vector<WorkListEntry> entries_;
};

} // namespace tarn
