/*
 * Wires three pages around one shared SplitIn: a list of open split tasks, the receipt document
 * and a list of closed tasks, the two lists being one class told apart by a flag. A row of the
 * open list yields a task id, SplitIn makes a document from it in memory, and the receipt page
 * shows that document. From then until it is posted or dropped the open list's grid is disabled.
 * The receipt page reports its outcome to afterPosting, which enables the grid, reads both lists
 * again and returns to the tasks. Database work runs through guarded, whose false result makes the
 * click handlers stop early.
 */
#include "inventory/split/TfrmSplitIn.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/ItemClasses.h"
#include "shared/PictureCodec.h"
#include "shared/ReceiptDocPageImpl.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tarn {

// Emits the page's member code for SplitIn in this unit, which is why the Impl header is included
// above. The line has to stand in namespace tarn, where the template is declared, and not in
// tarn::inventory.
template class ReceiptDocPage<inventory::SplitIn>;

} // namespace tarn

namespace tarn::inventory {

namespace {

// The search columns a title click chooses and the label of the box; any other: item code.
struct SplitSearchLabel {
    // Compared without regard to case with the clicked column's field; field_ then takes the
    // spelling given here.
    const char* field;
    // Holds non-ASCII text, so it is read with fromUtf8, while field goes through Latin-1.
    const char* label;
};
// The names have to be ones TaskSelect knows as a search field. It treats others as ITEM_CODE, so
// an entry added only here would change the label but still search by item code.
constexpr SplitSearchLabel SplitSearchLabels[] = {{"ITEM_NAME", "按项目名称："},
                                                  {"SPECIFICATION", "按规格型号："},
                                                  {"MAP_NO", "按 图 号："},
                                                  {"ActTaker", "按领出人："}};

} // namespace

// ---- tasks

TSplitTasksPage::TSplitTasksPage(TdmUpdata& dm, SplitIn& split, bool open, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), split_(split), open_(open), picture_(std::make_unique<TPictureHolder>())
{
    // Both lists live in the same window, so the object names of the page and its grids follow the
    // flag to keep them distinct.
    setObjectName(open ? QStringLiteral("TSplitTasksPage") : QStringLiteral("TSplitClosedPage"));
    setWindowTitle(open ? QStringLiteral("拆解任务导航") : QStringLiteral("已关闭拆解任务"));
    filterBar()->hide();
    label_ = new QLabel(QStringLiteral("按项目编码："));
    label_->setObjectName(QStringLiteral("Label1"));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("edtSearch"));
    search_->setMinimumWidth(200);
    addInput(QString(), label_);
    addInput(QString(), search_);
    label_->setBuddy(search_);
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { Requery(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { Requery(); });

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("领出数量")),
                GridColumn::text(QStringLiteral("ActTaker"), QStringLiteral("领出人")),
                GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("领出时间")),
                GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("领出操作人ID"), false, true),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("出库单号"))});
    grid()->setObjectName(open ? QStringLiteral("Grid1") : QStringLiteral("Grid3"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSplitTasksPage::TitleClick);

    // "已领物料情况": the task's components, made from the BOM when it has none yet.
    setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("额定")),
               GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收"))},
              QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, NEED_QTY, QTY_RECEIVED FROM inv_Split_Detail "
                             "WHERE main_id = ?"),
              QStringLiteral("id"));
    detailGrid()->setObjectName(open ? QStringLiteral("Grid2") : QStringLiteral("Grid4"));
    // Supplies the value for the "main_id = ?" of the detail query. The list's key is the row
    // number rn, not the task, so the key is first turned into a row and the task id read from
    // there; without a row the value is 0.
    setDetailValues([this](const QVariant& key) {
        const int row = rowOfKey(key);
        const int task = row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
        // Selecting an open task can therefore write to the database: missing components are made
        // before the detail query reads them. Closed tasks are only read. If the making fails, the
        // id is still returned and the grid shows whatever is stored.
        if (open_ && task > 0)
            guarded([&] { split_.EnsureComponents(task); });
        return QVariantList{task};
    });

    auto* image = new ui::PictureBox;
    image->setObjectName(open ? QStringLiteral("ImageItem") : QStringLiteral("ImageItem2"));
    BindPicture(*picture_, *image);
    addPage(image, QStringLiteral("产品图片"), [this](int row) {
        const int item = row < 0 ? 0 : valueOfRow(row, QStringLiteral("ITEM_ID")).toInt();
        // Cleared before loading, so that a row without an item, or a failed load, does not leave
        // the previous product's picture standing.
        picture_->Clear();
        if (item > 0)
            guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    });
    // Comes last because it reads search_ and fills the list set up above. The box is still blank
    // here, so the first list is unfiltered.
    Requery();
}

// Defaulted here and not in the header, which only forward-declares TPictureHolder; the unique_ptr
// needs the complete type to delete it.
TSplitTasksPage::~TSplitTasksPage() = default;

// Starts from item code and lets a matching table entry override it. A click on MAP_NO gives that
// field and its label; a click on QUANTITY, which has no entry, falls back to ITEM_CODE. The list
// is not read again here: the new field counts from the next Requery.
void TSplitTasksPage::TitleClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    field_ = QStringLiteral("ITEM_CODE");
    label_->setText(QStringLiteral("按项目编码："));
    for (const SplitSearchLabel& l : SplitSearchLabels)
        if (field.compare(QLatin1String(l.field), Qt::CaseInsensitive) == 0) {
            field_ = QString::fromLatin1(l.field);
            label_->setText(QString::fromUtf8(l.label));
        }
}

// TaskSelect returns the statement and fills the values to bind in one call, so the two belong
// together. If it fails, the list keeps its former query and rows.
void TSplitTasksPage::Requery()
{
    QVariantList values;
    QString sql;
    if (!guarded([&] { sql = split_.TaskSelect(open_, field_, search_->text(), values); }))
        return;
    // rn numbers the rows of this one result, so it may denote another task after the next query.
    // Code that needs the task reads the id column instead.
    setListQuery(sql, values, QStringLiteral("rn"));
    runQuery();
}

// Gives 0 when no row is current, which Make refuses as having no task.
int TSplitTasksPage::currentTask() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
}

// ---- the receipt

TSplitInDocPage::TSplitInDocPage(TdmUpdata& dm, SplitIn& split, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, split, std::move(ctx), parent, {"保存并更新系统", "lstBarcode", nullptr, true})
{
    setObjectName(QStringLiteral("TSplitInDocPage"));
    setWindowTitle(QStringLiteral("子件入库"));
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据日期")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("类别")),
                        ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid5"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("出库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("领出人"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    using ui::GridColumn;
    // The date column is made without an editable flag, unlike the text and number columns below,
    // so it is set on the object before the column goes into the list.
    GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("失效日期"));
    expiry.editable = true;
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("BOM定额")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("未交")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("本次入库"), true),
                    ItemClassColumn(QStringLiteral("品质"), ItemGrades::WithRedo),
                    expiry,
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放位置"), true),
                    GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    linesGrid()->setObjectName(QStringLiteral("Grid6"));
    // Columns and header rows are set before this call, and the buttons are fetched after it, with
    // a null check on each.
    buildReceiptPage();
    // A document made here is posted or goes with the window.
    if (cancelButton())
        cancelButton()->hide();
    if (submitButton())
        submitButton()->setObjectName(QStringLiteral("BitBtn5"));
}

TSplitInDocPage::~TSplitInDocPage() = default;

// ---- the window

TfrmSplitIn::TfrmSplitIn(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), split_(std::make_unique<SplitIn>(dm))
{
    setObjectName(QString::fromLatin1(SplitInClass));
    setWindowTitle(QStringLiteral("拆分入库"));
    // The pages keep references to *split_, so it must exist first; the initializer list sees to
    // that. Sharing one object lets the document made from the task list appear on the receipt
    // page.
    tasks_ = new TSplitTasksPage(dm, *split_, true, context());
    doc_ = new TSplitInDocPage(dm, *split_, context());
    closed_ = new TSplitTasksPage(dm, *split_, false, context());
    addPage(tasks_, QStringLiteral("拆解任务导航"));
    addPage(doc_, QStringLiteral("子件入库"));
    addPage(closed_, QStringLiteral("已关闭拆解任务"));

    // Used for both buttons below. While a document is held, no other can be started and no task
    // ended, which could otherwise close the very task being received.
    const auto idle = [this] { return !split_->HasDocument(); };
    tasks_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("生成入库数据"), [this] { BitBtn2Click(); },
                      {.needsEdit = true, .needsRow = true, .formAllows = idle});
    tasks_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("结束任务令"), [this] { BitBtn3Click(); },
                      {.needsEdit = true, .needsRow = true, .formAllows = idle});
    tasks_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("退出"), [this] { BitBtn4Click(); });
    // The outcome arrives as an int and is cast back to SplitIn::Posted in afterPosting; the
    // second argument is not used.
    doc_->setOnFinished([this](int result, bool) { afterPosting(result); });
    // Neither afterPosting nor BitBtn3Click recounts; this one recount covers what was posted or
    // ended while the window was open.
    setCloseWork([this] { dm_.RecountWorkNum(QString::fromLatin1(SplitInCode)); });
}

// The pages are deleted by hand while split_ is still alive. Left to the parent widget, they would
// go in the base class destructor, after split_ was destroyed, and would hold dangling references.
TfrmSplitIn::~TfrmSplitIn()
{
    delete closed_;
    delete doc_;
    delete tasks_;
}

bool TfrmSplitIn::BitBtn2Click()
{
    // The document being worked on stays as typed (a new build would replace it): its page is
    // shown instead.
    if (split_->HasDocument()) {
        showPage(doc_);
        return false;
    }
    // Starts as Refused, so an error inside guarded and a refusal by Make leave the same way. Made
    // and Reopened both go on to show the document.
    SplitIn::Made made = SplitIn::Made::Refused;
    if (!guarded([&] { made = split_->Make(tasks_->currentTask()); }) || made == SplitIn::Made::Refused)
        return false;
    // The list waits while the document is worked on.
    tasks_->grid()->setEnabled(false);
    doc_->showReceipt();
    showPage(doc_);
    return true;
}

// Returns false both when guarded reports a failure and when EndTask says the task was not closed;
// the lists are then left alone. On success both are read again, as the task moves from one to the
// other.
bool TfrmSplitIn::BitBtn3Click()
{
    bool ended = false;
    if (!guarded([&] { ended = split_->EndTask(tasks_->currentTask()); }) || !ended)
        return false;
    tasks_->Requery();
    closed_->Requery();
    return true;
}

void TfrmSplitIn::BitBtn4Click()
{
    close();
}

// Refused and Failed return at once, leaving the receipt page in front and the task grid disabled.
// Done and Dropped both go back to the tasks, but only Done may close the window: dropping a
// document with an empty list keeps it open. The close is queued with a zero timer because this
// runs inside a callback from doc_, which should return before the window goes.
void TfrmSplitIn::afterPosting(int result)
{
    using P = SplitIn::Posted;
    if (P(result) != P::Done && P(result) != P::Dropped)
        return;
    tasks_->grid()->setEnabled(true);
    tasks_->Requery();
    closed_->Requery();
    showPage(tasks_);
    // Nothing left to receive: the window has done its work.
    if (P(result) == P::Done && tasks_->rowCount() == 0)
        QTimer::singleShot(0, this, [this] { close(); });
}

} // namespace tarn::inventory
