// Engineering's comments on the components of one sales-order line (OM_so_items_comment):
// how a made part is to be processed, which material a bought part is to be. The comments of
// the line shown are a data set whose rows are stored as soon as they are posted; the
// component a comment names is the line's item or one of the components of its product BOM.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

class TTechComments {
public:
    explicit TTechComments(TdmUpdata& dm);

    db::DataSet& Rows() { return rows_; }
    // Reads the comments of a line (0: no line; the set is then empty) whose item is `itemId`.
    void ShowLine(int lineId, int itemId);
    int LineId() const { return lineId_; }

    // The items a comment of the line shown may name: its item, then every component of the
    // item's product BOM. Empty when the item has no product BOM (`hasBom` false).
    QList<int> ComponentIds(bool* hasBom = nullptr);
    // A statement of those items for a drop-down (ID, CODE, NAME, DESCRIPTION, SPECIFICATION,
    // MAP_NO, UNIT_OF_ISSUE) with `ids` bound; never selects a row for no ids.
    static QString ComponentSelect(const QList<int>& ids);
    // The comments written before on a component, to offer again; none for no component.
    QStringList EarlierComments(int itemId);

    // A new comment of the line shown, stored at once: its row, or -1 when no line is shown
    // ("MSG01" of frmTechOMSOComment) or no key could be had.
    int Insert();
    // Stores the row's change. A comment with a quote is refused (ShowNoQuoteMsg) and the
    // row keeps its change; so does a failed write, after its message.
    bool Post(int row);
    // The row names the component `itemId` (its code and name copied from inv_items) and is
    // stored.
    bool SetComponent(int row, int itemId);
    // Drops the changes not stored.
    void Cancel() { rows_.cancelUpdates(); }

private:
    TdmUpdata& dm_;
    db::DataSet rows_;
    int lineId_ = 0;
    int itemId_ = 0;
};

} // namespace tarn::sales
