/*
 * Keeps report templates both as PRT_Report rows and as files of the report folder, and turns a
 * template and the caller's data into a prepared report. Prepare goes through LoadTemplate to
 * GetReportBlob, which looks for the row, imports the file when there is none and looks again.
 * FindReportID leaves its result in currentId_ and currentName_, and SaveDesignedReport relies on
 * that pair: the designed template must be the last one looked up for its row to be written.
 * ModelReportDataset lets a grid's model serve as one of the datasets.
 */
#include "shell/TPrintControl.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Operator.h"
#include "platform/report/Engine.h"
#include "platform/report/GridTemplate.h"
#include "platform/report/TemplateStore.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPrint, "tarn.shell.print", QtInfoMsg)

namespace tarn {

namespace {

const QString PrnSection = QStringLiteral("frmPrnRMCtrlComp");

} // namespace

TPrintControl::TPrintControl(TdmUpdata& dm) : dm_(dm) {}

QString TPrintControl::ReportDir() const
{
    QString dir = dm_.GlobalParams().GetReportDir();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (dir.trimmed().isEmpty())
        dir = QDir(dm_.ProgramDir()).filePath(QStringLiteral("Report"));
    return dir;
}

int TPrintControl::SizeLimitKb() const
{
    return dm_.PictureSizeLimitKb(); // the same two parameters limit pictures and templates
}

// A miss also replaces the current template, by ID 0 and an empty name, so a later save cannot
// reach the row of the template looked up before.
int TPrintControl::FindReportID(const QString& name)
{
    currentId_ = report::FindReportID(dm_.Data_01(), name);
    currentName_ = currentId_ ? name : QString();
    return currentId_;
}

QByteArray TPrintControl::GetReportBlob(const QString& name)
{
    // The import tells only whether it worked, not the new ID; the second lookup fetches that and
    // makes the new row current. After a refused import it finds 0 again and the blob stays empty.
    if (FindReportID(name) == 0) {
        ImportReportTemplate(name);
        FindReportID(name);
    }
    return currentId_ ? report::ReadReportData(dm_.Data_01(), currentId_) : QByteArray();
}

bool TPrintControl::ImportReportTemplate(const QString& name)
{
    const QString dir = ReportDir();
    const QString path = report::ReportFilePath(dir, name);
    if (path.isEmpty()) {
        qCWarning(lcPrint) << "not a template file name:" << name;
        return false;
    }
    QDir().mkpath(dir);
    QFile file(path);
    // A name without a file becomes an empty file, which the designer then fills.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    const int limit = SizeLimitKb();
    // The largest size accepted is limit * 1024 - 1: with a limit of 100, a file of 102399 bytes
    // passes and one of 102400 is refused. The product is taken in qint64 so that a large limit
    // does not overflow int.
    if (file.size() > qint64(limit) * 1024 - 1) {
        dm_.Op().showMessage(dm_.GetMsg(PrnSection, QStringLiteral("MSG01")) + QString::number(limit) + QLatin1Char('K'),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPrint) << "cannot read" << path << file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    try {
        // A key of 0 or less is thrown as a DbError, so it takes the same logged way out as a
        // failing insert.
        const int id = dm_.GetNextID(QStringLiteral("PRT_Report"), QStringLiteral("ID"));
        if (id <= 0)
            throw db::DbError(QStringLiteral("no key for PRT_Report"));
        report::InsertReport(dm_.Data_01(), id, name, dm_.GlobalParams().GetUserName(), data);
        return true;
    } catch (const db::DbError& e) {
        // The fetch that follows finds no row and prints an empty report.
        qCWarning(lcPrint) << "template" << name << "not imported:" << e.message();
        return false;
    }
}

std::optional<report::Template> TPrintControl::LoadTemplate(const QString& name)
{
    const QByteArray blob = GetReportBlob(name);
    QString error;
    std::optional<report::Template> tmpl = report::Template::fromBytes(blob, &error);
    if (!tmpl) {
        dm_.Op().showError(dm_.GetMsg(PrnSection, QStringLiteral("MSG02")) + name + QLatin1Char('\n') + error,
                           TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    if (tmpl->name.isEmpty())
        tmpl->name = name;
    return tmpl;
}

// Leaves currentId_ and currentName_ alone, so reading a file does not change which row a later
// save goes to.
std::optional<report::Template> TPrintControl::LoadTemplateFile(const QString& name, QString* error)
{
    const std::optional<QByteArray> bytes = report::ReadReportFile(ReportDir(), name, error);
    if (!bytes)
        return std::nullopt;
    std::optional<report::Template> tmpl = report::Template::fromBytes(*bytes, error);
    if (tmpl && tmpl->name.isEmpty())
        tmpl->name = name;
    return tmpl;
}

bool TPrintControl::SaveDesignedReport(const QString& name, const report::Template& tmpl, QString* error)
{
    const QByteArray bytes = tmpl.toBytes();
    try {
        // The row is written before the file: when its update throws, the file keeps its old
        // content. With no current row only the file is written, and GetReportBlob imports it when
        // the name is next asked for.
        if (currentId_ && name.toUpper() == currentName_.toUpper())
            report::WriteReportData(dm_.Data_01(), currentId_, bytes);
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return report::WriteReportFile(ReportDir(), name, bytes, error);
}

report::DataSource TPrintControl::MakeDataSource(const report::Dataset& main, const report::Dataset* detail) const
{
    report::DataSource data;
    data.addDataset(QString::fromLatin1(MainDataset), main);
    if (detail)
        data.addDataset(QString::fromLatin1(DetailDataset), *detail);
    // Without a session day (0) no time is set here, and the DataSource is left with its own.
    if (dm_.GlobalParams().GetToday() > 0)
        data.setNow(dm_.SessionNow());
    data.setVariable(QStringLiteral("UserName"), dm_.GlobalParams().GetUserName());
    return data;
}

std::optional<report::PreparedReport> TPrintControl::Prepare(const report::DataSource& data, const QString& name,
                                                             int kind)
{
    std::optional<report::Template> tmpl = LoadTemplate(name);
    if (!tmpl)
        return std::nullopt;
    // Every kind but BandReport gets the generated grid, not only GridReport. It replaces the
    // template in memory alone, so the stored one stays empty and the columns follow the data at
    // each call. Without a dataset the empty template is used as it is.
    if (kind != BandReport && tmpl->isEmpty()) {
        const QStringList names = data.datasetNames();
        if (!names.isEmpty()) {
            const report::Dataset* main = data.dataset(names.first());
            tmpl = report::MakeGridTemplate(name, names.first(), report::GridColumnsOf(*main));
        }
    }
    report::PreparedReport prepared = report::Prepare(*tmpl, data);
    if (prepared.title.isEmpty())
        prepared.title = name;
    return prepared;
}

// --- ModelReportDataset ------------------------------------------------------------------

ModelReportDataset::ModelReportDataset(const QAbstractItemModel& model, QList<int> columns)
    : model_(model), columns_(std::move(columns))
{
    // The list is filled once, here, so columns the model gains later are not printed. The model
    // itself is held by reference and must outlive the dataset.
    if (columns_.isEmpty())
        for (int c = 0; c < model_.columnCount(); ++c)
            columns_ << c;
}

// Names follow the print position, not the model column: with columns {4, 2}, C1 is model column 4
// and C2 is model column 2.
QStringList ModelReportDataset::columns() const
{
    QStringList names;
    for (int i = 0; i < columns_.size(); ++i)
        names << QStringLiteral("C%1").arg(i + 1);
    return names;
}

int ModelReportDataset::rowCount() const
{
    return model_.rowCount();
}

QVariant ModelReportDataset::value(int row, int column) const
{
    // column is a print position from 0, so with columns {4, 2} position 1 reads model column 2. A
    // position outside the list gives an invalid value.
    if (column < 0 || column >= columns_.size())
        return {};
    const QVariant v = model_.data(model_.index(row, columns_.at(column)), Qt::DisplayRole);
    // Dates print as the grid shows them; numbers stay numbers for formats and alignment.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v;
}

// In the order of columns(): the caption at index i belongs to the column named C(i + 1).
QStringList ModelReportDataset::captions() const
{
    QStringList list;
    for (int c : columns_)
        list << model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return list;
}

} // namespace tarn
