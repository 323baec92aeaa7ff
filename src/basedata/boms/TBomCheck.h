// The check of an engineering BOM structure (popup "BOM正确性检查", and before a product BOM is
// generated): walks the nodes below a node, shows the first fault of a node and stops there, and
// writes on every operation of a made node the labour and other cost of the operations before it
// (gathered over the walk, written by a few statements at its end).
// No widget in here; every message and question goes through the data module's operator.
//
// From the popup the check runs on the form's long run: a read-only walk on the worker finds
// the reused parts it must ask about (MSGB4), the questions are asked on the window's thread,
// then the walk runs again on the worker with those answers and writes the costs in one
// transaction (progress in nodes, "取消": nothing stays); its messages come after the commit.
#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }
namespace ui { class LongRun; class RunContext; }

namespace basedata {

class TBomCheck {
public:
    explicit TBomCheck(TdmUpdata& dm);

    // A new check: the path emptied, the not-ready list and the fault mark cleared, the process
    // codes read anew.
    void Start();
    // Checks the node and everything below it (the path is kept across calls). False when the
    // node itself is at fault; a fault further down shows its message, stops the walk, and is
    // remembered in Faulted().
    bool CheckBom(int nodeId);

    // The check of the node on `run` (see above); `ended` is called on the window's thread when
    // it is over, whatever its outcome. False when nothing was started (a run is busy).
    bool StartRun(int nodeId, ui::LongRun& run, std::function<void()> ended);

    // The item codes from the start node down to the node being checked.
    const QStringList& Path() const { return path_; }
    // Reused made or subcontracted parts without a product BOM yet: each code after a comma.
    bool FNotReady = false;
    QString FNotReadyCodes;
    // True when any node of the walk was at fault.
    bool Faulted() const { return faulted_; }

    static constexpr const char* Section = "frmBomBase";

    // What the walk needs of the session, taken on the window's thread.
    struct Setup {
        QHash<QString, QString> texts; // the messages of the section by key
        bool childrenByCode = false;   // 104135: children in the order of their item codes
        bool altBaseUnitOn = false;    // 103060: the base unit when PCS has no factor
        QString altBaseUnit;
    };
    // A question the walk asked: the node and the nodes above it, from the start node.
    struct Question {
        int nodeId = 0;
        QVector<int> above;
    };

private:
    TBomCheck(db::Connection& conn, Setup setup, ui::RunContext* ctx, bool write); // on a worker
    static Setup TakeSetup(TdmUpdata& dm);
    // The answers to the questions in walk order: a No ends the walk of the node's later
    // siblings, so their questions are not asked.
    QHash<int, bool> AskFirst(const QVector<Question>& questions);
    bool CheckNode(int nodeId);
    bool CheckOperations(int nodeId, int itemId, const QString& itemUnit, bool reused);
    bool Ask(int nodeId);
    bool ReusedPartClean(int bomId);
    void FlagRecursion();
    QString RoutingUnitOf(const QString& sourceType, const QString& unit, const QString& unitType);
    void WriteCostsBefore(int nodeId, double material);
    void FlushCosts();
    void Show(const QString& text);
    void ShowKey(const char* key, const char* fallback = nullptr);
    QString KeyText(const char* key, const char* fallback = nullptr) const;

    TdmUpdata* dm_ = nullptr;        // the window's data module; null on a worker
    db::Connection* conn_ = nullptr; // the connection the walk reads and writes
    Setup setup_;
    ui::RunContext* ctx_ = nullptr;
    bool write_ = true;              // false: the read-only walk that gathers the questions
    QHash<int, bool> answers_;       // on a worker's writing walk
    QVector<Question> questions_;    // gathered
    QStringList messages_;           // on a worker, shown after the commit
    bool recursion_ = false;         // on a worker, the session's flag set after the commit
    qint64 nodesDone_ = 0, nodesTotal_ = 0;
    QVector<int> above_;
    // The costs of the operations walked, written when the outermost CheckBom ends.
    struct OperationCosts {
        int operation;
        double labourBefore, otherBefore, total;
    };
    std::vector<OperationCosts> costs_;
    int depth_ = 0;
    QStringList path_;
    QSet<QString> processCodes_;
    bool faulted_ = false;
};

} // namespace basedata
} // namespace tarn
