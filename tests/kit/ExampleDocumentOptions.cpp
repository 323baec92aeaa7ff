/*
 * Adds approval states, three side pages and three actions to the stock-in document form. The
 * constructor registers each action and page with a callback, and from then on the base calls back
 * with the key of the document. The location page runs its own query, while the summary and the
 * picture start from the lines already in memory. The approval actions move the document between
 * states through docs(), and the copy action works on the lines alone. The pages are built inside
 * the addPage calls, so their widgets exist before the row signal is connected.
 */
#include "ExampleDocumentOptions.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::example {

namespace {

// The same text as the editable state in InDocTables, which is why a withdrawn document can be
// edited again.
const QString InDocNew = QStringLiteral("NEW");

// The lines of a document summed by location.
constexpr char LocationsOfInDoc[] =
    "SELECT WAREHOUSE_AREA_LOCATION_CODE, COUNT(*) AS LINE_COUNT, SUM(Trans_QUANTITY) AS QUANTITY "
    "FROM inv_material_transactions_Detail WHERE doc_ID = ? "
    "GROUP BY WAREHOUSE_AREA_LOCATION_CODE ORDER BY WAREHOUSE_AREA_LOCATION_CODE";

} // namespace

TfrmExampleInDocOptions::TfrmExampleInDocOptions(TdmUpdata& dm, QWidget* parent) : TfrmExampleInDoc(dm, parent), dm_(dm)
{
    setWindowTitle(QStringLiteral("物资进库单据（多张）"));
    // Replaces the two texts set by the base constructor, so the known states have to be given
    // again along with the waiting one.
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("新建")},
                   {QString::fromLatin1(InDocWaitingState), QStringLiteral("待审批")},
                   {QStringLiteral("8"), QStringLiteral("已入库")}});
    setDocumentColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                        ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                        ui::GridColumn::choice(QStringLiteral("CUR_STATE"), QStringLiteral("状态"),
                                               {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                {QString::fromLatin1(InDocWaitingState), QStringLiteral("待审批")},
                                                {QStringLiteral("8"), QStringLiteral("已入库")}})});

    ui::DocumentActionRule submit;
    submit.text = QStringLiteral("提交审批");
    submit.hint = QStringLiteral("把当前单据交给审批");
    submit.states = {InDocNew};
    submit.question = QStringLiteral("确定把当前单据提交审批吗？");
    // The starting state is named twice: in states for the button, and here for the move itself.
    // Both have to change together.
    submit.run = [this] { docs().moveState({InDocNew}, QString::fromLatin1(InDocWaitingState)); };
    submitForApproval_ = addAction(submit);

    ui::DocumentActionRule back;
    back.text = QStringLiteral("取消提交");
    back.hint = QStringLiteral("收回待审批的单据，重新编辑");
    back.states = {QString::fromLatin1(InDocWaitingState)};
    // The reverse of the submit move, from waiting to new; it sets no question.
    back.run = [this] { docs().moveState({QString::fromLatin1(InDocWaitingState)}, InDocNew); };
    withdraw_ = addAction(back);

    ui::DocumentActionRule copy;
    copy.text = QStringLiteral("复制行");
    copy.hint = QStringLiteral("复制当前明细行");
    // Offered while the document is being edited, since it adds a line to the data in memory.
    copy.mode = ui::ActionMode::Editing;
    copy.linesBar = true;
    copy.run = [this] { copyCurrentLine(); };
    copyLine_ = addAction(copy);

    addPage(QStringLiteral("库位汇总"), locationsPage(), [this](const QVariant& key) {
        // A null key is bound as 0, so the statement still gets the one value it needs. The reload
        // stands outside guarded and so runs after a failed load too, keeping the grid in step
        // with whatever the set then holds.
        guarded([&] { locations_.load(dm_.Data_01(), QString::fromLatin1(LocationsOfInDoc), {key.isNull() ? QVariant(0) : key}); });
        locationsModel_->reload();
    });
    addPage(QStringLiteral("物料图片"), picturePage(), [this](const QVariant&) { showLinePicture(); });
    addPage(QStringLiteral("单据汇总"), summaryPage(), [this](const QVariant&) { summary_->refresh(); });
    // The picture is read from the database, so a row change loads it only while its page is in
    // front. The callback given to addPage covers the time when the page is opened.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (pages()->currentWidget() == pictureBox_->parentWidget())
            showLinePicture();
    });
}

TfrmExampleInDocOptions::~TfrmExampleInDocOptions()
{
    // The model is a child object and is deleted by the QObject base, after the member locations_
    // is already gone. Detaching it here keeps it from holding a dangling pointer in between.
    locationsModel_->setDataSet(nullptr);
}

QWidget* TfrmExampleInDocOptions::locationsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    locationsModel_ = new ui::DataSetModel(this);
    locationsModel_->setReadOnly(true);
    // The model works on the member itself, so each new load into locations_ must be followed by a
    // reload of the model.
    locationsModel_->setDataSet(&locations_);
    locationsModel_->setColumns({ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                                 ui::GridColumn::number(QStringLiteral("LINE_COUNT"), QStringLiteral("行数"), false, true),
                                 ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量"))});
    locationsGrid_ = new ui::GridView(page);
    locationsGrid_->setObjectName(QStringLiteral("gridLocations"));
    locationsGrid_->setSourceModel(locationsModel_);
    locationsGrid_->setReadOnly(true);
    layout->addWidget(locationsGrid_);
    return page;
}

QWidget* TfrmExampleInDocOptions::picturePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box has to stay a direct child of the page: the constructor compares its parentWidget
    // with the current tab to tell whether the picture is in view.
    pictureBox_ = new ui::PictureBox(page);
    pictureBox_->setObjectName(QStringLiteral("picItem"));
    BindPicture(picture_, *pictureBox_);
    layout->addWidget(pictureBox_);
    return page;
}

QWidget* TfrmExampleInDocOptions::summaryPage()
{
    summary_ = new ui::RowInspector;
    summary_->setObjectName(QStringLiteral("inspSummary"));
    summary_->setRows({ui::InspectorRow::text(QStringLiteral("LINE_COUNT"), QStringLiteral("明细行数")),
                       ui::InspectorRow::text(QStringLiteral("ITEM_COUNT"), QStringLiteral("物料种数")),
                       ui::InspectorRow::text(QStringLiteral("QUANTITY"), QStringLiteral("数量合计"))});
    // Read-only: the values are the lines of the document shown.
    summary_->bindValues(0, [this](const QString& field) -> QVariant {
        // Read anew at each call, so the figures follow the lines in memory, including edits not
        // yet saved.
        const db::DataSet& lines = data().lines();
        if (field == QLatin1String("LINE_COUNT"))
            return lines.rowCount();
        // Lines of item A with 5, A with 3 and B with 2 give 3 lines, 2 items and a quantity of
        // 10. Lines without a code count together as one item, and a quantity that is no number
        // adds 0.
        QSet<QString> items;
        double quantity = 0;
        for (int row = 0; row < lines.rowCount(); ++row) {
            items.insert(lines.value(row, QStringLiteral("ITEM_CODE")).toString());
            quantity += lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
        }
        // Any field other than the two counts is answered with the quantity, so a further row in
        // setRows needs its own case here.
        return field == QLatin1String("ITEM_COUNT") ? QVariant(int(items.size())) : QVariant(quantity);
    });
    return summary_;
}

void TfrmExampleInDocOptions::showLinePicture()
{
    const int row = linesGrid()->currentSourceRow();
    const db::DataSet& lines = data().lines();
    // Without a current row the first line stands in, so a document just opened has a picture; -1
    // means there are no lines.
    const int line = row >= 0 ? row : (lines.rowCount() > 0 ? 0 : -1);
    const int item = line >= 0 ? lines.value(line, QStringLiteral("ITEM_ID")).toInt() : 0;
    // A null ITEM_ID turns into 0 and ends here too, which removes the picture of the line before.
    if (item <= 0) {
        picture_.Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), picture_, item); });
}

void TfrmExampleInDocOptions::copyCurrentLine()
{
    // Taken before the append, which may move the current row to the new line. The value is not
    // checked here: actionAllowed refuses the action while there is no current row.
    const int from = linesGrid()->currentSourceRow();
    const int row = data().appendLine();
    db::DataSet& lines = data().lines();
    // The line's id and doc_ID are left out on purpose of keeping keys apart: the copy is a line
    // of its own, with the key it got when it was appended.
    for (const char* field : {"ITEM_ID", "ITEM_CODE", "ITEM_NAME", "UNIT_OF_ISSUE", "Trans_QUANTITY",
                              "WAREHOUSE_AREA_LOCATION_CODE"})
        lines.setValue(row, QLatin1String(field), lines.value(from, QLatin1String(field)));
}

bool TfrmExampleInDocOptions::actionAllowed(ui::DocumentAction action) const
{
    // 复制行 needs a line to copy.
    if (action == copyLine_ && linesGrid()->currentSourceRow() < 0)
        return false;
    // The own check can only take a permission away; whatever passes it is still decided by the
    // base.
    return TfrmExampleInDoc::actionAllowed(action);
}

} // namespace tarn::example
