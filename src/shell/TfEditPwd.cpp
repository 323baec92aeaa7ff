/*
 * Dialog in which the operator types the old password once and the new one twice. BitBtn1Click
 * hands the three texts and the session's user ID to TPasswordChange and acts on the result; the
 * dialog compares nothing itself. showEvent resets the fields at each showing.
 */
#include "shell/TfEditPwd.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/AdminForms.h"
#include "shell/TPasswordChange.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn {

namespace {

QLineEdit* PasswordEdit(const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(hint);
    return edit;
}

} // namespace

TfEditPwd::TfEditPwd(TdmUpdata& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), change_(std::make_unique<TPasswordChange>(dm))
{
    setObjectName(QStringLiteral("fEditPwd"));
    setWindowTitle(QStringLiteral("修改口令"));
    lblUserName = new QLabel(dm.GlobalParams().GetUserName(), this);
    OldPwd = PasswordEdit(QStringLiteral("旧口令"), this);
    NewPwd = PasswordEdit(QStringLiteral("新口令"), this);
    RePwd = PasswordEdit(QStringLiteral("确认新口令"), this);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setToolTip(QStringLiteral("确定"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setToolTip(QStringLiteral("取消"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("USER NAME:"), lblUserName);
    form->addRow(QStringLiteral("Old PassWord:"), OldPwd);
    form->addRow(QStringLiteral("New PassWord:"), NewPwd);
    form->addRow(QStringLiteral("ConFirm PassWord:"), RePwd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfEditPwd::BitBtn1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TPasswordChange is a complete type; the unique_ptr could not delete it from
// the header, which only declares the class.
TfEditPwd::~TfEditPwd() = default;

// The widgets outlive a hidden dialog, so passwords typed earlier would reappear if they were not
// cleared here. The name is read again in case the session's user has changed since construction.
void TfEditPwd::showEvent(QShowEvent* event)
{
    lblUserName->setText(dm_.GlobalParams().GetUserName());
    OldPwd->clear();
    NewPwd->clear();
    RePwd->clear();
    QDialog::showEvent(event);
}

void TfEditPwd::BitBtn1Click()
{
    switch (change_->Change(dm_.GlobalParams().GetUserID(), OldPwd->text(), NewPwd->text(), RePwd->text())) {
    case TPasswordChange::Result::Changed:
        accept();
        break;
    // Only the new password is typed again; the old one stays in its field.
    case TPasswordChange::Result::Mismatch:
        NewPwd->clear();
        RePwd->clear();
        NewPwd->setFocus();
        break;
    // The dialog stays open with all three texts kept.
    default:
        break;
    }
}

QWidget* CreatePasswordForm(TdmUpdata& dm, QWidget* parent)
{
    auto* form = new TfEditPwd(dm, parent);
    // Set here and not in the constructor, so only forms made by this function delete themselves.
    // Accepting counts as closing too, so a caller must not use the pointer after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}

} // namespace tarn
