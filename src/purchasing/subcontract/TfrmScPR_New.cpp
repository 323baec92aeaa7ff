#include "purchasing/subcontract/TfrmScPR_New.h"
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
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

const QStringList ScSuggestionEditFields{QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("CHANGE_TO_QTY"),
                                         QStringLiteral("EngComment"),       QStringLiteral("SC_CODE"),
                                         QStringLiteral("COMMENTS"),         QStringLiteral("DESCRIPTION"),
                                         QStringLiteral("FULL_LEAD_TIME"),   QStringLiteral("MAP_NO")};

} // namespace

void TfrmScPR_New::LineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                         const QVariant& value)
{
    const qsizetype at = ScSuggestionEditFields.indexOf(field);
    if (at < 0 || run_ <= 0)
        throw db::DbError(QStringLiteral("SC_Requisition_ALL: ") + field);
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{ScSuggestionEditFields[at], value}}))
        throw db::ValueTooLong(table(), *tooLong);
    // A converted suggestion is history: it is not changed any more.
    conn.exec(QStringLiteral("UPDATE SC_Requisition_ALL SET %1 = ? WHERE MRP_MAIN_ID = ? AND ID = ? AND UPDATE_TO_NEXT = 'N'")
                  .arg(ScSuggestionEditFields[at]),
              {value, run_, key});
}

TfrmScPR_New::TfrmScPR_New(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmSC_PR"));
    setWindowTitle(QStringLiteral("外协项目在外协商之间的分配"));
    resize(1000, 660);
    filterBar()->hide();
    guarded([&] { latestRun_ = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); });

    setColumns({ui::GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("MRP运算日期")),
                ui::GridColumn::flag(QStringLiteral("SCPLAN_TO_SC"), QStringLiteral("已生成外协订单")),
                ui::GridColumn::text(QStringLiteral("SC_BY_NAME"), QStringLiteral("外协计划员")),
                ui::GridColumn::dateTime(QStringLiteral("SCLAST_DATE"), QStringLiteral("截止日期")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // Newest first: the list is in the order of its key.
    setListQuery(QStringLiteral("SELECT 0 - ID AS RUN_KEY, ID, MRP_DATE, SCPLAN_TO_SC, SC_BY_NAME, SCLAST_DATE, COMMENT "
                                "FROM MRP_MAIN"),
                 {}, QStringLiteral("RUN_KEY"));

    setDetail({ui::GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("已生成")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALL"), QStringLiteral("MRP需求总数")),
               ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协商名称")),
               ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("分配%")),
               ui::GridColumn::number(QStringLiteral("ALLOT_QTY"), QStringLiteral("分配数量")),
               ui::GridColumn::number(QStringLiteral("CHANGE_TO_QTY"), QStringLiteral("调整后数量"), true),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("需求日期")),
               ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期"), true, true),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("外协商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("外协商物料名称")),
               ui::GridColumn::text(QStringLiteral("SC_CODE"), QStringLiteral("计划号"), true),
               ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"), true),
               ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), true),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
              QStringLiteral("SELECT ID, INV_ITEM_ID, UPDATE_TO_NEXT, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, "
                             "MRP_POR_ALL, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, "
                             "POR_RECEIVE_DATE, FULL_LEAD_TIME, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, SC_CODE, MAP_NO, "
                             "EngComment, COMMENTS, DESCRIPTION FROM SC_Requisition_ALL WHERE MRP_MAIN_ID = ?"),
              QStringLiteral("ID"));
    setDetailParameter(QStringLiteral("ID"));
    setDetailEdits(&edits_);
    for (const QString& field : ScSuggestionEditFields)
        setDetailEditable(field, ui::ListWrite::AtOnce);
    setDetailCellColors([](int, const QString& field) -> QColor {
        if (field == QLatin1String("ALLOT_QTY"))
            return QColor(Qt::darkGreen);
        if (field == QLatin1String("CHANGE_TO_QTY"))
            return QColor(Qt::blue);
        return {};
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
    edtFind->setMaxLength(255);
    addInput(QStringLiteral("物料编码"), edtFind);
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    btn_PO = addButton(QStringLiteral("btn_PO"), QStringLiteral("生成执行SC"), [this] { btn_POClick(); },
                       {.needsEdit = true});
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出"), [this] { BitBtn4Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    exportButton()->hide(); // "输出" exports the lines

    N1 = new QAction(QStringLiteral("查看历史采购价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("查看历史销售价格"), this); // no handler, as the menu always had
    N2->setObjectName(QStringLiteral("N2"));
    N2->setEnabled(false);
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addActions({N1, N2});

    connect(this, &ui::ListForm::currentRowChanged, this, &TfrmScPR_New::runChanged);
    runQuery();
}

TfrmScPR_New::~TfrmScPR_New() = default;

QString TfrmScPR_New::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

int TfrmScPR_New::CurrentRun() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

void TfrmScPR_New::runChanged(int)
{
    // Suggestions of older runs are viewed, not edited.
    detailGrid()->setReadOnly(!rights().canEdit || CurrentRun() != latestRun_ || latestRun_ <= 0);
}

void TfrmScPR_New::showImage()
{
    const int line = detailGrid()->currentSourceRow();
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

bool TfrmScPR_New::btn_POClick()
{
    if (!rights().canEdit || longRun().isRunning())
        return false;
    int run = 0;
    if (!guarded([&] { run = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); }) || run <= 0)
        return false;
    latestRun_ = run;
    auto converter = std::make_shared<ScFromPlan>(dm_);
    return longRun().start<ScFromPlan::Result>(
        btn_PO->text(), ui::RunAccess::Write,
        [converter, run](ui::RunContext& ctx) { return converter->Convert(ctx.conn(), run, &ctx); },
        [this, converter](ScFromPlan::Result& result) {
            last_ = result;
            for (const QString& text : converter->Messages(result))
                context().op->showMessage(text);
            if (result.nothingOpen)
                return;
            guarded([&] { dm_.RecountWorkNum(QStringLiteral("SCPREPARE")); });
            close();
        });
}

bool TfrmScPR_New::btnFindClick()
{
    const QString text = edtFind->text().trimmed();
    if (text.isEmpty())
        return false;
    ui::PagedQueryModel* lines = detailModel();
    for (int row = 0; row < lines->rowCount(); ++row) {
        const QString code = lines->value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
        if (!code.isEmpty() && text.contains(code)) {
            detailGrid()->setCurrentSourceRow(row);
            return true;
        }
    }
    return false;
}

void TfrmScPR_New::BitBtn4Click()
{
    const int run = currentRow();
    const QDateTime date = run < 0 ? QDateTime() : db::ToDateTime(valueOfRow(run, QStringLiteral("MRP_DATE")));
    dm_.Shell().ShowExportDialog(*detailGrid(), Msg("MSG05") + date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TfrmScPR_New::currentItemCode()
{
    int line = detailGrid()->currentSourceRow();
    // Past the last line, the last one.
    if (line < 0 && detailModel()->rowCount() > 0)
        line = detailModel()->rowCount() - 1;
    if (line < 0) {
        context().op->showMessage(dm_.GetMsg(QStringLiteral("frmPO_PR"), QStringLiteral("MSG04")));
        return {};
    }
    return detailModel()->value(line, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
}

bool TfrmScPR_New::N1Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return false;
    // The price query, reached by class and its entry's name; a client without it opens
    // nothing and the shell says so in its status bar.
    const QString cls = QString::fromLatin1(ItemPoPriceClass);
    dm_.Shell().ShowForm(cls, N1->text());
    QWidget* form = dm_.Shell().FormInstance(cls);
    if (!form)
        return false;
    return QMetaObject::invokeMethod(form, ItemPoPriceEntry, Q_ARG(QString, item), Q_ARG(QString, QStringLiteral("SC")));
}

void TfrmScPR_New::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

} // namespace tarn::purchasing
