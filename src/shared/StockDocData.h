// The data object of a stock-document page (a purchase, subcontract or workshop-return receipt,
// a work-order or subcontract issue, an indirect-material document, a subcontract return): the
// document it submits and cancels is the one the page shows, however the page came to it (a
// generation, the stored unfinished ones, a click on one of them). A load takes the key of the
// document read and copies its header's source columns into the members the data object
// follows them with; a clear shows none.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QList>
#include <QString>

namespace tarn {

class TdmUpdata;

class StockDocData : public ui::TableDocument {
public:
    // A member follows the header shown: the copies must not point into another object.
    StockDocData(const StockDocData&) = delete;
    StockDocData& operator=(const StockDocData&) = delete;

    bool HasDocument() const { return docId_ != 0; }
    int DocId() const { return docId_; }
    db::DataSet& Header() { return header(); }
    db::DataSet& Lines() { return lines(); }

    void load(const QVariant& key) override;
    void clear() override;

protected:
    // Header and lines in the stock-movement tables, new keys from the data module.
    explicit StockDocData(TdmUpdata& dm);

    // What a member holds when no document is shown (none read, or cleared).
    enum class WithoutDocument {
        Zero, // the document's own source: none
        Kept, // the order or line the page works on (its documents are listed by it): as it was
    };
    // `member` takes the header's `column` (SOURCE_HEADER_ID, SOURCE_LINE_ID) of every document
    // shown; without one it is zeroed or kept.
    void followSource(const char* column, int& member, WithoutDocument without);

    // The key of the document shown, 0 when none; written by load and clear only.
    int docId_ = 0;

private:
    struct Follower {
        QString column;
        int* member;
        WithoutDocument without;
    };
    QList<Follower> followers_;
};

} // namespace tarn
