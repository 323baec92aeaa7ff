/*
 * Searches resources by a typed text and, in the derived forms, edits the rows that belong to the
 * selected resource. BitBtn2Click turns the text into a query through search_ and runs it in the
 * list; the page's callback hands a list row to ShowResource, which loads that resource's rows
 * into data_. BuildRows joins data_ to a row editor, whose insert, post, delete and cancel go back
 * to it. The derived forms own the row object and lend it to the base by reference, so they call
 * BuildRows from their constructor body and close the rows in their destructor.
 */
#include "quality/maintenance/ResourceLists.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tarn::quality {

namespace {

// The order counts beyond the display: a clicked header section is an index into this list, so
// section 1 passes NAME to Grid1TitleButtonClick.
QList<ui::GridColumn> SearchColumns()
{
    return {ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("资源编码")),
            ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("资源名称")),
            ui::GridColumn::text(QStringLiteral("Model"), QStringLiteral("型号")),
            ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("使用部门"))};
}

// A clean-up as the form goes: nothing may reach the form any more, so failures are dropped.
void CloseQuietly(ResourceRows& rows)
{
    // Called from destructors, where an exception that escapes would end the program.
    try {
        rows.Close();
    } catch (const db::DbError&) {
    }
}

} // namespace

// --- The resource search ------------------------------------------------------------------

TResourceSearchList::TResourceSearchList(TdmUpdata& dm, ui::FormContext ctx, bool byPosition, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), search_(dm), columns_(SearchColumns()), byPosition_(byPosition)
{
    filterBar()->hide();
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    lbl_Name = new QLabel(QStringLiteral("设备编码： "), box);
    lbl_Name->setObjectName(QStringLiteral("lbl_Name"));
    edtInput = new QLineEdit(box);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    BitBtn2 = new QPushButton(QStringLiteral("查询"), box);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addWidget(lbl_Name);
    layout->addWidget(edtInput, 1);
    layout->addWidget(BitBtn2);
    addInput(QString(), box);
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns(columns_);
    connect(BitBtn2, &QPushButton::clicked, this, &TResourceSearchList::BitBtn2Click);
    connect(edtInput, &QLineEdit::returnPressed, this, &TResourceSearchList::BitBtn2Click);
    // sectionClicked reports the logical index, which stays the same when columns are moved by
    // hand, so it still fits columns_.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (titlesChoose_ && section >= 0 && section < columns_.size())
            Grid1TitleButtonClick(columns_.at(section).field);
    });
}

void TResourceSearchList::BitBtn2Click()
{
    const ResourceSearch::Query q = search_.Find(edtInput->text(), byPosition_);
    setListQuery(q.select, q.values, QStringLiteral("FOUND_AT"));
    runQuery();
}

// Only the search column and the label are touched; the list stays as it is until the next
// BitBtn2Click.
void TResourceSearchList::Grid1TitleButtonClick(const QString& field)
{
    lbl_Name->setText(search_.TitleClicked(field));
}

// Gives 0 when no row is current, and also when ID does not read as a whole number, since toInt
// then returns 0.
int TResourceSearchList::CurrentResource() const
{
    const int row = currentRow();
    return row >= 0 ? valueOfRow(row, QStringLiteral("ID")).toInt() : 0;
}

// --- Rows of a resource -------------------------------------------------------------------

TResourceRowsList::TResourceRowsList(TdmUpdata& dm, ResourceRows& data, const char* pageCaption, QWidget* parent)
    : TResourceSearchList(dm, FormContextOf(dm), false, parent), data_(data), pageCaption_(QString::fromUtf8(pageCaption))
{
}

TResourceRowsList::~TResourceRowsList() = default;

// Call it from the derived constructor's body: it takes the address of data_.rows(), and the
// object behind data_ is a member that is constructed only after this base class.
void TResourceRowsList::BuildRows(QList<ui::GridColumn> columns, const QString& table, bool editable, bool canDelete)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageRows"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* model = new ui::DataSetModel(page);
    model->setDataSet(&data_.rows());
    model->setColumns(std::move(columns));
    guarded([&] { model->limitTo(dm_.Data_01().columnFacts(), table); });
    auto rows = std::make_unique<ui::DataSetRows>(&data_.rows());
    // The preset answers stand for failure: -1 is returned when Append does not finish under
    // guarded, and false likewise from the post and delete handlers below.
    rows->onInsert = [this] {
        int row = -1;
        guarded([&] { row = data_.Append(); });
        return row;
    };
    rows->onPost = [this](int row) {
        bool saved = false;
        guarded([&] { saved = data_.Post(row); });
        return saved;
    };
    // Two steps: the row is first deleted in the data set, then ApplyPending is called for the
    // change, and only its answer is returned.
    rows->onDelete = [this](int row) {
        data_.rows().deleteRow(row);
        bool saved = false;
        guarded([&] { saved = data_.ApplyPending(); });
        return saved;
    };
    rows->onCancel = [this] { data_.rows().cancelUpdates(); };
    editor_ = ui::NewRowEditor(page, "Grid2", model, std::move(rows), "DBNavigator1");
    editor_.addTo(layout, ui::NavigatorAt::Above);
    if (!canDelete)
        editor_.navigator->nbDelete->hide();
    editor_.setEditable(editable);
    keepLayout(*editor_.grid);
    // Added after editor_ is complete, because ShowResource uses its model and navigator.
    addPage(page, pageCaption_, [this](int sourceRow) { ShowResource(sourceRow); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
}

void TResourceRowsList::ShowResource(int sourceRow)
{
    // No row, given as a negative index, counts as resource 0, so the rows of the resource shown
    // before are replaced by those of Load(0).
    const int resource = sourceRow >= 0 ? valueOfRow(sourceRow, QStringLiteral("ID")).toInt() : 0;
    // Asking again for the resource already shown does nothing, which spares a load and a
    // navigator reload. The column count covers the first call: if resource 0 is asked for while
    // Resource() is already 0 and nothing has been loaded, there are 0 columns, so Load still
    // runs.
    if (resource == data_.Resource() && data_.rows().columnCount() > 0)
        return;
    guarded([&] { data_.Load(resource); });
    // Model before navigator, and both even when Load failed, so that the editor shows what data_
    // holds now.
    editor_.model->reload();
    editor_.navigator->Reload(0);
}

// --- Characteristics ----------------------------------------------------------------------

TfrmRsSpecialInfo::TfrmRsSpecialInfo(TdmUpdata& dm, QWidget* parent)
    : TResourceRowsList(dm, specs_, "检验特征值", parent), specs_(dm)
{
    setObjectName(QStringLiteral("TfrmRsSpecialInfo"));
    setWindowTitle(QStringLiteral("资源检验特征值"));
    QList<QPair<QString, QString>> intervals;
    // The keys are the type numbers as text, "1" to "8"; type 3, for example, gives "3" with
    // IntervalName(3) as its caption.
    for (int type = 1; type <= 8; ++type)
        intervals << qMakePair(QString::number(type), MaintenanceService::IntervalName(type));
    BuildRows({ui::GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值编码"), true),
               ui::GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("特征值名称")),
               ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值"), true),
               ui::GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差"), true),
               ui::GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差"), true),
               ui::GridColumn::number(QStringLiteral("CheckInterval"), QStringLiteral("检测间隔"), true, true),
               ui::GridColumn::choice(QStringLiteral("IntervalType"), QStringLiteral("间隔单位"), intervals),
               ui::GridColumn::dateTime(QStringLiteral("CheckTime"), QStringLiteral("最后检测时间")),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
              QStringLiteral("RESOURCE_special"), rights().canEdit, true);
    // The code is chosen from the definitions, read once.
    auto source = std::make_shared<ui::LookupSource>(
        dm.Data_01(), QStringLiteral("SELECT CODE AS ID, CODE, NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE FROM BAS_Check_special"));
    lkpSpecial = new ui::LookupDelegate(source, ui::LookupDelegate::Store::Code, editor_.grid);
    lkpSpecial->setObjectName(QStringLiteral("lkpSpecial"));
    lkpSpecial->setOperator(&dm.Op());
    lkpSpecial->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")},
                            {QStringLiteral("NAME"), QStringLiteral("名称")},
                            {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
                            {QStringLiteral("STD_VALUE"), QStringLiteral("标准值")}});
    // The delegate reports a row of the view, which sorting or filtering can set apart from the
    // data; sourceRow translates it before lkpSpecialExit uses it on specs_.
    connect(lkpSpecial, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& chosen) {
        lkpSpecialExit(editor_.grid->sourceRow(index.row()), chosen.code);
    });
    editor_.grid->setItemDelegateForColumn(editor_.model->columnOf(QStringLiteral("special_CODE")), lkpSpecial);
    // Comes last, so that the rows page and its lookup are in place when the first search lists
    // its resources.
    BitBtn2Click();
    resize(1080, 640);
}

TfrmRsSpecialInfo::~TfrmRsSpecialInfo()
{
    CloseQuietly(specs_);
}

bool TfrmRsSpecialInfo::lkpSpecialExit(int row, const QString& code)
{
    bool posted = false;
    guarded([&] { posted = specs_.ChooseDefinition(row, code); });
    // The row is refreshed whether or not the choice was posted, so the grid shows what the data
    // set holds after it. The bounds are tested after ChooseDefinition, against the row count of
    // that moment.
    if (row >= 0 && row < specs_.rows().rowCount())
        editor_.model->refreshRow(row);
    return posted;
}

// --- Spare parts --------------------------------------------------------------------------

TfrmRS_SparePart::TfrmRS_SparePart(TdmUpdata& dm, QWidget* parent)
    : TResourceRowsList(dm, parts_, "备品备件", parent), parts_(dm)
{
    setObjectName(QStringLiteral("TfrmRS_SparePart"));
    setWindowTitle(QStringLiteral("设备备品备件"));
    // Without the edit right the parts are only shown.
    BuildRows({ui::GridColumn::text(QStringLiteral("Item_code"), QStringLiteral("备件编码"), true),
               ui::GridColumn::text(QStringLiteral("Item_Name"), QStringLiteral("备件名称"), true),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"), true),
               ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"), true),
               ui::GridColumn::number(QStringLiteral("Num_need"), QStringLiteral("需要数量"), true),
               ui::GridColumn::number(QStringLiteral("MinNum"), QStringLiteral("最小库存"), true),
               ui::GridColumn::number(QStringLiteral("MaxNum"), QStringLiteral("最大库存"), true),
               ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true),
               ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))},
              QStringLiteral("ResourceSparePart"), rights().canEdit, true);
    BitBtn2Click();
    resize(1080, 640);
}

TfrmRS_SparePart::~TfrmRS_SparePart()
{
    // parts_ still exists at this point; it is destroyed after this body and before the base
    // destructors run, so they could not close it.
    CloseQuietly(parts_);
}

} // namespace tarn::quality
