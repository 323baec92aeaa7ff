/*
 * Builds a form with two grids, list types above and the codes of the current type below, on top
 * of one DeclCodeLists. Entering a type row makes that type current, reloads the codes and sets
 * the code navigator back to its first row. The code navigator's insert, post, delete and cancel
 * are passed to DeclCodeLists, which writes to the database.
 */
#include "customs/register/TfrmCstDeclOption.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn::customs {

TfrmCstDeclOption::TfrmCstDeclOption(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmCstDeclOption"));
    setWindowTitle(QStringLiteral("报关基础信息"));
    // A failed read does not stop the construction; the form then opens with whatever was loaded.
    guarded([this] { data_.Open(); });

    typeModel_ = new ui::DataSetModel(this);
    typeModel_->setDataSet(&data_.Types());
    typeModel_->setColumns({ui::GridColumn::text(QStringLiteral("TYPEname"), QStringLiteral("类别名称")),
                            ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    typeModel_->setReadOnly(true);
    // The types are read only: their navigator only follows the current type.
    auto types = std::make_unique<ui::DataSetRows>(&data_.Types());
    // Runs on each change of type row. DBNavigator1 is assigned further down, hence the null check
    // for a row entered before that. The answer is true even when the codes could not be read, so
    // the type row still changes.
    types->onEnter = [this](int row) {
        guarded([&] { data_.ScrollType(row); });
        if (DBNavigator1)
            DBNavigator1->Reload(0);
        return true;
    };
    const ui::RowEditor typeEditor = ui::NewRowEditor(this, "Grid1", typeModel_, std::move(types), "DBNavigatorTypes");
    Grid1 = typeEditor.grid;
    typeEditor.setEditable(false);
    // Hidden but still needed: its rows object carries onEnter, which ties the codes to the type.
    typeEditor.navigator->hide();
    keepLayout(*Grid1);

    codeModel_ = new ui::DataSetModel(this);
    codeModel_->setDataSet(&data_.Codes());
    codeModel_->setColumns({ui::GridColumn::text(QStringLiteral("opcode"), QStringLiteral("代码"), true),
                            ui::GridColumn::text(QStringLiteral("Shortname"), QStringLiteral("简称"), true),
                            ui::GridColumn::text(QStringLiteral("Longname"), QStringLiteral("全称"), true),
                            ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    codeModel_->limitTo(dm.Data_01().columnFacts(), QStringLiteral("CustomDeclOpLine"));
    auto codes = std::make_unique<ui::DataSetRows>(&data_.Codes());
    // InsertCode's -1 tells the navigator that no row was added because no type is current.
    codes->onInsert = [this] { return data_.InsertCode(); };
    // False on a database error, with the typed row still pending, so the user can correct it or
    // cancel.
    codes->onPost = [this](int row) { return guarded([&] { data_.PostCode(row); }); };
    // On an error DeleteCode has already restored the row before false is returned.
    codes->onDelete = [this](int row) { return guarded([&] { data_.DeleteCode(row); }); };
    codes->onCancel = [this] { data_.CancelCodes(); };
    const ui::RowEditor codeEditor = ui::NewRowEditor(this, "Grid2", codeModel_, std::move(codes), "DBNavigator1");
    Grid2 = codeEditor.grid;
    DBNavigator1 = codeEditor.navigator;
    // Operators without the edit right can still browse the codes of each type.
    codeEditor.setEditable(dm.GlobalParams().GetCanEdit());
    keepLayout(*Grid2);

    auto* typesBox = new QGroupBox(QStringLiteral("类别"), this);
    (new QVBoxLayout(typesBox))->addWidget(Grid1);
    auto* codesBox = new QGroupBox(QStringLiteral("代码"), this);
    codeEditor.addTo(new QVBoxLayout(codesBox), ui::NavigatorAt::Above);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(typesBox);
    splitter->addWidget(codesBox);
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    // Closing is put off until the click handler has returned, so the button is not taken down
    // while its own signal is running.
    connect(exit, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { close(); }); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addWidget(exit, 0, Qt::AlignRight);
    resize(720, 520);
    // Open leaves no type current. Selecting the first row only now, with both editors in place,
    // lets onEnter load its codes and reload the code navigator.
    if (data_.Types().rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    Rescale();
    CenterOnScreen();
}

TfrmCstDeclOption::~TfrmCstDeclOption() = default;

} // namespace tarn::customs
