/*
 * Finds the subcontract line that goods are to be received against. Text typed into or picked from
 * the vendor lookup is kept in text_ by lkcpcodeChange, which runs the query; queryText and
 * queryValues then supply the statement and its bound value. searchField_ decides which column is
 * searched, and a click on a column title or a pick from the lookup changes it. The selected line
 * also drives the material grid and the item picture. currentLine gives the id of the selected
 * line, and reopen repeats the last search and finds that line again.
 */
#include "purchasing/subcontract/receipt/TInScLinesPage.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "purchasing/subcontract/ScVendorLookup.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/KitStatement.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace tarn::purchasing {

namespace {

// Name of the kept setting. Title clicks write 'NAMEPY' or 'CODE' under it, and the constructor
// reads it back.
const QString ScRegSearch = QStringLiteral("SerchFldtype");

// The can-receive quantity as the receipt takes it: half to even at the decimals of 711060.
class CanReceiveCell : public QStyledItemDelegate {
public:
    CanReceiveCell(int decimals, QObject* parent) : QStyledItemDelegate(parent), decimals_(decimals) {}
    // Changes the shown text and leaves the row's CanInRaw as it is. With 2 decimals, 2.125 shows
    // as 2.12, where rounding halves up would give 2.13. The locale is ignored, so 1234.5 shows as
    // 1234.50 without a group separator.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return QString::number(RoundTo(value.toDouble(), decimals_), 'f', decimals_);
    }

private:
    int decimals_;
};

// The list's column searched for each field the operator may pick.
QString ScSearchExpression(const QString& field)
{
    // The result becomes part of the SQL text, so every branch returns a fixed expression or puts
    // a prefix on a name it has just compared. The prefixes a, b and c must match the aliases of
    // ScReceipt::ListSelect. The comparisons are case-sensitive, so the names must be spelled as
    // in the grid's column list.
    static const QStringList header{QStringLiteral("VENDOR_CODE"), QStringLiteral("PO_CODE")};
    if (header.contains(field))
        return QStringLiteral("a.") + field;
    if (field == QLatin1String("VENDOR_name"))
        return QStringLiteral("a.VENDOR_NAME");
    if (field == QLatin1String("NamePy"))
        return QStringLiteral("c.NamePy");
    if (field == QLatin1String("ITEM_NAME") || field == QLatin1String("MAP_NO") || field == QLatin1String("SPECIFICATION"))
        return QStringLiteral("b.") + field;
    // Serves ITEM_CODE and also any name not handled above, so an unexpected field still gives a
    // valid column.
    return QStringLiteral("b.ITEM_CODE");
}

} // namespace

TInScLinesPage::TInScLinesPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TInScLinesPage"));
    setWindowTitle(QStringLiteral("外协订单"));
    filterBar()->hide();
    label1_ = new QLabel;
    label1_->setObjectName(QStringLiteral("Label1"));
    // Offers vendors that have an order in status '5' or '6' with at least one line in state '3'
    // or 'NEW'. DISTINCT folds a vendor's orders together: three such orders under one name give
    // one row, but two spellings of the name give two.
    lkcpcode_ = NewScVendorLookup(context().conn, op(),
                                  QStringLiteral("SELECT DISTINCT a.VENDOR_CODE AS ID, a.VENDOR_CODE AS CODE, a.VENDOR_NAME AS NAME "
                                                 "FROM SC_HEADERS_ALL a WHERE a.STATUS_CODE IN ('5', '6') AND EXISTS (SELECT 1 "
                                                 "FROM SC_LINE_ALL b WHERE b.HEADER_ID = a.id AND b.CUR_STATE IN ('3', 'NEW'))"));
    addInput(QString(), label1_);
    addInput(QString(), lkcpcode_);
    label1_->setBuddy(lkcpcode_->lineEdit());
    showClose_ = new QCheckBox(QStringLiteral("显示已结束项目"));
    showClose_->setObjectName(QStringLiteral("ckb_showClose"));
    showClose_->setToolTip(QStringLiteral("显示已结束项目_（若入库则可能会产生MRP多料！只包括外协订单仍未关闭的项目）_需要高级权限"));
    addInput(QString(), showClose_);
    showClose_->setVisible(dm_.GlobalParams().GetCanAdd());
    // Before the first search there is nothing to repeat. Afterwards a toggle runs the kept text
    // again with the new scope.
    connect(showClose_, &QCheckBox::toggled, this, [this] {
        if (searched_)
            runQuery();
    });
    QString kept;
    dm_.ReadRegSetting(ScRegSearch, kept);
    // Starts on the mnemonic code when that was kept, whatever its case or outer spaces; an empty
    // or different value starts on the vendor code. label1_ must exist by now, because
    // setSearchField writes to it.
    setSearchField(kept.trimmed().toUpper() == QLatin1String("NAMEPY") ? QStringLiteral("NamePy") : QStringLiteral("VENDOR_CODE"));

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供商编码")),
                GridColumn::text(QStringLiteral("VENDOR_name"), QStringLiteral("供商名称")),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("已入库")),
                GridColumn::number(QStringLiteral("CanInRaw"), QStringLiteral("当前可入库数量")),
                GridColumn::number(QStringLiteral("QTY_RCV_TOLERANCE"), QStringLiteral("允差%")),
                GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认数量")),
                GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协订单")),
                GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求")),
                GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    // The column is looked up by name, so this must follow setColumns. The view does not take
    // ownership of a delegate; the grid passed as parent is what deletes it.
    grid()->setItemDelegateForColumn(
        listRows()->columnOf(QStringLiteral("CanInRaw")),
        new CanReceiveCell(CanReceiveDecimals(dm_.GlobalParams().GetSys711060()), grid()));
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TInScLinesPage::Grid2TitleButtonClick);
    setCellColors([](int, const QString& field) {
        return field.compare(QLatin1String("CanInRaw"), Qt::CaseInsensitive) == 0 ? QColor(Qt::blue) : QColor();
    });
    // The condition 1 = 0 gives the list its statement without fetching a row, so the page opens
    // empty until something is searched.
    setListQuery(ScReceipt::ListSelect(false, QStringLiteral("1 = 0")), {}, QStringLiteral("RowKey"));

    // The line's material: what was issued for it and what was added.
    setDetail({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
               GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发数量")),
               GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量"))},
              QStringLiteral("SELECT s.id, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, s.NEED_QTY, s.QTY_ALLOTED, s.Qty_add "
                             "FROM WIP_SubItems_ALL s LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID WHERE ")
                  + ScMaterialRows("s") + QStringLiteral(" AND s.WIP_ID = ?"),
              QStringLiteral("id"));
    // The id of the list row fills the ? on s.WIP_ID. Because of the LEFT JOIN, a material row
    // whose item is not found still appears, with its code and name empty.
    setDetailParameter(QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    auto* image = new ui::PictureBox;
    image->setObjectName(QStringLiteral("ImageItem2"));
    BindPicture(*picture_, *image);
    addPage(image, QStringLiteral("产品图片"), [this](int row) {
        // No row, or a row without an item id, ends up as 0. The picture is then cleared, so that
        // the previous item's image does not stay beside the wrong line.
        const int item = row < 0 ? 0 : valueOfRow(row, QStringLiteral("ITEM_ID")).toInt();
        if (item <= 0) {
            picture_->Clear();
            return;
        }
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    });

    // textEdited reports typing but not text set by the program, so a pick from the list needs the
    // second connection.
    connect(lkcpcode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpcodeChange(); });
    connect(lkcpcode_, &ui::LookupCombo::rowChosen, this, [this] {
        // The lookup lists vendors, so a pick goes back to searching by vendor code. Otherwise,
        // after a click on the item name title, the chosen code would be looked for among item
        // names.
        setSearchField(QStringLiteral("VENDOR_CODE"));
        lkcpcodeChange();
    });
}

TInScLinesPage::~TInScLinesPage() = default;

QString TInScLinesPage::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Has label texts for two fields; another field would leave the old label standing. That is why
// the title click sets searchField_ and the label itself for the rest.
void TInScLinesPage::setSearchField(const QString& field)
{
    searchField_ = field;
    if (field == QLatin1String("NamePy"))
        label1_->setText(QStringLiteral("助记码："));
    else if (field == QLatin1String("VENDOR_CODE"))
        label1_->setText(QStringLiteral("供商编码："));
}

// Changes the search column and its label without running a query; the new column takes effect the
// next time the list is queried.
void TInScLinesPage::Grid2TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    if (field == QLatin1String("PO_CODE")) {
        searchField_ = field;
        label1_->setText(msg("frmInv_In_Po", "MSG14"));
    } else if (field == QLatin1String("ITEM_NAME")) {
        searchField_ = field;
        label1_->setText(msg("frmPlan_Poqry", "MSG14"));
    } else if (field == QLatin1String("MAP_NO")) {
        searchField_ = field;
        label1_->setText(msg("frmInv_In_Po", "MSG29"));
    } else if (field == QLatin1String("SPECIFICATION")) {
        searchField_ = field;
        label1_->setText(msg("frmInv_In_Po", "MSG27"));
    } else if (field == QLatin1String("VENDOR_CODE")) {
        setSearchField(field);
        label1_->setText(QStringLiteral("供商编码"));
    } else if (field == QLatin1String("VENDOR_name")) {
        searchField_ = field;
        label1_->setText(QStringLiteral("供商名称"));
    } else if (field == QLatin1String("NamePy")) {
        dm_.WriteRegSetting(ScRegSearch, QStringLiteral("NAMEPY"));
        searchField_ = field;
        label1_->setText(QStringLiteral("按助记码"));
    } else {
        // Reached for ITEM_CODE and for titles with no branch of their own, such as the unit or a
        // quantity: these all search by item code.
        dm_.WriteRegSetting(ScRegSearch, QStringLiteral("CODE"));
        searchField_ = QStringLiteral("ITEM_CODE");
        label1_->setText(msg("frmInv_In_Po", "MSG28"));
    }
}

void TInScLinesPage::lkcpcodeChange()
{
    const QString text = lkcpcode_->lineEdit()->text();
    // Blank input leaves the list and text_ as they were, so clearing the box does not empty the
    // grid.
    if (text.trimmed().isEmpty())
        return;
    // Kept apart from the edit box, so that the check box and reopen repeat the last real search
    // even if the box has been cleared since.
    text_ = text.trimmed();
    searched_ = true;
    runQuery();
}

bool TInScLinesPage::showClosed() const
{
    // A box hidden for want of the permission never brings in finished lines, even if it is
    // checked. isVisible() is also false while the page itself is not shown, and a query run then
    // lists open lines.
    return showClose_->isVisible() && showClose_->isChecked();
}

QString TInScLinesPage::queryText(const ui::BoundConditions&) const
{
    // This statement has no placeholder, so queryValues must return no value under the same test.
    // Change both together.
    if (text_.isEmpty())
        return ScReceipt::ListSelect(false, QStringLiteral("1 = 0"));
    // The text is bound and found literally.
    return ScReceipt::ListSelect(showClosed(), ScSearchExpression(searchField_) + QStringLiteral(" LIKE ? ESCAPE '!'"));
}

QVariantList TInScLinesPage::queryValues(const ui::BoundConditions&) const
{
    if (text_.isEmpty())
        return {};
    QString escaped = text_;
    // '!' has to be doubled first, because the other two replacements add their own. '50%' becomes
    // '50!%' and is bound as '%50!%%', which finds 50% anywhere in the column. In the reverse
    // order it would become '50!!%', a literal '!' followed by a wildcard.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    return {QVariant(QStringLiteral("%") + escaped + QStringLiteral("%"))};
}

// Returns 0 when no row is selected.
int TInScLinesPage::currentLine() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
}

// False when the line is no longer in the result, for example because it has been finished and
// finished lines are not shown. The selection is then not set here.
bool TInScLinesPage::reopen(int lineId)
{
    runQuery();
    for (int row = 0; row < rowCount(); ++row)
        if (valueOfRow(row, QStringLiteral("id")).toInt() == lineId) {
            grid()->setCurrentSourceRow(row);
            return true;
        }
    return false;
}

} // namespace tarn::purchasing
