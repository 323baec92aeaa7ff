/*
 * Searches inv_items by keywords and fills item codes into a copy of a workbook. Typed text
 * becomes keywords, then a statement with bound values and a key column, and Load adds the ORDER
 * BY before reading the rows. The search column is state between calls: SetSearchField changes it
 * and FindQuery reads it. Its name goes into the SQL as text, so it must be one of GridColumns.
 * The batch lookup uses neither that column nor the loaded list; QryLot asks the questions and
 * LookupCodes does the matching.
 */
#include "basedata/items/TFindItemCodeData.h"
#include "basedata/imports/ImportResultCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/BoundConditions.h"
#include "shared/TdmUpdata.h"
#include <QFileInfo>
#include <optional>

namespace tarn::basedata {

namespace {

// The search column as lower-case text (numbers and empty values included).
QString FindFoldedColumn(const QString& column)
{
    // The cast lets a numeric column such as ID be searched by its digits, so 12 finds 112 and
    // 120.
    return QStringLiteral("LOWER(COALESCE(CAST(%1 AS TEXT), ''))").arg(column);
}

// Item texts and sheet cells must both pass through here, or " ab-1 " in a cell would not meet
// "AB-1" in an item.
QString FindLookupKey(const QString& text)
{
    return text.trimmed().toLower();
}

} // namespace

TFindItemCodeData::TFindItemCodeData(TdmUpdata& dm) : dm_(dm) {}

const QStringList& TFindItemCodeData::GridColumns()
{
    static const QStringList columns{QStringLiteral("NAME"), QStringLiteral("NamePy"), QStringLiteral("SPECIFICATION"),
                                     QStringLiteral("MAP_NO"), QStringLiteral("CODE"), QStringLiteral("UNIT_OF_ISSUE"),
                                     QStringLiteral("DESCRIPTION"), QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("ID")};
    return columns;
}

QStringList TFindItemCodeData::Keywords(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString TFindItemCodeData::Column(const QString& field) const
{
    // Returns the list's own spelling, not the caller's: " map_no " gives "MAP_NO". LabelFor
    // compares with exact case and FindFoldedColumn builds SQL from the result, so both rely on
    // this.
    for (const QString& c : GridColumns())
        if (c.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

bool TFindItemCodeData::SetSearchField(const QString& field)
{
    const QString column = Column(field);
    if (column.isEmpty())
        return false;
    searchField_ = column;
    return true;
}

QString TFindItemCodeData::LabelFor(const QString& field) const
{
    const QString column = Column(field);
    if (column == QLatin1String("NAME"))
        return Msg("MSG01");
    if (column == QLatin1String("MAP_NO"))
        return Msg("MSG02");
    if (column == QLatin1String("SPECIFICATION"))
        return Msg("MSG03");
    if (column == QLatin1String("CODE"))
        return Msg("MSG06");
    if (column == QLatin1String("NamePy"))
        return QStringLiteral("名称助记符:");
    return {};
}

QString TFindItemCodeData::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

TFindItemCodeData::ItemQuery TFindItemCodeData::AllQuery()
{
    return {QStringLiteral("SELECT * FROM inv_items"), {}, QStringLiteral("ID")};
}

std::optional<TFindItemCodeData::ItemQuery> TFindItemCodeData::FindQuery(const QString& input, const QString& label)
{
    const QStringList keywords = Keywords(input.trimmed());
    // Text of spaces alone ends here too, so the code below can take the first keyword without a
    // check.
    if (keywords.isEmpty()) {
        dm_.Op().showMessage(Msg("MSG04") + label + Msg("MSG05"), TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    const QString column = FindFoldedColumn(searchField_);
    QStringList conditions;
    QVariantList values;
    // Both functions take the text first and the part sought second and count from 1, so only the
    // name differs.
    const QString position = dm_.Data_01().dialect().isSQLite() ? QStringLiteral("instr") : QStringLiteral("strpos");
    // Values must follow the order of the placeholders. The position call stands in the select
    // list, ahead of the WHERE, so the plain first keyword comes first and the patterns after it:
    // "Ab cd" binds ab, then the patterns for ab and cd.
    values << keywords.first().toLower();
    for (const QString& k : keywords) {
        conditions << column + QStringLiteral(" LIKE ? ESCAPE '!'");
        values << ui::LikeContains(k.toLower());
    }
    // ROW_NUMBER folds position and ID into the single key column that ItemQuery allows, and the
    // ID settles equal positions. Searching ab among "xab" (ID 3), "ab" (ID 9) and "abc" (ID 5)
    // gives positions 2, 1 and 1, so FOUND_AT numbers them 5, 9, 3.
    return ItemQuery{QStringLiteral("SELECT i.*, ROW_NUMBER() OVER (ORDER BY %1(%2, ?), i.ID) AS FOUND_AT "
                                    "FROM inv_items i WHERE ")
                             .arg(position, column)
                         + conditions.join(QStringLiteral(" AND ")),
                     values, QStringLiteral("FOUND_AT")};
}

void TFindItemCodeData::Load(const ItemQuery& query)
{
    // The key column is joined in as text, not bound, so it has to be a fixed name as in AllQuery
    // and FindQuery.
    qryItem_.load(dm_.Data_01(), query.select + QStringLiteral(" ORDER BY ") + query.keyColumn, query.values);
}

void TFindItemCodeData::OpenAll()
{
    Load(AllQuery());
}

bool TFindItemCodeData::Find(const QString& input, const QString& label)
{
    const std::optional<ItemQuery> query = FindQuery(input, label);
    if (!query)
        return false;
    Load(*query);
    return true;
}

int TFindItemCodeData::ItemID(int row) const
{
    if (row < 0 || row >= qryItem_.rowCount())
        return 0;
    return qryItem_.value(row, QStringLiteral("ID")).toInt();
}

QHash<int, QString> TFindItemCodeData::LookupCodes(const sheet::Sheet& sheet, int lastRow)
{
    // The first item of each drawing number and each model text, in the order of the list.
    QHash<QString, QString> byMap;
    QHash<QString, QString> bySpec;
    // The order decides which of several equal items wins, because the maps keep the first one
    // met. It starts with MAP_NO even for model texts: if B has drawing M1 and A has M2, both with
    // model S, then S gives B.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT CODE, SPECIFICATION, MAP_NO FROM inv_items ORDER BY MAP_NO, SPECIFICATION, CODE"));
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        const QString spec = FindLookupKey(q.value(1).toString());
        const QString map = FindLookupKey(q.value(2).toString());
        if (!map.isEmpty() && !byMap.contains(map))
            byMap.insert(map, code);
        if (!spec.isEmpty() && !bySpec.contains(spec))
            bySpec.insert(spec, code);
    }
    QHash<int, QString> codes;
    // lastRow counts from 1 and is included, while the loop counts from 0 and stops before last:
    // 100 covers indexes 1 to 99, the workbook's rows 2 to 100. A shorter sheet lowers the limit,
    // and 1 or less reads no row.
    const int last = std::min(lastRow, sheet.rowCount());
    for (int row = 1; row < last; ++row) { // sheet row 1 is the workbook's row 2
        const QString spec = FindLookupKey(sheet.text(row, 2));
        const QString map = FindLookupKey(sheet.text(row, 3));
        // A drawing number that no item has still falls through to the model text. A row that
        // matches neither gets no entry.
        if (!map.isEmpty() && byMap.contains(map))
            codes.insert(row, byMap.value(map));
        else if (!spec.isEmpty() && bySpec.contains(spec))
            codes.insert(row, bySpec.value(spec));
    }
    return codes;
}

QString TFindItemCodeData::CopyPath(const QString& original)
{
    // completeBaseName drops only the last suffix, so "list.v2.xlsx" becomes "list.v2_ITEM.xlsx".
    // The copy ends in .xlsx whatever the original's suffix was.
    const QFileInfo info(original);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_ITEM.xlsx");
}

QString TFindItemCodeData::QryLot()
{
    Operator& op = dm_.Op();
    QStringList instructions;
    for (const char* key : {"MSG19", "MSG20", "MSG21", "MSG22", "MSG23", "MSG24"})
        instructions << Msg(key);
    op.showMessage(instructions.join(QLatin1Char('\n')), TdmUpdata::ProgramTitle());
    if (!op.confirm(Msg("MSG11"), TdmUpdata::ProgramTitle()))
        return {};
    const std::optional<QString> file =
        op.askFile(QStringLiteral("批量查询ITEM编码"), QStringLiteral("EXCEL (*.xlsx);;所有文件 (*)"), false);
    if (!file || file->isEmpty())
        return {};
    sheet::WorkbookReader book;
    sheet::Sheet first;
    if (book.open(*file))
        first = book.sheet(0);
    // One check serves both a workbook that did not open, where first was never assigned, and a
    // first sheet that could not be read.
    if (!first.isValid()) {
        op.showError(book.errorString(), Msg("MSG08"));
        return {};
    }
    const std::optional<QString> answer = op.askText(Msg("MSG09"), QStringLiteral("100"));
    if (!answer)
        return {};
    // The flag is needed because toInt returns 0 both for "0" and for text it cannot read. Empty
    // text, "12a" and numbers too large for int are refused; 0 and negative numbers pass and
    // simply find no codes.
    bool isNumber = false;
    const int lastRow = answer->trimmed().toInt(&isNumber);
    if (!isNumber) {
        op.showMessage(Msg("MSG10"), TdmUpdata::ProgramTitle());
        return {};
    }
    const QHash<int, QString> codes = LookupCodes(first, lastRow);

    // The sheet copied, the codes found in column 1.
    ImportCells cells;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        cells[{it.key(), 0}] = it.value();
    const QString copy = CopyPath(*file);
    QString error;
    // The path is returned only after a successful write, so a caller can take a non-empty result
    // as proof that the copy exists.
    if (!WriteImportResult(first, cells, copy, &error)) {
        op.showError(error, Msg("MSG08"));
        return {};
    }
    return copy;
}

} // namespace tarn::basedata
