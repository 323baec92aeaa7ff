// 自动转账设置 (menu code FNBAUTOCHGE): the transfer rules as documents (the rule its
// header, the source accounts its lines) that the balance update turns into carry-forward
// vouchers. 资产设置 (TfrmFNBASSET): the fixed monthly vouchers the same way.
#pragma once
#include "finance/monthend/TMonthEndDocs.h"
#include "platform/ui/DocumentForm.h"

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class LookupCombo;
class LookupDelegate;
} // namespace tarn::ui

namespace tarn::finance {

// The base of both: the definitions and their account lines, "保存并关闭"/"保存并退出", the
// posting-account look-up on the lines' code.
class TMonthEndDefForm : public ui::DocumentForm {
    Q_OBJECT
public:
    TMonthEndDefForm(TdmUpdata& dm, TMonthEndDocs::Kind kind, QWidget* parent);
    TMonthEndDocs& Data() { return data_; }
    // The line at `row` takes the posting account `accountId`.
    bool LineAccountChosen(int row, const QVariant& accountId);
    // Saves what is edited and closes; false (the form stays open) when the save is refused.
    bool SaveAndClose();

protected:
    void SetUp(const QString& closeText);
    TdmUpdata& dm_;
    TMonthEndDocs data_;
    ui::LookupDelegate* lineAccounts_ = nullptr;
};

class TfrmFNBAUTOCHGE : public TMonthEndDefForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNBAUTOCHGE";
    static constexpr const char* ClassName = "TfrmFNBAUTOCHGE";
    explicit TfrmFNBAUTOCHGE(TdmUpdata& dm, QWidget* parent = nullptr);
    // The rule takes the target account.
    bool TargetChosen(const QVariant& accountId);
    ui::LookupCombo* lkpTarget = nullptr;
};

class TfrmFNBASSET : public TMonthEndDefForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNBASSET";
    static constexpr const char* ClassName = "TfrmFNBASSET";
    explicit TfrmFNBASSET(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    // Once the close is agreed: the definitions left without lines go.
    void whenClosing() override;
};

} // namespace tarn::finance
