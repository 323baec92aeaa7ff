/*
 * Finds work orders by a text in one search column and shows what each can receive now, with the
 * components, picture and operation figures of an order. Typing or choosing in the search box
 * leads to lkcpcodeChange, which keeps the text in text_ and calls requery; that fills receivable_
 * first and then runs the list query. ReceivableCell paints the receivable quantity from
 * receivable_, since the query itself delivers 0 for that column. A title click changes only the
 * search column and its label, and starts no search. Query text and bound values both depend on
 * text_ and must agree on whether there is a placeholder.
 */
#include "production/receipt/TInWipOrdersPage.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "production/receipt/WipReceipt.h"
#include "shared/KitStatement.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace tarn::production {

namespace {

// The receivable quantity of a listed order, from the figures read with the list: the list's
// own statement has no such column.
class ReceivableCell : public QStyledItemDelegate {
public:
    // The grid becomes the delegate's parent and so deletes it; setItemDelegateForColumn does not
    // take ownership. The decimals are fixed when the page is built.
    ReceivableCell(TInWipOrdersPage& page, int decimals) : QStyledItemDelegate(page.grid()), page_(page), decimals_(decimals) {}

protected:
    // Runs whenever a cell is drawn, so it only looks up a figure that requery has already fetched
    // and never queries the database.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the text from the model, where this column is
        // 0; called later it would overwrite the figure set below.
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's row is turned into the source row, as valueOfRow expects. A row that cannot
        // be mapped gets id 0, and an id not found in receivable_ shows as 0.
        const int row = page_.grid()->sourceRow(index.row());
        const int id = row < 0 ? 0 : page_.valueOfRow(row, QStringLiteral("id")).toInt();
        // RoundTo does the rounding and the 'f' format then gives a fixed number of decimals: 12.5
        // with two decimals shows as 12.50.
        option->text = QString::number(RoundTo(page_.receivable(id), decimals_), 'f', decimals_);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    TInWipOrdersPage& page_;
    int decimals_;
};

// The columns a title click may make the search column; any other searches the product code.
const QStringList WipSearchFields{QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME"),
                                  QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"),
                                  QStringLiteral("WIP_CODE"),      QStringLiteral("ItemNamePy")};

} // namespace

TInWipOrdersPage::TInWipOrdersPage(TdmUpdata& dm, WipReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), receipt_(receipt), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TInWipOrdersPage"));
    setWindowTitle(QStringLiteral("任务令导航"));
    // The page has its own search box, and queryText and queryValues ignore the conditions passed
    // to them.
    filterBar()->hide();
    label1_ = new QLabel(msg(WipReceipt::Section, "MSG08"));
    label1_->setObjectName(QStringLiteral("Label1"));
    lkcpcode_ = new ui::LookupCombo;
    lkcpcode_->setObjectName(QStringLiteral("lkcpcode"));
    lkcpcode_->setMinimumWidth(220);
    lkcpcode_->setAllowEmpty(true);
    lkcpcode_->setOperator(&op());
    // Without a connection the box merely has no drop-down; typed text still starts a search.
    // DISTINCT lists a product once even if several of its orders are in state 5 or 6, as long as
    // code and name agree.
    if (context().conn)
        lkcpcode_->setSource(std::make_shared<ui::LookupSource>(
                                 *context().conn,
                                 QStringLiteral("SELECT DISTINCT INV_ITEN_CODE AS ID, INV_ITEN_CODE AS CODE, INV_ITEM_NAME AS NAME "
                                                "FROM WIP_Main WHERE CUR_State IN ('6', '5')")),
                             {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("名称")}});
    addInput(QString(), label1_);
    addInput(QString(), lkcpcode_);
    label1_->setBuddy(lkcpcode_->lineEdit());

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")),
                GridColumn::text(QStringLiteral("ItemNamePy"), QStringLiteral("助记码")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::number(QStringLiteral("id"), QStringLiteral("任务ID"), false, true),
                GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划")),
                GridColumn::number(QStringLiteral("Qty_CanDo"), QStringLiteral("齐套出库")),
                GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("任务令完工")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("已接受")),
                GridColumn::number(QStringLiteral("CurCanInQty"), QStringLiteral("当前可入库")),
                GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("确认需求")),
                GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期")),
                GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("应接收时间"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    // Kits of partly issued material are fractions: shown to the receivable quantity's decimals.
    grid()->setColumnFormat(listRows()->columnOf(QStringLiteral("Qty_CanDo")),
                            ui::ColumnFormat::number(CanReceiveDecimals(dm_.GlobalParams().GetSys711060()), false));
    // The column is looked up by field name, so setColumns must have run before. The decimals come
    // from the same parameter as those of Qty_CanDo, so both columns line up.
    grid()->setItemDelegateForColumn(
        listRows()->columnOf(QStringLiteral("CurCanInQty")),
        new ReceivableCell(*this, CanReceiveDecimals(dm_.GlobalParams().GetSys711060())));
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TInWipOrdersPage::Grid2TitleButtonClick);
    // The field name is compared without regard to case; the other columns get an invalid QColor,
    // meaning no colour of their own.
    setCellColors([](int, const QString& field) {
        return field.compare(QLatin1String("CurCanInQty"), Qt::CaseInsensitive) == 0 ? QColor(Qt::blue) : QColor();
    });
    // In a constructor the virtual call reaches this class's own queryText, which needs receipt_
    // and text_ to be set already. text_ is still empty, so the list starts with a condition that
    // finds nothing.
    setListQuery(queryText({}), {}, QStringLiteral("id"));

    // The order's component lines.
    setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要")),
               GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已领")),
               GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("增减"))},
              QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, UNIT_CODE, NEED_QTY, QTY_ALLOTED, Qty_add "
                             "FROM WIP_SubItems_ALL WHERE ")
                  + WipComponentRows() + QStringLiteral(" AND WIP_ID = ?"),
              QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));

    auto* image = new ui::PictureBox;
    image->setObjectName(QStringLiteral("ImageItem2"));
    // Ties the holder to the box, so the page callback below works on picture_ alone.
    BindPicture(*picture_, *image);
    addPage(image, QStringLiteral("产品图片及领料情况"), [this](int row) {
        const int item = row < 0 ? 0 : valueOfRow(row, QStringLiteral("INV_ITEM_ID")).toInt();
        // No row or no product id: the picture is cleared, or that of the previous product would
        // stay on show.
        if (item <= 0) {
            picture_->Clear();
            return;
        }
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    });

    // What each operation finished, passed and lost: read only while its page shows.
    opGrid_ = new ui::GridView;
    opGrid_->setObjectName(QStringLiteral("GridOpFinish"));
    opModel_ = new ui::DataSetModel(opGrid_);
    opModel_->setColumns({GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                          GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                          GridColumn::text(QStringLiteral("NdTechCheck"), QStringLiteral("检验")),
                          GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工")),
                          GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格")),
                          GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步")),
                          GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("返工")),
                          GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自检不良")),
                          GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("检验不良")),
                          GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("报废")),
                          GridColumn::number(QStringLiteral("QYT_ErrOther"), QStringLiteral("他责不良"))});
    opModel_->setReadOnly(true);
    // The model works on the member ops_ by pointer. Refilling ops_ does not tell the model, so
    // showOperations has to call reload() afterwards.
    opModel_->setDataSet(&ops_);
    opGrid_->setSourceModel(opModel_);
    addPage(opGrid_, QStringLiteral("工序完工及检验信息"), [this](int row) { showOperations(row); });

    // textEdited reports typing only, not text set by the program, so a row chosen from the
    // drop-down needs the connection below.
    connect(lkcpcode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpcodeChange(); });
    connect(lkcpcode_, &ui::LookupCombo::rowChosen, this, [this] {
        // The drop-down offers product codes, so the search goes back to the code column; a code
        // chosen while SPECIFICATION was the search column would otherwise be looked for among
        // specifications. This must precede lkcpcodeChange, which searches at once.
        searchField_ = QStringLiteral("INV_ITEN_CODE");
        label1_->setText(msg(WipReceipt::Section, "MSG08"));
        lkcpcodeChange();
    });
}

// Defined here because the header only forward-declares TPictureHolder, and unique_ptr needs the
// complete type to delete it.
TInWipOrdersPage::~TInWipOrdersPage() = default;

QString TInWipOrdersPage::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void TInWipOrdersPage::showOperations(int row)
{
    // Without a row the query still runs, with id 0, so that the previous order's figures do not
    // stay in the grid.
    const int wip = row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
    guarded([&] {
        // Adds up the detail rows of each operation line and check flag: two rows with 30 and 20
        // finished give 50. Grouping by a.id too keeps an operation that occurs twice in an order
        // as two rows and allows sorting by it. Being an inner join, it leaves out operations
        // without detail rows.
        ops_.load(dm_.Data_01(),
                  QStringLiteral("SELECT a.TechCODE, a.TechNAME, b.NdTechCheck, SUM(b.ActFinishQty) AS ActFinishQty, "
                                 "SUM(b.QTY_CHECK_PASSED) AS QTY_CHECK_PASSED, SUM(b.QTY_CONCESSION) AS QTY_CONCESSION, "
                                 "SUM(b.ReclaimNum) AS ReclaimNum, SUM(b.QtyChkErrSelf) AS QtyChkErrSelf, "
                                 "SUM(b.QtyChkErr) AS QtyChkErr, SUM(b.ScrapNum) AS ScrapNum, SUM(b.QYT_ErrOther) AS QYT_ErrOther "
                                 "FROM WIP_LINES a JOIN WIP_TECH_OPOR_Detail b ON a.id = b.WIP_LINE_ID WHERE a.MAIN_ID = ? "
                                 "GROUP BY a.TechCODE, a.TechNAME, b.NdTechCheck, a.id ORDER BY a.id"),
                  {wip});
    });
    // Stands outside the guarded block so that the grid follows ops_ even after a failed read.
    opModel_->reload();
}

// The list on show stays as it is; the new column counts from the next search, so the user can
// click a title first and type afterwards.
void TInWipOrdersPage::Grid2TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    // Titles match in any case, but the branches store the fixed spelling, because searchCondition
    // looks the name up in WipSearchFields with case counting.
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("INV_ITEM_NAME")) {
        searchField_ = QStringLiteral("INV_ITEM_NAME");
        label1_->setText(msg(WipReceipt::Section, "MSG09"));
    } else if (is("SPECIFICATION")) {
        searchField_ = QStringLiteral("SPECIFICATION");
        label1_->setText(msg("frmInv_In_Po", "MSG27"));
    } else if (is("MAP_NO")) {
        searchField_ = QStringLiteral("MAP_NO");
        label1_->setText(msg("frmInv_In_Po", "MSG29"));
    } else if (is("WIP_CODE")) {
        searchField_ = QStringLiteral("WIP_CODE");
        label1_->setText(msg(WipReceipt::Section, "MSG10"));
    } else if (is("ItemNamePy")) {
        searchField_ = QStringLiteral("ItemNamePy");
        label1_->setText(QStringLiteral("项目助记码"));
    } else {
        // Clicking a title that cannot be searched, such as a quantity or a date, also brings the
        // search back to the product code.
        searchField_ = QStringLiteral("INV_ITEN_CODE");
        label1_->setText(msg(WipReceipt::Section, "MSG08"));
    }
}

void TInWipOrdersPage::lkcpcodeChange()
{
    const QString text = lkcpcode_->lineEdit()->text().trimmed();
    if (text.isEmpty())
        return;
    // Must be set before requery, because both the quantities and the list read it. It is trimmed,
    // so " A10 " searches for A10, and clearing the box leaves the last text in force.
    text_ = text;
    requery();
}

QString TInWipOrdersPage::searchCondition() const
{
    // The search column is one of a fixed list; the text is bound and found literally.
    const QString field = WipSearchFields.contains(searchField_) ? searchField_ : QStringLiteral("INV_ITEN_CODE");
    // A column name cannot be bound, so it is joined into the text, which is why it has to come
    // from the list. The alias a. must match the one in queryText, and the escape sign the one
    // used in queryValues.
    return QStringLiteral("a.") + field + QStringLiteral(" LIKE ? ESCAPE '!'");
}

QString TInWipOrdersPage::queryText(const ui::BoundConditions&) const
{
    // The same ListWhere condition is used in requery, so the quantities are worked out for the
    // same orders that are listed.
    QString where = receipt_.ListWhere(QStringLiteral("a."));
    where += text_.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND ") + searchCondition();
    // INV_ITEM_ID and MAP_NO are read although no list column shows them: the picture page takes
    // the product id from the row. CurCanInQty is selected as 0 so that the column has a field
    // behind it.
    return QStringLiteral("SELECT a.id, a.INV_ITEM_ID, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.ItemNamePy, a.SPECIFICATION, "
                          "a.MAP_NO, a.WIP_CODE, a.PLAN_POR, a.Qty_CanDo, a.FINISH_NUM, a.QTY_RECEIVED, a.QTY_ACCEPT, "
                          "0 AS CurCanInQty, a.MrpAffirmQty, a.Periods_Date, a.POR_RECEIVE_Time FROM WIP_Main a WHERE ")
        + where;
}

QVariantList TInWipOrdersPage::queryValues(const ui::BoundConditions&) const
{
    // Without a text the statement has no placeholder, so no value may be bound.
    if (text_.isEmpty())
        return {};
    QString escaped = text_;
    // The escape sign itself is doubled first; done last, it would also double the signs just put
    // before % and _. The text 50%_A! becomes 50!%!_A!!, so each of these signs is searched for as
    // itself.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    return {QVariant(QStringLiteral("%") + escaped + QStringLiteral("%"))};
}

void TInWipOrdersPage::requery()
{
    // Every listed order's receivable quantity in one statement, then the list.
    receivable_.clear();
    // Skipped without a text, because searchCondition would then add a placeholder for which
    // queryValues gives nothing.
    if (!text_.isEmpty()) {
        const QString where = receipt_.ListWhere(QStringLiteral("a.")) + QStringLiteral(" AND ") + searchCondition();
        // The old figures are already cleared, so if this read fails the orders show 0 and not
        // quantities from an earlier search.
        guarded([&] { receivable_ = receipt_.ReceivableQuantities(where, queryValues({})); });
    }
    // Runs last, so the figures are in place when the new rows are painted.
    runQuery();
}

int TInWipOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
}

// Gives the ids in the order of the source rows; the close-zero button passes them on, so it works
// only on orders the last search found.
QList<int> TInWipOrdersPage::listedOrders() const
{
    QList<int> ids;
    for (int row = 0; row < rowCount(); ++row)
        ids << valueOfRow(row, QStringLiteral("id")).toInt();
    return ids;
}

// Repeats the last search, so an order that no longer meets the list's conditions is not found and
// the result is false. The id is passed by value and therefore survives the rows being replaced.
bool TInWipOrdersPage::reopen(int wipId)
{
    requery();
    for (int row = 0; row < rowCount(); ++row)
        if (valueOfRow(row, QStringLiteral("id")).toInt() == wipId) {
            grid()->setCurrentSourceRow(row);
            return true;
        }
    return false;
}

} // namespace tarn::production
