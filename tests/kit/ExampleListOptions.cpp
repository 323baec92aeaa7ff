/*
 * Shows four ways of building on the list base: documents with lots and side pages, lots ticked
 * and corrected in place, documents corrected together with their lots, and lots moved between
 * locations. Each constructor describes the filter, columns, query and edits, and then runs the
 * query. From there the base calls the callbacks with a row or a document key. The methods that
 * change or print many rows take the chosen or ticked keys from the base, put them into one
 * statement with bound values, and run it inside guarded, so a failure ends without a result.
 */
#include "ExampleListOptions.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tarn::example {

namespace {

// Pairs of stored state and shown text. The filter and the state column both take them from here,
// so they cannot drift apart.
QList<QPair<QString, QString>> InDocStates()
{
    return {{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}};
}

// The stock-in documents of the example, with the filter the lists share.
void FilterInDocs(ui::ListForm& list, TdmUpdata& dm, const QStringList& textFields, const QString& placeholder)
{
    // Each list that calls this must select CREATION_DATE, even where no column shows it, because
    // the filter works on that field.
    list.filterBar()->setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期"));
    list.filterBar()->setTextFields(textFields, placeholder);
    list.filterBar()->setSessionDate(dm.TodayDateOnly());
    // The list opens without a date limit, so old documents are seen at once.
    list.filterBar()->setPreset(ui::DatePreset::All);
}

} // namespace

// --- Documents, their lots under them, pages beside them -------------------------------------

TfrmExampleInDocLots::TfrmExampleInDocLots(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setWindowTitle(QStringLiteral("入库单及批次"));
    // The text fields are joined by the caller because the lists differ in them; the placeholder
    // should name the same fields.
    FilterInDocs(*this, dm, {QStringLiteral("INV_DOC_CODE"), QStringLiteral("OPERATE_DOC_NAME")},
                 QStringLiteral("流水号/单据名称"));
    filterBar()->setStateField(QStringLiteral("CUR_STATE"), InDocStates());
    setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                ui::GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                ui::GridColumn::choice(QStringLiteral("CUR_STATE"), QStringLiteral("状态"), InDocStates())});
    // The filter fields and the column fields all have to be in this SELECT, and ID is the key
    // that the detail query and the submit action work with.
    setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE, OPERATE_DOC_NAME, CREATION_DATE, CUR_STATE "
                                "FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'OTHER'"),
                 {}, QStringLiteral("ID"));

    // The lots of the current document, with the total of their quantities.
    setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
               ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
               ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
               ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"))},
              QStringLiteral("SELECT id, ITEM_CODE, ITEM_NAME, locLotCode, Trans_QUANTITY, UNIT_OF_ISSUE, "
                             "WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
              QStringLiteral("id"));
    // Looked up by name after setDetail, since the detail columns do not exist before it. A new
    // column placed in front then does no harm to the format and the total.
    const int quantity = detailModel()->columnOf(QStringLiteral("Trans_QUANTITY"));
    detailGrid()->setColumnFormat(quantity, ui::ColumnFormat::number(2));
    detailGrid()->setTotalColumns({quantity});

    // Beside the list: the current document's lots summed by location, and its summary.
    auto* byLocation = new QWidget(this);
    locations_ = new ui::GridView(byLocation);
    locations_->setObjectName(QStringLiteral("gridLocations"));
    locations_->setReadOnly(true);
    (new QVBoxLayout(byLocation))->addWidget(locations_);
    // A model of its own on the form's connection, so the page can be read again for another
    // document without touching the list or its detail.
    locationRows_ = new ui::PagedQueryModel(*context().conn, this);
    locationRows_->setColumns({ui::GridColumn::text(QStringLiteral("LOCATION"), QStringLiteral("库位")),
                               ui::GridColumn::number(QStringLiteral("LOTS"), QStringLiteral("批次数"), false, true),
                               ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量"))});
    locations_->setSourceModel(locationRows_);
    // The positions come from columnOf and so can be asked only after setColumns. Lots are counted
    // in whole numbers, quantities shown with two decimals.
    locations_->setColumnFormat(locationRows_->columnOf(QStringLiteral("LOTS")), ui::ColumnFormat::number(0));
    locations_->setColumnFormat(locationRows_->columnOf(QStringLiteral("QUANTITY")), ui::ColumnFormat::number(2));
    // The page gets the row of the list, not a key; the callback looks the key up itself.
    addPage(byLocation, QStringLiteral("按库位汇总"), [this](int row) { showLocations(row); });

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setMargin(8);
    addPage(summary_, QStringLiteral("单据摘要"), [this](int row) { showSummary(row); });

    // "提交": the edit right, and a new document as the current row.
    submit_ = addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交"), [this] { submitChosen(); },
                        {.needsEdit = true, .rowAllows = [this](int row) {
                             // Judges the current row by the state the list has loaded. Other
                             // chosen rows, or a state changed since then, are caught by the
                             // condition in the UPDATE of submitChosen.
                             return valueOfRow(row, QStringLiteral("CUR_STATE")).toString() == QLatin1String("NEW");
                         }});
    // Comes after the pages and the button, so they are in place when the first row becomes
    // current.
    runQuery();
}

void TfrmExampleInDocLots::showLocations(int row)
{
    // COALESCE puts null and empty locations into one group, and LOCATION can serve as the row key
    // because it is then never null. Lots of 2 without a location, 3 with an empty one and 5 on A1
    // give two rows: an empty location with 2 lots and 5 in all, and A1 with 1 lot and 5.
    locationRows_->setQuery(QStringLiteral("SELECT COALESCE(WAREHOUSE_AREA_LOCATION_CODE, '') AS LOCATION, COUNT(*) AS LOTS, "
                                           "SUM(Trans_QUANTITY) AS QUANTITY FROM inv_material_transactions_Detail "
                                           "WHERE doc_ID = ? GROUP BY COALESCE(WAREHOUSE_AREA_LOCATION_CODE, '')"),
                            {keyOfRow(row)}, QStringLiteral("LOCATION"));
}

void TfrmExampleInDocLots::showSummary(int row)
{
    // A negative row means no current document, and the text of the one before must not stay.
    if (row < 0) {
        summary_->clear();
        return;
    }
    const QVariant key = keyOfRow(row);
    db::Connection& conn = *context().conn;
    const int lots = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {key})
                         .toInt();
    // SUM over no rows is null, so COALESCE turns a document without lots into 0; the COUNT above
    // gives 0 by itself.
    const double quantity = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(Trans_QUANTITY), 0) FROM "
                                                       "inv_material_transactions_Detail WHERE doc_ID = ?"),
                                        {key})
                                .toDouble();
    // The first arg call fills %1 and %2 with the texts. Each later call takes the lowest place
    // left, so the lots go to %3 and the quantity to %4; 12.5 is shown as 12.50. The order of the
    // calls must follow the numbers.
    summary_->setText(QStringLiteral("入库流水号：%1\n单据名称：%2\n批次数：%3\n总数量：%4")
                          .arg(valueOfRow(row, QStringLiteral("INV_DOC_CODE")).toString(),
                               valueOfRow(row, QStringLiteral("OPERATE_DOC_NAME")).toString())
                          .arg(lots)
                          .arg(quantity, 0, 'f', 2));
}

// Returns how many documents changed state: 0 when none is chosen or when the statement fails.
int TfrmExampleInDocLots::submitChosen()
{
    const QVariantList keys = chosenKeys();
    // Leaves before the conditions are built, so oneOf is not handed an empty list.
    if (keys.isEmpty())
        return 0;
    ui::BoundConditions chosen;
    // The state is checked again in the database, so a chosen document that is no longer new stays
    // as it is. With three chosen and one of them already in state 8, two are changed and 2 is
    // returned.
    chosen.equals(QStringLiteral("CUR_STATE"), QStringLiteral("NEW")).oneOf(QStringLiteral("ID"), keys);
    int changed = 0;
    if (!guarded([&] {
            // The text of where() is appended straight to the UPDATE, so it has to bring the WHERE
            // keyword. Its values are in the order in which the conditions were added: the state
            // first, then the keys.
            changed = context().conn->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '8'")
                                               + chosen.where(),
                                           chosen.values());
        }))
        return 0;
    // The rows on screen still carry the old state; without reading again they would keep offering
    // the submit button.
    readAgain();
    return changed;
}

// --- Lots ticked and corrected in the list ---------------------------------------------------

TfrmExampleLotTicks::TfrmExampleLotTicks(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm),
      edits_(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"))
{
    setWindowTitle(QStringLiteral("入库批次确认"));
    FilterInDocs(*this, dm, {QStringLiteral("INV_DOC_CODE"), QStringLiteral("ITEM_CODE")}, QStringLiteral("流水号/物料编码"));
    // Filters on the same field that the tick column shows, so the ticked lots can be listed by
    // themselves. Its values Y and N are the stored ones.
    filterBar()->setStateField(QStringLiteral("opState"),
                               {{QStringLiteral("Y"), QStringLiteral("已勾选")}, {QStringLiteral("N"), QStringLiteral("未勾选")}},
                               QStringLiteral("勾选"));
    setColumns({ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选")),
                ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
                ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("备注"))});
    // The rows are lots, so the key is the line's id under the name ID. The number and the date
    // come from the header through the join. Every column opened for editing below belongs to the
    // detail table, the one table that edits_ writes.
    setListQuery(QStringLiteral("SELECT d.id AS ID, h.INV_DOC_CODE, h.CREATION_DATE, d.ITEM_CODE, d.ITEM_NAME, d.opState, "
                                "d.Trans_QUANTITY, d.WAREHOUSE_AREA_LOCATION_CODE, d.EngComment "
                                "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main h ON h.ID = d.doc_ID "
                                "WHERE h.Transaction_type = 'I' AND h.OPERATE_TYPE = 'OTHER'"),
                 {}, QStringLiteral("ID"));
    grid()->setColumnFormat(listRows()->columnOf(QStringLiteral("Trans_QUANTITY")), ui::ColumnFormat::number(2));
    // The edits object is a member handed over by pointer, and it names the table and key for the
    // columns opened below.
    setEdits(&edits_);
    // The tick and the location are written as they change; quantities and remarks with 保存.
    setTickColumn(QStringLiteral("opState"));
    setEditable(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), ui::ListWrite::AtOnce);
    // A quantity stays in the window until it is saved, so anything that reads the table meanwhile
    // still sees the old one.
    setEditable(QStringLiteral("Trans_QUANTITY"), ui::ListWrite::OnSave);
    setEditable(QStringLiteral("EngComment"), ui::ListWrite::OnSave);
    // Set up without the edit right that the submit and move buttons ask for, since it changes
    // nothing.
    addButton(QStringLiteral("btnPrintTicked"), QStringLiteral("打印勾选"), [this] { printTicked(); });
    runQuery();
}

// Prints from a fresh query and not from the rows on screen. Ticks count at once because they are
// written as they change, but a quantity or remark not yet saved is missing, and the stored
// quantity is printed.
void TfrmExampleLotTicks::printTicked()
{
    const ui::ListSelection rows = selection();
    // Without a selection there is nothing to build the inner query from.
    if (rows.select.isEmpty())
        return;
    db::DataSet ticked;
    if (!guarded([&] {
            // The ticked keys come as SQL text inside the IN brackets, and the values bound are
            // those of that inner text alone. A further question mark placed before or after it
            // would need its value added on the same side.
            ticked.load(*context().conn,
                        QStringLiteral("SELECT d.id, d.ITEM_CODE, d.ITEM_NAME AS NAME, d.Trans_QUANTITY, "
                                       "d.WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail d WHERE d.id IN (")
                            + rows.tickedKeys(QStringLiteral("opState")) + QStringLiteral(") ORDER BY d.id"),
                        rows.tickedValues());
        }))
        return;
    // Reached only when the load succeeded, so a failed read does not bring up an empty report.
    dm_.Shell().ShowReport(ticked, QString::fromLatin1(InLotsTemplate), ShellServices::BandReport);
}

// --- Documents whose lots are corrected under them -----------------------------------------------

TfrmExampleInDocCheck::TfrmExampleInDocCheck(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent),
      docEdits_(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")),
      lotEdits_(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"))
{
    setWindowTitle(QStringLiteral("入库批次核对"));
    FilterInDocs(*this, dm, {QStringLiteral("INV_DOC_CODE")}, QStringLiteral("流水号"));
    // Only these two columns are shown; the creation date is selected below for the filter alone.
    setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                ui::GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称"))});
    setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE, OPERATE_DOC_NAME, CREATION_DATE "
                                "FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'OTHER'"),
                 {}, QStringLiteral("ID"));
    // The form keeps two sets of edits, one for each table: this one writes the documents, and
    // lotEdits_ the lots under them.
    setEdits(&docEdits_);
    setEditable(QStringLiteral("OPERATE_DOC_NAME"), ui::ListWrite::OnSave);

    // The document key is needed twice here, once for the inner sum and once for the rows. The
    // inner SELECT runs over the whole document, so lots of 4 and 6 both carry a DOC_TOTAL of 10.
    // That field is in the rows but has no column.
    setDetail({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
               ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("备注"))},
              QStringLiteral("SELECT id, ITEM_CODE, Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE, EngComment, "
                             "(SELECT SUM(Trans_QUANTITY) FROM inv_material_transactions_Detail WHERE doc_ID = ?) AS DOC_TOTAL "
                             "FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
              QStringLiteral("id"));
    // Lots without a location are put on the receiving area before they are shown.
    setBeforeDetailRead([this](const QVariant& doc) {
        // Runs in front of each detail read, so merely showing a document can write to the table.
        // COALESCE catches null and empty locations alike. Once done, the condition finds nothing
        // more in that document, and a repeat changes nothing.
        context().conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = 'RCV' "
                                            "WHERE doc_ID = ? AND COALESCE(WAREHOUSE_AREA_LOCATION_CODE, '') = ''"),
                             {doc});
    });
    setDetailEdits(&lotEdits_);
    // A location is written as soon as it changes, while quantities and remarks wait for the save,
    // just as in the tick list.
    setDetailEditable(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), ui::ListWrite::AtOnce);
    setDetailEditable(QStringLiteral("Trans_QUANTITY"), ui::ListWrite::OnSave);
    setDetailEditable(QStringLiteral("EngComment"), ui::ListWrite::OnSave);
    runQuery();
}

// --- Lots of one location, ticked in the window and moved ---------------------------------------

TfrmExampleLotMove::TfrmExampleLotMove(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent)
{
    setWindowTitle(QStringLiteral("批次移库"));
    // The rows are picked by the location box instead of the filter bar, and this window neither
    // prints nor exports.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The locations that hold lots; the new one may also be typed.
    QStringList locations;
    // If this read fails, the window still opens, with whatever locations were collected by then.
    guarded([&] {
        db::DataSet found;
        // The comparison with an empty text also drops null locations, as a comparison with null
        // is not true in SQL. DISTINCT gives each location once.
        found.load(*context().conn, QStringLiteral("SELECT DISTINCT WAREHOUSE_AREA_LOCATION_CODE FROM "
                                                   "inv_material_transactions_Detail WHERE WAREHOUSE_AREA_LOCATION_CODE <> '' "
                                                   "ORDER BY WAREHOUSE_AREA_LOCATION_CODE"));
        for (int r = 0; r < found.rowCount(); ++r)
            locations << found.value(r, 0).toString();
    });
    from_ = new QComboBox;
    from_->setObjectName(QStringLiteral("cbbFrom"));
    // Filled before the change signal is connected, so adding the items does not start a query.
    from_->addItems(locations);
    to_ = new QComboBox;
    to_->setObjectName(QStringLiteral("cbbTo"));
    to_->setEditable(true);
    to_->addItems(locations);
    addInput(QStringLiteral("原库位"), from_);
    addInput(QStringLiteral("新库位"), to_);

    setColumns({ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选择")),
                ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"))});
    // The tick has no place in the table for this form, so it is held in the window and asked for
    // again through keysTickedInWindow.
    setEditable(QStringLiteral("opState"), ui::ListWrite::InWindow);
    setRowInspector({ui::InspectorRow::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                     ui::InspectorRow::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                     ui::InspectorRow::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
                     ui::InspectorRow::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"))});
    // The empty rowAllows sets no condition on the current row, because the move works on the
    // ticks; moveTicked itself deals with the case of none.
    addButton(QStringLiteral("btnMove"), QStringLiteral("移至新库位"), [this] { moveTicked(); }, {.needsEdit = true, .rowAllows = {}});
    connect(from_, &QComboBox::currentTextChanged, this, &TfrmExampleLotMove::showLocation);
    // The connection above reports only later changes, so the location chosen at the start is
    // shown by hand.
    showLocation(from_->currentText());
}

void TfrmExampleLotMove::showLocation(const QString& location)
{
    // The tick is no column of the table: the window keeps it.
    setListQuery(QStringLiteral("SELECT id, 'N' AS opState, ITEM_CODE, ITEM_NAME, Trans_QUANTITY, "
                                "WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail "
                                "WHERE WAREHOUSE_AREA_LOCATION_CODE = ?"),
                 {location}, QStringLiteral("id"));
    // Setting the query does not by itself stand for a read here; each change of location is
    // followed by its own run.
    runQuery();
}

// Returns how many lots were moved. It is 0 when nothing is ticked, when both boxes name the same
// location, or when the statement fails.
int TfrmExampleLotMove::moveTicked()
{
    const QVariantList ticked = keysTickedInWindow(QStringLiteral("opState"));
    const QString to = to_->currentText();
    // Moving to the same location would write the rows without changing them, so it counts as
    // nothing to do.
    if (ticked.isEmpty() || to == from_->currentText())
        return 0;
    ui::BoundConditions chosen;
    chosen.oneOf(QStringLiteral("id"), ticked);
    // Stays 0 when the statement inside guarded fails, so the result needs no separate error case.
    int moved = 0;
    guarded([&] {
        // The new location is bound first, since its question mark in SET comes before those of
        // the WHERE part. Moving lots 7 and 9 to B2 binds B2, 7, 9.
        moved = context().conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = ?")
                                         + chosen.where(),
                                     QVariantList{to} + chosen.values());
    });
    return moved;
}

} // namespace tarn::example
