/*
 * Collects a source and a target location from two rows of drop-downs and hands them to
 * LocationMove, which carries out the move. Each choice narrows the next: a warehouse fills its
 * area list and an area its location list. A chosen source location goes to LocationMove at once,
 * and the quantities shown are read back from it, while the target is read only when the move is
 * completed. One flag, closeAllowed_, decides whether the window may close; a completed move, a
 * cancel or a missing edit right sets it.
 */
#include "inventory/TfrmInv_MoveOp.h"
#include "platform/os/FiniteNumber.h"
#include "shared/FormKit.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::inventory {

namespace {

QComboBox* MoveOpCombo(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TfrmInv_MoveOp::TfrmInv_MoveOp(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), move_(dm)
{
    setObjectName(QString::fromLatin1(MoveOpClass));
    setWindowTitle(QStringLiteral("库位移动"));
    sourceWh_ = MoveOpCombo("wwDBLookupCombo1");
    sourceArea_ = MoveOpCombo("wwDBLookupCombo2");
    sourceLoc_ = MoveOpCombo("wwDBLookupCombo3");
    targetWh_ = MoveOpCombo("wwDBLookupCombo4");
    // The object names do not run in screen order: the target area is Combo6 and the target
    // location Combo5.
    targetArea_ = MoveOpCombo("wwDBLookupCombo6");
    targetLoc_ = MoveOpCombo("wwDBLookupCombo5");
    sourceQty_ = new QLineEdit;
    sourceQty_->setReadOnly(true);
    quantity_ = new QLineEdit;
    quantity_->setObjectName(QStringLiteral("wwDBEdit1"));
    quantity_->setReadOnly(true);

    auto* source = new QGroupBox(QStringLiteral("来源信息"));
    auto* sf = new QFormLayout(source);
    sf->addRow(QStringLiteral("仓库大类："), sourceWh_);
    sf->addRow(QStringLiteral("仓库小类："), sourceArea_);
    sf->addRow(QStringLiteral("原位置："), sourceLoc_);
    sf->addRow(QStringLiteral("货位 数量："), sourceQty_);
    auto* target = new QGroupBox(QStringLiteral("目标信息"));
    auto* tf = new QFormLayout(target);
    // The choices take their group's width, whatever the style's default.
    sf->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    tf->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    tf->addRow(QStringLiteral("仓库大类："), targetWh_);
    tf->addRow(QStringLiteral("仓库小类："), targetArea_);
    tf->addRow(QStringLiteral("新位置："), targetLoc_);
    complete_ = new QPushButton(QStringLiteral("完成移动  "));
    complete_->setObjectName(QStringLiteral("BitBtn1"));
    cancel_ = new QPushButton(QStringLiteral("取消"));
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    ui::SetDropsTyping(cancel_);
    auto* groups = new QHBoxLayout;
    // Source and target share the width: the target's choices read as whole as the source's.
    groups->addWidget(source, 1);
    groups->addWidget(target, 1);
    auto* bottom = new QHBoxLayout;
    auto* qtyForm = new QFormLayout;
    qtyForm->addRow(QStringLiteral("移动数量："), quantity_);
    bottom->addLayout(qtyForm);
    bottom->addStretch();
    bottom->addWidget(complete_);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    layout->addStretch();

    // QComboBox::activated fires on a user's choice only, so clearing and filling a list in the
    // handlers below does not set off the next handler.
    connect(sourceWh_, &QComboBox::activated, this, [this] { SourceWarehouseExit(); });
    connect(targetWh_, &QComboBox::activated, this, [this] { TargetWarehouseExit(); });
    connect(sourceArea_, &QComboBox::activated, this, [this] { SourceAreaExit(); });
    connect(targetArea_, &QComboBox::activated, this, [this] { TargetAreaExit(); });
    connect(sourceLoc_, &QComboBox::activated, this, [this] { SourceLocationExit(); });
    connect(quantity_, &QLineEdit::editingFinished, this, [this] { QuantityExit(); });
    connect(complete_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // Without the edit right the cancel button is disabled too, so the close has to be allowed
    // here or the window could not be left. The early return also skips the warehouse query.
    if (!dm.GlobalParams().GetCanEdit()) {
        for (QWidget* w : std::initializer_list<QWidget*>{sourceWh_, sourceArea_, sourceLoc_, targetWh_, targetArea_, targetLoc_,
                                                          complete_, cancel_})
            w->setEnabled(false);
        closeAllowed_ = true;
        return;
    }
    guarded([&] {
        const db::DataSet warehouses = move_.Warehouses();
        for (QComboBox* box : {sourceWh_, targetWh_}) {
            // The blank first entry carries 0 as its ID. The others show code and name joined by a
            // space, and the code is later cut from that text at the first space, so a warehouse
            // or area code must not contain one.
            box->addItem(QString(), 0);
            for (int r = 0; r < warehouses.rowCount(); ++r)
                box->addItem(CellText(warehouses, r, "CODE") + QLatin1Char(' ') + CellText(warehouses, r, "NAME"),
                             warehouses.value(r, QStringLiteral("ID")));
        }
    });
}

TfrmInv_MoveOp::~TfrmInv_MoveOp() = default;

void TfrmInv_MoveOp::fillAreas(QComboBox* box, int warehouseId)
{
    // The blank entry goes in before the query runs, so it is there even when no areas come back.
    box->clear();
    box->addItem(QString(), 0);
    guarded([&] {
        const db::DataSet areas = move_.Areas(warehouseId);
        for (int r = 0; r < areas.rowCount(); ++r)
            box->addItem(CellText(areas, r, "CODE") + QLatin1Char(' ') + CellText(areas, r, "NAME"),
                         areas.value(r, QStringLiteral("ID")));
    });
}

void TfrmInv_MoveOp::SourceWarehouseExit()
{
    fillAreas(sourceArea_, sourceWh_->currentData().toInt());
    // The listed locations belong to the area chosen before, so they go until an area of the new
    // warehouse is picked.
    sourceLoc_->clear();
}

void TfrmInv_MoveOp::TargetWarehouseExit()
{
    fillAreas(targetArea_, targetWh_->currentData().toInt());
    targetLoc_->clear();
}

void TfrmInv_MoveOp::SourceAreaExit()
{
    sourceLoc_->clear();
    guarded([&] { sources_ = move_.SourceLocations(sourceArea_->currentData().toInt()); });
    // Each entry carries its row number in sources_, not a database ID, so list and data set must
    // be filled together. The blank entry carries -1, which SourceLocationExit turns away.
    sourceLoc_->addItem(QString(), -1);
    for (int r = 0; r < sources_.rowCount(); ++r)
        sourceLoc_->addItem(CellText(sources_, r, "CODE"), r);
}

void TfrmInv_MoveOp::TargetAreaExit()
{
    targetLoc_->clear();
    db::DataSet targets;
    guarded([&] { targets = move_.TargetLocations(targetArea_->currentData().toInt()); });
    // Target entries carry no data, since SetTarget takes the location by its code text; the data
    // set can therefore stay local.
    targetLoc_->addItem(QString());
    for (int r = 0; r < targets.rowCount(); ++r)
        targetLoc_->addItem(CellText(targets, r, "CODE"));
}

void TfrmInv_MoveOp::SourceLocationExit()
{
    const int row = sourceLoc_->currentData().toInt();
    if (row < 0 || row >= sources_.rowCount())
        return;
    // The codes are cut from the shown text: "A1 Main" gives "A1". The row is passed with its data
    // set, so LocationMove can read the location's other columns itself.
    move_.SetSource(sourceWh_->currentText().section(QLatin1Char(' '), 0, 0),
                    sourceArea_->currentText().section(QLatin1Char(' '), 0, 0), sources_, row);
    sourceQty_->setText(ShortestNumber(move_.Listed()));
    quantity_->setText(ShortestNumber(move_.Quantity()));
}

void TfrmInv_MoveOp::QuantityExit()
{
    move_.SetQuantity(os::ReadFiniteNumber(quantity_->text()));
    // Shows the quantity LocationMove holds after SetQuantity, which replaces the text as typed.
    quantity_->setText(ShortestNumber(move_.Quantity()));
}

bool TfrmInv_MoveOp::BitBtn1Click()
{
    move_.SetTarget(targetWh_->currentText().section(QLatin1Char(' '), 0, 0),
                    targetArea_->currentText().section(QLatin1Char(' '), 0, 0), targetLoc_->currentText());
    // Starts as Refused so that a Complete() that ends in an error is not taken for a move.
    // Anything but Moved leaves the window open with its choices.
    LocationMove::Result result = LocationMove::Result::Refused;
    if (!guarded([&] { result = move_.Complete(); }) || result != LocationMove::Result::Moved)
        return false;
    // Must be set before close(), which runs closeEvent at once and would be ignored while the
    // flag is false.
    closeAllowed_ = true;
    close();
    return true;
}

void TfrmInv_MoveOp::BitBtn2Click()
{
    closeAllowed_ = true;
    close();
}

// Gives the same answer as closeEvent to a caller that asks before closing; no reason text is
// filled in.
bool TfrmInv_MoveOp::holdsClose(QString* why)
{
    (void)why;
    return !closeAllowed_;
}

void TfrmInv_MoveOp::closeEvent(QCloseEvent* event)
{
    if (!closeAllowed_) {
        event->ignore();
        return;
    }
    ui::KitForm::closeEvent(event);
}

} // namespace tarn::inventory
