/*
 * Lays out the login dialog and passes values between its controls and TLoginService, which makes
 * the decisions. A TLoginForm carries everything: Values() reads the controls into one, the
 * service works on it, and SetValues() puts one back. The OK button runs the login and closes the
 * dialog only if the result is Ok or Cancel; otherwise it stays open for another attempt. Every
 * way of ending the dialog passes through done(), where the service closes.
 */
#include "shell/TfrmLogin.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shell/ShellLog.h"
#include "shell/TAppServerLink.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn {

namespace {

// One hook shared by all login dialogs, created empty on first use and kept until SetShowHook()
// replaces it.
TfrmLogin::ShowHook& Hook()
{
    static TfrmLogin::ShowHook hook;
    return hook;
}

QLabel* FieldLabel(QWidget* parent, const QString& text, const QRect& bounds)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The service holds on to the link, so link_ is built first; as it is also declared first, it is
// destroyed after the service. In the body the controls must exist before FormCreate() fills them,
// and the size is fixed only after Rescale() has changed it, so that centering works with the
// final size.
TfrmLogin::TfrmLogin(TdmUpdata& dm, TClientIni& ini, const TLoginOptions& options, QWidget* parent)
    : TfdForm(parent), dm_(dm), link_(std::make_unique<TAppServerLink>()),
      service_(std::make_unique<TLoginService>(dm, ini, *link_, options))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TarnERP 操作员登录"));
    BuildControls();
    FormCreate();
    Rescale();
    setFixedSize(size());
    CenterOnScreen();
}

// Defined here because the header only declares TAppServerLink, and the unique_ptr needs the
// complete type to delete it.
TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::SetShowHook(ShowHook hook)
{
    Hook() = std::move(hook);
}

int TfrmLogin::exec()
{
    // The hook runs before the modal loop starts, so a hook that wants to click once the dialog is
    // running has to queue that click.
    if (Hook())
        Hook()(*this);
    return TfdForm::exec();
}

// Laid out for the 1366 x 768 design screen; Rescale() fits it to the actual one.
void TfrmLogin::BuildControls()
{
    resize(470, 330);

    auto* title = new QLabel(QStringLiteral("TarnERP Operator Login"), this);
    title->setGeometry(24, 14, 422, 30);
    QFont titleFont = title->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* system = new QLabel(QStringLiteral("TarnERP SYSTEM"), this);
    system->setGeometry(26, 44, 420, 18);
    system->setStyleSheet(QStringLiteral("color: #5a6b7d;"));
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(24, 68, 422, 4);

    lblAppName = FieldLabel(this, QStringLiteral("应用服务器："), QRect(24, 84, 90, 26));
    cbbApp = new QComboBox(this);
    cbbApp->setObjectName(QStringLiteral("cbbApp"));
    cbbApp->setEditable(true);
    // Typed text must not become a list entry by itself, because Values() returns the entries as
    // hostList; the same holds for the operator list below.
    cbbApp->setInsertPolicy(QComboBox::NoInsert);
    cbbApp->setGeometry(120, 84, 226, 26);
    cbbApp->setToolTip(QStringLiteral("应用服务器所在计算机名称或IP地址，外网连接请输入网址"));
    edtPort = new QLineEdit(QStringLiteral("211"), this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setGeometry(352, 84, 94, 26);
    edtPort->setToolTip(QStringLiteral("服务器连接端口号,缺省是211"));

    FieldLabel(this, QStringLiteral("    操作员:"), QRect(24, 120, 90, 26));
    eUserName = new QComboBox(this);
    eUserName->setObjectName(QStringLiteral("eUserName"));
    eUserName->setEditable(true);
    eUserName->setInsertPolicy(QComboBox::NoInsert);
    eUserName->setGeometry(120, 120, 326, 26);

    FieldLabel(this, QStringLiteral("    密  码:"), QRect(24, 156, 90, 26));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(120, 156, 326, 26);
    Edit1->setToolTip(QStringLiteral("用户的登录密码,(初始没有密码)"));

    chk_Mdoc = new QCheckBox(QStringLiteral("多文档界面（选）"), this);
    chk_Mdoc->setObjectName(QStringLiteral("chk_Mdoc"));
    chk_Mdoc->setGeometry(120, 194, 326, 22);
    chk_Cnttype = new QCheckBox(QStringLiteral("通过互联网使用（选）"), this);
    chk_Cnttype->setObjectName(QStringLiteral("chk_Cnttype"));
    chk_Cnttype->setGeometry(120, 218, 326, 22);
    chgeScreen = new QCheckBox(QStringLiteral("自动设置显示分辨率为1366*768（退出时自动回复）"), this);
    chgeScreen->setObjectName(QStringLiteral("chgeScreen"));
    chgeScreen->setGeometry(120, 242, 326, 22);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(252, 284, 94, 30);
    // Enter logs in from any input field; CANCEL gives up auto-default so that it does not take
    // over that key.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("CANCEL"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(352, 284, 94, 30);
    BitBtn2->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmLogin::BitBtn2Click);
    // clicked is emitted for the user's clicks but not for setChecked(), so SetValues() can set
    // the boxes without calling OptionChanged().
    for (QCheckBox* box : {chk_Mdoc, chk_Cnttype, chgeScreen})
        connect(box, &QCheckBox::clicked, this, &TfrmLogin::chk_CnttypeClick);
    connect(cbbApp->lineEdit(), &QLineEdit::editingFinished, this, &TfrmLogin::chk_CnttypeClick);
}

void TfrmLogin::FormCreate()
{
    SetValues(service_->FormCreate());
    // The cursor goes to the first field still to be filled: the operator if none is remembered,
    // otherwise the password.
    if (eUserName->currentText().isEmpty())
        eUserName->setFocus();
    else
        Edit1->setFocus();
}

TLoginForm TfrmLogin::Values() const
{
    TLoginForm f;
    for (int i = 0; i < cbbApp->count(); ++i)
        f.hostList << cbbApp->itemText(i);
    f.host = cbbApp->currentText();
    f.port = edtPort->text();
    for (int i = 0; i < eUserName->count(); ++i)
        f.userList << eUserName->itemText(i);
    f.userName = eUserName->currentText();
    f.password = Edit1->text();
    f.tabbedDocuments = chk_Mdoc->isChecked();
    f.viaInternet = chk_Cnttype->isChecked();
    f.changeScreen = chgeScreen->isChecked();
    return f;
}

// Writes a whole form into the controls. Lists are rebuilt only when they differ from the current
// entries.
void TfrmLogin::SetValues(const TLoginForm& f)
{
    // Blocks the signals of the host field until the method returns, so that writing the host does
    // not count as an edit by the user.
    const QSignalBlocker hostBlock(cbbApp->lineEdit());
    if (Values().hostList != f.hostList) {
        cbbApp->clear();
        cbbApp->addItems(f.hostList);
    }
    // Has to follow the refill, since clear() and addItems() change the edit text: after a refill
    // with "a" and "b" the field would show "a" whatever host was wanted. The operator name below
    // is set after its list for the same reason.
    cbbApp->setEditText(f.host);
    edtPort->setText(f.port);
    if (Values().userList != f.userList) {
        eUserName->clear();
        eUserName->addItems(f.userList);
    }
    eUserName->setEditText(f.userName);
    Edit1->setText(f.password);
    chk_Mdoc->setChecked(f.tabbedDocuments);
    chk_Cnttype->setChecked(f.viaInternet);
    chgeScreen->setChecked(f.changeScreen);
}

void TfrmLogin::BitBtn1Click()
{
    TLoginForm values = Values();
    // Stay is the starting value, so an exception leaves the dialog open.
    TLoginResult result = TLoginResult::Stay;
    try {
        result = service_->Login(values);
    } catch (const db::DbError& e) {
        // A statement of the login failed: the attempt ends, the dialog stays for another.
        qCWarning(lcShell).noquote() << "login failed:" << e.message();
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    // Done before the dialog closes and after a failure too, so the controls show the values as
    // the login left them.
    SetValues(values);
    switch (result) {
    case TLoginResult::Ok: accept(); break;
    case TLoginResult::Cancel: reject(); break;
    case TLoginResult::Stay: break;
    }
}

void TfrmLogin::BitBtn2Click()
{
    reject();
}

void TfrmLogin::chk_CnttypeClick()
{
    service_->OptionChanged();
}

// Accepting, rejecting and closing a dialog all end here, so FormClose() runs for each of them,
// before the modal loop ends.
void TfrmLogin::done(int result)
{
    service_->FormClose();
    TfdForm::done(result);
}

} // namespace tarn
