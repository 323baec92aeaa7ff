// What work orders leave behind, read only: the remaining-material list (orders with expected
// by-products, open or closed, and their rows) and the offcut yield of completed orders (what
// the operations should have yielded against what was collected, per order and operation or
// per operator with the shortfall and its percentage). Search texts are bound.
#pragma once
#include "platform/db/DataSet.h"
#include <QDateTime>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::production {

class OffcutQueries {
public:
    explicit OffcutQueries(TdmUpdata& dm);

    // Orders with remaining-item rows (open or closed) whose Periods_Time lies in the period
    // and whose `field` (INV_ITEM_NAME, WIP_CODE, else INV_ITEN_CODE) holds the text; nothing
    // while the text is blank (empty SQL). One SELECT keyed rn, by WIP_CODE.
    QString RemainOrderSelect(const QString& field, const QString& text, const QDateTime& from, const QDateTime& to,
                              QVariantList& values) const;
    db::DataSet RemainOrders(const QString& field, const QString& text, const QDateTime& from, const QDateTime& to) const;
    db::DataSet RemainItems(int wipId) const;

    // Completed orders ('7', '8') with an offcut target whose product code holds `code`,
    // received in the period, by receipt time.
    QString YieldOrderSelect(const QString& code, const QDateTime& from, const QDateTime& to, QVariantList& values) const;
    db::DataSet YieldOrders(const QString& code, const QDateTime& from, const QDateTime& to) const;
    // The operation lines of an order and the completion records of an operation line.
    db::DataSet YieldLines(int wipId) const;
    db::DataSet YieldRecords(int lineId) const;
    // Completion records with an offcut target of completed orders of the workpiece (and of
    // operators whose name holds `name` when given), with shortNum and Sper (percent, two
    // decimals), by receipt time.
    QString OperatorYieldSelect(const QString& code, const QString& name, const QDateTime& from, const QDateTime& to,
                                QVariantList& values) const;
    db::DataSet OperatorYield(const QString& code, const QString& name, const QDateTime& from, const QDateTime& to) const;
    // A shortfall percentage above the limit (parameter 513070) is shown in red.
    static bool IsRed(double sper, int limit) { return sper > limit; }

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
