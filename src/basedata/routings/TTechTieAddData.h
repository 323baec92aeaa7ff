// The data of the routing constraint codes (TfrnTechTieAdd), without a widget: the list of
// TECH_TIE_ADD (cdsTechAdd) with its search. A constraint is only ever added by "增加" (asked
// code and name, written at once); edits of the list wait for "保存" or the close question;
// a constraint is deleted together with its uses in product and engineering routing
// operations in one transaction.
//
// Rights: editing the list, "删除" and "保存" need the edit right, "增加" the edit and the
// add right.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TTechTieAddData {
public:
    // The message section of the form.
    static constexpr const char* Section = "frnTechTieAdd";

    explicit TTechTieAddData(TdmUpdata& dm);

    // FormCreate: the rights, the search field "code", AllowAppend cleared, every constraint
    // by code.
    void Open();
    bool CanEdit() const { return canEdit_; }
    bool CanAdd() const { return canEdit_ && canAdd_; }

    db::DataSet& Ties() { return ties_; } // cdsTechAdd

    // --- Search ----------------------------------------------------------------------------
    const QString& SearchField() const { return searchField_; }
    // wwDBGrid1TitleButtonClick: CODE, NAME and DESCRIPTION become the search field and the
    // label's new text is returned (MSG01 to MSG03, or their built-in texts); any other column
    // changes nothing and gives an empty text.
    QString wwDBGrid1TitleButtonClick(const QString& field);
    // "查询" (btnSerchClick): the constraints containing the text in the search field (all for a
    // blank text), the text taken literally. Pending edits are asked for first (as on close);
    // false, and nothing changes, when they could not be written.
    bool btnSerchClick(const QString& text);

    // --- Rows ------------------------------------------------------------------------------
    bool AllowAppend() const { return allowAppend_; }
    // cdsTechAddNewRecord: a row created any other way than by "增加" is refused (-1).
    int AppendRow();
    // "增加" (BitBtn1Click): asks the code and the name; a cancelled box or a blank code adds
    // nothing; an existing code shows the duplicate notice (MSG04); otherwise the constraint
    // (quantity 1, creation stamps) is written at once together with the pending edits. Its row,
    // or -1.
    int BitBtn1Click();
    // cdsTechAddAfterEdit: the row was changed: its last-change stamps.
    void cdsTechAddAfterEdit(int row);
    // "删除" (BitBtn2Click): after the question (MSG04), the constraint, its uses in
    // BOM_PDT_items_Technics_TIE_ADD and inv_items_Technics_TIE_ADD and the pending edits, in one
    // transaction.
    bool BitBtn2Click(int row);
    // "保存" (BitBtn3Click): writes the pending edits, each changed row with its stamps.
    bool BitBtn3Click();
    bool HasPendingChanges() const { return ties_.hasChanges(); }
    // FormClose: with pending edits asks MSG06; yes writes them, no asks whether to drop them
    // and close (FormKit MSG_EscapeDrops). False when the write failed or the drop was not agreed
    // (the edits are kept).
    bool FormClose();

private:
    QString MsgOr(const char* key, const char* fallback) const;
    void LoadTies(const QString& sql, const QVariantList& values);
    bool Write(const std::function<void()>& also = {});
    bool SavePendingAsked();
    bool CodeExists(const QString& code) const;

    TdmUpdata& dm_;
    db::DataSet ties_;
    QString searchField_ = QStringLiteral("code");
    bool allowAppend_ = false;
    bool canEdit_ = false;
    bool canAdd_ = false;
};

} // namespace tarn::basedata
