#include "sales/notes/TfrmOmOrderPrt1.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/notes/NoteFormParts.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QToolButton>

namespace tarn::sales {

TfrmOmOrderPrt1::TfrmOmOrderPrt1(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(DocNoteClass));
    dept_ = data_.PrintDeptFilter(rights().canAdd);

    SetupNoteDates(*filterBar(), dm_.TodayDateOnly());
    customers_ = new QComboBox(this);
    customers_->setObjectName(QStringLiteral("cbbCustomer"));
    customers_->setEditable(true);
    customers_->setMinimumContentsLength(24);
    customers_->addItem(QString());
    guarded([this] { customers_->addItems(data_.CustomerChoices(dept_)); });
    filterBar()->addInput(QStringLiteral("客户"), customers_);

    setColumns(NoteDocumentColumns(true));
    setListQuery(statement().select, {}, QStringLiteral("ID"));
    setEdits(&docEdits_);
    setEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    setDetail(NoteLineColumns(false), TDeliveryNotes::DocumentLinesSelect(), QStringLiteral("id"));

    printButton()->hide();
    exportButton()->hide();
    print_ = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印出库单"), [this] { btnPrintClick(); },
                       {.needsEdit = true});
    design_ = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                        {.needsEdit = true, .formAllows = [this] { return rights().canPrint || NoteAdminLogin(dm_); }});
    passOn_ = addButton(QStringLiteral("BitBtn6"), QStringLiteral("完成提交"), [this] { BitBtn6Click(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"), [this] { BitBtn4Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), [this] { close(); });
    runQuery();
}

QString TfrmOmOrderPrt1::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(DocNoteSection), QString::fromLatin1(key));
}

NoteStatement TfrmOmOrderPrt1::statement() const
{
    const QString customer = customers_ ? TDeliveryNotes::CustomerOfChoice(customers_->currentText()) : QString();
    return TDeliveryNotes::DocumentsToPrint(NotePeriodOf(*filterBar()), customer, dept_);
}

QString TfrmOmOrderPrt1::queryText(const ui::BoundConditions&) const
{
    return statement().select;
}

QVariantList TfrmOmOrderPrt1::queryValues(const ui::BoundConditions&) const
{
    return statement().values;
}

void TfrmOmOrderPrt1::BitBtn1Click()
{
    runQuery();
}

void TfrmOmOrderPrt1::btnPrintClick()
{
    const int row = currentRow();
    if (row < 0) {
        op().showMessage(msg("MSG02"));
        return;
    }
    const QString customer = valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    if (guarded([&] { rows = data_.DocumentNoteRows(keyOfRow(row), false); }))
        PrintNote(dm_, op(), data_, customer, NoteKind::Document, rows);
}

void TfrmOmOrderPrt1::btnPrnDesignClick()
{
    const int row = currentRow();
    db::DataSet rows;
    const bool read = row >= 0 && guarded([&] { rows = data_.DocumentNoteRows(keyOfRow(row), false); });
    const QString customer = row < 0 ? QString() : valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    DesignNote(dm_, op(), data_, customer, NoteKind::Document, read ? &rows : nullptr);
}

void TfrmOmOrderPrt1::BitBtn6Click()
{
    if (!op().confirm(msg("MSG03")))
        return;
    if (!saveEdits())
        return;
    if (!guarded([this] { data_.PassOnTicked(dept_); }))
        return;
    readAgain();
    if (rowCount() == 0)
        close();
}

void TfrmOmOrderPrt1::BitBtn4Click()
{
    ExportNoteLines(dm_, *this, msg("MSG04"));
}

void TfrmOmOrderPrt1::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(DocNoteCode)); });
}

} // namespace tarn::sales
