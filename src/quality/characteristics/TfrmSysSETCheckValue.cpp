/*
 * Builds a form of four pages: two read-only sampling tables, the editable characteristic
 * definitions, and an explanatory text. The constructor loads the row sets before it builds the
 * widgets, because the grids and the inspector work directly on those members. A change of the
 * current grid row runs rowChanged, which binds the inspector to it; an edit there comes back
 * through fieldEdited. The navigator's callbacks pass insert, post, delete and cancel on to
 * CheckDefinitions. Deletions wait in memory until the next save or until closing, where
 * holdsClose checks the rows and mayClose writes them.
 */
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include "platform/ui/KitForm.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

// The message section of the delete question. It has no leading T, unlike the class name, and must
// match the section under which the texts are stored.
const char* const DefinitionSection = "frmSysSETCheckValue";

QList<GridColumn> CodeLetterColumns()
{
    // Each row holds ten lot ranges of from, to and code, then an open last one with only a lower
    // bound. For n = 3 the fields are LOT3A, LOT3B and CL3; in all that makes 1 + 30 + 2 = 33
    // columns.
    QList<GridColumn> c{GridColumn::text(QStringLiteral("VL"), QStringLiteral("检验级别"))};
    for (int n = 1; n <= 10; ++n)
        c << GridColumn::number(QStringLiteral("LOT%1A").arg(n), QStringLiteral("从"), false, true)
          << GridColumn::number(QStringLiteral("LOT%1B").arg(n), QStringLiteral("到"), false, true)
          << GridColumn::text(QStringLiteral("CL%1").arg(n), QStringLiteral("代码"));
    c << GridColumn::number(QStringLiteral("LOT11A"), QStringLiteral("大于"), false, true)
      << GridColumn::text(QStringLiteral("CL11"), QStringLiteral("代码"));
    return c;
}

QList<GridColumn> SamplingColumns()
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("CATEGORY"), QStringLiteral("类别")),
                        GridColumn::text(QStringLiteral("CL"), QStringLiteral("代码"))};
    // The captions run against the field numbers: "T" at i = 0 shows VL8, "VII" at i = 1 shows
    // VL7, and "R" at i = 8 shows VL0. A change to this list must keep that order and the loop's
    // count of 9.
    const char* const levels[] = {"T", "VII", "VI", "V", "IV", "III", "II", "I", "R"};
    for (int i = 0; i < 9; ++i)
        c << GridColumn::number(QStringLiteral("VL%1").arg(8 - i), QString::fromLatin1(levels[i]));
    return c;
}

// The model is given the address of the rows, not a copy, so the caller has to keep them while the
// grid shows them. Model and grid are children of the page and are deleted with it.
ui::GridView* ReadOnlyGrid(QWidget* page, const char* name, db::DataSet& rows, QList<GridColumn> columns)
{
    auto* model = new ui::DataSetModel(page);
    model->setDataSet(&rows);
    model->setColumns(std::move(columns));
    model->setReadOnly(true);
    auto* grid = new ui::GridView(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid);
    return grid;
}

} // namespace

TfrmSysSETCheckValue::TfrmSysSETCheckValue(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), defs_(dm)
{
    setObjectName(QStringLiteral("TfrmSysSETCheckValue"));
    setWindowTitle(QStringLiteral("检验特征值定义"));
    // The three reads share one guard, so a failure in the first also skips the other two.
    guarded([&] {
        letterRows_ = defs_.CodeLetters();
        samplingRows_ = defs_.SamplingValues();
        defs_.Load();
    });
    build();
}

// The definitions are a member and are destroyed before the base class deletes the child widgets.
// The inspector and then the model are therefore detached here, or they would still point at rows
// that are gone.
TfrmSysSETCheckValue::~TfrmSysSETCheckValue()
{
    if (inspector_)
        inspector_->setModel(nullptr);
    if (model_)
        model_->setDataSet(nullptr);
}

void TfrmSysSETCheckValue::build()
{
    // Read once for the whole form: it decides on the navigator, the inspector and the buttons for
    // new and delete. A change of rights shows only when the form is opened again.
    const bool canEdit = rights().canEdit;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);

    auto* lettersPage = new QWidget;
    letters_ = ReadOnlyGrid(lettersPage, "gridCodeLetters", letterRows_, CodeLetterColumns());
    pages_->addTab(lettersPage, QStringLiteral("样本代码"));
    auto* samplingPage = new QWidget;
    sampling_ = ReadOnlyGrid(samplingPage, "gridSampling", samplingRows_, SamplingColumns());
    pages_->addTab(samplingPage, QStringLiteral("抽样及检验标准"));

    // The definitions: the grid with its navigator, the inspector beside it, the buttons below.
    auto* defsPage = new QWidget;
    auto* defsLayout = new QVBoxLayout(defsPage);
    defsLayout->setContentsMargins(2, 2, 2, 2);
    model_ = new ui::DataSetModel(defsPage);
    model_->setDataSet(&defs_.Rows());
    model_->setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("代码")),
                        GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                        GridColumn::text(QStringLiteral("UNIT_TYPE"), QStringLiteral("单位类型")),
                        GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位"))});
    model_->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("BAS_Check_special"));
    // The grid is for choosing a row only; values are typed in the inspector, which shares this
    // model.
    model_->setReadOnly(true);
    // These callbacks tie the navigator to the definitions. Insert returns the index of the
    // appended row, and post returns false when the row was refused. Delete reports success at
    // once, though the database is not touched until the next save. Cancel applies to the row set
    // as a whole, not to a single row.
    auto rows = std::make_unique<ui::DataSetRows>(&defs_.Rows());
    rows->onInsert = [this] { return defs_.Append(); };
    rows->onPost = [this](int row) { return defs_.SaveRow(row); };
    rows->onDelete = [this](int row) {
        defs_.DeleteRow(row);
        return true;
    };
    rows->onCancel = [this] { defs_.Rows().cancelUpdates(); };
    auto* split = new QSplitter(Qt::Horizontal, defsPage);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    const ui::RowEditor editor = ui::NewRowEditor(left, "gridDefinitions", model_, std::move(rows), "navDefinitions");
    editor.addTo(leftLayout, ui::NavigatorAt::Above);
    grid_ = editor.grid;
    grid_->setReadOnly(true);
    navigator_ = editor.navigator;
    navigator_->setEditOnInsert(false);
    navigator_->setEnabled(canEdit);
    split->addWidget(left);
    inspector_ = new ui::RowInspector;
    inspector_->setObjectName(QStringLiteral("inspDefinition"));
    // TYPE is stored as 0 or 1, the same numbering as in CheckDefinitions::TypeChoices, so the 1
    // set by Append appears as "计量值".
    inspector_->setRows({InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("代码")),
                         InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                         InspectorRow::choice(QStringLiteral("TYPE"), QStringLiteral("类型"),
                                              {{QStringLiteral("0"), QStringLiteral("计数值")},
                                               {QStringLiteral("1"), QStringLiteral("计量值")}}),
                         InspectorRow::pick(QStringLiteral("UNIT_TYPE"), QStringLiteral("单位类型")),
                         InspectorRow::pick(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                         InspectorRow::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                         InspectorRow::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")),
                         InspectorRow::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差")),
                         InspectorRow::number(QStringLiteral("AskChkNum"), QStringLiteral("缺省样本数量")),
                         InspectorRow::number(QStringLiteral("ChkBaseNum"), QStringLiteral("取样基数")),
                         InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))});
    inspector_->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("BAS_Check_special"));
    inspector_->setModel(model_);
    inspector_->setReadOnly(!canEdit);
    // The unit types are the same for every row and are loaded once. The units depend on the row's
    // type, so rowChanged and fieldEdited load them.
    guarded([&] { inspector_->setPickList(QStringLiteral("UNIT_TYPE"), defs_.UnitTypes()); });
    if (QWidget* code = inspector_->editor(QStringLiteral("CODE")))
        code->setToolTip(QStringLiteral("check001"));
    connect(inspector_, &ui::RowInspector::edited, this, &TfrmSysSETCheckValue::fieldEdited);
    split->addWidget(inspector_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    defsLayout->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    // Only handlers returning void fit this helper. A button that needs no edit right, such as
    // "关闭", stays enabled for everyone.
    auto button = [&](const char* name, const QString& text, void (TfrmSysSETCheckValue::*slot)(), bool needsEdit) {
        auto* b = new QPushButton(text, defsPage);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(!needsEdit || canEdit);
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        buttons->addWidget(b);
    };
    button("btnNew", QStringLiteral("新建"), &TfrmSysSETCheckValue::btnNewClick, true);
    // Wired by hand because btnDeleteClick returns a bool, which the helper's pointer type does
    // not accept.
    auto* del = new QPushButton(QStringLiteral("删除"), defsPage);
    del->setObjectName(QStringLiteral("btnDelete"));
    del->setEnabled(canEdit);
    connect(del, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    buttons->addWidget(del);
    buttons->addStretch();
    button("btnClose", QStringLiteral("关闭"), &TfrmSysSETCheckValue::btnCloseClick, false);
    defsLayout->addLayout(buttons);
    pages_->addTab(defsPage, QStringLiteral("检验特征值定义"));
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });

    auto* textPage = new QWidget;
    auto* textLayout = new QVBoxLayout(textPage);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("memoStandard"));
    memo_->setReadOnly(true);
    // When the text cannot be opened the page just stays empty, with no message. Its content is
    // read as UTF-8.
    QFile file(QDir(dm_.GlobalParams().GetReportDir()).filePath(QStringLiteral("std1916.txt")));
    if (file.open(QIODevice::ReadOnly))
        memo_->setPlainText(QString::fromUtf8(file.readAll()));
    textLayout->addWidget(memo_);
    pages_->addTab(textPage, QStringLiteral("1916检验标准的说明"));

    keepLayout(*letters_);
    keepLayout(*sampling_);
    keepLayout(*grid_);
    // Index 2 is the definitions page, after the sample codes (0) and the sampling table (1); it
    // has to follow any change in the order of the pages.
    pages_->setCurrentIndex(2);
    if (defs_.Rows().rowCount() > 0)
        grid_->setCurrentSourceRow(0);
    // Called directly as well, since an empty list brings no change of the current row and the
    // inspector would otherwise not be bound.
    rowChanged();
}

void TfrmSysSETCheckValue::rowChanged()
{
    const int row = grid_->currentSourceRow();
    // Done for a negative row too, so that the inspector lets go of the row it showed before; only
    // the unit query is skipped then.
    inspector_->bind(&defs_.Rows(), row);
    if (row >= 0)
        guarded([&] {
            inspector_->setPickList(QStringLiteral("UNIT_NAME"),
                                    defs_.UnitsOfType(defs_.Rows().value(row, QStringLiteral("UNIT_TYPE")).toString()));
        });
}

void TfrmSysSETCheckValue::fieldEdited(const QString& field)
{
    // The row bound to the inspector is used, not the grid's current one, because the edit belongs
    // to the row being shown there.
    const int row = inspector_->boundRow();
    if (row < 0)
        return;
    // The current row stays the same when its unit type is changed, so rowChanged does not run and
    // the units are reloaded here. The new type is read back from the row, which relies on the
    // edit being stored before the signal arrives.
    if (field == QLatin1String("UNIT_TYPE"))
        guarded([&] {
            inspector_->setPickList(QStringLiteral("UNIT_NAME"),
                                    defs_.UnitsOfType(defs_.Rows().value(row, QStringLiteral("UNIT_TYPE")).toString()));
        });
    else if (field == QLatin1String("TYPE"))
        dm_.Op().showMessage(dm_.GetMsg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG09")), TdmUpdata::ProgramTitle());
}

void TfrmSysSETCheckValue::btnNewClick()
{
    // Reaches CheckDefinitions::Append through the navigator's insert callback.
    navigator_->Insert();
    rowChanged();
}

bool TfrmSysSETCheckValue::btnDeleteClick()
{
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(DefinitionSection), QStringLiteral("MSG02")), TdmUpdata::ProgramTitle()))
        return false;
    const int row = grid_->currentSourceRow();
    if (row < 0)
        return false;
    // This goes past the navigator, which must therefore be reloaded afterwards. It is placed on
    // the first row, or on -1 when the last definition has been removed.
    defs_.DeleteRow(row);
    navigator_->Reload(defs_.Rows().rowCount() > 0 ? 0 : -1);
    rowChanged();
    return true;
}

void TfrmSysSETCheckValue::btnCloseClick()
{
    close();
}

bool TfrmSysSETCheckValue::mayClose()
{
    // Deletions and the changes of the rows still pending are written on closing; a row that
    // does not pass its checks, or a value refused (said), keeps the form open.
    if (QString why; holdsClose(&why)) {
        // The reason is empty when unfinished typing in the inspector holds the form, as
        // holdsClose sets no text in that case.
        if (!why.isEmpty())
            dm_.Op().showMessage(why, TdmUpdata::ProgramTitle());
        return false;
    }
    // The base rule writes what is typed and the navigator's row; the deletions and the other
    // rows still pending follow.
    return ui::KitForm::mayClose() && guarded([&] { defs_.SavePending(); });
}

bool TfrmSysSETCheckValue::holdsClose(QString* why)
{
    // Typing is ended first because it can still change the values that the loop below checks.
    if (!ui::EndHeldTyping(inspector_, &op()))
        return true;
    // Only changed rows are checked, so a stored row that would fail today does not block closing
    // while it is left alone. The first refusal found is the one reported.
    for (int row = 0; row < defs_.Rows().rowCount(); ++row)
        if (defs_.Rows().rowState(row) != db::DataSet::RowState::Unchanged && !defs_.Refusal(row).isEmpty()) {
            // A caller that only wants the yes or no may pass null.
            if (why)
                *why = defs_.Refusal(row);
            return true;
        }
    return ui::KitForm::holdsClose(why);
}

void RegisterCharacteristicForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("SETCHECKVL"),
                      FormOf(QStringLiteral("TfrmSysSETCheckValue"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSysSETCheckValue(dm, parent); }));
}

} // namespace tarn::quality
