#include "purchasing/subcontract/receipt/TInScDocPage.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "purchasing/receiving/TInPoLocationCell.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::purchasing {

namespace {

QList<ui::GridColumn> ScLineColumns(const TGlobalParams& gp)
{
    using ui::GridColumn;
    QList<GridColumn> columns{GridColumn::flag(QStringLiteral("opState"), QStringLiteral("入库"), true),
                              GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("订购数量")),
                              GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需交数量")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"), true)};
    if (gp.GetSys613052())
        columns << GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("质量等级"),
                                      {{QStringLiteral("1"), QStringLiteral("一级")},
                                       {QStringLiteral("2"), QStringLiteral("二级")},
                                       {QStringLiteral("3"), QStringLiteral("三级")}},
                                      true);
    columns << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放库位"), true)
            << GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号"), true)
            << GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存"));
    if (gp.GetSys711065On()) {
        GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至"));
        expiry.editable = true;
        columns << expiry;
    }
    columns << GridColumn::text(QStringLiteral("ITEM_VERTION"), QStringLiteral("版本"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    return columns;
}

} // namespace

TInScDocPage::TInScDocPage(TdmUpdata& dm, ScReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), receipt, parent), dm_(dm), receipt_(receipt),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TInScDocPage"));
    setWindowTitle(QStringLiteral("外协入库处理"));
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期")),
                        ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单")),
                        ui::GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                        ui::GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("制单人"), false, true)});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("外协订单"), true),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    setLineColumns(ScLineColumns(dm_.GlobalParams()));
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid5"));
    ui::DataSetModel* model = linesModel();
    // Where the goods go, under which lot, how many: blue.
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "locLotCode", "Trans_QUANTITY"})
        lines->setColumnColour(model->columnOf(QString::fromLatin1(field)), QColor(0xB4, 0xD2, 0xFF));
    lines->setItemDelegateForColumn(
        model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
        new TInPoLocationCell(
            *lines,
            [this](int row) {
                db::DataSet list;
                guarded([&] { list = receipt_.LocationChoices(row); });
                return list;
            },
            [this](int row, const QString& code) { wwDBLookupCombo9Exit(row, code); }));

    // Receipts come from the list page and end by 保存并提交 or 取消入库: none of the base's.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print,
                                    ui::DocumentAction::Export})
        if (QToolButton* b = button(base))
            b->hide();
    auto action = [this](const char* name, const char* text, int rights, std::function<void()> run) {
        ui::DocumentActionRule rule;
        rule.text = QString::fromUtf8(text);
        rule.mode = ui::ActionMode::Shown;
        rule.rights = rights;
        if (rights == ui::EditRight)
            rule.states = {QStringLiteral("NEW")};
        rule.run = std::move(run);
        const ui::DocumentAction id = addAction(rule);
        button(id)->setObjectName(QString::fromLatin1(name));
        return button(id);
    };
    submit_ = action("btn_OK", "保存并提交", ui::EditRight, [this] { btn_OKClick(); });
    cancel_ = action("BitBtn3", "取消入库", ui::EditRight, [this] { BitBtn3Click(); });
    action("btnOut", "输出", ui::NoRight, [this] { btnOutClick(); });

    // Beside the lines: the item picture and, with 711022, the barcodes of the current line.
    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("PageControl2"));
    auto* image = new ui::PictureBox(side);
    image->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *image);
    side->addTab(image, QStringLiteral("物料图片"));
    barcodePanel_ = new QWidget;
    barcodePanel_->setObjectName(QStringLiteral("pnelBarcode"));
    auto* panel = new QVBoxLayout(barcodePanel_);
    auto* row = new QHBoxLayout;
    edtBarcode_ = new QLineEdit;
    edtBarcode_->setObjectName(QStringLiteral("edtBarcode"));
    edtBarcode_->setMaxLength(100);
    auto* add = new QPushButton(QStringLiteral("增加"));
    add->setObjectName(QStringLiteral("BitBtn6"));
    row->addWidget(edtBarcode_);
    row->addWidget(add);
    panel->addLayout(row);
    barcodes_ = new QListWidget;
    barcodes_->setObjectName(QStringLiteral("wwDBGrid1"));
    panel->addWidget(barcodes_);
    auto* bottom = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("删除当前物料条码号"));
    remove->setObjectName(QStringLiteral("BitBtn5"));
    edtBarCount_ = new QLineEdit;
    edtBarCount_->setObjectName(QStringLiteral("edtBarCount"));
    edtBarCount_->setReadOnly(true);
    bottom->addWidget(remove);
    bottom->addWidget(new QLabel(QStringLiteral("数量：")));
    bottom->addWidget(edtBarCount_);
    panel->addLayout(bottom);
    connect(add, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(edtBarcode_, &QLineEdit::returnPressed, this, [this] { BitBtn6Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    if (dm_.GlobalParams().GetSys711022())
        side->addTab(barcodePanel_, QStringLiteral("物料条码"));
    else
        barcodePanel_->hide();
    setLinesPanel(side);

    connect(lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        keepEditing();
        lineChanged();
    });
    openDocuments({}, 0);
}

TInScDocPage::~TInScDocPage() = default;

bool TInScDocPage::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Export)
        return false;
    return DocumentForm::actionAllowed(action);
}

void TInScDocPage::keepEditing()
{
    if (!isEditing() && hasDocument() && receipt_.isEditable() && rights().canEdit)
        editDocument();
}

void TInScDocPage::showReceipt()
{
    cancelEdit();
    openDocuments(receipt_.documentKeys(), 0);
    if (receipt_.HasDocument())
        showDocument(receipt_.DocId());
    keepEditing();
}

void TInScDocPage::afterRun(int result, bool cancelled)
{
    using S = ScReceipt::Submitted;
    if (S(result) == S::Done || S(result) == S::Dropped) {
        cancelEdit();
        openDocuments({}, 0);
        picture_->Clear();
        barcodes_->clear();
    } else {
        linesModel()->reload();
    }
    if (finished_)
        finished_(result, cancelled);
}

int TInScDocPage::btn_OKClick()
{
    ScReceipt::Submitted result = ScReceipt::Submitted::Refused;
    if (!guarded([&] { result = receipt_.Submit(); }))
        return int(ScReceipt::Submitted::Failed);
    afterRun(int(result), false);
    return int(result);
}

int TInScDocPage::BitBtn3Click()
{
    ScReceipt::Submitted result = ScReceipt::Submitted::Refused;
    if (!guarded([&] { result = receipt_.Cancel(); }))
        return int(ScReceipt::Submitted::Failed);
    afterRun(int(result), true);
    return int(result);
}

void TInScDocPage::btnOutClick()
{
    if (!hasDocument())
        return;
    ui::DataSetModel out;
    out.setColumns({ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                    ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                    ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量")),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))});
    out.setReadOnly(true);
    out.setDataSet(&receipt_.Lines());
    dm_.Shell().ShowExportDialog(out, QStringLiteral("入库位置及批号"));
}

bool TInScDocPage::wwDBLookupCombo9Exit(int row, const QString& location)
{
    if (row < 0 || row >= receipt_.Lines().rowCount())
        return false;
    bool taken = false;
    guarded([&] { taken = receipt_.SetLocation(row, location); });
    linesModel()->refreshRow(row);
    return taken;
}

void TInScDocPage::lineChanged()
{
    const int row = linesGrid()->currentSourceRow();
    if (row < 0 || row >= receipt_.Lines().rowCount()) {
        picture_->Clear();
        barcodes_->clear();
        edtBarCount_->clear();
        return;
    }
    const int item = receipt_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt();
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    if (dm_.GlobalParams().GetSys711022())
        showBarcodes(row);
}

void TInScDocPage::showBarcodes(int row)
{
    QStringList codes;
    guarded([&] { codes = receipt_.Barcodes(row); });
    barcodes_->clear();
    barcodes_->addItems(codes);
    edtBarCount_->setText(QString::number(codes.size()));
}

void TInScDocPage::BitBtn6Click()
{
    const int row = linesGrid()->currentSourceRow();
    const QString code = edtBarcode_->text();
    if (row < 0 || code.trimmed().isEmpty())
        return;
    edtBarcode_->clear();
    guarded([&] { receipt_.AddBarcode(row, code); });
    showBarcodes(row);
}

void TInScDocPage::BitBtn5Click()
{
    const int row = linesGrid()->currentSourceRow();
    QListWidgetItem* current = barcodes_->currentItem();
    if (row < 0 || !current)
        return;
    const QString code = current->text();
    guarded([&] { receipt_.DeleteBarcode(row, code); });
    showBarcodes(row);
}

} // namespace tarn::purchasing
