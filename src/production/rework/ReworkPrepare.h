// Rework orders for returned goods (and manual orders sent back by approval): before the
// workshop starts, production fixes each order's operations with their equipment and the
// material to issue, then submits the ticked orders for approval. Material lines are issued
// by the department of the order's own first operation's equipment. Database errors reach
// the caller as db::DbError with nothing of the step stored.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class ReworkPrepare {
public:
    static constexpr const char* Section = "frmWip_SoQuitPrepare";
    static constexpr const char* MenuCode = "WIPSORADD";

    explicit ReworkPrepare(TdmUpdata& dm) : dm_(dm) {}

    // Orders being prepared: in NEW and not from a sales order.
    static QString ListQuery();
    // The equipment in use that can run a process, by code.
    static QPair<QString, QVariantList> EquipmentFor(const QString& techCode);

    // A new operation line of a listed order with the process (its key, run, order code,
    // code of kind 6011, the order's item, quantities and dates); its id, 0 when the order is
    // not listed or the process unknown.
    int AddOperation(int wipId, const QString& techCode);
    // The line's equipment, among those that can run its process; false otherwise.
    bool SetEquipment(int lineId, const QString& equipCode);
    // The hours, unit price and remark of a line as edited.
    void SetOperationValues(int lineId, double hours, double unitPrice, const QString& description);

    // Whether a material line may be added to the order: empty when it may, with the issuing
    // department found; else MSG01 (no operation) or MSG02 (an operation without equipment).
    QString CheckMaterialLine(int wipId, int& deptId, QString& deptCode);
    // A material line of the item with the need, issued by the department of the order's first
    // operation's equipment (which also becomes the order's EditDept when that is blank), in
    // one transaction. Its id; 0 with `message` set when refused (MSG09: a need below 0).
    // A need of 0 is taken, here and in a correction alike.
    int AddMaterialLine(int wipId, int itemId, double needQty, QString& message);

    // Before approval (the order still listed) an operation or a material line is deleted, and
    // a material line's need corrected; false when the line is not of a listed order (or the
    // need is below 0).
    bool DeleteOperation(int lineId);
    bool DeleteMaterialLine(int lineId);
    bool SetMaterialNeed(int lineId, double needQty);

    struct Result {
        QString message;   // MSG05 hours missing, MSG03 nothing ticked, MSG04 done
        int submitted = 0;
        QString badOrder;  // the order whose operation lacks hours
    };
    // "提交审批" in one transaction: every operation of the ticked orders must have hours
    // above 0 (their STD_HOUR becomes the hours); the ticked orders go to 3, WIPApprove raised
    // by each one's EditDept (global when blank).
    Result Submit();

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
