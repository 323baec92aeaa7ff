// A shipped band template printed over the rows of a form's print, as the print tests of sales
// check it: the template read from resources/Report, checked against the rows (as data set
// RMDBDS_Main), prepared, its first page's texts and the PDF it exports.
#pragma once
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include <QFile>
#include <QTemporaryDir>

namespace tarn::test {

struct PrintedTemplate {
    QString error;        // why the template could not be read, checked or exported
    int pages = 0;
    QString firstPage;    // the texts of the first page, joined by '|'
    bool pdf = false;     // a PDF was written
};

inline PrintedTemplate PrintShippedTemplate(const QString& name, const db::DataSet& rows)
{
    PrintedTemplate out;
    const auto tmpl = report::Template::loadFile(SourcePath(QStringLiteral("resources/Report/")) + name, &out.error);
    if (!tmpl)
        return out;
    const report::DbDataset main(rows);
    report::DataSource source;
    source.addDataset(QStringLiteral("RMDBDS_Main"), main);
    if (!report::Validate(*tmpl, source).empty()) {
        out.error = QStringLiteral("the template names what the rows do not hold");
        return out;
    }
    const report::PreparedReport prepared = report::Prepare(*tmpl, source);
    out.pages = prepared.pageCount();
    QStringList printed;
    if (out.pages > 0)
        for (const report::PreparedItem& item : prepared.pages[0].items)
            printed << item.text;
    out.firstPage = printed.join(QLatin1Char('|'));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    if (!report::ExportPdf(prepared, pdf, &out.error))
        return out;
    QFile file(pdf);
    out.pdf = file.open(QIODevice::ReadOnly) && file.read(5).startsWith("%PDF");
    return out;
}

} // namespace tarn::test
