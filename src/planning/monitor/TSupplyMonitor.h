// The purchase and subcontract monitors: open lines of orders in states 4 to 7 due by the
// cut-off day, where the supply side replies to planning's requests; late lines red until
// replied, then blue; a double click shows the order's stock documents.
#pragma once
#include "planning/monitor/FollowUpData.h"
#include "platform/ui/ListForm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TSupplyMonitor : public ui::ListForm {
    Q_OBJECT
public:
    QComboBox* vendorBox() const { return vendors_; }
    QLineEdit* itemCodeEdit() const { return itemCode_; }
    QDateEdit* cutoffEdit() const { return cutoff_; }
    SupplyLineSearch search() const;
    // "查询": writes the pending edits (a failure keeps them and does not search), then searches.
    bool BitBtn1Click();
    QColor cellColour(int sourceRow) const;

protected:
    TSupplyMonitor(TdmUpdata& dm, bool subcontract, QWidget* parent);
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;

private:
    bool subcontract_;
    FollowUpEdits edits_;
    QComboBox* vendors_ = nullptr;
    QLineEdit* itemCode_ = nullptr;
    QDateEdit* cutoff_ = nullptr;
};

// "采购超期监控" (POCTRL), with the vendor progress and the two exchange buttons.
class Tfrm_PoCtrl : public TSupplyMonitor {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_PoCtrl";
    static constexpr const char* MenuCode = "POCTRL";
    explicit Tfrm_PoCtrl(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "委外超期监控" (SCCTRL).
class TfrmScCtrl : public TSupplyMonitor {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScCtrl";
    static constexpr const char* MenuCode = "SCCTRL";
    explicit TfrmScCtrl(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::planning
