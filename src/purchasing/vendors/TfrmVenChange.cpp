#include "purchasing/vendors/TfrmVenChange.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::purchasing {

TfrmVenChange::TfrmVenChange(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), data_(dm.Data_01())
{
    setObjectName(QString::fromLatin1(VenChangeClass));
    setWindowTitle(QStringLiteral("责任转移"));
    resize(560, 460);
    // The vendors follow the old buyer chosen: no filter, print or export.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();

    cbbOld_ = new QComboBox;
    cbbOld_->setObjectName(QStringLiteral("cbbOld"));
    cbbOld_->setMinimumWidth(140);
    cbbNew_ = new QComboBox;
    cbbNew_->setObjectName(QStringLiteral("cbbNew"));
    cbbNew_->setMinimumWidth(140);
    cbbNew_->setEditable(true);          // a name no operator bears may be typed
    cbbNew_->setInsertPolicy(QComboBox::NoInsert);
    guarded([&] { cbbNew_->lineEdit()->setMaxLength(data_.NameLength() > 0 ? data_.NameLength() : 32767); });
    addInput(QStringLiteral("原责任职员"), cbbOld_);
    addInput(QStringLiteral("新责任职员"), cbbNew_);

    setColumns({ui::GridColumn::flag(QStringLiteral("opstate"), QStringLiteral("选择")),
                ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("编码")),
                ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"))});
    setEditable(QStringLiteral("opstate"), ui::ListWrite::InWindow);
    move_ = addButton(QStringLiteral("BitBtn1"), QStringLiteral("转移致新员工"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });

    FillNames();
    cbbOld_->setCurrentIndex(-1);
    cbbNew_->setCurrentIndex(-1);
    connect(cbbOld_, &QComboBox::currentTextChanged, this, &TfrmVenChange::cbbOldChange);
    ShowVendorsOf({});
}

void TfrmVenChange::FillNames()
{
    QStringList buyers;
    QStringList offered;
    if (!guarded([&] {
            buyers = data_.Buyers();
            offered = data_.NewBuyers(buyers);
        }))
        return;
    const QString oldName = cbbOld_->currentText();
    const QString newName = cbbNew_->currentText();
    const QSignalBlocker quiet(cbbOld_);
    cbbOld_->clear();
    cbbOld_->addItems(buyers);
    cbbOld_->setCurrentIndex(cbbOld_->findText(oldName));
    cbbNew_->clear();
    cbbNew_->addItems(offered);
    cbbNew_->setCurrentText(newName);
}

void TfrmVenChange::cbbOldChange()
{
    if (cbbOld_->currentText() != shownOld_)
        ShowVendorsOf(cbbOld_->currentText());
}

void TfrmVenChange::ShowVendorsOf(const QString& buyer)
{
    shownOld_ = buyer;
    setListQuery(TVendorHandover::VendorsOf(), {buyer}, QStringLiteral("id"));
    runQuery();
}

int TfrmVenChange::BitBtn1Click()
{
    const QVariantList ticked = keysTickedInWindow(QStringLiteral("opstate"));
    int moved = 0;
    if (!guarded([&] { moved = data_.Move(ticked, shownOld_, cbbNew_->currentText()); }) || moved == 0)
        return moved;
    // The vendors moved are no longer the old buyer's; a typed name is a buyer now.
    FillNames();
    ShowVendorsOf(shownOld_);
    return moved;
}

} // namespace tarn::purchasing
