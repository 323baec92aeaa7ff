// The password change dialog: the logged-in operator changes their own login password.
#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn {

class TdmUpdata;
class TPasswordChange;

class TfEditPwd : public QDialog {
    Q_OBJECT
public:
    explicit TfEditPwd(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfEditPwd() override;

    // "Ok": the dialog closes (accepted) once the new password is stored.
    void BitBtn1Click();

    QLabel* lblUserName = nullptr;
    QLineEdit* OldPwd = nullptr;
    QLineEdit* NewPwd = nullptr;
    QLineEdit* RePwd = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdmUpdata& dm_;
    std::unique_ptr<TPasswordChange> change_;
};

} // namespace tarn
