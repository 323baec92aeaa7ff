/*
 * Writes engineering BOM lists and cost sheets into xlsx workbooks. A BOM list is a chain of
 * blocks: a node's direct components are read, laid out as one block, and each made or
 * subcontracted component then gets its own block further down the same sheet. Row numbers tie the
 * steps together, since a block returns its last component row and the caller adds BlockGap to
 * find the next start. Captions and today's date are cached in members shared by the blocks, and
 * StartOutput empties them before a list begins. The Export methods check that there is something
 * to write before the user is asked for a file name.
 */
#include "basedata/boms/TBomOutputs.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QDesktopServices>
#include <QUrl>

namespace tarn::basedata {

namespace {

constexpr int LastColumn = 7; // the title spans columns A to G

const QString XlsxFilter = QStringLiteral("EXCEL (*.xlsx)");

// Formats with up to 15 significant digits and no trailing zeros, so 2.50 gives "2.5" and a sum
// such as 0.1 + 0.2 still shows as "0.3".
QString Number(double v)
{
    return QString::number(v, 'g', 15);
}

// The header of a part's block from a row of the part with its item: the version, the node's
// PLANNING_FACTOR, the issue unit, the model text, the name in the list's language and the code.
TBomOutputs::BlockHeader HeaderOf(const db::Query& q, bool english)
{
    // Columns are read by name, so every query whose row is passed here has to select all of
    // these, including both name columns.
    return {q.text(QStringLiteral("ITEM_VERTION")),  q.number(QStringLiteral("PLANNING_FACTOR")),
            q.text(QStringLiteral("UNIT_OF_ISSUE")), q.text(QStringLiteral("SPECIFICATION")),
            q.text(english ? QStringLiteral("NAME_Eng") : QStringLiteral("NAME")), q.text(QStringLiteral("CODE"))};
}

} // namespace

TBomOutputs::TBomOutputs(TdmUpdata& dm) : dm_(dm), cost_(dm) {}

// Looks a caption up once per key and keeps it in texts_, so a list with many blocks does not ask
// dm_ again for each one.
QString TBomOutputs::Msg(const char* key) const
{
    const QString k = QString::fromLatin1(key);
    const auto it = texts_.constFind(k);
    if (it != texts_.cend())
        return *it;
    return texts_[k] = dm_.GetMsg(QString::fromLatin1(Section), k);
}

void TBomOutputs::StartOutput()
{
    texts_.clear();
    today_.reset();
}

// Returns false, with the book untouched, when the node or its item row is missing; the inner join
// needs both.
bool TBomOutputs::WriteBomList(sheet::WorkbookWriter& book, qint64 nodeId, bool english)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT b.PLANNING_FACTOR, i.CODE, i.NAME, i.NAME_Eng, i.SPECIFICATION, "
                                                     "i.UNIT_OF_ISSUE, i.ITEM_VERTION FROM BOM_BILL_OF_MATERIALS b "
                                                     "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.ID = ?"),
                                      {nodeId});
    if (!q.next())
        return false;
    StartOutput();
    WriteBomBlock(book, nodeId, HeaderOf(q, english), 1, english);
    return true;
}

// Lays out one block whose title stands on sheet row c, counted from 1, and returns the row of its
// last component, not of its footer. With c = 1 and two components, the column captions fall on
// row 6, the components on rows 7 and 8, the footer on rows 9 to 12, and 8 is returned.
int TBomOutputs::WriteListBlock(sheet::WorkbookWriter& book, const ListBlock& block, int c, bool english,
                                const ListKind& kind)
{
    const BlockHeader& h = block.header;
    // The date is taken once per output, so blocks written on either side of midnight carry the
    // same day.
    if (!today_)
        today_ = dm_.TodayDateOnly().toString(QStringLiteral("yyyy-MM-dd"));
    const QString& today = *today_;
    // Takes row and column counted from 1 and shifts both for the writer, which counts from 0. The
    // direct writeNumber, mergeCells and writeTitleRow calls below do that shift themselves.
    auto put = [&book](int row, int col, const QString& text) { book.writeString(row - 1, col - 1, text); };
    auto pick = [&](const char* eng, const char* key) { return english ? QString::fromLatin1(eng) : Msg(key); };
    QString specCaption = QStringLiteral("Specification ");
    if (!english) {
        // This caption comes from another section, so its cache key carries the section name; a
        // plain "MSG03" could collide with a key stored by Msg.
        const QString key = QStringLiteral("frmFindItemCode.MSG03");
        if (!texts_.contains(key))
            texts_[key] = dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG03"));
        specCaption = texts_.value(key);
        // A blank text falls back to a fixed caption, so the model is not left without a label.
        if (specCaption.trimmed().isEmpty())
            specCaption = QStringLiteral("规格：");
    }

    // Each block's title is merged over its own row, columns A to G.
    book.mergeCells(c - 1, 0, c - 1, LastColumn - 1, kind.title, true);
    put(c + 1, 1, kind.type);
    put(c + 1, 4, pick("PARENT ITEM CODE ", "MSG81") + h.code);
    put(c + 1, 7, pick("PARENT ITEM NAME ", "MSG82") + h.name);
    put(c + 2, 1, specCaption + h.model);
    put(c + 2, 4, pick("UNIT ", "MSG83") + h.unit);
    put(c + 2, 7, pick("Plan Quantity ", "MSG84") + Number(h.planQty));
    put(c + 3, 1, pick("Version Number ", "MSG85") + h.version);
    put(c + 3, 4, pick("Version Comment ", "MSG86") + h.version);
    put(c + 3, 7, pick("Version Date ", "MSG87") + today);
    put(c + 4, 1, pick("Replace Identifier ", "MSG88"));
    put(c + 4, 4, pick("Replace comment ", "MSG89"));
    const QStringList titles =
        english ? QStringList{QStringLiteral("Sub Item RowNum"), QStringLiteral("Sub item code"),
                              QStringLiteral("sub Item Name"), QStringLiteral("Sub Item Specification"),
                              QStringLiteral("UNIT "), QStringLiteral("Component Qty"), QStringLiteral("Base Qty"),
                              QStringLiteral("PLAN quantity "), QStringLiteral("Provide Type"), QStringLiteral("Use Qty")}
                : QStringList{Msg("MSG90"), Msg("MSG91"), Msg("MSG92"), Msg("MSG93"), Msg("MSG83"),
                              Msg("MSG94"), Msg("MSG95"), Msg("MSG96"), Msg("MSG97"), Msg("MSG98")};
    book.writeTitleRow(c + 4, titles);

    // Sheet row c + 5 holds the column captions written just above. The loop increments before it
    // writes, so an empty block returns this row and its footer follows directly.
    int last = c + 5;
    int lineNo = 0;
    for (const ListLine& line : block.lines) {
        const int r = ++last;
        // Lines are numbered 10, 20, 30 and so on, starting again in each block.
        book.writeNumber(r - 1, 0, lineNo += 10);
        put(r, 2, line.code);
        put(r, 3, line.name);
        put(r, 4, line.model);
        put(r, 5, line.unit);
        // Column index 5 here is sheet column 6, next to the unit put in column 5. Quantities go
        // in as numbers rather than text, so the sheet can calculate with them.
        book.writeNumber(r - 1, 5, line.componentQty);
        book.writeNumber(r - 1, 6, line.productQty);
        book.writeNumber(r - 1, 7, line.planning);
        put(r, 9, line.sourceType);
        // Without a use quantity the cell stays empty instead of showing 0.
        if (line.useQty)
            book.writeNumber(r - 1, 9, *line.useQty);
    }
    const QString user = dm_.GlobalParams().GetUserName();
    // The footer takes the four rows after the last component, which the returned row does not
    // include; BlockGap therefore has to be more than 4 to keep the next title clear of it.
    put(last + 1, 1, pick("Page Subtotal", "MSG99"));
    put(last + 2, 1, pick("Total", "MSGA0"));
    put(last + 3, 1, pick("Establish By ", "MSGA1") + user);
    put(last + 3, 4, pick("Mender", "MSGA2"));
    put(last + 4, 1, pick("Establish Date ", "MSGA3") + today);
    put(last + 4, 4, pick("Modification Date", "MSGA4"));
    return last;
}

// Writes ready-made blocks one below the other from row 1 and returns the row where a further
// block would start; an empty list writes nothing and returns 1.
int TBomOutputs::WriteListBlocks(sheet::WorkbookWriter& book, const std::vector<ListBlock>& blocks, bool english,
                                 const ListKind& kind)
{
    StartOutput();
    int next = 1;
    for (const ListBlock& block : blocks)
        next = WriteListBlock(book, block, next, english, kind) + BlockGap;
    return next;
}

// Writes the node's block, then those of its made or subcontracted components, depth first: a
// component's whole subtree comes before its next sibling. Returns the row where the next block
// may start.
int TBomOutputs::WriteBomBlock(sheet::WorkbookWriter& book, qint64 nodeId, const BlockHeader& h, int c, bool english,
                               int depth)
{
    struct Component {
        qint64 nodeId;
        BlockHeader header;
    };
    // Components are gathered here while the rows are read, and the inner scope ends the query
    // before the recursion runs the same query for the next level.
    std::vector<Component> made;
    ListBlock block{h, {}};
    {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT b.ID, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, b.PLANNING_FACTOR, i.CODE, i.NAME, "
                           "i.NAME_Eng, i.SPECIFICATION, i.UNIT_OF_ISSUE, i.ITEM_SOURCE_TYPE, i.ITEM_VERTION "
                           "FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                           "WHERE b.PARENT = ? ORDER BY i.CODE, b.ID"),
            {nodeId});
        // Ordered by code and then by node ID, so two nodes of the same item keep a fixed order
        // between runs.
        while (q.next()) {
            ListLine line;
            line.componentQty = q.number(QStringLiteral("COMPONENT_QUANTITY"));
            line.productQty = q.number(QStringLiteral("PRODUCT_QTY"));
            line.planning = q.number(QStringLiteral("PLANNING_FACTOR"));
            line.code = q.text(QStringLiteral("CODE"));
            line.name = q.text(english ? QStringLiteral("NAME_Eng") : QStringLiteral("NAME"));
            line.model = q.text(QStringLiteral("SPECIFICATION"));
            line.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
            line.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            // A product quantity of zero or less leaves useQty unset, which avoids the division.
            // Planning 2, component quantity 3 and product quantity 4 give 2 * 3 / 4 = 1.5.
            if (line.productQty > 0)
                line.useQty = line.planning * line.componentQty / line.productQty;
            // The component's header is built from the current row, so its own block needs no
            // further header query. This has to come before the line is moved into the block.
            if (IsMadeOrSubcontracted(line.sourceType))
                made.push_back({q.integer(QStringLiteral("ID")), HeaderOf(q, english)});
            block.lines.push_back(std::move(line));
        }
    }
    const ListKind kind{english ? QStringLiteral("BOM OF ENGINEERING") : Msg("MSG79"),
                        english ? QStringLiteral("BOM TYPE BOM OF ENG") : Msg("MSG80")};
    int next = WriteListBlock(book, block, c, english, kind) + BlockGap;
    // The depth limit ends the recursion even if the parent links form a loop; at the limit a
    // node's block is still written, but not those of its components.
    if (depth < BomDepthGuard)
        for (const Component& m : made)
            next = WriteBomBlock(book, m.nodeId, m.header, next, english, depth + 1);
    return next;
}

int TBomOutputs::WriteCostSheet(sheet::WorkbookWriter& book, qint64 nodeId)
{
    return WriteCostSheet(book, cost_.CostLines(nodeId));
}

int TBomOutputs::WriteCostSheet(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines)
{
    return WriteCostSheet(book, lines, QStringLiteral("工程BOM成本清单(PO件采购成本，WIP及SC为加工成本)"));
}

// Returns 0 with nothing written when there are no lines, otherwise the next free row counted from
// 0. Title and captions take rows 0 and 1, so three cost lines fill rows 2 to 4 and 5 is returned.
int TBomOutputs::WriteCostSheet(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines,
                                const QString& title)
{
    if (lines.empty())
        return 0;
    book.mergeCells(0, 0, 0, LastColumn - 1, title, true);
    book.writeTitleRow(1, {QStringLiteral("子件层次"), Msg("MSG91"), Msg("MSG92"), Msg("MSG93"), Msg("MSG83"),
                           Msg("MSG94"), QStringLiteral("计划参数"), Msg("MSG98"), Msg("MSG97"),
                           QStringLiteral("参考单价"), QStringLiteral("成本")});
    return WriteCostLines(book, lines, 2);
}

// Here r counts from 0, unlike the start row of the BOM blocks, and the result is the row after
// the last line, ready for more lines to be appended.
int TBomOutputs::WriteCostLines(sheet::WorkbookWriter& book, const std::vector<TBomCostData::CostLine>& lines, int r)
{
    for (const TBomCostData::CostLine& line : lines) {
        const int row = r++; // 0-based index of sheet row r + 1
        book.writeNumber(row, 0, line.level);
        book.writeString(row, 1, line.code);
        book.writeString(row, 2, line.name);
        book.writeString(row, 3, line.model);
        book.writeString(row, 4, line.unit);
        book.writeNumber(row, 5, line.componentQty);
        book.writeNumber(row, 6, line.p);
        book.writeNumber(row, 7, line.q);
        book.writeString(row, 8, line.sourceType);
        book.writeNumber(row, 9, line.price);
        book.writeNumber(row, 10, line.cost);
    }
    return r;
}

// Asks for the path, lets the callback fill one new sheet, then saves and opens the file. The
// result is the path written, or an empty string when the user cancels or the book cannot be
// opened or closed; those failures are shown to the user first.
QString TBomOutputs::WriteWorkbook(const QString& caption, const std::function<void(sheet::WorkbookWriter&)>& write)
{
    std::optional<QString> path = dm_.Op().askFile(caption, XlsxFilter, true);
    if (!path || path->trimmed().isEmpty())
        return {};
    // The ending is compared without regard to case: "list.XLSX" stays as it is, while "list"
    // becomes "list.xlsx".
    if (!path->endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path->append(QLatin1String(".xlsx"));
    sheet::WorkbookWriter book;
    if (!book.open(*path) || !book.addSheet()) {
        dm_.Op().showError(book.errorString(), TdmUpdata::ProgramTitle());
        return {};
    }
    write(book);
    // The file is opened for the user after a successful close, so a failed save ends here with
    // its message.
    if (!book.close()) {
        dm_.Op().showError(book.errorString(), TdmUpdata::ProgramTitle());
        return {};
    }
    // A handler set in Media takes the place of the desktop's own way of opening files.
    if (dm_.Media().openFile)
        dm_.Media().openFile(*path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
    return *path;
}

QString TBomOutputs::ExportBomList(qint64 nodeId, bool english)
{
    // Uses the same join as WriteBomList, so a node it could not write ends here before any file
    // dialog appears.
    if (dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i "
                                            "ON i.ID = b.INV_ITEM_ID WHERE b.ID = ?"),
                             {nodeId}).toInt() == 0)
        return {};
    return WriteWorkbook(english ? QStringLiteral("输出英文BOM清单") : QStringLiteral("输出BOM清单"),
                         [&](sheet::WorkbookWriter& book) { WriteBomList(book, nodeId, english); });
}

QString TBomOutputs::ExportCostSheet(qint64 nodeId)
{
    // The lines are computed before the dialog, so an empty result asks for no file, and the same
    // lines are then written without a second calculation.
    const std::vector<TBomCostData::CostLine> lines = cost_.CostLines(nodeId);
    if (lines.empty())
        return {};
    return WriteWorkbook(QStringLiteral("输出成本(报价)清单"),
                         [&](sheet::WorkbookWriter& book) { WriteCostSheet(book, lines); });
}

} // namespace tarn::basedata
