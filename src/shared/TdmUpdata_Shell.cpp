// Shell services: the forms reach the client shell through the data module.
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QLoggingCategory>

// Gives the forms one way to the client shell, whether or not one is running. Shell() returns the
// installed shell, or else a single shared fallback object, so callers can ask for a service
// without testing a pointer. In the fallback, requests to open, print or export go through Refuse,
// which logs a warning and returns the false that the bool services pass on.
Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

ShellServices::~ShellServices() = default;

namespace {

// The services where no shell runs: nothing opens, prints or exports, and each request is
// logged so that a form that depends on the shell is noticed.
class NoShell final : public ShellServices {
public:
    bool OpenFunction(const QString& code, const QString&) override { return Refuse("open function", code); }
    bool OpenChild(const QString& className, const QString&, int, int, int, tarn::CodePlace) override
    {
        return Refuse("open form", className);
    }
    bool ShowForm(const QString& className, const QString&, tarn::CodePlace) override
    {
        return Refuse("show form", className);
    }
    // The reference from Shell() is usable without a shell, but this pointer is then null, so
    // callers must test it.
    QWidget* FormInstance(const QString&) const override { return nullptr; }
    bool FindFormInstance(const QString&) const override { return false; }
    void ShowReport(const db::DataSet&, const QString& name, int) override { Refuse("print", name); }
    void ShowMasterDetailReport(const db::DataSet&, const db::DataSet&, int, const QString& name) override
    {
        Refuse("print", name);
    }
    void ShowGridReport(const QAbstractItemModel&, const QString& title) override { Refuse("print grid", title); }
    void DesignReport(const QString& name, int, const db::DataSet*) override { Refuse("design", name); }
    void LoadReportFile(const QString& fileName) override { Refuse("design", fileName); }
    void ShowExportDialog(const QTableView&, const QString& title) override { Refuse("export", title); }
    void ShowExportDialog(const QAbstractItemModel&, const QString& title) override { Refuse("export", title); }
    void ShowChartExport(QWidget&) override { Refuse("export chart", QString()); }
    void ShowHelp(const QString& keyword) override { Refuse("help", keyword); }
    bool CheckSession() override { return Refuse("session check", QString()); }
    // A note can still be delivered without a shell, so it goes to the log as information and not
    // as a refusal.
    void ShowStatusNote(const QString& text) override { qCInfo(lcShared).noquote() << "note:" << text; }
    void RefreshWorkList() override {}

private:
    static bool Refuse(const char* what, const QString& subject)
    {
        qCWarning(lcShared).noquote() << "no client shell:" << what << subject << "not done";
        return false;
    }
};

} // namespace

ShellServices& TdmUpdata::Shell() const
{
    // Static because a reference to it is returned and must outlive the call; it holds no state,
    // so all data modules can share it.
    static NoShell none;
    return shell_ ? *shell_ : none;
}

bool TdmUpdata::FindFormInstance(const QString& className) const
{
    return Shell().FindFormInstance(className);
}

} // namespace tarn
