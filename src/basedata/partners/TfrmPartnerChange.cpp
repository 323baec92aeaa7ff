/*
 * Lists the partners of one old holder with tick boxes and moves the ticked ones to a chosen or
 * typed new holder. The constructor builds the inputs, fills both name boxes and opens the list
 * with an empty holder; after that each change of the old holder runs the list query again.
 * shownOld_ ties the steps together: it names the holder whose partners are listed, decides
 * whether a change needs a new query, and is the holder that partners are moved from.
 */
#include "basedata/partners/TfrmPartnerChange.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::basedata {

TfrmPartnerChange::TfrmPartnerChange(TdmUpdata& dm, const TPartnerKind& kind, const TPartnerChangeTexts& texts,
                                     QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), data_(dm.Data_01(), kind)
{
    setObjectName(QString::fromLatin1(texts.className));
    setWindowTitle(texts.title);
    resize(560, 460);
    // The partners follow the old holder chosen: no filter, print or export.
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
    // A maximum length of 0 would let nothing be typed, so a column length of 0 or less falls back
    // to 32767, the line edit's own default.
    guarded([&] { cbbNew_->lineEdit()->setMaxLength(data_.NameLength() > 0 ? data_.NameLength() : 32767); });
    addInput(texts.oldCaption, cbbOld_);
    addInput(texts.newCaption, cbbNew_);

    setColumns({ui::GridColumn::flag(QStringLiteral("opstate"), QStringLiteral("选择")),
                ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("编码")),
                ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"))});
    setEditable(QStringLiteral("opstate"), ui::ListWrite::InWindow);
    move_ = addButton(QStringLiteral("BitBtn1"), QStringLiteral("转移致新员工"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });

    FillNames();
    // Filling an empty combo box makes its first entry current. Index -1 undoes that, and it
    // happens before the connect so that no query runs for it.
    cbbOld_->setCurrentIndex(-1);
    cbbNew_->setCurrentIndex(-1);
    connect(cbbOld_, &QComboBox::currentTextChanged, this, &TfrmPartnerChange::cbbOldChange);
    ShowPartnersOf({});
}

void TfrmPartnerChange::FillNames()
{
    QStringList holders;
    QStringList offered;
    if (!guarded([&] {
            holders = data_.Holders();
            offered = data_.NewHolders(holders);
        }))
        return;
    const QString oldName = cbbOld_->currentText();
    const QString newName = cbbNew_->currentText();
    // Clearing and refilling would otherwise fire cbbOldChange for passing names and list the
    // wrong partners.
    const QSignalBlocker quiet(cbbOld_);
    cbbOld_->clear();
    cbbOld_->addItems(holders);
    // findText gives -1 when the old name is no longer among the holders, which leaves the box
    // without a choice; shownOld_ still keeps the name.
    cbbOld_->setCurrentIndex(cbbOld_->findText(oldName));
    cbbNew_->clear();
    cbbNew_->addItems(offered);
    // The box is editable, so a typed name that is not in the list is put back as well.
    cbbNew_->setCurrentText(newName);
}

void TfrmPartnerChange::cbbOldChange()
{
    if (cbbOld_->currentText() != shownOld_)
        ShowPartnersOf(cbbOld_->currentText());
}

void TfrmPartnerChange::ShowPartnersOf(const QString& holder)
{
    shownOld_ = holder;
    setListQuery(data_.PartnersOf(), {holder}, QStringLiteral("id"));
    runQuery();
}

int TfrmPartnerChange::BitBtn1Click()
{
    const QVariantList ticked = keysTickedInWindow(QStringLiteral("opstate"));
    int moved = 0;
    // When the move failed or moved nothing, the list is not read again and the ticks stay as they
    // are.
    if (!guarded([&] { moved = data_.Move(ticked, shownOld_, cbbNew_->currentText()); }) || moved == 0)
        return moved;
    // The partners moved are no longer the old holder's; a typed name is a holder now.
    FillNames();
    ShowPartnersOf(shownOld_);
    return moved;
}

} // namespace tarn::basedata
