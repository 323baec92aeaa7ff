// The data work of the item maintenance form (TfrmItemTech_2, menu ITEMSETUP), without a
// widget: the item list found by code, the rules of the item's fields (units, drawing number,
// lead times, account, source type), the save of an item row, and its substitute items
// (inv_items_replace). The inspection characteristics are TItemSideData's, as on the item
// master. Items are only edited here: none is created or deleted.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QStringList>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TItemTechData {
public:
    static constexpr const char* Section = "frmItemTech_2";

    explicit TItemTechData(TdmUpdata& dm);

    // --- The item list ---------------------------------------------------------------------
    db::DataSet& Items() { return items_; }
    const db::DataSet& Items() const { return items_; }
    // The list as the form opens: empty.
    void Open();
    // "查询": the items whose CODE contains the trimmed text (regardless of letter case),
    // ordered by CODE; MSG04 and nothing read for a blank text (false).
    bool Search(const QString& text);
    // The item of a row; 0 for no row (an empty list has no current item).
    qint64 ItemId(int row) const;

    // --- Rules of the fields ---------------------------------------------------------------
    // Unit type and unit may be changed only while the item is not in use (Has_Change_Other
    // "N"); "Y", empty or anything else keeps them.
    bool UnitsEditable(int row) const;
    // Leaving MAP_NO: false with the old value back when the operator says no to changing a
    // number (MSG13) or, with parameter 103036, another item has the new one (MSG05).
    bool MapNoChanged(int row, const QString& oldValue);
    // Leaving FULL_LEAD_TIME or SAFETY_TIME: CUM_TOTAL_LEAD_TIME is raised to their sum, never
    // lowered.
    void LeadTimeLeft(int row);
    // The chart of accounts offered for FI_KMCODE (CODE, NAME), and leaving FI_KMCODE: the
    // account's name into FI_KMNAME (empty for a code that is no account).
    QString AccountLookupSql();
    QStringList AccountCodes();
    void AccountChosen(int row);
    // A change of ITEM_SOURCE_TYPE in the inspector is logged (operation 10004).
    void SourceChanged(int row);
    // Writes the row when it was changed: the quote checks (MSG06 to MSG11, then err024 of
    // dmUpdata), the update stamp, at once. False after the message when refused or when the
    // write failed; the row keeps the operator's values.
    bool PostItem(int row);
    // What PostItem would refuse the row with (a quote in a text), said by nobody; empty when none.
    QString ItemRefusal(int row) const;

    // --- Substitute items ------------------------------------------------------------------
    db::DataSet& Substitutes() { return substitutes_; }
    // The substitutes of the item (0: none, an empty list).
    void LoadSubstitutes(qint64 itemId);
    qint64 SubstituteItem() const { return substituteItem_; }
    // A new row for the item shown; -1 without one.
    int InsertSubstitute();
    // The substitute chosen from the items: the item itself leaves no row (an inserted row
    // goes, a saved one gets its values back) and false; otherwise its code, name and id go
    // into the row, which is written at once.
    bool ChooseSubstitute(int row, qint64 itemId);
    // Writes the row when changed; MSG12 for a blank code, the write failure reported. False
    // when not written (the row keeps its values).
    bool PostSubstitute(int row);
    // Deletes the row at once; false (the row back) after the message when it failed.
    bool DeleteSubstitute(int row);
    void CancelSubstitutes() { substitutes_.cancelUpdates(); }
    // Writes every pending substitute change; false after the message when something failed.
    bool PostPendingSubstitutes();
    // The look-up of substitutes: every item (ID, CODE, NAME, SPECIFICATION).
    static QString SubstituteLookupSql();

    QString Msg(const QString& key) const;

private:
    TdmUpdata& dm_;
    db::DataSet items_;
    db::DataSet substitutes_;
    qint64 substituteItem_ = 0;
};

} // namespace tarn::basedata
