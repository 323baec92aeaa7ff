// The print control: the hidden form, created once at program start, through which every
// form designs and shows its report templates by file name (TPrintControl does the data
// work). Reports are shown in the preview form TfrmPrnPreview, modally; the designer opens
// modally as well.
#pragma once
#include "platform/report/DataSource.h"
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QDialog;

namespace tarn {

class TdmUpdata;
class TPrintControl;
class TfrmPrnPreview;
namespace db { class DataSet; }
namespace report { class ReportDesigner; class Template; }

class TfrmPrnRMCtrlComp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrnRMCtrlComp(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPrnRMCtrlComp() override;

    TPrintControl& Control() { return *control_; }
    TfrmPrnPreview& Preview();

    int FindReportID(const QString& name);
    QByteArray GetReportBlob(const QString& name);
    bool ImportReportTemplate(const QString& name);

    // Kind 1 (band) and 2 (grid) open the designer on the template; other kinds do nothing.
    // data: what the designer offers as fields and previews with; may be null.
    void DesignReport(const QString& name, int kind, const report::DataSource* data = nullptr);
    // The template file of the report folder straight into the designer; no row is read.
    void LoadReportFile(const QString& fileName, const report::DataSource* data = nullptr);

    // Shows the report of the template over the data in the preview; returns when the
    // preview closes. Kind 1 band, anything else grid.
    void ShowReport(const report::DataSource& data, const QString& name, int kind);
    void ShowReport(const db::DataSet& dataSet, const QString& name, int kind);
    void ShowReport(const report::Dataset& dataset, const QString& name, int kind);
    void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind, const QString& name);
    // What a grid shows, as a table with the grid's captions (no template involved).
    void ShowGridReport(const QAbstractItemModel& grid, const QString& title, const QList<int>& columns = {});

    // The designer's save event: stores into the current row and the template file.
    bool RMDesigner1SaveReport(const QString& name, const report::Template& tmpl, QString* error);

    // How the preview and the designer run modally (tests replace it); returns the result.
    using ModalRunner = std::function<int(QDialog& dialog)>;
    void SetModalRunner(ModalRunner runner) { runner_ = std::move(runner); }

private:
    void OpenDesigner(const report::Template& tmpl, const QString& name, const report::DataSource* data);
    void ShowPrepared(const report::DataSource& data, const QString& name, int kind);
    int RunModal(QDialog& dialog);

    TdmUpdata& dm_;
    std::unique_ptr<TPrintControl> control_;
    TfrmPrnPreview* preview_ = nullptr;
    ModalRunner runner_;
};

} // namespace tarn
