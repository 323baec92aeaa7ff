// The check of an engineering BOM structure (popup "BOM正确性检查", and before a product BOM is
// generated): walks the nodes below a node, shows the first fault of a node and stops there, and
// writes on every operation of a made node the labour and other cost of the operations before it.
// No widget in here; every message and question goes through the data module's operator.
#pragma once
#include "basedata/boms/TBomBaseData.h"
#include <QSet>
#include <QString>
#include <QStringList>

namespace tarn {

class TdmUpdata;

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

    // The item codes from the start node down to the node being checked.
    const QStringList& Path() const { return path_; }
    // Reused made or subcontracted parts without a product BOM yet: each code after a comma.
    bool FNotReady = false;
    QString FNotReadyCodes;
    // True when any node of the walk was at fault.
    bool Faulted() const { return faulted_; }

    static constexpr const char* Section = "frmBomBase";

private:
    bool CheckNode(int nodeId);
    bool CheckOperations(int nodeId, int itemId, const QString& itemUnit, bool reused);
    void WriteCostsBefore(int nodeId, double material);
    void Show(const QString& text);
    void ShowKey(const char* key, const char* fallback = nullptr);

    TdmUpdata& dm_;
    TBomBaseData node_;
    QStringList path_;
    QSet<QString> processCodes_;
    bool faulted_ = false;
};

} // namespace basedata
} // namespace tarn
