// 凭证导入财务软件 (menu code CREDIMPCW): the vouchers of the companion finance program's open
// period, ticked in the window (never written), imported through CompanionImport; the lines
// of the current voucher below. Without a companion database or an open period the form
// says so and closes.
#pragma once
#include "finance/export/CompanionImport.h"
#include "platform/ui/ListForm.h"
#include <memory>

class QCheckBox;
class QLabel;

namespace tarn { class TdmFinance; class TdmUpdata; }

namespace tarn::finance {

class CompanionProgram;

class TfrmCredIMPCW : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDIMPCW";
    static constexpr const char* ClassName = "TfrmCredIMPCW";

    explicit TfrmCredIMPCW(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmCredIMPCW() override;

    // 取凭证: the vouchers of the open period.
    void btnSerchClick();
    // 全选 / 全不选: every voucher listed ticked or unticked in the window.
    void BitBtn2Click() { tickAll(true); }
    void btnReturnClick() { tickAll(false); }
    // 导入到财务系统: the ticked vouchers into the companion program.
    bool btnPrintClick();
    // 导后打开财务: the companion program of the local settings started beside the client
    // (the main window minimised until it ends); nullptr after the message when none is set.
    CompanionProgram* openCompanion();
    // Whether the form has said it cannot work and closes.
    bool closing() const { return closing_; }

    QLabel* lbl_Nian = nullptr;
    QLabel* lbl_yue = nullptr;
    QCheckBox* ckOpenCw = nullptr;

private:
    void tickAll(bool ticked);
    void closeSoon();
    TdmFinance& finance();

    TdmUpdata& dm_;
    std::unique_ptr<TdmFinance> own_;
    CompanionImport::Period period_;
    bool closing_ = false;
};

} // namespace tarn::finance
