// A business form as its subsystem sees the client: registered under its menu code, opened
// and found again through the shell services, printing and exporting through them, with a
// small fake of the services in place of the shell (this program does not link the shell).
#include "KitFixture.h"
#include "OpenedForm.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QPushButton>

using namespace tarn;
using test::KitForms;

namespace {

TEST_F(KitForms, ARegisteredFormOpensByItsMenuCodeAndIsFoundAgainByItsClass)
{
    TARN_REQUIRE_DB();
    const QString className = QString::fromLatin1(example::UnitTypesClass);
    EXPECT_EQ(forms.Codes(), QStringList{QStringLiteral("SETUNIT")});
    ASSERT_NE(forms.Find(QStringLiteral(" setunit ")), nullptr);
    EXPECT_EQ(forms.FindClass(className), forms.Find(QStringLiteral("SETUNIT")));

    EXPECT_FALSE(dm->FindFormInstance(className));
    ASSERT_TRUE(dm->Shell().OpenFunction(QStringLiteral("SETUNIT")));
    EXPECT_TRUE(dm->FindFormInstance(className));
    example::TfrmUnitTypes* form = UnitTypes();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Grid1->model()->rowCount(), 3);

    // A second opening brings the same form forward; a code nobody registered opens nothing.
    EXPECT_TRUE(dm->Shell().OpenFunction(QStringLiteral("SETUNIT")));
    {
        // By class, as a form opens it: inside an opening of the opener's rights.
        const FunctionOpening opening(*dm, {}, QStringLiteral("SETUNIT"));
        EXPECT_TRUE(dm->Shell().ShowForm(className));
    }
    EXPECT_EQ(UnitTypes(), form);
    EXPECT_EQ(shell->created, 1);
    EXPECT_FALSE(dm->Shell().OpenFunction(QStringLiteral("STANDARD")));
    EXPECT_FALSE(dm->FindFormInstance(QStringLiteral("TfrmStandard")));
}

TEST_F(KitForms, TheFormPrintsExportsAndShowsHelpThroughTheServices)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanPrint(true);
    ASSERT_TRUE(dm->Shell().OpenFunction(QStringLiteral("SETUNIT")));
    example::TfrmUnitTypes* form = UnitTypes();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnPrint->isEnabled());

    form->btnPrint->click();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QString::fromLatin1(example::UnitTypesTemplate));
    EXPECT_EQ(shell->prints[0].kind, ShellServices::BandReport);
    EXPECT_EQ(shell->prints[0].rows, 3);
    EXPECT_EQ(shell->prints[0].firstName, QStringLiteral("长度")); // the form's own rows

    form->btnDesign->click();
    ASSERT_EQ(shell->designs.size(), 1u);
    EXPECT_EQ(shell->designs[0].name, QString::fromLatin1(example::UnitTypesTemplate));
    EXPECT_EQ(shell->designs[0].rows, 3);

    form->btnOut->click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title, QStringLiteral("计量单位设置"));
    EXPECT_EQ(shell->exports[0].model, form->Grid1->model());

    form->btnHelp->click();
    EXPECT_EQ(shell->help, QStringList{QStringLiteral("SETUNIT")});
}

TEST_F(KitForms, TheFunctionsRightsDecideWhatTheFormAllows)
{
    TARN_REQUIRE_DB();
    struct Case { bool canEdit, canPrint; };
    for (const Case& r : {Case{false, false}, Case{true, true}, Case{true, false}}) {
        dm->GlobalParams().SetCanEdit(r.canEdit);
        dm->GlobalParams().SetCanPrint(r.canPrint);
        test::OpenedForm<example::TfrmUnitTypes> form(*dm);
        const QModelIndex cell = form.Grid1->model()->index(0, 0);
        EXPECT_EQ(bool(form.Grid1->model()->flags(cell) & Qt::ItemIsEditable), r.canEdit);
        EXPECT_EQ(form.btnPrint->isEnabled(), r.canPrint);
        EXPECT_EQ(form.btnDesign->isEnabled(), r.canPrint);
    }
}

TEST_F(KitForms, WithoutAShellNothingOpensAndNothingCountsAsDone)
{
    TARN_REQUIRE_DB();
    dm->SetShell(nullptr);
    EXPECT_FALSE(dm->Shell().OpenFunction(QStringLiteral("SETUNIT")));
    EXPECT_FALSE(dm->Shell().ShowForm(QString::fromLatin1(example::UnitTypesClass)));
    EXPECT_FALSE(dm->Shell().CheckSession());
    EXPECT_FALSE(dm->FindFormInstance(QString::fromLatin1(example::UnitTypesClass)));
    EXPECT_EQ(shell->created, 0);
}

TEST(FormRegistry, RegistrationsByCodeAndByClass)
{
    const FormFactory factory = [](TdmUpdata&, QWidget*) -> QWidget* { return nullptr; };
    const auto entry = [&](const QString& className, const char* marker, FormFactory create) {
        FormEntry e = FormOf(className, std::move(create));
        e.helpKeyword = QLatin1String(marker);
        return e;
    };
    FormRegistry forms;
    forms.Register(QStringLiteral("orderaudit"), entry(QStringLiteral("TfrmOrderAudit"), "first", factory));
    forms.Register(QStringLiteral("ORDERAUDIT"), entry(QStringLiteral("TfrmOrderAudit"), "second", factory));
    forms.Register(QStringLiteral("ORDERSEND"), entry(QString(), "no class", factory));
    forms.Register(QStringLiteral("ORDERSTOP"), entry(QStringLiteral("TfrmSoStop"), "no factory", {}));
    forms.Register(QString(), entry(QStringLiteral("TfrmNothing"), "no code", factory));
    forms.RegisterClass(FormOf(QStringLiteral("TfrmOm_OrderInput"), factory, FormHosting::Window));

    // Codes are upper-cased, a later registration replaces an earlier one, and an entry
    // without a code, class or factory is refused.
    EXPECT_EQ(forms.Codes(), QStringList{QStringLiteral("ORDERAUDIT")});
    EXPECT_EQ(forms.Find(QStringLiteral(" OrderAudit"))->helpKeyword, QStringLiteral("second"));
    EXPECT_FALSE(forms.Has(QStringLiteral("ORDERSEND")));
    EXPECT_FALSE(forms.Has(QStringLiteral("ORDERSTOP")));

    // By class: a class-only form, else the form of a code that opens the class.
    ASSERT_NE(forms.FindClass(QStringLiteral("TfrmOm_OrderInput")), nullptr);
    EXPECT_EQ(forms.FindClass(QStringLiteral("TfrmOm_OrderInput"))->hosting, FormHosting::Window);
    EXPECT_EQ(forms.FindClass(QStringLiteral("TfrmOrderAudit")), forms.Find(QStringLiteral("ORDERAUDIT")));
    EXPECT_EQ(forms.FindClass(QStringLiteral("TfrmNothing")), nullptr);
}

} // namespace
