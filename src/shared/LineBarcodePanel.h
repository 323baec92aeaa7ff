// The barcode panel beside the lines of a stock document ("pnelBarcode"): the entry
// "edtBarcode" with "增加" (BitBtn6; Enter in the entry does the same), the barcodes of the
// current line, "删除当前物料条码号" (BitBtn5) and their count "edtBarCount". The form
// connects the buttons to its own rules.
#pragma once
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace tarn {

struct LineBarcodePanel {
    QWidget* panel = nullptr;
    QLineEdit* edtBarcode = nullptr;
    QLineEdit* edtBarCount = nullptr;
    QListWidget* barcodes = nullptr; // named as the form calls its list
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;

    // Shows the codes of the current line and their count.
    void show(const QStringList& codes) const;
    // Empties the list and the count.
    void clear() const;
};

LineBarcodePanel MakeLineBarcodePanel(const QString& listName);

} // namespace tarn
