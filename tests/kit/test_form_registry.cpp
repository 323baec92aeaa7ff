// A business form as its subsystem sees the client: registered under its menu code, opened
// and found again through the shell services, printing and exporting through them, with a
// small fake of the services in place of the shell (this program does not link the shell).
#include "DmTest.h"
#include "ExampleForms.h"
#include "platform/db/Connection.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include <QAbstractItemModel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace tarn;

namespace {

// What the forms asked of the shell, and the forms it opened (one instance per class).
class FakeShell final : public ShellServices {
public:
    struct Print {
        QString name;
        int kind = 0;
        int rows = -1;
        QString firstName;
    };
    struct Export {
        QString title;
        const QAbstractItemModel* model = nullptr;
    };

    FakeShell(TdmUpdata& dm, const FormRegistry& forms) : dm_(dm), forms_(forms) {}
    ~FakeShell() override
    {
        for (const QPointer<QWidget>& form : std::as_const(open_))
            delete form.data();
    }

    bool OpenFunction(const QString& code, const QString&) override
    {
        const FormEntry* entry = forms_.Find(code);
        return entry && Host(*entry);
    }
    bool OpenChild(const QString& className, const QString&, int, int, int) override
    {
        const FormEntry* entry = forms_.FindClass(className);
        return entry && Host(*entry);
    }
    bool ShowForm(const QString& className, const QString& caption) override
    {
        return OpenChild(className, caption, 0, 0, 1);
    }
    QWidget* FormInstance(const QString& className) const override { return open_.value(className); }
    bool FindFormInstance(const QString& className) const override { return FormInstance(className) != nullptr; }

    void ShowReport(const db::DataSet& data, const QString& name, int kind) override
    {
        prints.push_back({name, kind, data.rowCount(), data.rowCount() ? data.value(0, QStringLiteral("NAME")).toString() : QString()});
    }
    void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet&, int kind, const QString& name) override
    {
        ShowReport(master, name, kind);
    }
    void ShowGridReport(const QAbstractItemModel& grid, const QString& title) override
    {
        prints.push_back({title, GridReport, grid.rowCount(), QString()});
    }
    void DesignReport(const QString& name, int kind, const db::DataSet* data) override
    {
        designs.push_back({name, kind, data ? data->rowCount() : -1, QString()});
    }
    void LoadReportFile(const QString& fileName) override { designs.push_back({fileName, BandReport, -1, QString()}); }
    void ShowExportDialog(const QTableView& grid, const QString& title) override
    {
        exports.push_back({title, grid.model()});
    }
    void ShowExportDialog(const QAbstractItemModel& grid, const QString& title) override
    {
        exports.push_back({title, &grid});
    }
    void ShowChartExport(QWidget&) override {}
    void ShowHelp(const QString& keyword) override { help << keyword; }
    bool CheckSession() override { return true; }
    void ShowStatusNote(const QString& text) override { notes << text; }
    void RefreshWorkList() override {}

    int created = 0;
    std::vector<Print> prints;
    std::vector<Print> designs;
    std::vector<Export> exports;
    QStringList help;
    QStringList notes;

private:
    // The open form of the class brought forward, or a new one.
    QWidget* Host(const FormEntry& entry)
    {
        if (QWidget* open = open_.value(entry.className))
            return open;
        QWidget* form = entry.create(dm_, nullptr);
        if (!form)
            return nullptr;
        ++created;
        form->setAttribute(Qt::WA_DeleteOnClose, entry.freeOnClose);
        open_.insert(entry.className, form);
        return form;
    }

    TdmUpdata& dm_;
    const FormRegistry& forms_;
    QHash<QString, QPointer<QWidget>> open_;
};

class KitForms : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        if (IsSkipped())
            return;
        example::RegisterForms(forms);
        shell = std::make_unique<FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        int id = 1;
        for (const char* name : {"长度", "重量", "个数"})
            c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (?, ?)"), {id++, QString::fromUtf8(name)});
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        test::DmTest::TearDown();
    }
    example::TfrmUnitTypes* UnitTypes() const
    {
        return qobject_cast<example::TfrmUnitTypes*>(dm->Shell().FormInstance(QString::fromLatin1(example::UnitTypesClass)));
    }

    FormRegistry forms;
    std::unique_ptr<FakeShell> shell;
};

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
    EXPECT_TRUE(dm->Shell().ShowForm(className));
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
        example::TfrmUnitTypes form(*dm);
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
