/*
 * Builds a form with two linked grids, unit types and the units of the current type, and passes
 * their edits to TBaseUnitData. FormCreate opens the data, then sets up the models, then the two
 * row editors whose callbacks insert, post, check, delete and cancel rows. Entering a type row
 * goes through cdsUnitTypeAfterScroll, which settles the pending unit and reads the units of the
 * new type; DBNavigator2 then reloads the units grid. Closing removes the types that have no
 * units.
 */
#include "basedata/codes/TfrmBaseUnit.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

// The unit types: a saved name is read-only.
class UnitTypeModel : public ui::DataSetModel {
public:
    UnitTypeModel(TBaseUnitData& data, QObject* parent) : ui::DataSetModel(parent), data_(data) {}
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Only the NAME cell is narrowed. The answer is worked out on each call, not stored, so
        // once a type is saved a repaint is enough to show its name as locked.
        Qt::ItemFlags f = ui::DataSetModel::flags(index);
        if (index.isValid() && index.column() == columnOf(QStringLiteral("NAME")) && data_.IsTypeNameReadOnly(index.row()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    TBaseUnitData& data_;
};

} // namespace

TfrmBaseUnit::TfrmBaseUnit(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    FormCreate();
}

TfrmBaseUnit::~TfrmBaseUnit() = default;

void TfrmBaseUnit::FormCreate()
{
    setObjectName(QStringLiteral("frmBaseUnit"));
    setWindowTitle(QStringLiteral("计量单位设置"));
    // Comes before the rest because the edit right and the row count used further down are read
    // here.
    guarded([this] { data_.Open(); });

    typeModel = new UnitTypeModel(data_, this);
    typeModel->setDataSet(&data_.UnitTypes());
    typeModel->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("类别名称"), true),
                           ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    // Without a connection there are no column facts to limit the input by, so the columns stay
    // unlimited.
    if (context().conn)
        typeModel->limitTo(context().conn->columnFacts(), QStringLiteral("BAS_UNIT_TYPE"));

    unitModel = new ui::DataSetModel(this);
    unitModel->setDataSet(&data_.Units());
    unitModel->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("单位名称"), true),
                           ui::GridColumn::text(QStringLiteral("CHANGE_NUM"), QStringLiteral("相对数量"), true),
                           ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述"), true)});
    if (context().conn)
        unitModel->limitTo(context().conn->columnFacts(), QStringLiteral("BAS_UNIT_DETAIL"));

    auto types = std::make_unique<ui::DataSetRows>(&data_.UnitTypes());
    types->onInsert = [this] { return data_.InsertType(); };
    types->onPost = [this](int row) { return data_.PostType(row); };
    types->onCheck = [this](int row) { return data_.TypeRefusal(row); };
    types->onDelete = [this](int row) { return data_.DeleteType(row); };
    types->onCancel = [this] { data_.CancelTypeEdits(); };
    // False means that the pending unit of the type being left was refused; ScrollType then keeps
    // that type and its units current.
    types->onEnter = [this](int row) { return cdsUnitTypeAfterScroll(row); };
    // DBNavigator2 is looked up when the callback runs, not when it is made. It is still null at
    // this point, as Grid1 is for the insert callback of the units, so neither callback may run
    // before the members are assigned below.
    types->onShown = [this] { DBNavigator2->Reload(0); };
    const ui::RowEditor typeEditor = ui::NewRowEditor(this, "Grid1", typeModel, std::move(types), "DBNavigator1");

    auto units = std::make_unique<ui::DataSetRows>(&data_.Units());
    units->onInsert = [this] {
        const int row = data_.InsertUnit();
        Grid1->viewport()->update(); // a type saved first keeps its name from now on
        return row;
    };
    units->onPost = [this](int row) { return data_.PostUnit(row); };
    units->onCheck = [this](int row) { return data_.UnitRefusal(row); };
    units->onDelete = [this](int row) { return data_.DeleteUnit(row); };
    units->onCancel = [this] { data_.CancelUnitEdits(); };
    const ui::RowEditor unitEditor = ui::NewRowEditor(this, "Grid2", unitModel, std::move(units), "DBNavigator2");
    Grid1 = typeEditor.grid;
    Grid2 = unitEditor.grid;
    DBNavigator1 = typeEditor.navigator;
    DBNavigator2 = unitEditor.navigator;
    typeEditor.setEditable(data_.CanEdit());
    unitEditor.setEditable(data_.CanEdit());
    keepLayout(*Grid1);
    keepLayout(*Grid2);

    // Puts one editor in a titled box with its navigator above the grid; both halves of the
    // splitter are made this way.
    const auto panel = [this](const QString& title, const ui::RowEditor& editor) {
        auto* box = new QGroupBox(title, this);
        editor.addTo(new QVBoxLayout(box), ui::NavigatorAt::Above);
        return box;
    };
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(panel(QStringLiteral("单位类型"), typeEditor));
    splitter->addWidget(panel(QStringLiteral("计量单位"), unitEditor));
    // Extra width is shared two to three in favour of the units.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(760, 420);

    // Open leaves no type current, so the first row is chosen here to bring in its units. This has
    // to wait until the callbacks and members are in place. With no types at all, the units grid
    // stays empty.
    if (data_.UnitTypes().rowCount() > 0)
        Grid1->setCurrentSourceRow(0); // the first type and its units
    Rescale();
    CenterOnScreen();
}

bool TfrmBaseUnit::cdsUnitTypeAfterScroll(int row)
{
    return data_.ScrollType(row);
}

void TfrmBaseUnit::whenClosing()
{
    // Only the deletion is left to do here; TBaseUnitData::CloseForm, which also saves, is meant
    // for closing without the form.
    data_.DeleteEmptyTypes();
}

} // namespace tarn::basedata
