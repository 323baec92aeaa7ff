/*
 * Builds a small subsystem: a unit type grid made by hand, and a stock-in list and document made
 * on the form bases. RegisterForms gives the registry a factory for each form, and the list names
 * its document form by class, so the two meet only through the registry. In the document form,
 * TInDocs holds the data and the form describes how it is shown. Each constructor sets up its
 * columns and fields before it reads rows, and the transaction type and operate type used to
 * select documents are also the ones written into new documents.
 */
#include "ExampleForms.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarn::example {

// The unit types are registered under a menu code, the other two by class name alone. A class name
// given here must equal the one used to open the form, as with InDocClass in the list's
// setDocumentClass.
void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(MenuCodeUnitTypes),
                      FormOf(QString::fromLatin1(UnitTypesClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmUnitTypes(dm, parent); }));
    registry.RegisterClass(FormOf(QString::fromLatin1(InDocListClass),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmExampleInDocList(dm, parent); }));
    registry.RegisterClass(FormOf(QString::fromLatin1(InDocClass),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmExampleInDoc(dm, parent); }));
}

void TUnitTypes::Load()
{
    // Fills the same set that Rows() hands out by reference, so a model bound to it keeps a valid
    // pointer.
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT ID, NAME, COMMENT FROM BAS_UNIT_TYPE ORDER BY ID"));
}

TfrmUnitTypes::TfrmUnitTypes(TdmUpdata& dm, QWidget* parent) : TfmForm(parent), dm_(dm), data_(dm)
{
    FormCreate();
}

void TfrmUnitTypes::FormCreate()
{
    setObjectName(QStringLiteral("frmBaseUnit"));
    setWindowTitle(QStringLiteral("计量单位设置"));
    const TGlobalParams& gp = dm_.GlobalParams();

    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    model_ = new ui::DataSetModel(this);
    // Loaded before the model is bound, so the model finds the rows in place and needs no reload.
    data_.Load();
    model_->setDataSet(&data_.Rows());
    model_->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("类别名称"), true),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    // The two columns can be edited only by a user with the edit right; for others the whole model
    // is closed.
    model_->setReadOnly(!gp.GetCanEdit());
    Grid1->setModel(model_);

    // Each button gets the name of its member as object name, by which it can be found from
    // outside, and its click goes straight to a public method that can also be called without the
    // button.
    const auto button = [this](const char* name, const QString& text, void (TfrmUnitTypes::*click)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btnPrint = button("btnPrint", QStringLiteral("打印"), &TfrmUnitTypes::btnPrintClick);
    btnDesign = button("btnDesign", QStringLiteral("修改报表格式"), &TfrmUnitTypes::btnDesignClick);
    btnOut = button("btnOut", QStringLiteral("输出"), &TfrmUnitTypes::btnOutClick);
    btnHelp = button("btnHelp", QStringLiteral("帮助"), &TfrmUnitTypes::btnHelpClick);
    btnPrint->setEnabled(gp.GetCanPrint());
    // Changing the report layout hangs on the print right, not on the edit right. Export and help
    // stay open to everyone who can open the form.
    btnDesign->setEnabled(gp.GetCanPrint());

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPrint, btnDesign, btnOut, btnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Grid1);
    resize(480, 320);
}

void TfrmUnitTypes::btnPrintClick()
{
    // Printing and designing use the same template name and the same rows, so a layout is designed
    // on the data it will print.
    dm_.Shell().ShowReport(data_.Rows(), QString::fromLatin1(UnitTypesTemplate), ShellServices::BandReport);
}

void TfrmUnitTypes::btnDesignClick()
{
    dm_.Shell().DesignReport(QString::fromLatin1(UnitTypesTemplate), ShellServices::BandReport, &data_.Rows());
}

void TfrmUnitTypes::btnOutClick()
{
    // The export works from the grid rather than the rows, with the window title passed along.
    dm_.Shell().ShowExportDialog(*Grid1, windowTitle());
}

void TfrmUnitTypes::btnHelpClick()
{
    dm_.Shell().ShowHelp(QString::fromLatin1(MenuCodeUnitTypes));
}

// --- Stock-in documents on the form bases ----------------------------------------------------

namespace {

ui::DocumentTables InDocTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.editableStates = {QStringLiteral("NEW")};
    t.submittedState = QStringLiteral("8");
    t.listWhere = QStringLiteral("Transaction_type = ? AND OPERATE_TYPE = ?");
    t.listValues = {QStringLiteral("I"), QStringLiteral("OTHER")};
    return t;
}

} // namespace

TInDocs::TInDocs(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), InDocTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
}

void TInDocs::initHeader(int row)
{
    db::DataSet& h = header();
    // These two values must match listValues in InDocTables, or a new document would fall outside
    // the documents this class lists.
    h.setValue(row, QStringLiteral("Transaction_type"), QStringLiteral("I"));
    h.setValue(row, QStringLiteral("OPERATE_TYPE"), QStringLiteral("OTHER"));
    h.setValue(row, QStringLiteral("INV_DOC_CODE"), dm_.NextDocCode(InDocCodeKind));
    // The time is asked from the shared data module and not from the local clock.
    h.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    h.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
}

void TInDocs::initLine(int row)
{
    // Y is the value that the tick list of lots reads as ticked, so a new line appears there
    // ticked from the start.
    lines().setValue(row, QStringLiteral("opState"), QStringLiteral("Y"));
    lines().setValue(row, QStringLiteral("MRP_PLAN_CODE"), QStringLiteral("I_OTHER"));
}

TfrmExampleInDoc::TfrmExampleInDoc(TdmUpdata& dm, QWidget* parent) : TfrmExampleInDoc(dm, FormContextOf(dm), parent) {}

TfrmExampleInDoc::TfrmExampleInDoc(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data_, parent), data_(dm)
{
    setWindowTitle(QStringLiteral("物资进库单据"));
    // The base constructor was given data_ before data_ itself was constructed, so it may only
    // keep the reference. Everything that reads documents has to wait for this body.
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号")),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("请求部门")),
                   ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期"))});
    setLineColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"), true),
                    ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"), true),
                    ui::GridColumn::text(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量"), true),
                    ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true)});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}});
    setReportTemplate(QString::fromLatin1(InDocTemplate));
    // Last, since it needs the rows, columns and state texts above. A derived form therefore
    // starts its own constructor with a document already shown, and has to bring its additions up
    // to date itself.
    showFirst();
}

TfrmExampleInDocList::TfrmExampleInDocList(TdmUpdata& dm, QWidget* parent)
    : TfrmExampleInDocList(dm, FormContextOf(dm), parent)
{
}

TfrmExampleInDocList::TfrmExampleInDocList(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent)
{
    // The data module is used only while the form is built and is not kept; later reads go through
    // the context.
    setWindowTitle(QStringLiteral("入库单查询"));
    filterBar()->setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期"));
    filterBar()->setStateField(QStringLiteral("CUR_STATE"),
                               {{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}});
    filterBar()->setTextFields({QStringLiteral("INV_DOC_CODE"), QStringLiteral("OPERATE_DOC_NAME")},
                               QStringLiteral("流水号/单据名称"));
    // The date presets work from the session's day instead of the local one.
    filterBar()->setSessionDate(dm.TodayDateOnly());
    filterBar()->setPreset(ui::DatePreset::All);
    setColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                ui::GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期")),
                ui::GridColumn::choice(QStringLiteral("CUR_STATE"), QStringLiteral("状态"),
                                       {{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}})});
    // The columns named to the filter bar have to be in this SELECT. The type conditions are
    // written out as literals, so the list of bound values is empty; ID is the key column.
    setListQuery(QStringLiteral("SELECT ID, INV_DOC_CODE, OPERATE_DOC_NAME, CREATION_DATE, CUR_STATE "
                                "FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'OTHER'"),
                 {}, QStringLiteral("ID"));
    // The name under which RegisterForms registers the document form, so the list needs no direct
    // tie to that class.
    setDocumentClass(QString::fromLatin1(InDocClass));
    // Runs once everything above is set, so the first read already uses the filter, the columns
    // and the key.
    runQuery();
}

} // namespace tarn::example
