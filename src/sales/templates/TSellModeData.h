// The order templates of the template window (TfrmSoSellMode), without a widget: a template
// (OM_SO_STD_Main) with its lines (OM_SO_STD_Detail), listed by code, lines numbered in steps
// of 10; the copy of a template; the item a line takes; the tidying when the window closes.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QSet>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char SellModeTable[] = "OM_SO_STD_Main";
inline constexpr char SellModeLinesTable[] = "OM_SO_STD_Detail";

class TSellModeData : public ui::TableDocument {
public:
    explicit TSellModeData(TdmUpdata& dm);

    // Every template, by stdCode.
    QVariantList documentKeys() override;
    // A new template is inserted with the server's time as CREATION_DATE; the template is
    // remembered as one this window wrote (see CleanUp).
    void save() override;

    // A copy of the template `source` in one transaction: "tmp_" + code, "复制 " + name and
    // description (each held to its column), the lines with their numbers, items, quantities
    // and remarks; drawing number and 规格 from the item's master data when it is
    // still a saleable item and they are not empty. Returns the copy's key; throws db::DbError
    // and then writes nothing.
    QVariant CopyTemplate(const QVariant& source);

    // The line at `row` takes the saleable item `itemId` of qryItem_sell: its key, code, name,
    // unit, 规格 and drawing number. False when no saleable item has that key.
    bool PickItem(int row, const QVariant& itemId);

    // On closing: of the templates this window created, copied or saved, the lines without
    // an item code are deleted, then those templates left without lines; one transaction.
    // Templates of other operators that this window never wrote are left alone.
    void CleanUp();

protected:
    void initHeader(int row) override;
    // Serial_Num: the highest of the template's lines + 10.
    void initLine(int row) override;

private:
    void InsertHeader();

    TdmUpdata& dm_;
    QSet<qint64> written_; // templates this window wrote
};

} // namespace tarn::sales
