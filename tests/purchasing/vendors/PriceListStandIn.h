// A stand-in of the vendor price-list window (another area's form) that records the vendor the
// vendor master hands it through its invokable ShowVendor.
#pragma once
#include <QWidget>

namespace tarn::test {

class PriceListStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void ShowVendor(const QString& code, bool locked)
    {
        shownCode = code;
        shownLocked = locked;
    }
    QString shownCode;
    bool shownLocked = false;
};

} // namespace tarn::test
