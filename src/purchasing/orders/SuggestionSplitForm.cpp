/*
 * Shows the planning runs in a list and the current run's suggested lines in a detail grid, with a
 * picture page, a search box and buttons. The constructor builds the form from its kind and then
 * loads the runs. Moving to another run decides whether its lines are read-only, and a cell edit
 * is written by LineEdits to the latest run. A conversion is checked here and then handed to the
 * derived form through startConversion. Search, price lookup and picture work on lines of the
 * detail grid.
 */
#include "purchasing/orders/SuggestionSplitForm.h"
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
#include "purchasing/queries/ItemPriceLink.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// The single list of line fields open to editing: the constructor opens these cells, and
// LineEdits::writeValue accepts no other name. A new editable column has to be added here as well
// as to the detail grid. The plan code column differs by kind.
QStringList EditFields(const SuggestionSplitKind& kind)
{
    return {QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("CHANGE_TO_QTY"), QStringLiteral("EngComment"),
            kind.planCodeField,                 QStringLiteral("COMMENTS"),      QStringLiteral("DESCRIPTION"),
            QStringLiteral("FULL_LEAD_TIME"),   QStringLiteral("MAP_NO")};
}

} // namespace

void SuggestionSplitForm::LineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                                const QVariant& value)
{
    const QStringList fields = EditFields(kind_);
    const qsizetype at = fields.indexOf(field);
    // Column names cannot be bound as values, so the name put into the SQL is taken from the fixed
    // list and anything else is refused. The match is case-sensitive. A run of 0 means that no
    // latest run is known, and nothing is written then.
    if (at < 0 || run_ <= 0)
        throw db::DbError(kind_.table + QStringLiteral(": ") + field);
    // Lengths are compared with the column's limit before the write, so an overlong text is
    // reported with its column and nothing is stored.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{fields[at], value}}))
        throw db::ValueTooLong(table(), *tooLong);
    // A line's ID is its number within the run, so both keys are needed to hit one line. With
    // openLinesOnly, a line whose UPDATE_TO_NEXT is no longer 'N' matches no row and stays as it
    // is.
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE MRP_MAIN_ID = ? AND ID = ?%3")
                  .arg(kind_.table, fields[at],
                       kind_.openLinesOnly ? QStringLiteral(" AND UPDATE_TO_NEXT = 'N'") : QString()),
              {value, run_, key});
}

SuggestionSplitForm::SuggestionSplitForm(TdmUpdata& dm, SuggestionSplitKind kind, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), kind_(std::move(kind)),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(kind_.objectName));
    setWindowTitle(kind_.title);
    resize(1000, 660);
    filterBar()->hide();
    // With no run in the table, or when the read fails, latestRun_ is 0. The lines then stay
    // read-only and LineEdits refuses to write.
    guarded([&] { latestRun_ = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); });

    setColumns(kind_.runColumns);
    // Newest first: the list is in the order of its key.
    setListQuery(kind_.runSelect, {}, QStringLiteral("RUN_KEY"));

    const QString& partner = kind_.partner;
    // INV_ITEM_ID is selected although no column shows it, because showImage reads it from the
    // detail model. The partner word from the kind heads the vendor columns.
    setDetail({ui::GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("已生成")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALL"), QStringLiteral("MRP需求总数")),
               ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), partner + QStringLiteral("编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), partner + QStringLiteral("名称")),
               ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("分配%")),
               ui::GridColumn::number(QStringLiteral("ALLOT_QTY"), QStringLiteral("分配数量")),
               ui::GridColumn::number(QStringLiteral("CHANGE_TO_QTY"), QStringLiteral("调整后数量"), true),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("需求日期")),
               ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期"), true, true),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), partner + QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), partner + QStringLiteral("物料名称")),
               ui::GridColumn::text(kind_.planCodeField, QStringLiteral("计划号"), true),
               ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"), true),
               ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), true),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
              QStringLiteral("SELECT ID, INV_ITEM_ID, UPDATE_TO_NEXT, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, "
                             "MRP_POR_ALL, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, "
                             "POR_RECEIVE_DATE, FULL_LEAD_TIME, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, %1, MAP_NO, "
                             "EngComment, COMMENTS, DESCRIPTION FROM %2 WHERE MRP_MAIN_ID = ?")
                  .arg(kind_.planCodeField, kind_.table),
              QStringLiteral("ID"));
    // The ID of the current run fills the question mark of the detail query, so the lines follow
    // the run list.
    setDetailParameter(QStringLiteral("ID"));
    setDetailEdits(&edits_);
    for (const QString& field : EditFields(kind_))
        setDetailEditable(field, ui::ListWrite::AtOnce);
    setDetailCellColors([this](int row, const QString& field) { return lineColor(row, field); });

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*picture_, *Image1);
    addPage(Image1, QStringLiteral("当前项目图片"), [this](int) { showImage(); });
    // A move to another line loads a picture only while the picture page is open. Opening the page
    // loads it through the callback given to addPage, so browsing the lines costs no image reads.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (pages()->currentWidget() == Image1)
            showImage();
    });

    edtFind = new QLineEdit;
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setMaxLength(kind_.findLength);
    addInput(QStringLiteral("物料编码"), edtFind);
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    btn_PO = addButton(QStringLiteral("btn_PO"), kind_.convertCaption, [this] { btn_POClick(); }, {.needsEdit = true});
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出"), [this] { BitBtn4Click(); });
    // Leaves through close(), so that closeEvent still recounts the work list.
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), kind_.exitCaption, [this] { close(); });
    exportButton()->hide(); // "输出" exports the lines

    N1 = new QAction(QStringLiteral("查看历史采购价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("查看历史销售价格"), this);
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addActions({N1, N2});

    // Connected before the first query, so that a row made current by that load already sets the
    // read-only state.
    connect(this, &ui::ListForm::currentRowChanged, this, &SuggestionSplitForm::runChanged);
    runQuery();
}

SuggestionSplitForm::~SuggestionSplitForm() = default;

QString SuggestionSplitForm::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(kind_.section), QString::fromLatin1(key));
}

int SuggestionSplitForm::CurrentRun() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

// With the edit right and latest run 12, the lines of run 12 can be edited and those of run 11
// cannot. An empty list gives run 0; the last test keeps the grid read-only when the latest run is
// 0 as well.
void SuggestionSplitForm::runChanged(int)
{
    // Only the latest run's lines are edited; older runs are viewed.
    detailGrid()->setReadOnly(!rights().canEdit || CurrentRun() != latestRun_ || latestRun_ <= 0);
}

void SuggestionSplitForm::showImage()
{
    const int line = detailGrid()->currentSourceRow();
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    // Without a line or an item the picture is cleared, or the one of the line before would stay
    // on view.
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// The colour goes by field alone here and the row is ignored; a derived form can override this to
// look at the line. Other fields get an invalid QColor.
QColor SuggestionSplitForm::lineColor(int, const QString& field) const
{
    if (field == QLatin1String("ALLOT_QTY"))
        return QColor(Qt::darkGreen);
    if (field == QLatin1String("CHANGE_TO_QTY"))
        return QColor(Qt::blue);
    return {};
}

bool SuggestionSplitForm::btn_POClick()
{
    // Tested here too, because the method is public and can be called without the button. A
    // running long run blocks a second start.
    if (!rights().canEdit || longRun().isRunning())
        return false;
    int run = 0;
    // Read again because a run may have been added since the form was opened. A failed read or an
    // empty table starts nothing.
    if (!guarded([&] { run = dm_.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt(); }) || run <= 0)
        return false;
    latestRun_ = run;
    return startConversion(run);
}

int SuggestionSplitForm::findLine(const QString& text)
{
    int row = -1;
    // If the search throws, row keeps its -1 and the caller sees the same result as for no match.
    guarded([&] { row = detailModel()->find(text, {detailModel()->columnOf(QStringLiteral("INV_ITEM_CODE"))}); });
    return row;
}

bool SuggestionSplitForm::btnFindClick()
{
    const QString text = edtFind->text().trimmed();
    if (text.isEmpty())
        return false;
    const int row = findLine(text);
    if (row < 0)
        return false;
    detailGrid()->setCurrentSourceRow(row);
    return true;
}

void SuggestionSplitForm::BitBtn4Click()
{
    // Here run is a row of the run list, not a run number as in btn_POClick. Without a row the
    // date is invalid, its text is empty, and the title is the message alone.
    const int run = currentRow();
    const QDateTime date = run < 0 ? QDateTime() : db::ToDateTime(valueOfRow(run, QStringLiteral("MRP_DATE")));
    dm_.Shell().ShowExportDialog(*detailGrid(), Msg("MSG05") + date.toString(QStringLiteral("yyyy-MM-dd")));
}

int SuggestionSplitForm::lookupLine() const
{
    return detailGrid()->currentSourceRow();
}

QString SuggestionSplitForm::currentItemCode()
{
    // The row count is tested first, so an empty grid gives -1 whatever an overridden lookupLine
    // would return. The message comes from the frmPO_PR section for every kind.
    const int line = detailModel()->rowCount() == 0 ? -1 : lookupLine();
    if (line < 0) {
        context().op->showMessage(dm_.GetMsg(QStringLiteral("frmPO_PR"), QStringLiteral("MSG04")));
        return {};
    }
    return detailModel()->value(line, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
}

bool SuggestionSplitForm::N1Click()
{
    const QString item = currentItemCode();
    // Also reached when the line exists but its item code is blank; no message has been shown in
    // that case.
    if (item.isEmpty())
        return false;
    return ShowItemPoPrices(dm_, context(), N1->text(), item, kind_.priceKind);
}

void SuggestionSplitForm::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close. The recount runs only for an
    // accepted close, and since it is guarded, an error in it does not undo the close.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(kind_.menuCode)); });
}

} // namespace tarn::purchasing
