// The fixture of the kit tests: a fresh company with the example subsystem registered, and a
// fake of the shell's services that records what the forms asked and hosts the forms it opens
// (one instance per class), in place of the shell these programs do not link. As in the client,
// a function's opening ends once its form is built (OpenFunction here; and DmTest runs every
// click or key a test gives a widget with the opening ended).
#pragma once
#include "DmTest.h"
#include "ExampleForms.h"
#include "platform/db/Connection.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include <QAbstractItemModel>
#include <QDateTime>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>

namespace tarn::test {

// What the forms asked of the shell, and the forms it opened (one instance per class).
class FakeShell final : public ShellServices {
public:
    struct Print {
        QString name;
        int kind = 0;
        int rows = -1;
        QString firstName; // column NAME of the first row, where there is one
        int detailRows = -1;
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

    // As the dispatcher: the function's rights loaded (those the test set last), its form built,
    // the opening ended, so that what the form does afterwards proves it kept its own rights.
    bool OpenFunction(const QString& code, const QString&) override
    {
        const FormEntry* entry = forms_.Find(code);
        if (!entry)
            return false;
        TGlobalParams& gp = dm_.GlobalParams();
        gp.BeginFunctionOpening();
        const bool open = Host(*entry) != nullptr;
        gp.EndFunctionOpening();
        return open;
    }
    // Called inside an opening (the dispatcher's, or the FunctionOpening of the form that opens
    // a window of its function), which ends it: outside one the test fails.
    bool OpenChild(const QString& className, const QString& code, int, int, int,
                   tarn::CodePlace where = tarn::CodePlace::current()) override
    {
        dm_.GlobalParams().FormHostable("ShellServices::OpenChild", className, where);
        childCodes << code;
        const FormEntry* entry = forms_.FindClass(className);
        return entry && Host(*entry);
    }
    bool ShowForm(const QString& className, const QString& = {},
                  tarn::CodePlace where = tarn::CodePlace::current()) override
    {
        dm_.GlobalParams().FormHostable("ShellServices::ShowForm", className, where);
        const FormEntry* entry = forms_.FindClass(className);
        return entry && Host(*entry);
    }
    QWidget* FormInstance(const QString& className) const override { return open_.value(className); }
    bool FindFormInstance(const QString& className) const override { return FormInstance(className) != nullptr; }

    void ShowReport(const db::DataSet& data, const QString& name, int kind) override
    {
        const bool named = data.rowCount() > 0 && data.columnIndex(QStringLiteral("NAME")) >= 0;
        prints.push_back({name, kind, data.rowCount(), named ? data.value(0, QStringLiteral("NAME")).toString() : QString()});
    }
    void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind, const QString& name) override
    {
        ShowReport(master, name, kind);
        prints.back().detailRows = detail.rowCount();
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
    void PauseIm(bool timerEnabled, bool paused) override { imPauses << QPair<bool, bool>(timerEnabled, paused); }
    void MinimiseMainWindow() override { windowSteps << QStringLiteral("minimised"); }
    void RestoreMainWindow() override { windowSteps << QStringLiteral("restored"); }

    int created = 0;
    QStringList childCodes; // the function code of each OpenChild
    std::vector<Print> prints;
    std::vector<Print> designs;
    std::vector<Export> exports;
    QStringList help;
    QStringList notes;
    QList<QPair<bool, bool>> imPauses; // (timer enabled, paused) of each PauseIm
    QStringList windowSteps;           // "minimised" / "restored", in order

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

class KitForms : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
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
        DmTest::TearDown();
    }
    example::TfrmUnitTypes* UnitTypes() const
    {
        return qobject_cast<example::TfrmUnitTypes*>(dm->Shell().FormInstance(QString::fromLatin1(example::UnitTypesClass)));
    }

    FormRegistry forms;
    std::unique_ptr<FakeShell> shell;
};

// The form bases at work: the operator "zhang" with the edit right, and a program folder of
// its own, so that the grid layouts go to its Brisken.INI.
class KitEditing : public KitForms {
protected:
    QString programDir() const override { return home_.path(); }
    void SetUp() override
    {
        KitForms::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    }

    QTemporaryDir home_;
};

// Three stock-in documents of the example (IN240501 .. IN240503, with 1, 2 and 3 lines) for the
// operator of KitEditing.
class KitDocuments : public KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        for (int id = 1; id <= 3; ++id) {
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                    "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE, CREATION_DATE) VALUES (?, 'I', 'OTHER', ?, ?, 'NEW', ?)"),
                     {id, QStringLiteral("IN24050%1").arg(id), QStringLiteral("盘盈入库"), QDateTime(QDate(2024, 5, id), QTime(9, 0))});
            for (int l = 1; l <= id; ++l)
                c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, Trans_QUANTITY) "
                                        "VALUES (?, ?, ?, ?)"),
                         {id * 100 + l, id, QStringLiteral("M-%1").arg(l), double(l)});
        }
    }
};

} // namespace tarn::test
