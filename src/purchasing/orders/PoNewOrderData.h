// A manual purchase order being entered ("新建手工采购订单"): its header and lines in the
// order tables, one order at a time. A new order is in preparation, of the latest run, coded
// by document kind 101 and marked 'HAND'; its lines are numbered from 1 within the order. The
// vendor's purchased items with a price row are the items offered; a vendor item takes the
// price break of the ordered quantity. Headers and lines are made only while the preparation
// form allows it (its "新建手工采购订单").
#pragma once
#include "platform/ui/DocumentData.h"
#include <QString>
#include <optional>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

// The order tables and texts a manual-order dialog works on (purchase or subcontract).
struct NewOrderKind {
    const char* headerTable;
    const char* linesTable;
    const char* section;   // its messages
    int docKind;           // numbering rule of its codes
    const char* itemSource; // ITEM_SOURCE_TYPE of the items offered
    // The keys of: header incomplete, no line, an incomplete line.
    const char* msgHeader;
    const char* msgNoLine;
    const char* msgLine;
    const char* msgCancel; // the question before a cancel
    const char* lineNeeds; // the vendor-item field every line must have
    bool logLines;         // each new line is logged (10003)
    int* lineCounter;      // the caller's line numbers (run on across orders); null: per order

    static NewOrderKind Purchase();
};

class PoNewOrderData : public ui::TableDocument {
public:
    static constexpr const char* Section = "frmPoNewOrder";
    static constexpr int DocKind = 101;

    PoNewOrderData(TdmUpdata& dm, db::Connection& conn);
    PoNewOrderData(TdmUpdata& dm, db::Connection& conn, const NewOrderKind& kind);
    const NewOrderKind& kind() const { return kind_; }

    // The preparation form's insert allowance: without it no order and no line is made.
    void setInsertAllowed(bool allowed) { insertAllowed_ = allowed; }
    bool insertAllowed() const { return insertAllowed_; }

    // Only the order being entered is walked.
    QVariantList documentKeys() override;
    void createNew() override;
    int appendLine() override;
    // Every line has an item (MSG07) and a quantity (MSG08) above zero (frmPO_Prepare MSG03);
    // then ValidateOrder.
    QString validate() override;
    // Vendor, buyer and remark (MSG03), a line (MSG04), and on every line an item code, a
    // vendor item and a quantity (MSG05), the quantity above zero (frmPO_Prepare MSG03): the
    // message, empty when the order passes.
    QString ValidateOrder();

    // The vendor chosen (by code): its id, code, name and payment days; false (said by the
    // caller) when no vendor has the code. Refused once the order has a line.
    bool SetVendor(const QString& code);
    // The buyer chosen (an operator with BUSINESS_TYPE '1', by code or name).
    bool SetBuyer(const QString& codeOrName);
    // The purchased items of the vendor's price list: "code name" per item code.
    QList<QPair<QString, QString>> VendorItems() const;
    // The item of a line, by code, from the vendor's price list: empty text on success,
    // else the message (no vendor: MSG06; not in the list: MSG01).
    QString SetLineItem(int row, const QString& itemCode);
    // The vendor item of a line (the vendor's price row of the line's item; the row whose
    // vendor code is given, else the first): its name and the price of the line's quantity.
    bool SetLineVendorItem(int row, const QString& vendorItemCode = {});
    // The ordered quantity: the vendor-unit quantity follows.
    void SetLineQuantity(int row, double quantity);

    // "取消": the lines and the header are deleted and the code given back (it goes back only
    // while it is still the last code issued and the order's key the last key issued).
    void CancelOrder();

    int lastLineNum() const { return lineNum_; }

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    QString Msg(const char* key) const; // of the kind's section
    QString Msg(const char* section, const char* key) const;
    std::optional<int> VendorId() const;

    TdmUpdata& dm_;
    NewOrderKind kind_;
    bool insertAllowed_ = false;
    int lineNum_ = 0; // the last line number given in the order being entered
};

} // namespace tarn::purchasing
