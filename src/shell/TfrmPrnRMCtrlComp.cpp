/*
 * Turns requests to show or design a report into a modal preview or designer, leaving templates
 * and storage to TPrintControl. Data sets are wrapped as report datasets, joined into a DataSource
 * and prepared, and the result goes to the one preview form that all reports share. Grid reports
 * skip the stored template and build one from the grid's columns. Both the preview and the
 * designer run through RunModal, so the data adapters on the callers' stacks stay alive until the
 * window closes.
 */
#include "shell/TfrmPrnRMCtrlComp.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/GridTemplate.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/TemplateStore.h"
#include "shared/TdmUpdata.h"
#include "shell/TPrintControl.h"
#include "shell/TfrmPrnPreview.h"
#include <QAbstractItemModel>

namespace tarn {

TfrmPrnRMCtrlComp::TfrmPrnRMCtrlComp(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), control_(std::make_unique<TPrintControl>(dm))
{
    setObjectName(QStringLiteral("frmPrnRMCtrlComp"));
    setWindowTitle(QStringLiteral("frmPrnRMCtrlComp"));
    // An explicit hide() keeps Qt from showing this child widget along with its parent.
    hide();
}

// Defined here because the header only forward-declares TPrintControl, and unique_ptr needs the
// complete type to delete it.
TfrmPrnRMCtrlComp::~TfrmPrnRMCtrlComp() = default;

TfrmPrnPreview& TfrmPrnRMCtrlComp::Preview()
{
    // Made on first use and kept for later reports. Its parent is the control's own parent, not
    // this hidden widget.
    if (!preview_)
        preview_ = new TfrmPrnPreview(dm_.Op(), this->parentWidget());
    return *preview_;
}

int TfrmPrnRMCtrlComp::FindReportID(const QString& name)
{
    return control_->FindReportID(name);
}

QByteArray TfrmPrnRMCtrlComp::GetReportBlob(const QString& name)
{
    return control_->GetReportBlob(name);
}

bool TfrmPrnRMCtrlComp::ImportReportTemplate(const QString& name)
{
    return control_->ImportReportTemplate(name);
}

void TfrmPrnRMCtrlComp::DesignReport(const QString& name, int kind, const report::DataSource* data)
{
    // Other kinds are turned away before any template is loaded.
    if (kind != TPrintControl::BandReport && kind != TPrintControl::GridReport)
        return;
    std::optional<report::Template> tmpl = control_->LoadTemplate(name);
    if (!tmpl)
        return;
    // A new grid report starts from the columns of the data it is designed over.
    if (kind == TPrintControl::GridReport && tmpl->isEmpty() && data && !data->datasetNames().isEmpty()) {
        // Only the first dataset is used: with a master and a detail, the new grid gets the
        // columns of whichever name is listed first. A template that already has content is never
        // replaced.
        const QString dataset = data->datasetNames().first();
        tmpl = report::MakeGridTemplate(name, dataset, report::GridColumnsOf(*data->dataset(dataset)));
    }
    OpenDesigner(*tmpl, name, data);
}

void TfrmPrnRMCtrlComp::LoadReportFile(const QString& fileName, const report::DataSource* data)
{
    // Filled by LoadTemplateFile on failure and shown on its own line below the message and the
    // file name.
    QString error;
    const std::optional<report::Template> tmpl = control_->LoadTemplateFile(fileName, &error);
    if (!tmpl) {
        dm_.Op().showError(dm_.GetMsg(QStringLiteral("frmPrnRMCtrlComp"), QStringLiteral("MSG02")) + fileName
                               + QLatin1Char('\n') + error,
                           TdmUpdata::ProgramTitle());
        return;
    }
    OpenDesigner(*tmpl, fileName, data);
}

void TfrmPrnRMCtrlComp::OpenDesigner(const report::Template& tmpl, const QString& name,
                                     const report::DataSource* data)
{
    // A fresh designer for each call, destroyed on return; data is kept as a pointer, so it must
    // stay valid until RunModal comes back.
    report::ReportDesigner designer(dm_.Op(), parentWidget());
    designer.setObjectName(QStringLiteral("RMDesigner1"));
    designer.setTemplate(tmpl, name);
    designer.setDataSource(data);
    // The name is captured by value, so each save in this session goes under the name the designer
    // was opened with; from LoadReportFile that is the file name.
    designer.setSaveHandler([this, name](const report::Template& t, QString* error) {
        return RMDesigner1SaveReport(name, t, error);
    });
    RunModal(designer);
}

bool TfrmPrnRMCtrlComp::RMDesigner1SaveReport(const QString& name, const report::Template& tmpl, QString* error)
{
    return control_->SaveDesignedReport(name, tmpl, error);
}

void TfrmPrnRMCtrlComp::ShowReport(const report::DataSource& data, const QString& name, int kind)
{
    ShowPrepared(data, name, kind);
}

void TfrmPrnRMCtrlComp::ShowReport(const db::DataSet& dataSet, const QString& name, int kind)
{
    const report::DbDataset main(dataSet);
    ShowPrepared(control_->MakeDataSource(main), name, kind);
}

void TfrmPrnRMCtrlComp::ShowReport(const report::Dataset& dataset, const QString& name, int kind)
{
    ShowPrepared(control_->MakeDataSource(dataset), name, kind);
}

void TfrmPrnRMCtrlComp::ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind,
                                               const QString& name)
{
    // Both adapters must outlive the ShowPrepared call, which includes the time the preview is
    // open.
    const report::DbDataset main(master);
    const report::DbDataset lines(detail);
    ShowPrepared(control_->MakeDataSource(main, &lines), name, kind);
}

void TfrmPrnRMCtrlComp::ShowGridReport(const QAbstractItemModel& grid, const QString& title, const QList<int>& columns)
{
    const ModelReportDataset rows(grid, columns);
    std::vector<report::GridColumn> gridColumns = report::GridColumnsOf(rows);
    const QStringList captions = rows.captions();
    // Captions are matched by position. QStringList::value gives an empty string past the end, so
    // with three columns and two captions the third column is left untitled.
    for (size_t i = 0; i < gridColumns.size(); ++i)
        gridColumns[i].caption = captions.value(int(i));
    const QString dataset = QString::fromLatin1(TPrintControl::MainDataset);
    const report::Template tmpl = report::MakeGridTemplate(title, dataset, gridColumns);
    report::PreparedReport prepared = report::Prepare(tmpl, control_->MakeDataSource(rows));
    // Set after Prepare, so the preview carries the grid's title whatever the preparation put
    // there.
    prepared.title = title;
    Preview().ShowPrepared(std::move(prepared));
    RunModal(Preview());
}

void TfrmPrnRMCtrlComp::ShowPrepared(const report::DataSource& data, const QString& name, int kind)
{
    std::optional<report::PreparedReport> prepared = control_->Prepare(data, name, kind);
    // Nothing prepared means no preview opens, and the form keeps its previous report.
    if (!prepared)
        return;
    Preview().ShowPrepared(std::move(*prepared));
    RunModal(Preview());
}

int TfrmPrnRMCtrlComp::RunModal(QDialog& dialog)
{
    // Without a runner set, the dialog's own exec() is used.
    return runner_ ? runner_(dialog) : dialog.exec();
}

} // namespace tarn
