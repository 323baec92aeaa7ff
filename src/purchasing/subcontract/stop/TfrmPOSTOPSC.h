// "外协终止与退料" (POSTOPSC): the subcontract orders closed with material still at the
// subcontractor ('11'), their lines and each line's material rows, whose normal loss
// ("正常损耗", edited in the row and stored at once) sets what must come back; "转相关处理"
// hands the order to the warehouse ('12').
#pragma once
#include "platform/ui/ListForm.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class ScStop;

class TfrmPOSTOPSC : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmPOSTOPSC(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPOSTOPSC() override;

    // The loss of a material row as its cell is left (the row read back).
    bool wwDBEdit1Exit(int subRow, double loss);
    // "转相关处理": true when the order was handed over.
    bool btn_OkClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    std::unique_ptr<ScStop> stop_;
};

} // namespace tarn::purchasing
