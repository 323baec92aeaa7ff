/*
 * Fills the form registry with the customs forms, pairing each menu code with a class name and a
 * function that builds the form. Nothing is constructed here: a form comes into being only when
 * its function is called with a data module and a parent widget. A new form needs its header
 * included above and one registration in the function below.
 */
#include "customs/CustomsForms.h"
#include "customs/TfrmDecl_BeiAn1.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "customs/TfrmDeclOut_SoToDecl.h"
#include "customs/declare/TfrmDeclStages.h"
#include "customs/declare/TfrmDecl_Prepare.h"
#include "customs/register/TfrmCstDeclOption.h"
#include "customs/register/TfrmDeclQry1060.h"
#include "shared/FormRegistry.h"

namespace tarn::customs {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(BeiAnCode),
                      FormOf(QString::fromLatin1(BeiAnClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDecl_BeiAn1(dm, parent); }));
    registry.Register(QString::fromLatin1(PoToDeclCode),
                      FormOf(QString::fromLatin1(PoToDeclClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDeclIn_PoToDecl(dm, parent); }));
    registry.Register(QString::fromLatin1(SoToDeclCode),
                      FormOf(QString::fromLatin1(SoToDeclClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmDeclOut_SoToDecl(dm, parent); }));
    // The form type appears in none of the arguments, so it cannot be deduced and the calls below
    // have to name it through operator(). The inner lambda captures nothing, so the function
    // handed to the registry keeps no reference to this call's locals.
    const auto add = [&registry]<typename Form>(const char* code, const char* className) {
        registry.Register(QString::fromLatin1(code),
                          FormOf(QString::fromLatin1(className),
                                 [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
    };
    // Code and class name are both plain character pointers, so the compiler accepts them swapped;
    // keep the order code, then class.
    add.operator()<TfrmDecl_Prepare>(PrepareCode, PrepareClass);
    add.operator()<TfrmDeclOut_Prepare>(OutPrepareCode, OutPrepareClass);
    add.operator()<TfrmDeclNotSend>(NotSendCode, NotSendClass);
    add.operator()<TfrmDeclOut_NotSend>(OutNotSendCode, OutNotSendClass);
    add.operator()<TfrmDeclSendOk>(SendOkCode, SendOkClass);
    add.operator()<TfrmDeclOut_SendOk>(OutSendOkCode, OutSendOkClass);
    add.operator()<TfrmDeclEnd>(EndCode, EndClass);
    add.operator()<TfrmDeclOut_End>(OutEndCode, OutEndClass);
    add.operator()<TfrmCstDeclOption>(CstDeclOptionCode, CstDeclOptionClass);
    add.operator()<TfrmDeclQry1060>(DeclQry1060Code, DeclQry1060Class);
}

} // namespace tarn::customs
