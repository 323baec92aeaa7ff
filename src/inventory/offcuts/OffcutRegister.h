// The offcut register: offcuts (cut-offs, shavings and scrap of a material) with one current
// quantity each (ReMainder) and a journal of what came in from work orders and what was
// disposed of (ReMTrans). Each action is one transaction; the current quantity changes only by
// one statement that adds what was journalled, and never goes below 0. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QDateTime>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class OffcutRegister {
public:
    explicit OffcutRegister(TdmUpdata& dm);

    // ---- master
    db::DataSet List() const;
    // An item names the offcut: its code and unit stay, and it cannot be deleted.
    bool InUse(int id) const;
    // "增加新的边角削废": a new row with its key (logged 10003 "新建边角料削").
    int Add();
    // "保存": code, name, unit and place; refused (with the in-use message) when the code or
    // unit of an offcut in use would change.
    bool Save(int id, const QString& code, const QString& name, const QString& unit, const QString& position);
    // "删除当前边角削废".
    bool Delete(int id);
    // "处理": asks the quantity and the money obtained, then Dispose below.
    bool Dispose(int id);
    // Takes `quantity` out of the register with a journal row 'OUT'; "不能大于当前数量！" when
    // the register holds less.
    bool Dispose(int id, double quantity, double money);

    // ---- receipt from work orders
    // Opening the receipt: orders with a collected quantity but no offcut are closed.
    void Open();
    // The orders of the offcut with something still to take in, oldest receipt date first.
    QString OrderSelect(int offcutId, QVariantList& values) const;
    db::DataSet Orders(int offcutId) const;
    // "本次退库" of an order; negative entries are refused.
    bool SetEntry(int wipId, double quantity);
    // "3.自动分填": spreads `text` over the listed orders (oldest first, each up to its open
    // quantity), writing every order's entry; `rest` gets what could not be spread.
    bool AutoSplit(int offcutId, const QString& text, double& rest);
    // "计算": the sum of the entries of the listed orders.
    double EntryTotal(int offcutId) const;
    // "4.生成回收记录": one 'IN' row per order with a positive entry; the order's total taken
    // in rises by it (closing the order once it reaches RemderAsk) and the register by the sum.
    // The number of rows written.
    int CreateRecords(int offcutId);

    // ---- journal
    struct Totals {
        double current = 0, in = 0, out = 0, money = 0;
    };
    QString JournalSelect(const QString& code, const QDateTime& from, const QDateTime& to, const QString& type,
                          QVariantList& values) const;
    db::DataSet Journal(const QString& code, const QDateTime& from, const QDateTime& to, const QString& type) const;
    Totals JournalTotals(const QString& code, const QDateTime& from, const QDateTime& to) const;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
