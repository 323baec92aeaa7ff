/*
 * Lists the open subcontract lines with, below them, the materials of the current line, and lets
 * an operator search the list and add or remove materials. The search is held as a column and a
 * text; runQuery turns them into SQL through queryText and queryValues. A click on a column title
 * changes the column, and typing or picking a vendor changes the text. Changes to materials go
 * through the shared ScIssue object, after which reopen reads the list again and returns to the
 * same line. With order planning on, a further page shows the item substitutions of the line's
 * sales order.
 */
#include "purchasing/subcontract/issue/TScIssueLinesPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "purchasing/subcontract/ScVendorLookup.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <QTabWidget>
#include <QTableWidget>

namespace tarn::purchasing {

namespace {

// Name of the stored setting for the search column: Grid2TitleButtonClick writes it and the
// constructor reads it.
const QString ScIssueRegSearch = QStringLiteral("SerchFldtype");

} // namespace

// The search column, list query, detail and signals are set up before runQuery at the end, because
// the first run already uses searchColumn_ and text_ to build its SQL.
TScIssueLinesPage::TScIssueLinesPage(TdmUpdata& dm, ScIssue& issue, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), issue_(issue)
{
    setObjectName(QStringLiteral("TScIssueLinesPage"));
    setWindowTitle(QStringLiteral("外协导航"));
    // The standard filter bar is not used; the caption and vendor box below take its place, which
    // is why queryText and queryValues ignore their conditions.
    filterBar()->hide();
    lblCap_ = new QLabel;
    lblCap_->setObjectName(QStringLiteral("lblCap"));
    // The vendors of the open lines.
    lkcpcode_ = NewScVendorLookup(context().conn, op(),
                                  QStringLiteral("SELECT DISTINCT a.VENDOR_CODE AS ID, a.VENDOR_CODE AS CODE, a.VENDOR_NAME AS NAME "
                                                 "FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id "
                                                 "WHERE a.STATUS_CODE = '5' AND b.CUR_STATE = 'NEW'"));
    lkcpcode_->lineEdit()->setMaxLength(100);
    addInput(QString(), lblCap_);
    addInput(QString(), lkcpcode_);
    lblCap_->setBuddy(lkcpcode_->lineEdit());
    QString kept;
    dm_.ReadRegSetting(ScIssueRegSearch, kept);
    // Just two outcomes are restored. "NAMEPY" brings back the NamePy search; anything else,
    // including no stored value, starts with the vendor code.
    setSearchColumn(kept.trimmed().toUpper() == QLatin1String("NAMEPY") ? QStringLiteral("NamePy") : QStringLiteral("VENDOR_CODE"));

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供商编码")),
                GridColumn::text(QStringLiteral("VENDOR_name"), QStringLiteral("供商名称")),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("计划数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收货")),
                GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("当前可齐套")),
                GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认数")),
                GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协单号")),
                GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求")),
                GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("来源类型")),
                GridColumn::text(QStringLiteral("SortKey"), QStringLiteral("排序"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TScIssueLinesPage::Grid2TitleButtonClick);
    // The id column is the key of a row: keyOfRow and rowOfKey use it to find a line again after
    // the list has been read anew.
    setListQuery(ScIssue::OpenLinesSelect(dm_), {}, QStringLiteral("id"));
    // Listed by vendor and item (a hidden column of both).
    const int sortKey = listRows()->columnOf(QStringLiteral("SortKey"));
    // Hidden from view but kept in the model, since the sort on the next line needs its values.
    grid()->setColumnHidden(sortKey, true);
    listRows()->sort(sortKey);
    setCellColors([](int, const QString& field) {
        return field == QLatin1String("CanOutQty") ? QColor(Qt::blue) : QColor();
    });

    // The placeholder takes the current line's id. The text ends in "AND ", so ScMaterialRows must
    // supply a condition. Qty_canUse adds up positive location stock only: quantities 5, -2 and 3
    // give 8, and an item without stock gives 0 through COALESCE.
    setDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
               GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已出库")),
               GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料")),
               GridColumn::number(QStringLiteral("Qty_canUse"), QStringLiteral("库存"))},
              QStringLiteral("SELECT w.id, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, "
                             "w.NEED_QTY, w.QTY_ALLOTED, w.Qty_add, COALESCE((SELECT SUM(l.current_Number) FROM "
                             "inv_warehouse_LOCATION l WHERE l.ITEM_ID = w.INV_ITEM_ID AND l.current_Number > 0), 0) AS Qty_canUse "
                             "FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
                  + ScMaterialRows("w"),
              QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid3"));
    // A line with nothing left to issue is marked issued as it becomes current.
    setBeforeDetailRead([this](const QVariant& line) { open_ = issue_.CheckOutstanding(line.toInt()); });
    ui::ListRowsModel* materials = detailRows();
    // Materials whose code IsOperatorItemType accepts are shown in blue across the whole row, as
    // the field name is not looked at.
    setDetailCellColors([this, materials](int row, const QString&) {
        return dm_.IsOperatorItemType(materials->value(row, QStringLiteral("ITEM_CODE")).toString()) ? QColor(Qt::blue) : QColor();
    });

    // Both buttons need the edit right and a row. The methods behind them test this again for
    // themselves, because adding needs a line while deleting needs a material.
    ui::ListButtonRule lineListed;
    lineListed.needsEdit = true;
    lineListed.needsRow = true;
    addButton(QStringLiteral("btnAddItem"), QStringLiteral("增加物料"), [this] { addMaterial(); }, lineListed);
    addButton(QStringLiteral("btnDelItem"), QStringLiteral("删除物料"), [this] { deleteMaterial(); }, lineListed);

    // The line's sales-order substitutions, with order planning only.
    subAskGrid_ = new QTableWidget;
    subAskGrid_->setObjectName(QStringLiteral("GridSubSpe"));
    subAskGrid_->setColumnCount(3);
    subAskGrid_->setHorizontalHeaderLabels({QStringLiteral("原物料"), QStringLiteral("替代物料"), QStringLiteral("替代数量")});
    subAskGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table is filled by showSubstitutions for the row the form passes in, and the page exists
    // just when order planning is on.
    if (dm_.IsSys201040On())
        addPage(subAskGrid_, QStringLiteral("订单特殊物料要求"), [this](int row) { showSubstitutions(row); });

    // textEdited fires for typing but not when the text is set by code, so a vendor picked from
    // the list needs the second connection to start a search.
    connect(lkcpcode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpcodeChange(); });
    connect(lkcpcode_, &ui::LookupCombo::rowChosen, this, [this] { lkcpcodeCloseUp(); });
    runQuery();
}

TScIssueLinesPage::~TScIssueLinesPage() = default;

// Sets column and caption together, so the label always tells what the text is matched against. It
// does not run the query. Names are compared with regard to case: "VENDOR_name" must be spelled
// just so, and an unknown name gets the last caption, the one used for ITEM_CODE.
void TScIssueLinesPage::setSearchColumn(const QString& column)
{
    searchColumn_ = column;
    if (column == QLatin1String("ITEM_NAME"))
        lblCap_->setText(dm_.GetMsg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG14")));
    else if (column == QLatin1String("MAP_NO"))
        lblCap_->setText(dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG29")));
    else if (column == QLatin1String("SPECIFICATION"))
        lblCap_->setText(dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG27")));
    else if (column == QLatin1String("VENDOR_CODE"))
        lblCap_->setText(QStringLiteral("供商编码"));
    else if (column == QLatin1String("VENDOR_name"))
        lblCap_->setText(QStringLiteral("供商名称"));
    else if (column == QLatin1String("PO_CODE"))
        lblCap_->setText(QStringLiteral("按任务单号"));
    else if (column == QLatin1String("NamePy"))
        lblCap_->setText(QStringLiteral("按项目助记"));
    else
        lblCap_->setText(dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG28")));
}

// A click on a title outside the list, such as QUANTITY, searches by ITEM_CODE instead. The list
// is not read again here; text already typed is applied to the new column at the next query.
void TScIssueLinesPage::Grid2TitleButtonClick(int column)
{
    QString field = listRows()->fieldOf(column);
    static const QStringList kept{QStringLiteral("ITEM_NAME"), QStringLiteral("MAP_NO"), QStringLiteral("SPECIFICATION"),
                                  QStringLiteral("VENDOR_CODE"), QStringLiteral("VENDOR_name"), QStringLiteral("PO_CODE"),
                                  QStringLiteral("NamePy")};
    if (!kept.contains(field))
        field = QStringLiteral("ITEM_CODE");
    setSearchColumn(field);
    // Only NamePy is remembered as itself. After a click on MAP_NO the stored value is "CODE", and
    // the next start of the page searches by vendor code.
    dm_.WriteRegSetting(ScIssueRegSearch, field == QLatin1String("NamePy") ? QStringLiteral("NAMEPY") : QStringLiteral("CODE"));
}

// Runs at each edit of the text, so the list narrows while the operator types. Surrounding blanks
// are dropped first.
void TScIssueLinesPage::lkcpcodeChange()
{
    text_ = lkcpcode_->lineEdit()->text().trimmed();
    runQuery();
}

void TScIssueLinesPage::lkcpcodeCloseUp()
{
    // The column must change before the search runs, or a picked vendor would be matched against,
    // say, MAP_NO if that was the last title clicked. As with a real title click, this also
    // overwrites the stored setting.
    Grid2TitleButtonClick(listRows()->columnOf(QStringLiteral("VENDOR_CODE")));
    lkcpcodeChange();
}

// Builds the SQL text and drops the values; queryValues does the reverse. Both must call
// SearchCondition with the same column and text, or the placeholders and bound values would no
// longer match.
QString TScIssueLinesPage::queryText(const ui::BoundConditions&) const
{
    QVariantList values;
    return ScIssue::OpenLinesSelect(dm_) + ScIssue::SearchCondition(searchColumn_, text_, values);
}

QVariantList TScIssueLinesPage::queryValues(const ui::BoundConditions&) const
{
    QVariantList values;
    ScIssue::SearchCondition(searchColumn_, text_, values);
    return values;
}

// Returns true only if the issue object reports the material deleted. A refusal or a failure
// leaves the list as it is.
bool TScIssueLinesPage::deleteMaterial()
{
    const int row = detailCurrentRow();
    if (!rights().canEdit || row < 0)
        return false;
    bool deleted = false;
    guarded([&] { deleted = issue_.DeleteMaterial(detailRows()->value(row, QStringLiteral("id")).toInt()); });
    // The key of the current line is taken before reopen runs the query, so the operator returns
    // to the line whose material was removed.
    if (deleted)
        reopen(currentLine());
    return deleted;
}

bool TScIssueLinesPage::addMaterial()
{
    // The line is fixed before the prompts open, so the material goes to the line that was current
    // when the button was pressed.
    const QVariant line = currentLine();
    if (!rights().canEdit || line.isNull())
        return false;
    // Dismissing the prompt and entering only blanks both end here, before the quantity is asked
    // for.
    const std::optional<QString> code = op().askText(QStringLiteral("物料编码："), {}, false, 30);
    if (!code || code->trimmed().isEmpty())
        return false;
    const std::optional<QString> typed = op().askText(QStringLiteral("需要数量："), {}, false, 20);
    if (!typed)
        return false;
    bool ok = false;
    const double quantity = os::ReadFiniteNumber(*typed, &ok);
    ScIssue::Result result = ScIssue::Result::Refused;
    // Text that is not a finite number is passed on as 0, leaving the decision to AddMaterial:
    // "2.5" arrives as 2.5, "abc" as 0. The code is handed over as typed, without trimming.
    guarded([&] { result = issue_.AddMaterial(line.toInt(), *code, ok ? quantity : 0); });
    if (result != ScIssue::Result::Done)
        return false;
    reopen(line);
    return true;
}

// Gives a null value when no row is current; addMaterial and reopen both test for that.
QVariant TScIssueLinesPage::currentLine() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

// Finds the line by key and not by row number, which may shift when the list is read again.
// Returns false if the line is no longer listed, for instance because it is not open any more; the
// list has been refreshed even so.
bool TScIssueLinesPage::reopen(const QVariant& line)
{
    runQuery();
    const int row = line.isNull() ? -1 : rowOfKey(line);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

void TScIssueLinesPage::showSubstitutions(int row)
{
    // Emptied first, so a missing row, a missing connection or a failed query leaves an empty
    // table and not the previous line's substitutions.
    subAskGrid_->setRowCount(0);
    if (row < 0 || !context().conn)
        return;
    const QVariant soLine = listRows()->value(row, QStringLiteral("SOURCE_LINE_id"));
    guarded([&] {
        // The left joins keep a substitution whose item record is missing; its code is then blank.
        // The three selected columns stand in the order of the table headings, which the loop
        // below relies on.
        db::Query q = context().conn->query(
            QStringLiteral("SELECT o.CODE, n.CODE, c.NdChgeToNum FROM OM_So_Lines_Item_Changes c LEFT JOIN inv_items o ON "
                           "o.ID = c.SUB_ITEM_ID LEFT JOIN inv_items n ON n.ID = c.New_Item_id WHERE c.SOLINEID = ? "
                           "ORDER BY c.SUB_ITEM_ID"),
            {soLine});
        while (q.next()) {
            const int r = subAskGrid_->rowCount();
            subAskGrid_->insertRow(r);
            for (int c = 0; c < 3; ++c)
                subAskGrid_->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
        }
    });
}

} // namespace tarn::purchasing
