#include "purchasing/orders/TfrmPO_PR.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

const QStringList SuggestionEditFields{QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("CHANGE_TO_QTY"),
                                     QStringLiteral("EngComment"),       QStringLiteral("PR_CODE"),
                                     QStringLiteral("COMMENTS"),         QStringLiteral("DESCRIPTION"),
                                     QStringLiteral("FULL_LEAD_TIME"),   QStringLiteral("MAP_NO")};

} // namespace

void TfrmPO_PR::LineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                      const QVariant& value)
{
    const qsizetype at = SuggestionEditFields.indexOf(field);
    if (at < 0 || run_ <= 0)
        throw db::DbError(QStringLiteral("PO_Requisition_ALL: ") + field);
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{SuggestionEditFields[at], value}}))
        throw db::ValueTooLong(table(), *tooLong);
    conn.exec(QStringLiteral("UPDATE PO_Requisition_ALL SET %1 = ? WHERE MRP_MAIN_ID = ? AND ID = ?")
                  .arg(SuggestionEditFields[at]),
              {value, run_, key});
}

TfrmPO_PR::TfrmPO_PR(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmPO_PR"));
    setWindowTitle(QStringLiteral("采购项目在供应商之间的分配"));
    resize(1000, 660);
    filterBar()->hide();
    guarded([&] { latestRun_ = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); });

    setColumns({ui::GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("MRP运算日期")),
                ui::GridColumn::flag(QStringLiteral("POPLAN_TO_PO"), QStringLiteral("已生成采购订单")),
                ui::GridColumn::dateTime(QStringLiteral("POLAST_DATE"), QStringLiteral("最后生成日期")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                ui::GridColumn::text(QStringLiteral("PO_BY_NAME"), QStringLiteral("采购计划员"))});
    // Newest first: the list is in the order of its key.
    setListQuery(QStringLiteral("SELECT 0 - ID AS RUN_KEY, ID, MRP_DATE, POPLAN_TO_PO, POLAST_DATE, COMMENT, PO_BY_NAME "
                                "FROM MRP_MAIN"),
                 {}, QStringLiteral("RUN_KEY"));

    setDetail({ui::GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("已生成")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALL"), QStringLiteral("MRP需求总数")),
               ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
               ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("分配%")),
               ui::GridColumn::number(QStringLiteral("ALLOT_QTY"), QStringLiteral("分配数量")),
               ui::GridColumn::number(QStringLiteral("CHANGE_TO_QTY"), QStringLiteral("调整后数量"), true),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("需求日期")),
               ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期"), true, true),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称")),
               ui::GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("计划号"), true),
               ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"), true),
               ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), true),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
              QStringLiteral("SELECT ID, INV_ITEM_ID, UPDATE_TO_NEXT, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, "
                             "MRP_POR_ALL, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, "
                             "POR_RECEIVE_DATE, FULL_LEAD_TIME, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, PR_CODE, MAP_NO, "
                             "EngComment, COMMENTS, DESCRIPTION FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ?"),
              QStringLiteral("ID"));
    setDetailParameter(QStringLiteral("ID"));
    setDetailEdits(&edits_);
    for (const QString& field : SuggestionEditFields)
        setDetailEditable(field, ui::ListWrite::AtOnce);

    // Red: the latest order date has passed while the line is still open in a run not yet
    // turned into orders.
    setDetailCellColors([this](int row, const QString& field) -> QColor {
        if (field == QLatin1String("ALLOT_QTY"))
            return QColor(Qt::darkGreen);
        if (field == QLatin1String("CHANGE_TO_QTY"))
            return QColor(Qt::blue);
        const int run = currentRow();
        if (run < 0 || valueOfRow(run, QStringLiteral("POPLAN_TO_PO")).toString().trimmed() != QLatin1String("N"))
            return {};
        ui::PagedQueryModel* lines = detailModel();
        if (lines->value(row, QStringLiteral("UPDATE_TO_NEXT")).toString().trimmed() != QLatin1String("N"))
            return {};
        const QVariant due = lines->value(row, QStringLiteral("POR_RECEIVE_DATE"));
        if (due.isNull())
            return {};
        const double latest = db::ToDayNumber(due) - lines->value(row, QStringLiteral("FULL_LEAD_TIME")).toDouble();
        return dm_.GlobalParams().GetToday() > latest ? QColor(Qt::red) : QColor();
    });

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*picture_, *Image1);
    addPage(Image1, QStringLiteral("当前项目图片"), [this](int) { showImage(); });
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (pages()->currentWidget() == Image1)
            showImage();
    });

    edtFind = new QLineEdit;
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setMaxLength(30); // an item code
    addInput(QStringLiteral("物料编码"), edtFind);
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    btn_PO = addButton(QStringLiteral("btn_PO"), QStringLiteral("生成执行PO"), [this] { btn_POClick(); },
                       {.needsEdit = true});
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出"), [this] { BitBtn4Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { close(); });
    exportButton()->hide(); // "输出" exports the lines

    N1 = new QAction(QStringLiteral("查看历史采购价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("查看历史销售价格"), this);
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TfrmPO_PR::N1Click);
    connect(N2, &QAction::triggered, this, &TfrmPO_PR::N2Click);
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addActions({N1, N2});

    connect(this, &ui::ListForm::currentRowChanged, this, &TfrmPO_PR::runChanged);
    runQuery();
}

TfrmPO_PR::~TfrmPO_PR() = default;

QString TfrmPO_PR::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

int TfrmPO_PR::CurrentRun() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

void TfrmPO_PR::runChanged(int)
{
    // Only the latest run's lines are edited.
    detailGrid()->setReadOnly(!rights().canEdit || CurrentRun() != latestRun_ || latestRun_ <= 0);
}

void TfrmPO_PR::showImage()
{
    const int line = detailGrid()->currentSourceRow();
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

bool TfrmPO_PR::btn_POClick()
{
    if (!rights().canEdit || longRun().isRunning())
        return false;
    int run = 0;
    if (!guarded([&] { run = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); }) || run <= 0)
        return false;
    latestRun_ = run;
    auto generator = std::make_shared<PoFromPlan>(dm_);
    return longRun().start<PoFromPlan::Result>(
        btn_PO->text(), ui::RunAccess::Write,
        [generator, run](ui::RunContext& ctx) { return generator->Generate(ctx.conn(), run, &ctx); },
        [this, generator](PoFromPlan::Result& result) {
            last_ = result;
            for (const QString& text : generator->Messages(result))
                context().op->showMessage(text);
            generated(result);
        });
}

void TfrmPO_PR::generated(PoFromPlan::Result& result)
{
    if (result.nothingOpen)
        return; // nothing to order: nothing is said
    context().op->showMessage(Msg("MSG01"));
    close();
}

bool TfrmPO_PR::btnFindClick()
{
    const QString text = edtFind->text().trimmed();
    if (text.isEmpty())
        return false;
    int row = -1;
    guarded([&] { row = detailModel()->find(text, {detailModel()->columnOf(QStringLiteral("INV_ITEM_CODE"))}); });
    if (row < 0)
        return false;
    detailGrid()->setCurrentSourceRow(row);
    return true;
}

void TfrmPO_PR::BitBtn4Click()
{
    const int run = currentRow();
    const QDateTime date = run < 0 ? QDateTime() : db::ToDateTime(valueOfRow(run, QStringLiteral("MRP_DATE")));
    dm_.Shell().ShowExportDialog(*detailGrid(), Msg("MSG05") + date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TfrmPO_PR::currentItemCode()
{
    const int line = detailGrid()->currentSourceRow();
    if (line < 0 || detailModel()->rowCount() == 0) {
        context().op->showMessage(Msg("MSG04"));
        return {};
    }
    return detailModel()->value(line, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
}

void TfrmPO_PR::N1Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return;
    const QString cls = QString::fromLatin1(TfrmItemPoPrice::ClassName);
    dm_.Shell().ShowForm(cls, N1->text());
    if (auto* prices = qobject_cast<TfrmItemPoPrice*>(dm_.Shell().FormInstance(cls)))
        prices->ShowItemPrices(item, QStringLiteral("PO"));
}

void TfrmPO_PR::N2Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return;
    const QString cls = QString::fromLatin1(sales::CstItemQryClass);
    dm_.Shell().ShowForm(cls, N2->text());
    if (auto* form = qobject_cast<sales::TfrmFindCstItemCode*>(dm_.Shell().FormInstance(cls)))
        form->ShowItem(item);
}

void TfrmPO_PR::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

} // namespace tarn::purchasing
