/*
 * Shows the constraint codes in an editable grid and turns clicks into calls on data_, which holds
 * the rows and does the database work. FormCreate opens the data first, then builds the model, the
 * grid and the button bar over it. The search and button handlers run their data_ call under
 * guarded and then go through Reloaded, which rereads the model and puts the current row back in
 * range. closeEvent chooses between dropping the edits, keeping the window and letting
 * data_.FormClose decide.
 */
#include "basedata/routings/TfrnTechTieAdd.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::basedata {

using ui::GridColumn;

TfrnTechTieAdd::TfrnTechTieAdd(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    FormCreate();
}

TfrnTechTieAdd::~TfrnTechTieAdd() = default;

void TfrnTechTieAdd::FormCreate()
{
    setObjectName(QStringLiteral("frnTechTieAdd"));
    setWindowTitle(QStringLiteral("工艺约束"));
    // The rows are loaded before the model is tied to them, so Reloaded(0) at the end already has
    // a first row to select.
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    tieModel = new ui::DataSetModel(this);
    tieModel->setDataSet(&data_.Ties());
    tieModel->setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("约束编码")),
                          GridColumn::text(QStringLiteral("NAME"), QStringLiteral("约束名称")),
                          GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
                          GridColumn::text(QStringLiteral("QUANTITY"), QStringLiteral("可使用数量"), true),
                          GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                          GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间"))});
    tieModel->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("TECH_TIE_ADD"));
    tieModel->setReadOnly(!canEdit);
    // An edited row carries its last-change stamps (cdsTechAddAfterEdit).
    connect(tieModel, &ui::DataSetModel::rowEdited, this, [this](int row) {
        // The stamps land in other columns than the one just typed in, so the signal covers the
        // whole row, from column 0 to the last; otherwise the old stamps could stay on screen.
        data_.cdsTechAddAfterEdit(row);
        emit tieModel->dataChanged(tieModel->index(row, 0), tieModel->index(row, tieModel->columnCount() - 1));
    });

    // The grid creates no row of its own (cdsTechAddNewRecord): rows come from "增加" only.
    wwDBGrid1 = ui::NewEditGrid(this, "wwDBGrid1", tieModel);
    wwDBGrid1->setItemDelegate(new ui::DataSetDelegate(wwDBGrid1));
    wwDBGrid1->setReadOnly(!canEdit);
    wwDBGrid1->setToolTip(QStringLiteral("影响生产排产的条件，如特殊技能的工人、某些工艺用的模具等，但不包括设备"));
    keepLayout(*wwDBGrid1);
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrnTechTieAdd::wwDBGrid1TitleButtonClick);

    lblSearch = new QLabel(QStringLiteral("编码："), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSch = new QLineEdit(this);
    edtSch->setObjectName(QStringLiteral("edtSch"));
    btnSerch = new QPushButton(QStringLiteral("查询"), this);
    btnSerch->setObjectName(QStringLiteral("btnSerch"));
    BitBtn1 = new QPushButton(QStringLiteral("增加"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1->setEnabled(data_.CanAdd());
    BitBtn2->setEnabled(canEdit);
    BitBtn3->setEnabled(canEdit);
    connect(btnSerch, &QPushButton::clicked, this, &TfrnTechTieAdd::btnSerchClick);
    connect(edtSch, &QLineEdit::returnPressed, this, &TfrnTechTieAdd::btnSerchClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrnTechTieAdd::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrnTechTieAdd::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrnTechTieAdd::BitBtn3Click);

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblSearch);
    bar->addWidget(edtSch, 1);
    bar->addWidget(btnSerch);
    bar->addSpacing(16);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(wwDBGrid1);
    resize(760, 420);

    // Runs after the grid has its model, because it also sets the current row.
    Reloaded(0);
    Rescale();
    CenterOnScreen();
}

// Rereads the model and selects the wanted row, or the nearest one left. With 4 rows left a wanted
// row 4 becomes 3, and -1 becomes 0; an empty list is skipped because the clamp would get an upper
// bound of -1.
void TfrnTechTieAdd::Reloaded(int row)
{
    tieModel->reload();
    if (data_.Ties().rowCount() > 0)
        wwDBGrid1->setCurrentSourceRow(std::clamp(row, 0, data_.Ties().rowCount() - 1));
}

void TfrnTechTieAdd::wwDBGrid1TitleButtonClick(int column)
{
    // The column number is used as an index into the model's column list, so one outside it is
    // turned away first.
    if (column < 0 || column >= tieModel->columns().size())
        return;
    const QString label = data_.wwDBGrid1TitleButtonClick(tieModel->columns().at(column).field);
    // An empty label leaves the caption of the last accepted column standing.
    if (!label.isEmpty())
        lblSearch->setText(label);
}

void TfrnTechTieAdd::btnSerchClick()
{
    // The grid is reread only when guarded reports success; otherwise the rows and the current row
    // stay as they were.
    if (guarded([this] { data_.btnSerchClick(edtSch->text()); }))
        Reloaded(0);
}

void TfrnTechTieAdd::BitBtn1Click()
{
    // Stays -1 when the add throws or yields no row, and the reload then returns to the row that
    // was current.
    int row = -1;
    guarded([&] { row = data_.BitBtn1Click(); });
    Reloaded(row >= 0 ? row : wwDBGrid1->currentSourceRow());
}

void TfrnTechTieAdd::BitBtn2Click()
{
    // Kept from before the deletion: the row that moves up into this place becomes current, or the
    // new last row when the last one went.
    const int row = wwDBGrid1->currentSourceRow();
    if (row < 0)
        return;
    guarded([&] { data_.BitBtn2Click(row); });
    Reloaded(row);
}

void TfrnTechTieAdd::BitBtn3Click()
{
    // Read before saving, so the reload can put the user back on the same row number.
    const int row = wwDBGrid1->currentSourceRow();
    guarded([this] { data_.BitBtn3Click(); });
    Reloaded(row);
}

bool TfrnTechTieAdd::hasUnsavedWork()
{
    // Without the edit right nothing counts as unsaved, so the close has nothing to ask about
    // either.
    return data_.CanEdit() && (data_.HasPendingChanges() || hasTypedCell());
}

void TfrnTechTieAdd::closeEvent(QCloseEvent* event)
{
    // As the program ends its question has named the edits: they go unwritten, unasked.
    if (dropsWorkOnClose()) {
        // Returning here skips FormClose, and with it the question about the edits.
        data_.Ties().cancelUpdates();
        event->accept();
        return;
    }
    // The cell still being typed goes into its row first (a refused text keeps the window, said).
    if (!endTypingToClose()) {
        event->ignore();
        return;
    }
    // Starts false so that a FormClose that throws before giving an answer keeps the window open.
    bool closed = false;
    guarded([&] { closed = data_.FormClose(); });
    if (closed)
        event->accept();
    else
        event->ignore();
}

} // namespace tarn::basedata
