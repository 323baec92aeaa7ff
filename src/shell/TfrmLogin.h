// The login dialog: a thin form over TLoginService, shown modally by the main window's
// creation. It is laid out for a 1366 x 768 screen and rescaled to the actual one.
#pragma once
#include "platform/ui/TfmForm.h"
#include "shell/TLoginService.h"
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn {

class TAppServerLink;
class TClientIni;
class TdmUpdata;

class TfrmLogin : public TfdForm {
    Q_OBJECT
public:
    TfrmLogin(TdmUpdata& dm, TClientIni& ini, const TLoginOptions& options, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    TLoginService& Service() { return *service_; }
    bool TerminateRequested() const { return service_->TerminateRequested(); }

    // The values of the controls, and putting values into them.
    TLoginForm Values() const;
    void SetValues(const TLoginForm& values);

    // Called with the dialog right before it runs modally (tests fill it in and click).
    using ShowHook = std::function<void(TfrmLogin&)>;
    static void SetShowHook(ShowHook hook);
    int exec() override;

    // Controls, named as the dialog names them.
    QComboBox* cbbApp = nullptr;
    QLineEdit* edtPort = nullptr;
    QComboBox* eUserName = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* chk_Mdoc = nullptr;
    QCheckBox* chk_Cnttype = nullptr;
    QCheckBox* chgeScreen = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void chk_CnttypeClick();

protected:
    // FormClose: the server connection ends with the dialog.
    void done(int result) override;

private:
    void FormCreate();
    void BuildControls();

    TdmUpdata& dm_;
    std::unique_ptr<TAppServerLink> link_;
    std::unique_ptr<TLoginService> service_;
    QLabel* lblAppName = nullptr;
};

} // namespace tarn
