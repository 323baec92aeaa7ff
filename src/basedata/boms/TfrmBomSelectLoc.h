// The placement dialog of the BOM editors ("BOM Info"): a new node goes beside the target node
// ("同级节点", the default) or below it ("下级节点"), with, when the caller shows it, the number
// of sibling nodes to make. Modal; OK accepts, Cancel and the close box reject.
#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarn {

class TdmUpdata;

namespace basedata {

class TfrmBomSelectLoc : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmBomSelectLoc";

    TfrmBomSelectLoc(TdmUpdata& dm, QWidget* parent = nullptr);

    // Shows the count field (hidden at start).
    void ShowCount(bool show);
    bool Below() const;
    QString CountText() const;

    QGroupBox* locgbx = nullptr;
    QRadioButton* locBeforerbn = nullptr;
    QRadioButton* locSubrbn = nullptr;
    QLineEdit* edtNum = nullptr;
    QPushButton* Okbn = nullptr;
    QPushButton* cancelbn = nullptr;
};

} // namespace basedata
} // namespace tarn
