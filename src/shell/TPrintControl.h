// The data work of the print control: report templates kept by file name in PRT_Report and
// in the report folder, imported from the folder on first use within the size limit, read
// for printing and written back by the designer; and the report prepared over the caller's
// data. No widget: TfrmPrnRMCtrlComp shows the designer and the preview.
#pragma once
#include "platform/report/DataSource.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"
#include <QByteArray>
#include <QString>
#include <optional>

class QAbstractItemModel;

namespace tarn {

class TdmUpdata;

class TPrintControl {
public:
    // The two layouts a template is shown in; any other kind shows a grid, designs nothing.
    static constexpr int BandReport = 1;
    static constexpr int GridReport = 2;
    // Names under which the caller's data reach the template.
    static constexpr char MainDataset[] = "RMDBDS_Main";
    static constexpr char DetailDataset[] = "RMDBDS_Detail";

    explicit TPrintControl(TdmUpdata& dm);

    // The report folder (TGlobalParams report directory; "Report" in the program folder when
    // unset), with '/' separators.
    QString ReportDir() const;
    // Parameter 103001 in kilobytes, 103002 when that is 0.
    int SizeLimitKb() const;

    // ID of the row with exactly that ReportName, 0 when none; that row (or none) becomes the
    // current template, which the designer's save refers to.
    int FindReportID(const QString& name);
    // The stored template, imported from the report folder first when it has no row. Empty
    // when the import was refused or failed.
    QByteArray GetReportBlob(const QString& name);
    // Inserts the file of that name in the report folder as a new row, creating an empty
    // file when there is none. A file of limit x 1024 bytes or more is refused with
    // (frmPrnRMCtrlComp, MSG01) + limit + "K"; a failing insert is only logged. true when a
    // row was inserted.
    bool ImportReportTemplate(const QString& name);
    // The template of a name (GetReportBlob); nothing, after (frmPrnRMCtrlComp, MSG02), when
    // the stored blob is not a template.
    std::optional<report::Template> LoadTemplate(const QString& name);
    // The template file of the report folder as it stands, without reading any row.
    std::optional<report::Template> LoadTemplateFile(const QString& name, QString* error = nullptr);

    int CurrentReportID() const { return currentId_; }
    const QString& CurrentReportName() const { return currentName_; }

    // The designer's save: into the current row when its ReportName equals the name
    // regardless of case, and always into the file of the name in the report folder.
    bool SaveDesignedReport(const QString& name, const report::Template& tmpl, QString* error = nullptr);

    // The report of a name over the data, laid out and evaluated. A grid report of an empty
    // template lists every column of the main dataset under the name as its title.
    std::optional<report::PreparedReport> Prepare(const report::DataSource& data, const QString& name, int kind);
    // The data of one dataset (under MainDataset) or of a master and a detail, with the
    // session time for [DATE] and [TIME] and the operator in the variable UserName.
    report::DataSource MakeDataSource(const report::Dataset& main, const report::Dataset* detail = nullptr) const;

private:
    TdmUpdata& dm_;
    int currentId_ = 0;
    QString currentName_;
};

// What a grid shows, as a report dataset: columns C1, C2 ... with the texts the grid
// displays; captions from the model's horizontal header.
class ModelReportDataset : public report::Dataset {
public:
    // columns: model columns in print order; empty for every column.
    explicit ModelReportDataset(const QAbstractItemModel& model, QList<int> columns = {});
    QStringList columns() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    QStringList captions() const;

private:
    const QAbstractItemModel& model_;
    QList<int> columns_;
};

} // namespace tarn
