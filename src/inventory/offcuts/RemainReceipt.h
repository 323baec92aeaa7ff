// The receipt of remaining material (by-products and leftovers) of work orders: a completed
// order expects items (WIP_Remaining_Items_ALL, open until received); one stock-in document
// ('WIPRM') for what is still due is prepared in one transaction and stays 'NEW' in the
// database until it is posted, and only one such document exists at a time (the database
// holds that). Posting puts the quantities on their locations as lots and raises each row's
// accepted quantity, closing it once the expected quantity is reached, in one transaction.
// No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include <QStringList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class RemainReceipt : public ui::DocumentData {
public:
    static constexpr const char* Section = "frmInv_InWipRemainItem";
    enum class Made { Made, Refused, Held };
    enum class Posted { Done, Refused, Dropped, Failed };
    using Submitted = Posted; // as the receipt page knows it

    explicit RemainReceipt(TdmUpdata& dm);

    // The orders with an open row, those whose `field` (INV_ITEN_CODE, INV_ITEM_NAME, else
    // WIP_CODE) holds `text`, or whose ID is the text when it is a whole number; as one SELECT
    // for a list (no ORDER BY; its key rn numbers the rows by the search column) with the values.
    QString OrderSelect(const QString& field, const QString& text, QVariantList& values) const;
    db::DataSet Orders(const QString& field, const QString& text) const;
    // The expected items of an order.
    db::DataSet Items(int wipId) const;
    // The unposted document, wherever it was prepared; 0 when none.
    int OpenDocId() const;

    // "生成入库数据": one line per row still due (MSG08 of frmInv_In_Po); Held (MSG05) while
    // another unposted document exists, which is then loaded; Refused without an order (MSG04)
    // or when nothing is due (no document stays).
    Made Make(int wipId);
    // Loads a stored unposted document.
    bool Load(int docId);
    // "保存并更新系统" (see the file comment); the lines' edits are written with it.
    Posted Post();
    // "取消入库": every quantity becomes 0 and the document is discarded.
    Posted Cancel();
    // "结束入库": after MSG007 every row of the order is closed.
    bool EndOrder(int wipId);

    bool HasDocument() const { return header_.rowCount() > 0; }
    int DocId() const;
    int WipId() const;
    db::DataSet& Lines() { return lines_; }
    Posted Submit() { return Post(); }

    // The document shown by the receipt page: it edits the lines' cells; the rest is here.
    db::DataSet& header() override { return header_; }
    db::DataSet& lines() override { return lines_; }
    QVariant key() const override { return HasDocument() ? QVariant(DocId()) : QVariant(); }
    QVariantList documentKeys() override { return HasDocument() ? QVariantList{DocId()} : QVariantList{}; }
    void load(const QVariant&) override {}
    void clear() override {}
    void createNew() override {}
    int appendLine() override { return -1; }
    void removeLine(int) override {}
    void save() override {}
    void cancelChanges() override {}
    void remove() override {}
    void submit() override { Post(); }
    db::DataSet documentRows(const QVariantList& keys, const QStringList& fields) override;
    bool hasChanges() const override { return false; }
    QString state() const override { return HasDocument() ? QStringLiteral("NEW") : QString(); }
    bool isEditable() const override { return HasDocument(); }
    bool isSubmittable() const override { return HasDocument(); }
    // A remaining-material receipt keeps no barcodes.
    QStringList Barcodes(int) const { return {}; }
    void AddBarcode(int, const QString&) {}
    void DeleteBarcode(int, const QString&) {}
    // The locations a line may go to, with the fall-back to all locations.
    db::DataSet LocationChoices(int row);
    // An empty location takes the line's id as lot; one holding stock only with 711001
    // (MSG20 of frmInv_In_Po and cleared otherwise).
    bool SetLocation(int row, const QString& location);

private:
    void ShowMsg(const char* section, const char* key);
    void Forget();
    TdmUpdata& dm_;
    db::DataSet header_;
    db::DataSet lines_;
};

} // namespace tarn::inventory
