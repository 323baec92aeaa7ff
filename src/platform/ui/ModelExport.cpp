/*
 * Turns a table model into CSV text in memory, line by line, and then writes it in one go through
 * a file that replaces the target only on commit. Title, captions and cells all pass through the
 * same quoting, so commas and line breaks inside a value stay in its cell.
 */
#include "platform/ui/ModelExport.h"

#include <QAbstractItemModel>
#include <QSaveFile>
#include <QStringList>

namespace tarn::ui {

namespace {

QString Quoted(QString text)
{
    // Quotes inside a value are doubled: 5" pipe becomes "5"" pipe".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool WriteModelCsv(const QAbstractItemModel& model, const QString& path, const QString& title, QString* error)
{
    // The text goes to a temporary file first, so a failed export leaves an existing file at the
    // path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QStringList lines;
    if (!title.isEmpty())
        lines << Quoted(title);
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << Quoted(model.headerData(c, Qt::Horizontal).toString());
    lines << cells.join(QLatin1Char(','));
    // Only the rows the model holds now are written; a model that reads in pages must be read to
    // its end before.
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            const QVariant check = model.data(index, Qt::CheckStateRole);
            cells << Quoted(check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("Y") : QString())
                                            : model.data(index).toString());
        }
        lines << cells.join(QLatin1Char(','));
    }
    file.write("\xEF\xBB\xBF");
    file.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    // A failed write above also surfaces here, so the writes are not checked one by one.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tarn::ui
