/*
 * Counts the stock of one item across its locations, with the sheets, their header and their lines
 * in one window. The base form does the listing and calls back here for the sheet keys, for a
 * deletion and for the cleanup, while count_ does the data work. Making a sheet and correcting
 * stock both run inside guarded, start from a value that means failure, and finish with showSheet
 * so that the window follows the stored state.
 */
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

// The base is built before count_, so its constructor may store these lambdas but must not call
// them: they reach count_ through this, and it does not exist yet at that point.
TfrmInv_ChkItem::TfrmInv_ChkItem(TdmUpdata& dm, QWidget* parent)
    : CountSheetForm(dm,
                     {QStringLiteral("inv_ChkItemMain"), QStringLiteral("id"), QStringLiteral("inv_ChkItemDetail"),
                      QStringLiteral("WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, id"),
                      [this] {
                          QVariantList keys;
                          // The keys go out in the row order of Sheets(); with no sheets the list
                          // is empty.
                          const db::DataSet s = count_.Sheets();
                          for (int r = 0; r < s.rowCount(); ++r)
                              keys << s.value(r, QStringLiteral("id"));
                          return keys;
                      },
                      [this](int sheet) { return count_.DeleteSheet(sheet); }, [this] { count_.CloseCleanup(); }},
                     parent),
      count_(dm)
{
    setObjectName(QString::fromLatin1(ChkItemClass));
    setWindowTitle(QStringLiteral("盘点物料"));
    // One set of captions serves Has_Change_Other both in the sheet list and in the lines.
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
                    ui::GridColumn::quantity(QStringLiteral("Location_QUANTITY"), QStringLiteral("帐面数")),
                    ui::GridColumn::quantity(QStringLiteral("Location_Check_QUANTITY"), QStringLiteral("盘点数"), true),
                    ui::GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("更新否"), marks),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    linesGrid()->setObjectName(QStringLiteral("wwDBGrid2"));
    // The column numbers are looked up by field name, so the line columns have to be set before
    // the colours.
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_QUANTITY")), QColor(0xC8, 0xF0, 0xC8));
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_Check_QUANTITY")), QColor(0xB4, 0xD2, 0xFF));

    addCountButtons("btnPrint", "打印", [this] { btnNewClick(); }, [this] { btnPrintClick(); }, [this] { btnCorrectClick(); });
}

TfrmInv_ChkItem::~TfrmInv_ChkItem() = default;

bool TfrmInv_ChkItem::btnNewClick()
{
    // The code is asked before the shown sheet is left, so a cancelled or blank answer changes
    // nothing.
    const std::optional<QString> code =
        dm_.Op().askCaptionedText(dm_.GetMsg(QString::fromLatin1(ItemCount::Section), QStringLiteral("MSG01")),
                                  dm_.GetMsg(QString::fromLatin1(ItemCount::Section), QStringLiteral("MSG02")));
    if (!code || code->trimmed().isEmpty())
        return false;
    if (!leaveForNewSheet())
        return false;
    int sheet = 0;
    // If the call fails, sheet keeps its 0, so the one test below covers a failure as well as a
    // refusal without a number.
    guarded([&] { sheet = count_.NewSheet(*code); });
    if (sheet <= 0)
        return false;
    showSheet(sheet);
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
    // Starting from Refused makes an exception inside guarded count as a refusal, never as a
    // finished correction.
    ItemCount::Corrected result = ItemCount::Corrected::Refused;
    guarded([&] { result = count_.Correct(sheet, sheets_.lines()); });
    if (result != ItemCount::Corrected::Done) {
        // The lines are read again, so after a refusal the grid shows the rows as its query now
        // gives them.
        linesModel()->reload();
        return false;
    }
    // The sheet as corrected: shown only from now on.
    showSheet(sheet);
    return true;
}

// A failed call leaves written false, so the caller cannot tell it from a voucher that was not
// written; the result says only whether one was.
bool TfrmInv_ChkItem::WriteCountVoucher()
{
    bool written = false;
    guarded([&] { written = count_.WriteCountVoucher(currentSheet()); });
    return written;
}

} // namespace tarn::inventory
