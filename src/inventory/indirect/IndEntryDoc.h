// The document of the two entry dialogs (a request, a change request): the draft the list
// made, on the schedule data module's shared tables tblIndMain (the one header, filtered by
// its key) and tblIndDetail (its lines), whose insertion handlers give new lines their key,
// the operator and the date needed. Header and lines are saved in one transaction.
#pragma once
#include "inventory/indirect/IndRequest.h"
#include "platform/ui/DocumentData.h"

namespace tarn { class TdmSchdule; class TdmUpdata; }

namespace tarn::inventory {

class IndEntryDoc : public ui::DocumentData {
public:
    IndEntryDoc(TdmUpdata& dm, IndSide side);

    IndRequest& Request() { return request_; }
    int Id() const { return id_; }
    IndSide Side() const { return request_.Side(); }

    db::DataSet& header() override;
    db::DataSet& lines() override;
    QVariant key() const override;
    QVariantList documentKeys() override;
    void load(const QVariant& key) override;
    // A new draft of the dialog's kind, posted at once (the list's "新建"); none when no key
    // or code was had.
    void createNew() override;
    int appendLine() override;
    void save() override;
    // The draft with its lines (no question: the dialog asked).
    void remove() override;
    // The dialogs submit through their own actions.
    void submit() override {}
    bool hasChanges() const override;
    QString state() const override;
    bool isEditable() const override;
    bool isSubmittable() const override;

private:
    TdmUpdata& dm_;
    TdmSchdule& schdule_;
    IndRequest request_;
    int id_ = 0;
};

} // namespace tarn::inventory
