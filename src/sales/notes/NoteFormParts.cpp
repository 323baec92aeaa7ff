#include "sales/notes/NoteFormParts.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::sales {

using ui::GridColumn;

void SetupNoteDates(ui::FilterBar& bar, const QDate& today)
{
    bar.setSessionDate(today);
    bar.setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("出库日期"));
    const QPair<QDate, QDate> days = NotePeriod::Initial(today);
    bar.setDateRange(days.first, days.second);
}

NotePeriod NotePeriodOf(const ui::FilterBar& bar)
{
    // "全部" leaves the boxes without days: the widest period the boxes take.
    const QDate from = bar.dateFrom().isValid() ? bar.dateFrom() : QDate(1900, 1, 1);
    const QDate to = bar.dateTo().isValid() ? bar.dateTo() : QDate(9998, 12, 31);
    return NotePeriod::Of(from, to);
}

QList<GridColumn> NoteDocumentColumns(bool printedTick)
{
    QList<GridColumn> columns;
    if (printedTick)
        columns << GridColumn::flag(QStringLiteral("opState"), QStringLiteral("已打印"), true);
    columns << GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"))
            << GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码"))
            << GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称"))
            << GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号"))
            << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("出库时间"))
            << GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("类型"))
            << GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("销售订单号"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"));
    return columns;
}

QList<GridColumn> NoteLineColumns(bool printTick)
{
    QList<GridColumn> columns;
    if (printTick)
        columns << GridColumn::flag(QStringLiteral("opState"), QStringLiteral("包含在打印内"), true);
    columns << GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号"))
            << GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("行号"))
            << GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"))
            << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))
            << GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))
            << GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"))
            << GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))
            << GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("类别"))
            << GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价"))
            << GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价"))
            << GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"));
    return columns;
}

namespace {

QString NoteTemplateSaid(Operator& op, const TDeliveryNotes& data, const QString& customer, NoteKind kind)
{
    const NoteTemplate chosen = data.TemplateFor(customer, kind);
    if (!chosen.notice.isEmpty())
        op.showMessage(chosen.notice);
    return chosen.name;
}

} // namespace

void PrintNote(TdmUpdata& dm, Operator& op, const TDeliveryNotes& data, const QString& customer, NoteKind kind,
               const db::DataSet& rows)
{
    const QString name = NoteTemplateSaid(op, data, customer, kind);
    dm.Shell().ShowReport(rows, name, ShellServices::BandReport);
}

void DesignNote(TdmUpdata& dm, Operator& op, const TDeliveryNotes& data, const QString& customer, NoteKind kind,
                const db::DataSet* rows)
{
    const QString name = NoteTemplateSaid(op, data, customer, kind);
    dm.Shell().DesignReport(name, ShellServices::BandReport, rows);
}

void ExportNoteLines(TdmUpdata& dm, const ui::ListForm& list, const QString& prefix)
{
    if (!list.detailGrid())
        return;
    const int row = list.currentRow();
    const QString customer = row < 0 ? QString()
                                     : list.valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString()
                                           + list.valueOfRow(row, QStringLiteral("vendor_name")).toString();
    dm.Shell().ShowExportDialog(*list.detailGrid(), prefix + customer);
}

bool NoteAdminLogin(const TdmUpdata& dm)
{
    return dm.GlobalParams().GetUserName().trimmed().toUpper() == QLatin1String("ADMIN");
}

NoteButtons AddNoteButtons(ui::ListForm& form, const TdmUpdata& dm, std::function<void()> print,
                           std::function<void()> design, NoteDesignRight right)
{
    form.printButton()->hide();
    form.exportButton()->hide();
    NoteButtons out;
    out.print = form.addButton(QStringLiteral("btnPrint"), QStringLiteral("打印出库单"), std::move(print), {.needsEdit = true});
    ui::ListButtonRule rule{.needsEdit = right != NoteDesignRight::PrintAndAdminWithoutEdit};
    rule.formAllows = [&form, &dm, right] {
        const bool printRight = form.context().rights.canPrint;
        return right == NoteDesignRight::PrintOrAdmin ? printRight || NoteAdminLogin(dm) : printRight && NoteAdminLogin(dm);
    };
    out.design = form.addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), std::move(design), rule);
    return out;
}

} // namespace tarn::sales
