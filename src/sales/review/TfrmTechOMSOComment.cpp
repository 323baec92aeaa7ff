/*
 * Lets engineering comment on the components of the current order line and then pass the ticked
 * orders on. The comment grid edits the rows of data_ through callbacks. Each change of line
 * stores or drops the pending edit, reloads the rows and works out which components may be chosen.
 * components_ and choosable_ hold that result: the drop-down is built from them and
 * chooseComponent checks against them. The grid is built before runQuery because the first line
 * read already uses it.
 */
#include "sales/review/TfrmTechOMSOComment.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/SoStates.h"
#include "sales/review/RefValueGridColumns.h"
#include "shared/RefValueColumns.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tarn::sales {

namespace {

const QString TechSection = QStringLiteral("frmTechOMSOComment");

// A free function, because its result is an argument of the base constructor, when no member of
// this window exists yet.
QList<ui::GridColumn> TechLineColumns(TdmUpdata& dm)
{
    QList<ui::GridColumn> columns = TSoReviewList::LineColumns();
    columns << ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价"));
    columns << RefValueGridColumns();
    columns << ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("定单备注"))
            << ui::GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户产品编码"))
            << ui::GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户产品名称"));
    return WithRefValueTitles(dm, std::move(columns));
}

// The comment grid shows the reference values the lines grid shows, under its titles: the
// set-up is read once, as the window opens (a read that fails is said once, not on every line).
QList<ui::GridColumn> TechCommentColumns(const QList<ui::GridColumn>& lineColumns, bool componentEditable)
{
    // Only the code column follows componentEditable. The name is not typed: SetComponent fills it
    // in together with the code.
    QList<ui::GridColumn> columns{
        ui::GridColumn::text(QStringLiteral("inv_item_code"), QStringLiteral("零部件编码"), componentEditable),
        ui::GridColumn::text(QStringLiteral("inv_item_name"), QStringLiteral("零部件名称")),
        ui::GridColumn::text(QStringLiteral("comment"), QStringLiteral("材料说明"), true)};
    for (const ui::GridColumn& line : lineColumns) {
        // Walking the columns of the lines grid, and not RefValueFields itself, keeps their order
        // and the titles already read.
        if (std::find(RefValueFields().begin(), RefValueFields().end(), line.field) == RefValueFields().end())
            continue;
        ui::GridColumn refValue = line;
        refValue.editable = true;
        columns << refValue;
    }
    columns << ui::GridColumn::text(QStringLiteral("CREATED_PERSON"), QStringLiteral("填写人"));
    return columns;
}

// The comment cell: the comments written before on the row's component to choose from, or a
// text typed.
class TechCommentPicker : public QStyledItemDelegate {
public:
    // offered takes a row of the data set, not of the view. It is asked each time an editor opens,
    // so comments stored meanwhile are included.
    TechCommentPicker(std::function<QStringList(int sourceRow)> offered, ui::GridView* grid)
        : QStyledItemDelegate(grid), offered_(std::move(offered)), grid_(grid)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("lkbItemEngCmt"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The view row is turned into a source row first, since the two can differ, for example in
        // a sorted grid.
        box->addItems(offered_(grid_->sourceRow(index.row())));
        // A column without a known limit gives 0 here and is left alone, as a maximum length of 0
        // would block typing.
        const int limit = index.data(ui::MaxLengthRole).toInt();
        if (limit > 0)
            box->lineEdit()->setMaxLength(limit);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Filling the box has made its first entry current. This puts the cell's own text back, so
        // opening and leaving the editor does not change the comment.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    std::function<QStringList(int)> offered_;
    ui::GridView* grid_;
};

} // namespace

TfrmTechOMSOComment::TfrmTechOMSOComment(TdmUpdata& dm, QWidget* parent)
    : TSoReviewList(dm, SoStateTechComment, SoLetterTechComment, QString::fromLatin1(TechCommentCode),
                    TechLineColumns(dm), parent),
      data_(dm)
{
    setObjectName(QString::fromLatin1(TechCommentClass));
    setWindowTitle(QStringLiteral("销售订单工程处理"));
    resize(1040, 680);
    buildCommentGrid();

    btnSend = addButton(QStringLiteral("btnSend"), QStringLiteral("处理完成提交"), [this] { btnSendClick(); },
                        {.needsEdit = true});
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

TfrmTechOMSOComment::~TfrmTechOMSOComment() = default;

void TfrmTechOMSOComment::buildCommentGrid()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageComments"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* model = new ui::DataSetModel(page);
    model->setDataSet(&data_.Rows());
    // The component starts read-only because no line is current yet; lineChanged sets the columns
    // again for each line.
    model->setColumns(TechCommentColumns(detailModel()->columns(), false));
    guarded([&] { model->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("OM_so_items_comment")); });

    auto rows = std::make_unique<ui::DataSetRows>(&data_.Rows());
    // Insert, post and cancel go through data_, so the new key, the quote check and the error
    // message are handled in one place.
    rows->onInsert = [this] { return data_.Insert(); };
    rows->onPost = [this](int row) { return data_.Post(row); };
    rows->onCancel = [this] { data_.Cancel(); };
    comments_ = ui::NewRowEditor(page, "Grid3", model, std::move(rows), "DBNavigator3");
    comments_.addTo(layout, ui::NavigatorAt::Above);
    // Comments stay with the order line: nothing here deletes them.
    comments_.navigator->nbDelete->hide();
    comments_.setEditable(rights().canEdit);
    keepLayout(*comments_.grid);

    // The delegate is set once although lineChanged replaces the columns: TechCommentColumns puts
    // the comment at the same position whether or not the component is editable.
    const int commentColumn = model->columnOf(QStringLiteral("comment"));
    comments_.grid->setItemDelegateForColumn(
        commentColumn, new TechCommentPicker(
                           [this](int row) {
                               QStringList offered;
                               // A row outside the set, or a failed read, offers nothing, and a
                               // text can still be typed.
                               if (row >= 0 && row < data_.Rows().rowCount())
                                   guarded([&] {
                                       offered = data_.EarlierComments(
                                           data_.Rows().value(row, QStringLiteral("inv_item_id")).toInt());
                                   });
                               return offered;
                           },
                           comments_.grid));
    addPage(page, QStringLiteral("材料说明"), [](int) {});
}

void TfrmTechOMSOComment::lineChanged(int row)
{
    // A comment being edited is stored before the next line's are read.
    const int pending = ui::PendingRow(data_.Rows());
    // Post refuses an edit with a quote and fails on a database error. The edit is then dropped,
    // because ShowLine is about to replace the rows.
    if (pending >= 0 && !data_.Post(pending))
        data_.Cancel();
    const int lineId = row >= 0 ? lineValue(QStringLiteral("ID")).toInt() : 0;
    const int itemId = row >= 0 ? lineValue(QStringLiteral("INV_ITEM_ID")).toInt() : 0;
    bool hasBom = false;
    // Cleared first, so a failed read cannot leave the previous line's components open to choice.
    components_.clear();
    guarded([&] {
        data_.ShowLine(lineId, itemId);
        if (lineId > 0)
            components_ = data_.ComponentIds(&hasBom);
    });
    if (lineId > 0 && !hasBom)
        dm_.ShowMsg(TechSection, QStringLiteral("MSG02"));
    // Without a BOM comments can still be written; only the choice of a component is closed.
    choosable_ = hasBom && rights().canEdit;

    // Whether the code column is editable depends on choosable_, so the columns are set anew, and
    // the length limits have to be applied to them again.
    comments_.model->setColumns(TechCommentColumns(detailModel()->columns(), choosable_));
    guarded([&] { comments_.model->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("OM_so_items_comment")); });
    const int componentColumn = comments_.model->columnOf(QStringLiteral("inv_item_code"));
    // A view does not own its delegates, so the old one is detached from the column before it is
    // destroyed. deleteLater keeps the object alive until control returns to the event loop.
    if (componentPicker_) {
        comments_.grid->setItemDelegateForColumn(componentColumn, nullptr);
        componentPicker_->deleteLater();
        componentPicker_ = nullptr;
    }
    if (choosable_) {
        // The statement has one placeholder per component, and the same list supplies the values:
        // components 7, 12 and 15 give three of each.
        auto source = std::make_shared<ui::LookupSource>(dm_.Data_01(), TTechComments::ComponentSelect(components_),
                                                         QVariantList(components_.begin(), components_.end()));
        componentPicker_ = new ui::LookupDelegate(source, ui::LookupDelegate::Store::Code, comments_.grid);
        componentPicker_->setObjectName(QStringLiteral("DBLCItemCodeList"));
        componentPicker_->setOperator(&dm_.Op());
        componentPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")},
                                      {QStringLiteral("NAME"), QStringLiteral("名称")},
                                      {QStringLiteral("DESCRIPTION"), QStringLiteral("描述")},
                                      {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                                      {QStringLiteral("MAP_NO"), QStringLiteral("图号")},
                                      {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")}});
        connect(componentPicker_, &ui::LookupDelegate::rowChosen, this,
                [this](const QModelIndex& index, const ui::LookupRow& chosen) {
                    chooseComponent(comments_.grid->sourceRow(index.row()), chosen.key.toInt());
                });
        comments_.grid->setItemDelegateForColumn(componentColumn, componentPicker_);
    }
    // ShowLine has replaced the rows underneath the model, so the model must read them again
    // before the navigator does.
    comments_.model->reload();
    comments_.navigator->Reload(0);
}

bool TfrmTechOMSOComment::chooseComponent(int row, int itemId)
{
    // With components 7, 12 and 15, item 99 is turned away before a query runs.
    if (!choosable_ || !components_.contains(itemId))
        return false;
    bool stored = false;
    guarded([&] { stored = data_.SetComponent(row, itemId); });
    // Done after a failure too: the row may hold a change that was not stored, and the grid should
    // show what the data set holds.
    comments_.model->refreshRow(row);
    return stored;
}

void TfrmTechOMSOComment::btnSendClick()
{
    const int pending = ui::PendingRow(data_.Rows());
    // An edit that cannot be stored stops the step and is kept for correction, unlike in
    // lineChanged, where it is dropped.
    if (pending >= 0 && !data_.Post(pending))
        return;
    // runStep looks both keys up under frmPlanOrderAudit, not TechSection, so these texts are
    // shared with the planning review.
    runStep(QStringLiteral("MSG01"), QStringLiteral("MSG02"), true);
}

} // namespace tarn::sales
