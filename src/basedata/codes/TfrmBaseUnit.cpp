#include "basedata/codes/TfrmBaseUnit.h"
#include "basedata/RowNavigator.h"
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
    guarded([this] { data_.Open(); });

    typeModel = new UnitTypeModel(data_, this);
    typeModel->setDataSet(&data_.UnitTypes());
    typeModel->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("类别名称"), true),
                           ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    if (context().conn)
        typeModel->limitTo(context().conn->columnFacts(), QStringLiteral("BAS_UNIT_TYPE"));
    typeModel->setReadOnly(!data_.CanEdit());

    unitModel = new ui::DataSetModel(this);
    unitModel->setDataSet(&data_.Units());
    unitModel->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("单位名称"), true),
                           ui::GridColumn::text(QStringLiteral("CHANGE_NUM"), QStringLiteral("相对数量"), true),
                           ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述"), true)});
    if (context().conn)
        unitModel->limitTo(context().conn->columnFacts(), QStringLiteral("BAS_UNIT_DETAIL"));
    unitModel->setReadOnly(!data_.CanEdit());

    Grid1 = NewEditGrid(this, "Grid1", typeModel);
    Grid2 = NewEditGrid(this, "Grid2", unitModel);
    Grid1->setReadOnly(!data_.CanEdit());
    Grid2->setReadOnly(!data_.CanEdit());
    keepLayout(*Grid1);
    keepLayout(*Grid2);

    RowNavigator::Actions types;
    types.insert = [this] { return data_.InsertType(); };
    types.post = [this](int row) { return data_.PostType(row); };
    types.remove = [this](int row) { return data_.DeleteType(row); };
    types.cancel = [this] { data_.CancelTypeEdits(); };
    types.entered = [this](int row) { return cdsUnitTypeAfterScroll(row); };
    types.changed = [this] { DBNavigator2->Reload(0); };
    DBNavigator1 = new RowNavigator(*Grid1, *typeModel, data_.UnitTypes(), types, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    RowNavigator::Actions units;
    units.insert = [this] {
        const int row = data_.InsertUnit();
        Grid1->viewport()->update(); // a type saved first keeps its name from now on
        return row;
    };
    units.post = [this](int row) { return data_.PostUnit(row); };
    units.remove = [this](int row) { return data_.DeleteUnit(row); };
    units.cancel = [this] { data_.CancelUnitEdits(); };
    DBNavigator2 = new RowNavigator(*Grid2, *unitModel, data_.Units(), units, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator1->setEnabled(data_.CanEdit());
    DBNavigator2->setEnabled(data_.CanEdit());

    const auto panel = [this](const QString& title, RowNavigator* navigator, ui::GridView* grid) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(navigator);
        layout->addWidget(grid);
        return box;
    };
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(panel(QStringLiteral("单位类型"), DBNavigator1, Grid1));
    splitter->addWidget(panel(QStringLiteral("计量单位"), DBNavigator2, Grid2));
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(760, 420);

    if (data_.UnitTypes().rowCount() > 0)
        Grid1->setCurrentSourceRow(0); // the first type and its units
    Rescale();
    CenterOnScreen();
}

bool TfrmBaseUnit::cdsUnitTypeAfterScroll(int row)
{
    return data_.ScrollType(row);
}

void TfrmBaseUnit::closeEvent(QCloseEvent* event)
{
    data_.CloseForm();
    event->accept();
}

} // namespace tarn::basedata
