/*
 * Builds the item search window and runs its searches. A query made by data_ goes through
 * ShowItems into the inherited list, whose current row then feeds the attribute pages and the
 * picture in qryItemAfterScroll. The search column is held by data_ while Label1 shows its
 * caption; a title click changes both, and btnFindClick hands the label's text to data_ together
 * with the input.
 */
#include "basedata/items/TfrmFindItemCode.h"
#include "basedata/items/ItemAttributePages.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>

namespace tarn::basedata {

TfrmFindItemCode::TfrmFindItemCode(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmFindItemCode"));
    setWindowTitle(QStringLiteral("查询ITEM编码"));

    Label1 = new QLabel(data_.LabelFor(data_.SearchField()), this);
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    btnFind = new QPushButton(QStringLiteral("查询"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnQryLot = new QPushButton(QStringLiteral("批量查询"), this);
    btnQryLot->setObjectName(QStringLiteral("spdbtnQryLot"));
    btnQryLot->setToolTip(QStringLiteral("批量查询ITEM编码"));
    btnOut = new QPushButton(QStringLiteral("输出"), this);
    btnOut->setObjectName(QStringLiteral("btnOut"));
    BitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    // The window's own search line stands for the list's filter bar, "输出" for its buttons.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    QList<ui::GridColumn> columns;
    // The captions pair with GridColumns() by position and the loop runs over that list, so a
    // column added there needs its caption here at the same place; GridColumns() may not be longer
    // than this array.
    const char* captions[] = {"项目名称", "名称助记符", "规格", "图号", "项目编码", "单位", "描述", "物料类别", "ID"};
    for (int i = 0; i < TFindItemCodeData::GridColumns().size(); ++i)
        columns << ui::GridColumn::text(TFindItemCodeData::GridColumns().at(i), QString::fromUtf8(captions[i]));
    setColumns(columns);

    PageControl1 = new QTabWidget(this);
    for (int i = 0; i < ItemAttributePageCount; ++i) {
        Pages[i] = new ui::RowInspector(PageControl1);
        Pages[i]->setRows(ItemAttributeRows(i));
        Pages[i]->setReadOnly(true);
        PageControl1->addTab(Pages[i], ItemAttributePageTitle(i));
    }
    ImageItem = new ui::PictureBox(PageControl1);
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    PageControl1->addTab(ImageItem, QStringLiteral("物料图片"));
    BindPicture(*picture_, *ImageItem);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(edtInput, 1);
    for (QPushButton* b : {btnFind, btnQryLot, btnOut, BitBtn1})
        top->addWidget(b);
    auto* split = new QSplitter(Qt::Horizontal, this);
    // Adding the grid to the splitter gives it a new parent and so takes it out of the place the
    // list form had laid out for it.
    split->addWidget(Grid1);
    split->addWidget(PageControl1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // The list form has already set a layout on the window. The cast is unchecked and relies on
    // that layout being a box layout; index 0 puts the search line above everything else.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    layout->insertLayout(0, top);
    layout->addWidget(split, 1);

    connect(btnFind, &QPushButton::clicked, this, &TfrmFindItemCode::btnFindClick);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmFindItemCode::btnFindClick);
    connect(btnQryLot, &QPushButton::clicked, this, &TfrmFindItemCode::spdbtnQryLot);
    connect(btnOut, &QPushButton::clicked, this, &TfrmFindItemCode::btnOutClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // sectionClicked reports the logical index, which stays with a column even when it is dragged
    // elsewhere, so it can index GridColumns() directly.
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The grid's columns are the model's (the proxy only sorts).
        if (section >= 0 && section < TFindItemCodeData::GridColumns().size())
            Grid1TitleButtonClick(TFindItemCodeData::GridColumns().at(section));
    });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { qryItemAfterScroll(); });
    // The first query runs last because ShowItems ends in filling the pages and the picture, which
    // must exist by then.
    ShowItems(TFindItemCodeData::AllQuery());
    resize(1000, 600);
}

// Defined here because the header only forward-declares TPictureHolder, and unique_ptr needs the
// complete type to delete it.
TfrmFindItemCode::~TfrmFindItemCode() = default;

void TfrmFindItemCode::ShowItems(const TFindItemCodeData::ItemQuery& query)
{
    setListQuery(query.select, query.values, query.keyColumn);
    runQuery();
    if (rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    // Called directly as well as by the signal: an empty result, or a current row that stays the
    // same, may bring no currentRowChanged, and the pages would keep the former item's values.
    qryItemAfterScroll();
}

void TfrmFindItemCode::btnFindClick()
{
    // Without a query from data_ the list stays as it is.
    if (const std::optional<TFindItemCodeData::ItemQuery> query = data_.FindQuery(edtInput->text(), Label1->text()))
        ShowItems(*query);
}

void TfrmFindItemCode::Grid1TitleButtonClick(const QString& field)
{
    // The column is set first, so a refused one leaves the caption matching the column still in
    // use.
    if (!data_.SetSearchField(field))
        return;
    const QString label = data_.LabelFor(field);
    if (!label.isEmpty())
        Label1->setText(label);
}

void TfrmFindItemCode::btnOutClick()
{
    exportList();
}

void TfrmFindItemCode::spdbtnQryLot()
{
    // An empty path means there is no result file to open.
    const QString copy = data_.QryLot();
    if (!copy.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(copy));
}

void TfrmFindItemCode::qryItemAfterScroll()
{
    const int row = Grid1->currentSourceRow();
    const bool has = row >= 0 && row < rowCount();
    for (ui::RowInspector* page : Pages)
        page->bindValues(has ? row : -1, [this, row](const QString& field) { return valueOfRow(row, field); });
    // Cleared before the load, so an item without a picture does not keep the one shown before.
    picture_->Clear();
    // No row, or an ID that is not a number, gives 0, and then nothing is loaded.
    const int id = has ? valueOfRow(row, QStringLiteral("ID")).toInt() : 0;
    if (id > 0) // an unreadable picture says so in its place
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, id); });
}

} // namespace tarn::basedata
