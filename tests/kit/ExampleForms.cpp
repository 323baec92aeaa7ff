#include "ExampleForms.h"
#include "platform/ui/DataSetModel.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarn::example {

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(MenuCodeUnitTypes),
                      FormOf(QString::fromLatin1(UnitTypesClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmUnitTypes(dm, parent); }));
}

void TUnitTypes::Load()
{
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
    data_.Load();
    model_->setDataSet(&data_.Rows());
    model_->setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("类别名称"), true),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    model_->setReadOnly(!gp.GetCanEdit());
    Grid1->setModel(model_);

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
    dm_.Shell().ShowReport(data_.Rows(), QString::fromLatin1(UnitTypesTemplate), ShellServices::BandReport);
}

void TfrmUnitTypes::btnDesignClick()
{
    dm_.Shell().DesignReport(QString::fromLatin1(UnitTypesTemplate), ShellServices::BandReport, &data_.Rows());
}

void TfrmUnitTypes::btnOutClick()
{
    dm_.Shell().ShowExportDialog(*Grid1, windowTitle());
}

void TfrmUnitTypes::btnHelpClick()
{
    dm_.Shell().ShowHelp(QString::fromLatin1(MenuCodeUnitTypes));
}

} // namespace tarn::example
