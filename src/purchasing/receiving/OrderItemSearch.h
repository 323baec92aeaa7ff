// The item search of the order pages of receiving and returns ("查项目所在的订单"): the next
// line of the listed orders whose search column holds the text becomes current, first after
// the current line of the current order, then in the following orders, then from the first
// order on, back to the current one; when no listed order holds it the first order becomes
// current and the operator is told (MSG30). The search column is that of the last title
// clicked in the lines grid (ITEM_NAME, SPECIFICATION, else ITEM_CODE), named in the entry's
// hint. A move the page refuses (it keeps what was typed into the order it shows) ends the
// search on that order, with nothing more asked or said.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class ListForm; }

namespace tarn::purchasing {

class OrderItemSearch {
public:
    // `lineCondition`: what makes a line of `l` (PO_LINE_ALL) one the page lists.
    OrderItemSearch(TdmUpdata& dm, ui::ListForm& page, QLineEdit& entry, QString lineCondition);

    // A title of the lines grid clicked (-1: none yet).
    void titleClicked(int column);
    // The search; empty text: MSG25 of the receiving section, none found: its MSG30. True
    // when a line was found.
    // `guard` runs the database read as a step of the page (false: it failed).
    bool find(const std::function<bool(const std::function<void()>&)>& guard);
    const QString& column() const { return column_; }

private:
    TdmUpdata& dm_;
    ui::ListForm& page_;
    QLineEdit& entry_;
    QString lineCondition_;
    QString column_ = QStringLiteral("ITEM_CODE");
};

} // namespace tarn::purchasing
