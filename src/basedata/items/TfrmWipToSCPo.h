// The make, subcontract or buy switch (menu WIPTOSC): three lists of items (made in house,
// subcontracted, purchased), each with its two switch buttons; the code search "查找", the tick
// ckb_ScAll of the subcontract list and "退出". The data work is TWipToScPoData.
#pragma once
#include "basedata/items/TWipToScPoData.h"
#include "platform/ui/KitForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarn {

class TdmUpdata;

namespace basedata {

class TfrmWipToSCPo : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = TWipToScPoData::MenuCode;
    static constexpr const char* ClassName = "TfrmWipToSCPo";

    TfrmWipToSCPo(TdmUpdata& dm, QWidget* parent = nullptr);

    TWipToScPoData& Data() { return data_; }
    // A switch button's click (tests call it as a click would).
    void SwitchClick(TWipToScPoData::Kind from, TWipToScPoData::Kind to);
    void FindClick();
    void ckb_ScAllClick();
    // Shows the lists as the data object holds them.
    void ShowLists();

    QTableWidget* Lists[3] = {nullptr, nullptr, nullptr};
    QPushButton* btnWipToSc = nullptr; // made -> subcontracted
    QPushButton* BitBtn3 = nullptr;    // made -> purchased
    QPushButton* BitBtn4 = nullptr;    // subcontracted -> made
    QPushButton* BitBtn8 = nullptr;    // subcontracted -> purchased
    QPushButton* BitBtn5 = nullptr;    // purchased -> made
    QPushButton* BitBtn7 = nullptr;    // purchased -> subcontracted
    QLineEdit* edtItemcode = nullptr;
    QPushButton* btnFind = nullptr;
    QCheckBox* ckb_ScAll = nullptr;
    QPushButton* btnNote = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void TakeCurrentRows();

    TWipToScPoData data_;
    bool showing_ = false;
};

} // namespace basedata
} // namespace tarn
