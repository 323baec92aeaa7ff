// The equipment load: the planned operation lines that overlap a period, narrowed by
// equipment and process, as a list and as a Gantt chart labelled with the item names. Opened
// by class from the scheduling workbench for the line under the cursor.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class GanttView; class LookupCombo; class LookupSource; }

namespace tarn::planning {

class TfrmWip_TechQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_TechQry";

    explicit TfrmWip_TechQry(TdmUpdata& dm, QWidget* parent = nullptr);
    static QWidget* Create(TdmUpdata& dm, QWidget* parent) { return new TfrmWip_TechQry(dm, parent); }

    // The load around a line: from a day before its start to 12 days after (a start of none
    // keeps the period), its equipment, its process fixed; then the search.
    void ShowLoad(const QDateTime& start, const QString& equip, const QString& tech);
    void btnFindClick() { runQuery(); }
    void BitBtn1Click();

    ui::LookupCombo* lkpEquip = nullptr;
    ui::LookupCombo* lkpTech = nullptr;
    ui::GanttView* DBChart1 = nullptr;

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void lkpEquipEnter();
    void lkpTechEnter();
    void drawGantt();
    void ByStart();

    TdmUpdata& dm_;
    std::shared_ptr<ui::LookupSource> equipSource_, techSource_;
};

} // namespace tarn::planning
