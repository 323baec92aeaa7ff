// A stand-in of the item purchase-price query (another area's form) that records the item and
// source kind handed to it through its invokable entry.
#pragma once
#include <QWidget>

namespace tarn::test {

class ItemPriceStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void ShowItemPrices(const QString& itemCode, const QString& kind)
    {
        shownItem = itemCode;
        shownKind = kind;
    }
    QString shownItem;
    QString shownKind;
};

} // namespace tarn::test
