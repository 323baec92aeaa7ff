/*
 * Lists the register of customs items with a search on one column, and offers copying of item
 * data, a change of customs code and an export. A click on a column title picks the search column,
 * and btnQueryClick builds the list query from that column and the typed text. The two changing
 * actions go through DeclRegister inside guarded and read the list again after success. The item's
 * ID is the list key, which ties a grid row to its DeclItem row.
 */
#include "customs/register/TfrmDeclQry1060.h"
#include "customs/register/CustomsRegister.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::customs {

namespace {

// The order counts: the header click uses the section number as an index into this list, so the
// grid must be given the same columns in the same order.
QList<ui::GridColumn> RegisterColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            GridColumn::text(QStringLiteral("cstType"), QStringLiteral("类别")),
            GridColumn::text(QStringLiteral("cstcode"), QStringLiteral("海关编码")),
            GridColumn::number(QStringLiteral("declQty"), QStringLiteral("备案数量")),
            GridColumn::number(QStringLiteral("InQty"), QStringLiteral("进口或转入数量")),
            GridColumn::number(QStringLiteral("UsedQty"), QStringLiteral("消耗数量")),
            GridColumn::number(QStringLiteral("OutQty"), QStringLiteral("出口数量")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

} // namespace

TfrmDeclQry1060::TfrmDeclQry1060(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(DeclQry1060Class));
    setWindowTitle(QStringLiteral("海关备案项目"));
    // Its own search box and "查询" stand for the base's filter.
    filterBar()->hide();
    setColumns(RegisterColumns());
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lblSearch"));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("edtSearch"));
    addInput(QString(), label_);
    addInput(QString(), search_);
    // Needed before the first query and before any click, so that the search column and its label
    // are set from the start.
    chooseSearchColumn(QStringLiteral("ItemCode"));
    // Qt passes the logical section, which stays the same when columns are dragged. Section 5
    // gives cstcode; a number outside the list gives an empty name, which falls back to ItemCode.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = RegisterColumns();
        chooseSearchColumn(section >= 0 && section < columns.size() ? columns.at(section).field : QString());
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    addButton(QStringLiteral("btnCopy"), QStringLiteral("复制项目信息"), [this] { btnCopyClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("btnChangeCode"), QStringLiteral("修改海关编码"), [this] { btnChangeCodeClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btnExport"), QStringLiteral("导出"), [this] { btnExportClick(); });
    // The search box is still empty here, so the form opens with the whole register.
    btnQueryClick();
}

// Four columns can be searched besides ItemCode; a click on another title, such as declQty, falls
// back to ItemCode. Because searchColumn_ is set only from these fixed names, btnQueryClick can
// place it in the SQL text. A new searchable column needs an entry here with its label message.
void TfrmDeclQry1060::chooseSearchColumn(const QString& field)
{
    static const QList<std::tuple<QString, const char*, const char*>> columns{
        {QStringLiteral("ItemName"), "frmInv_In_Po", "MSG26"},
        {QStringLiteral("cstcode"), "frmDeclEnd", "MSG02"},
        {QStringLiteral("SPECIFICATION"), "frmFindItemCode", "MSG03"},
        {QStringLiteral("COMMENT"), "frmMrp_Plan", "MSG49"}};
    for (const auto& [column, section, key] : columns)
        if (column == field) {
            searchColumn_ = column;
            label_->setText(dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key)));
            return;
        }
    searchColumn_ = QStringLiteral("ItemCode");
    label_->setText(dm_.GetMsg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38")));
}

void TfrmDeclQry1060::btnQueryClick()
{
    QString select = QStringLiteral("SELECT * FROM DeclItem");
    QVariantList values;
    // Text of spaces alone counts as empty and lists every row.
    const QString text = search_->text().trimmed();
    if (!text.isEmpty()) {
        // The column comes from the title map, the text is bound.
        select += QStringLiteral(" WHERE %1 > 0").arg(dm_.Data_01().dialect().textPosition(searchColumn_, QStringLiteral("?")));
        values << text;
    }
    // ItemID must stay the key, as btnChangeCodeClick hands it to ChangeCstCode as the item's ID.
    setListQuery(select + QStringLiteral(" ORDER BY ItemID"), values, QStringLiteral("ItemID"));
    runQuery();
}

// Returns -1 when the copy failed and 0 when there was nothing to fill; the list is read again in
// both the 0 case and after real changes.
int TfrmDeclQry1060::btnCopyClick()
{
    int filled = -1;
    if (guarded([&] { filled = DeclRegister(dm_).CopyItemInfo(); }))
        readAgain();
    return filled;
}

bool TfrmDeclQry1060::btnChangeCodeClick()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const QString section = QStringLiteral("frmDeclQry1060");
    if (!op().confirm(dm_.GetMsg(section, QStringLiteral("MSG01"))))
        return false;
    // The code shown in the list only fills the input box. ChangeCstCode reads the stored code
    // again, so a list that is out of date does not decide what is compared.
    const QString old = valueOfRow(row, QStringLiteral("cstcode")).toString();
    const std::optional<QString> answer = op().askCaptionedText(dm_.GetMsg(section, QStringLiteral("MSG02")),
                                                                dm_.GetMsg(section, QStringLiteral("MSG03")), old);
    // No answer means the input was cancelled. An empty text is still an answer and is passed on
    // as the new code.
    if (!answer)
        return false;
    const int item = keyOfRow(row).toInt();
    bool changed = false;
    // An error, such as a row that is gone or was changed meanwhile, ends here and leaves the list
    // as it was.
    if (!guarded([&] { changed = DeclRegister(dm_).ChangeCstCode(item, *answer); }))
        return false;
    // An unchanged code wrote nothing, so the list need not be read again.
    if (changed)
        readAgain();
    return changed;
}

// The dialog gets the grid itself, so no second query is run for the export.
void TfrmDeclQry1060::btnExportClick()
{
    dm_.Shell().ShowExportDialog(*grid(), dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG15")));
}

} // namespace tarn::customs
