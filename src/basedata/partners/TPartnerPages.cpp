/*
 * Builds the grids of the pages that follow the partner shown and keeps them in step with it. A
 * page owns its row sets; a model wraps their data set for the grid, and a navigator stands beside
 * it. A change of partner goes to the row set first, which deals with the pending change and reads
 * the new rows, and then to the navigator's Reload. On a page of one list, Build has to run before
 * SetChoices or setPartner, since both use the grid, model or navigator it makes. The rights are
 * read while a page is built and not again later.
 */
#include "basedata/partners/TPartnerPages.h"
#include "basedata/partners/TPartnerFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

// The rows of a partner list in a grid: a locked row takes no change, an alerted one is red.
class PartnerRowsModel : public ui::DataSetModel {
public:
    PartnerRowsModel(const TPartnerRowSet& rows, QObject* parent) : ui::DataSetModel(parent), rows_(rows) {}
    // Optional test for red rows, set after the model is made. The contact log leaves it empty, so
    // its rows keep their normal colour.
    std::function<bool(int row)> alerted;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Both flags have to go: a text cell opens its editor through the first, a check box
        // column is toggled through the second.
        Qt::ItemFlags f = ui::DataSetModel::flags(index);
        if (index.isValid() && rows_.Locked(index.row()))
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The test runs whenever the view asks for the colour, so a row turns red or back on its
        // next repaint without a stored state.
        if (role == Qt::ForegroundRole && index.isValid() && alerted && alerted(index.row()))
            return QColor(Qt::red);
        return ui::DataSetModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // flags() only keeps the view from opening an editor. This stops a write that comes
        // straight to the model, such as from an editor opened before the row became locked.
        if (index.isValid() && rows_.Locked(index.row()))
            return false;
        return ui::DataSetModel::setData(index, value, role);
    }

private:
    // Belongs to the page and is asked for the lock state on each call, so there is no copy here
    // that could go stale.
    const TPartnerRowSet& rows_;
};

// A cell chosen from a list read each time its editor opens (a code list, the grades).
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(std::function<QStringList()> values, QObject* parent)
        : QStyledItemDelegate(parent), values_(std::move(values))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // The blank first entry lets the operator clear the cell; setModelData turns it into null.
        combo->addItem(QString());
        combo->addItems(values_());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // The stored text is trimmed before the lookup, so padding from the database does not make
        // a listed value look unknown. The match itself is exact and case-sensitive.
        const QString current = index.data(Qt::EditRole).toString().trimmed();
        int at = combo->findText(current);
        if (at < 0 && !current.isEmpty()) {
            // With the entries blank, A and B and a stored C, findText gives -1, C is appended as
            // the fourth entry and at becomes 4 - 1 = 3. Without this the blank entry would be
            // selected, and closing the editor would wipe the value.
            combo->addItem(current); // a value no longer in the list stays what it is
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(qMax(0, at));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        // An empty choice is written as a null value and not as an empty string, so a cleared cell
        // is the same as one that was never filled.
        model->setData(index, text.isEmpty() ? QVariant() : QVariant(text));
    }

private:
    std::function<QStringList()> values_;
};

// The grid of one partner list and its navigator above it, over the list itself.
struct PartnerGrid {
    ui::GridView* grid = nullptr;
    PartnerRowsModel* model = nullptr;
    ui::RowNavigator* navigator = nullptr;
};

// Makes the model, then the grid and navigator over it, for one row set. The caller has to have
// loaded the set once, so that the model starts on a data set that was already read. The model is
// a child of parent, but the rows are not: the page must detach them before it frees them.
PartnerGrid NewPartnerGrid(TdmUpdata& dm, QWidget* parent, TPartnerRowSet& rows, QList<ui::GridColumn> columns,
                            const char* gridName, const char* navigatorName, bool editable)
{
    PartnerGrid out;
    out.model = new PartnerRowsModel(rows, parent);
    out.model->setDataSet(&rows.Rows());
    out.model->setColumns(std::move(columns));
    // Comes after setColumns, since the limits of the table's columns are applied to the columns
    // the model already has.
    out.model->limitTo(dm.Data_01().columnFacts(), rows.Table());
    const ui::RowEditor editor = ui::NewRowEditor(parent, gridName, out.model, rows, navigatorName);
    editor.setEditable(editable);
    out.grid = editor.grid;
    out.navigator = editor.navigator;
    return out;
}

} // namespace

std::function<QStringList()> CodeListTexts(TdmUpdata& dm, int category)
{
    // Only the reference to dm and the category number are captured, so dm must outlive the
    // returned function. The query runs on each call, which lets a changed code list show up the
    // next time an editor opens.
    return [&dm, category] {
        QStringList texts;
        // Null texts are left out because they would add more blank entries beside the one that
        // stands for clearing the cell.
        db::Query q = dm.Data_01().query(
            QStringLiteral("SELECT Xmnr FROM DMXM WHERE Main_id = ? AND Xmnr IS NOT NULL ORDER BY Xmbh"), {category});
        while (q.next())
            texts << q.text(QStringLiteral("Xmnr"));
        return texts;
    };
}

ui::GridColumn EditableDateTime(const QString& field, const QString& caption)
{
    ui::GridColumn c = ui::GridColumn::dateTime(field, caption);
    c.editable = true;
    return c;
}

// --- Contact log and to-dos ----------------------------------------------------------------------

TPartnerLogPage::TPartnerLogPage(TdmUpdata& dm, std::unique_ptr<TPartnerLogData> log, std::unique_ptr<TPartnerToDoData> toDos,
                                 const TPartnerLogTexts& texts, QWidget* parent)
    : QWidget(parent), dm_(dm), log_(std::move(log)), toDos_(std::move(toDos))
{
    setObjectName(texts.objectName);
    using ui::GridColumn;
    const bool canAdd = dm.GlobalParams().GetCanAdd();
    // Partner 0 gives a first load without a partner, so both sets have been read before the grids
    // are built. The to-do filter matches the initial state of the two boxes below: own to-dos
    // ticked, current partner only unticked.
    log_->SetPartner(0);
    toDos_->SetFilter(true, false);

    const PartnerGrid logGrid = NewPartnerGrid(
        dm, this, *log_,
        {EditableDateTime(QStringLiteral("LX_DATE"), QStringLiteral("联系日期")),
         GridColumn::text(QStringLiteral("CONTACTOR"), QStringLiteral("联系人"), true),
         GridColumn::text(QStringLiteral("CONTACT_POSITION"), QStringLiteral("职务"), true),
         GridColumn::text(QStringLiteral("CONTACT_TEL"), QStringLiteral("电话"), true),
         GridColumn::text(QStringLiteral("CONTACT_INFO"), QStringLiteral("联系内容"), true),
         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("评估"), true),
         GridColumn::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人")),
         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
        "wwDBGrid2", "DBNavigator2", true);
    wwDBGrid2 = logGrid.grid;
    LogModel = logGrid.model;
    LogNavigator = logGrid.navigator;

    const PartnerGrid toDoGrid = NewPartnerGrid(
        dm, this, *toDos_,
        {EditableDateTime(QStringLiteral("ToDo_DATE"), QStringLiteral("提醒日期")),
         GridColumn::text(QStringLiteral("Work_INFO"), QStringLiteral("内容"), true),
         GridColumn::flag(QStringLiteral("active_state"), QStringLiteral("待完成"), true), // 'N': done
         GridColumn::text(log_->Kind().toDoCodeAlias, texts.codeCaption),
         GridColumn::text(log_->Kind().toDoNameAlias, texts.nameCaption),
         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
         GridColumn::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人")),
         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
        "wwDBGrid3", "DBNavigator3", true);
    wwDBGrid3 = toDoGrid.grid;
    ToDoModel = toDoGrid.model;
    ToDoNavigator = toDoGrid.navigator;
    toDoGrid.model->alerted = [this](int row) { return toDos_->Due(row); };
    connect(wwDBGrid3, &ui::GridView::sourceRowActivated, this, [this](int row) { wwDBGrid3DblClick(row); });

    ckbxTodo = new QCheckBox(QStringLiteral("自己建立的待办事宜"), this);
    ckbxTodo->setObjectName(QStringLiteral("ckbxTodo"));
    ckbxTodo->setChecked(true);
    // Without the add right the box stays ticked and cannot be clicked, so ReloadToDos keeps
    // passing true and the list stays on the operator's own to-dos.
    ckbxTodo->setEnabled(canAdd);
    ckbxCur = new QCheckBox(texts.currentOnly, this);
    ckbxCur->setObjectName(QStringLiteral("ckbxCur"));
    // Connected to clicked and not toggled, so setting a box from code changes neither the caption
    // nor the list.
    connect(ckbxTodo, &QCheckBox::clicked, this, [this] { ckbxTodoClick(); });
    connect(ckbxCur, &QCheckBox::clicked, this, [this] { ckbxCurClick(); });

    auto* logBox = new QWidget(this);
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(new QLabel(texts.logTitle, logBox));
    logLayout->addWidget(LogNavigator);
    logLayout->addWidget(wwDBGrid2, 1);
    auto* toDoBox = new QWidget(this);
    auto* toDoLayout = new QVBoxLayout(toDoBox);
    toDoLayout->setContentsMargins(0, 0, 0, 0);
    auto* toDoBar = new QHBoxLayout;
    toDoBar->addWidget(new QLabel(QStringLiteral("待办事宜"), toDoBox));
    toDoBar->addWidget(ToDoNavigator);
    toDoBar->addWidget(ckbxTodo);
    toDoBar->addWidget(ckbxCur);
    toDoBar->addStretch();
    toDoLayout->addLayout(toDoBar);
    toDoLayout->addWidget(wwDBGrid3, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(logBox);
    split->addWidget(toDoBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);
    // Comes last because it reloads through both navigators, which have to exist by now.
    setPartner(0);
}

// The lists are members and are freed before the QWidget base deletes the child widgets. Left to
// that order, navigators and models would outlive the rows they point to, so they are taken off by
// hand, after the last save.
TPartnerLogPage::~TPartnerLogPage()
{
    savePending();
    // The navigators and models go before the lists they walk.
    delete LogNavigator;
    delete ToDoNavigator;
    LogModel->setDataSet(nullptr);
    ToDoModel->setDataSet(nullptr);
}

// Log and to-dos each settle their own pending change inside SetPartner before they read again.
// The log opens on its last row: with 5 entries Reload gets 4, with none it gets -1. The to-dos
// open on the first row.
void TPartnerLogPage::setPartner(qint64 partnerId)
{
    partnerId_ = partnerId > 0 ? partnerId : 0;
    log_->SetPartner(partnerId_);
    LogNavigator->Reload(log_->rowCount() - 1); // the newest entry
    toDos_->SetPartner(partnerId_);
    ToDoNavigator->Reload(0);
}

bool TPartnerLogPage::savePending()
{
    // Both saves run before the results are combined. Written as one && expression, a failed log
    // entry would leave the pending to-do without an attempt to save it.
    const bool logSaved = log_->PostPending();
    const bool toDosSaved = toDos_->PostPending();
    return logSaved && toDosSaved;
}

void TPartnerLogPage::ckbxTodoClick()
{
    ckbxTodo->setText(ckbxTodo->isChecked() ? QStringLiteral("自己建立的待办事宜") : QStringLiteral("全部待办事宜"));
    ReloadToDos();
}

void TPartnerLogPage::ckbxCurClick()
{
    ReloadToDos();
}

void TPartnerLogPage::ReloadToDos()
{
    // Both boxes are read afresh, so either click handler passes the complete filter and neither
    // has to know the other's state.
    toDos_->SetFilter(ckbxTodo->isChecked(), ckbxCur->isChecked());
    ToDoNavigator->Reload(0);
}

void TPartnerLogPage::wwDBGrid3DblClick(int sourceRow)
{
    // The to-do may belong to another partner than the one shown. The page does not move by
    // itself: it only signals, and a to-do without a partner signals nothing.
    const qint64 partner = toDos_->PartnerOf(sourceRow);
    if (partner > 0)
        emit toDoPartnerChosen(partner);
}

// --- Pages of one list ------------------------------------------------------------------------------

TPartnerRowsPage::TPartnerRowsPage(TdmUpdata& dm, std::unique_ptr<TPartnerRowSet> rows, QWidget* parent)
    : QWidget(parent), dm_(dm), rows_(std::move(rows))
{
}

// Same order as in the log page: save, then navigator, then model, before rows_ is freed. The
// check on Model covers a page that was never built; deleting a null Navigator does nothing.
TPartnerRowsPage::~TPartnerRowsPage()
{
    savePending();
    // The navigator and the model go before the list they walk.
    delete Navigator;
    if (Model)
        Model->setDataSet(nullptr);
}

// Called once by the derived page, as it also sets the page's layout. The fields Grid, Model and
// Navigator are null until then.
void TPartnerRowsPage::Build(QList<ui::GridColumn> columns, const char* gridName, bool editable)
{
    rows_->SetPartner(0);
    const PartnerGrid g = NewPartnerGrid(dm_, this, *rows_, std::move(columns), gridName, "Navigator", editable);
    Grid = g.grid;
    Model = g.model;
    Navigator = g.navigator;
    Hint = new QLabel(this);
    Hint->setObjectName(QStringLiteral("Hint"));
    // The hint field and text are read when the current cell changes, so SetHint may be called
    // before or after Build. The connection is to the grid's present selection model; giving the
    // grid another model later would leave the hint line dead.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const int column = current.isValid() ? current.column() : -1;
        const bool onField = column >= 0 && column < Model->columns().size() &&
                             Model->columns().at(column).field.compare(hintField_, Qt::CaseInsensitive) == 0;
        Hint->setText(onField ? hintText_ : QString());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Navigator);
    layout->addWidget(Grid, 1);
    layout->addWidget(Hint);
    setPartner(0);
}

void TPartnerRowsPage::BuildContacts(ui::GridColumn sex)
{
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("CONTACTOR"), QStringLiteral("联系人"), true),
           GridColumn::text(QStringLiteral("CONTACT_TYPE"), QStringLiteral("联系人类别"), true),
           std::move(sex),
           GridColumn::text(QStringLiteral("CONTACT_POSITION"), QStringLiteral("职务"), true),
           GridColumn::text(QStringLiteral("CONTACT_TEL"), QStringLiteral("电话"), true),
           GridColumn::text(QStringLiteral("faxNo"), QStringLiteral("传真"), true),
           GridColumn::text(QStringLiteral("CONTACT_EMAIL"), QStringLiteral("电子邮件"), true),
           GridColumn::flag(QStringLiteral("USE_FLAG"), QStringLiteral("有效"), true),
           EditableDateTime(QStringLiteral("END_DATE"), QStringLiteral("失效日期")),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
          "Grid2", dm_.GlobalParams().GetCanEdit());
    // Has to follow Build, as the delegates are placed by the column's position in the finished
    // model.
    SetChoices(QStringLiteral("CONTACT_TYPE"), CodeListTexts(dm_, 44));
    SetChoices(QStringLiteral("CONTACT_POSITION"), CodeListTexts(dm_, 46));
}

void TPartnerRowsPage::SetChoices(const QString& field, std::function<QStringList()> values)
{
    // The view does not take ownership of a delegate, so the grid is made its parent and frees it.
    Grid->setItemDelegateForColumn(Model->columnOf(field), new ChoiceDelegate(std::move(values), Grid));
}

void TPartnerRowsPage::SetHint(const QString& field, const QString& hint)
{
    hintField_ = field;
    hintText_ = hint;
}

void TPartnerRowsPage::setPartner(qint64 partnerId)
{
    // An id below 1 is stored as 0, so partner() never returns a negative id.
    partnerId_ = partnerId > 0 ? partnerId : 0;
    rows_->SetPartner(partnerId_);
    Navigator->Reload(0);
}

bool TPartnerRowsPage::savePending()
{
    return rows_->PostPending();
}

} // namespace tarn::basedata
