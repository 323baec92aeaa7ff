/*
 * Fills the form registry with the shell's own windows, pairing each class name with a function
 * that builds the form. Registering builds no form: the data module and the parent reach a lambda
 * only when it is called. The lambdas capture nothing, so they depend on nothing that lives only
 * during the registration.
 */
#include "shell/ShellForms.h"
#include "shared/FormRegistry.h"
#include "shell/AdminForms.h"
#include "shell/PrintForms.h"
#include "shell/TfrmAbout.h"
#include "shell/Tfrm_sysSetup.h"
#include "shell/TfrmIM_GroupInfo.h"

namespace tarn {

void RegisterShellForms(FormRegistry& registry)
{
    // The first three forms leave the hosting to FormOf; the later ones ask for
    // FormHosting::Window.
    registry.Register(QString::fromLatin1(MenuCodeUserManager),
                      FormOf(QStringLiteral("TFrmUserMgnTV_New"), [](TdmUpdata& dm, QWidget* parent) {
                          // The handler is made anew for each form and gets the form's parent, so
                          // an export dialog is owned by that parent and not by the form itself.
                          return CreateUserManagerForm(dm, parent, MakeGridExportHandler(dm, parent));
                      }));
    registry.Register(QString::fromLatin1(MenuCodePasswordChange),
                      FormOf(QStringLiteral("TfEditPwd"), [](TdmUpdata& dm, QWidget* parent) {
                          return CreatePasswordForm(dm, parent);
                      }));
    registry.Register(QString::fromLatin1(MenuCodeUserAudit),
                      FormOf(QStringLiteral("TfrmUserAudit"), [](TdmUpdata& dm, QWidget* parent) {
                          return CreateUserAuditForm(dm, parent, MakeGridExportHandler(dm, parent));
                      }));
    // The system settings: a window of its own, centred.
    registry.Register(QString::fromLatin1(MenuCodeSysSetup),
                      FormOf(QStringLiteral("Tfrm_sysSetup"),
                             [](TdmUpdata& dm, QWidget* parent) { return CreateSysSetupForm(dm, parent); },
                             FormHosting::Window));
    registry.Register(QStringLiteral("GROUPINFO"),
                      FormOf(QStringLiteral("TfrmIM_GroupInfo"),
                             [](TdmUpdata& dm, QWidget* parent) -> QWidget* { return new TfrmIM_GroupInfo(dm, parent); },
                             FormHosting::Window));
    // The about box and the support dialog are dialog boxes: windows of their own in either
    // documents mode.
    registry.Register(QStringLiteral("ABOUT"),
                      FormOf(QStringLiteral("TfrmAbout"),
                             [](TdmUpdata& dm, QWidget* parent) -> QWidget* { return new TfrmAbout(dm, parent); },
                             FormHosting::Window));
    // This dialog is registered by its class alone, without a menu code, unlike the forms above.
    registry.RegisterClass(FormOf(QStringLiteral("TfrmUserSuppert"),
                                  [](TdmUpdata& dm, QWidget* parent) -> QWidget* {
                                      return new TfrmUserSuppert(dm, parent);
                                  },
                                  FormHosting::Window));
}

} // namespace tarn
