// Parsers of the parts of a workbook package, each over a streaming QXmlStreamReader.
// They report malformed content with raiseError() on the reader. Internal to the workbook
// layer.
#pragma once
#include "platform/sheet/NumberFormat.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class QXmlStreamReader;

namespace tarn::sheet::detail {

struct SheetData;

struct Relationship {
    QString id;
    QString type;   // the full type URI; compare its last segment
    QString target; // the part name, resolved against the source part's folder
};

struct SheetEntry {
    QString name;
    QString relId;
};

struct WorkbookInfo {
    std::vector<SheetEntry> sheets; // in workbook order
    bool date1904 = false;
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" -> "_rels/.rels".
QString RelsPartOf(const QString& part);
// True when the relationship type URI ends in "/<kind>" (transitional or strict spelling).
bool IsRelType(const Relationship& rel, QStringView kind);

// sourcePart: the part the .rels file belongs to ("" for the package), for relative targets.
std::vector<Relationship> ParseRelationships(QXmlStreamReader& xml, const QString& sourcePart);
WorkbookInfo ParseWorkbook(QXmlStreamReader& xml);
QStringList ParseSharedStrings(QXmlStreamReader& xml);
// The date kind of each cell format (the s attribute of a cell indexes this list).
std::vector<DateKind> ParseStyles(QXmlStreamReader& xml);
// Fills data.cells (sorted, one per cell with a value), inline strings and the counts.
void ParseWorksheet(QXmlStreamReader& xml, const std::vector<DateKind>& styles, SheetData& data);

} // namespace tarn::sheet::detail
