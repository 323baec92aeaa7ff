// What the query windows share: a list whose statement (its period and search inside) is built
// by the window at each query, and boxes whose choices are read again each time they open.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/queries/TOrderQueries.h"
#include <QComboBox>
#include <functional>
#include <optional>

namespace tarn::sales {

class TQueryListForm : public ui::ListForm {
    Q_OBJECT
public:
    using ui::ListForm::ListForm;

protected:
    // The list's rows: the statement as built, filtered inside (no conditions around it).
    void setStatement(const QueryStatement& statement, const QString& keyColumn);
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    QueryStatement statement_;
};

// An editable box whose choices are read when it opens (nothing: the list stays as it was); the
// text typed stays.
class TRefillingBox : public QComboBox {
    Q_OBJECT
public:
    using Choices = std::function<std::optional<QStringList>()>;
    TRefillingBox(QWidget* parent, const QString& objectName, Choices choices);
    void refill();
    void showPopup() override;

private:
    Choices choices_;
};

} // namespace tarn::sales
