// The open sales-order lines both order monitors follow: the filter (only orders, customer,
// customer class, customer order number, cut-off day), the list with its code texts and
// colours, the monitor's own editable pair written on "查询" and on closing, the stock
// documents of a line on a double click, and the work-list recount on closing.
#pragma once
#include "planning/monitor/FollowUpData.h"
#include "platform/ui/ListForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TOrderLineMonitor : public ui::ListForm {
    Q_OBJECT
public:
    QCheckBox* onlyOrdersBox() const { return onlyOrders_; }
    QComboBox* customerBox() const { return customers_; }
    QComboBox* customerClassBox() const { return classes_; }
    QLineEdit* customerPoEdit() const { return customerPo_; }
    QDateEdit* cutoffEdit() const { return cutoff_; }
    // "查询": writes the pending edits (a failure keeps them and does not search), then searches.
    bool BitBtn1Click();
    // The search the inputs give now.
    SalesLineSearch search() const;
    QColor cellColour(int sourceRow, const QString& field) const;
    // Writes every pending edit of the form; false (said) when one failed.
    virtual bool savePending();

protected:
    TOrderLineMonitor(TdmUpdata& dm, FollowUpEdits edits, const char* menuCode, bool planningForm, QWidget* parent);
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;
    QString msg(const char* section, const char* key) const;

    TdmUpdata& dm_;
    FollowUpEdits edits_;

private:
    QString menuCode_;
    QString requestField_;
    QString commentField_;
    QCheckBox* onlyOrders_ = nullptr;
    QComboBox* customers_ = nullptr;
    QComboBox* classes_ = nullptr;
    QLineEdit* customerPo_ = nullptr;
    QDateEdit* cutoff_ = nullptr;
};

} // namespace tarn::planning
