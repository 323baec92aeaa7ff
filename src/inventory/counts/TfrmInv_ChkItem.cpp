#include "inventory/counts/TfrmInv_ChkItem.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::inventory {

TfrmInv_ChkItem::TfrmInv_ChkItem(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), sheets_, parent), dm_(dm), count_(dm),
      sheets_(dm.Data_01(),
              CountSheetTables(QStringLiteral("inv_ChkItemMain"), QStringLiteral("id"), QStringLiteral("inv_ChkItemDetail"),
                               QStringLiteral("WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, id")),
              [this] {
                  QVariantList keys;
                  const db::DataSet s = count_.Sheets();
                  for (int r = 0; r < s.rowCount(); ++r)
                      keys << s.value(r, QStringLiteral("id"));
                  return keys;
              })
{
    setObjectName(QString::fromLatin1(ChkItemClass));
    setWindowTitle(QStringLiteral("盘点物料"));
    setCloseAction(CloseAction::Save);
    const QList<QPair<QString, QString>> marks{{QStringLiteral("N"), QStringLiteral("否")}, {QStringLiteral("Y"), QStringLiteral("是")}};
    setDocumentColumns({ui::GridColumn::number(QStringLiteral("id"), QStringLiteral("盘点号"), false, true),
                        ui::GridColumn::dateTime(QStringLiteral("Check_Date"), QStringLiteral("快照时间")),
                        ui::GridColumn::text(QStringLiteral("Item_CODE"), QStringLiteral("项目编码")),
                        ui::GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("已更正"), marks),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("摘要"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("wwDBGrid1"));
    setHeaderRows({ReadOnlyRow(ui::InspectorRow::dateTime(QStringLiteral("Check_Date"), QStringLiteral("快照时间"))),
                   ui::InspectorRow::text(QStringLiteral("Item_CODE"), QStringLiteral("项目编码"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("摘要"))});
    setLineColumns({ui::GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
                    ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区")),
                    ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                    ui::GridColumn::text(QStringLiteral("Item_CODE"), QStringLiteral("项目编码")),
                    ui::GridColumn::text(QStringLiteral("Item_NAME"), QStringLiteral("项目名称")),
                    ui::GridColumn::text(QStringLiteral("UNIT_OF_ITEM"), QStringLiteral("单位")),
                    ui::GridColumn::number(QStringLiteral("Location_QUANTITY"), QStringLiteral("帐面数")),
                    ui::GridColumn::number(QStringLiteral("Location_Check_QUANTITY"), QStringLiteral("盘点数"), true),
                    ui::GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("更新否"), marks),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    linesGrid()->setObjectName(QStringLiteral("wwDBGrid2"));
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_QUANTITY")), QColor(0xC8, 0xF0, 0xC8));
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_Check_QUANTITY")), QColor(0xB4, 0xD2, 0xFF));

    HideBaseActions(*this);
    new_ = AddCountAction(*this, "btnNew", "新建盘点", [this] { btnNewClick(); });
    print_ = AddCountAction(*this, "btnPrint", "打印", [this] { btnPrintClick(); });
    correct_ = AddCountAction(*this, "btnCorrect", "处理完，更正库存", [this] { btnCorrectClick(); });
    delete_ = AddCountAction(*this, "btnDelete", "删除盘点", [this] { btnDeleteClick(); });
    exit_ = AddCountAction(*this, "btnExit", "退出", [this] { btnExitClick(); });
    for (ui::DocumentAction a : {ui::DocumentAction::Edit, ui::DocumentAction::Save, ui::DocumentAction::Cancel})
        if (QToolButton* b = button(a))
            b->hide();
    connect(this, &ui::DocumentForm::documentShown, this, [this] { keepEditing(); });
    guarded([&] { showFirst(); });
}

TfrmInv_ChkItem::~TfrmInv_ChkItem() = default;

int TfrmInv_ChkItem::currentSheet() const
{
    return hasDocument() ? const_cast<CountSheets&>(sheets_).header().value(0, QStringLiteral("id")).toInt() : 0;
}

bool TfrmInv_ChkItem::actionAllowed(ui::DocumentAction action) const
{
    if (action == new_)
        return rights().canEdit;
    if (action == exit_)
        return true;
    if (action == print_ || action == correct_ || action == delete_)
        return hasDocument() && rights().canEdit;
    return DocumentForm::actionAllowed(action);
}

void TfrmInv_ChkItem::keepEditing()
{
    if (!isEditing() && hasDocument() && sheets_.isEditable() && rights().canEdit)
        editDocument();
}

bool TfrmInv_ChkItem::btnNewClick()
{
    const std::optional<QString> code =
        dm_.Op().askCaptionedText(dm_.GetMsg(QString::fromLatin1(ItemCount::Section), QStringLiteral("MSG01")),
                                  dm_.GetMsg(QString::fromLatin1(ItemCount::Section), QStringLiteral("MSG02")));
    if (!code || code->trimmed().isEmpty())
        return false;
    if (isEditing() && !saveDocument())
        return false;
    int sheet = 0;
    guarded([&] { sheet = count_.NewSheet(*code); });
    if (sheet <= 0)
        return false;
    cancelEdit();
    guarded([&] { showDocument(sheet); });
    return true;
}

void TfrmInv_ChkItem::btnPrintClick()
{
    if (hasDocument())
        dm_.Shell().ShowExportDialog(*linesModel(), dm_.GetMsg(QString::fromLatin1(ItemCount::CountSection), QStringLiteral("MSG09")));
}

bool TfrmInv_ChkItem::btnCorrectClick()
{
    const int sheet = currentSheet();
    if (sheet <= 0)
        return false;
    ItemCount::Corrected result = ItemCount::Corrected::Refused;
    guarded([&] { result = count_.Correct(sheet, sheets_.lines()); });
    if (result != ItemCount::Corrected::Done) {
        linesModel()->reload();
        return false;
    }
    // The sheet as corrected: shown only from now on.
    guarded([&] { sheets_.load(sheet); });
    cancelEdit();
    guarded([&] { showDocument(sheet); });
    return true;
}

bool TfrmInv_ChkItem::WriteCountVoucher()
{
    bool written = false;
    guarded([&] { written = count_.WriteCountVoucher(currentSheet()); });
    return written;
}

bool TfrmInv_ChkItem::btnDeleteClick()
{
    const int sheet = currentSheet();
    if (sheet <= 0)
        return false;
    bool deleted = false;
    guarded([&] { deleted = count_.DeleteSheet(sheet); });
    if (!deleted)
        return false;
    sheets_.lines().cancelUpdates();
    cancelEdit();
    guarded([&] { showFirst(); });
    return true;
}

void TfrmInv_ChkItem::btnExitClick()
{
    close();
}

bool TfrmInv_ChkItem::mayClose()
{
    if (!DocumentForm::mayClose())
        return false;
    if (!cleaned_) {
        cleaned_ = true;
        guarded([&] { count_.CloseCleanup(); });
    }
    return true;
}

} // namespace tarn::inventory
