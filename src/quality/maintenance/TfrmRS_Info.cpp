/*
 * Runs a form on which a category chosen in the tree decides which resources data_ holds, the grid
 * lists them, and the inspectors and the code box edit the current one. All of these work on the
 * one data set data_.rows(), with typed values passing through the grid's model. Before another
 * category is loaded or the form closes, PostPending empties the inspectors and posts the row.
 * Calls into data_ that can be refused run inside guarded with their result preset to the failing
 * value, so a call that is cut short reads as a refusal.
 */
#include "quality/maintenance/TfrmRS_Info.h"
#include "platform/ui/KitForm.h"
#include "basedata/CategoryNodes.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::quality {

namespace {

// Names the table whose column facts limit what the grid's model and the inspectors take.
const QString ResourceTable = QStringLiteral("TECHRESOURCE");
const QString ResourceCodeField = QStringLiteral("CODE");

} // namespace

// The base is constructed before data_, so it receives a reference to a member that does not exist
// yet; its constructor may keep that reference but must not read through it. The order of the
// steps below matters too: BuildPages needs the grid's model and PageControl1, and the read-only
// loop needs the inspectors that BuildPages makes.
TfrmRS_Info::TfrmRS_Info(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TfrmRS_Info"));
    setWindowTitle(QStringLiteral("设备资源登记"));
    const bool canEdit = rights().canEdit;

    tv1 = tree();
    tv1->setObjectName(QStringLiteral("tv1"));
    // Labels are not edited in place; a rename goes through the pop-up menu and tv1Edited, so the
    // register is asked before the tree changes.
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The resources over the pages of the current one.
    auto* content = new QSplitter(Qt::Vertical, this);
    content->setObjectName(QStringLiteral("Splitter1"));
    auto* top = new QWidget(content);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("资源编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("资源名称")),
                ui::GridColumn::text(QStringLiteral("Item_code"), QStringLiteral("物料编码"))});
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    // PageControl1 and the inspectors are created further down, so these callbacks capture this
    // and read the members when they run; none of them may run before BuildPages is through.
    auto actions = std::make_unique<ui::DataSetRows>(&data_.rows());
    actions->onInsert = [this] {
        // The row stays -1 when the append is refused, and then the page is not switched either.
        int row = -1;
        guarded([&] { row = data_.AppendResource(); });
        if (row >= 0)
            PageControl1->setCurrentIndex(0);
        return row;
    };
    // The order counts: AcceptPending brings in what the inspectors hold, edtItemCodeExit adds the
    // code box, which is not an inspector, and only then is the row posted. After a save
    // RowEntered runs again, because the code may now be stored and the box has to be locked.
    actions->onPost = [this](int row) {
        if (!AcceptPending())
            return false;
        edtItemCodeExit();
        bool saved = false;
        guarded([&] { saved = data_.Post(row); });
        if (saved)
            RowEntered(row);
        return saved;
    };
    actions->onDelete = [this](int row) {
        bool gone = false;
        guarded([&] { gone = data_.Delete(row); });
        return gone;
    };
    // Takes the category data_ holds, not the one chosen in the tree; the two can differ after
    // currentNodeChanged stopped at a refused post.
    actions->onCancel = [this] { guarded([this] { data_.SelectCategory(data_.CurrentCategory()); }); };
    // Entering a row is not refused here; the callback only binds the editors to it.
    actions->onEnter = [this](int row) {
        RowEntered(row);
        return true;
    };
    actions->onShown = [this] { RowEntered(CurrentRow()); };
    DBNavigator1 = ui::NewRowEditor(Grid1, gridModel(), std::move(actions), "DBNavigator1", top).navigator;
    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), top);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bar->addWidget(BitBtn2);
    topLayout->addLayout(bar);
    topLayout->addWidget(Grid1, 1);
    Grid1->show();
    content->addWidget(top);
    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    content->addWidget(PageControl1);
    content->setStretchFactor(0, 1);
    content->setStretchFactor(1, 2);
    BuildPages();
    setContentWidget(content);
    splitter()->setSizes({240, 840});
    splitter()->setStretchFactor(0, 0);
    splitter()->setStretchFactor(1, 1);

    // The tree's pop-up: only with the edit right.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    tv1NewBig = PopupMenu1->addAction(QStringLiteral("新建同级类别"));
    tv1NewMid = PopupMenu1->addAction(QStringLiteral("新建子类别"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    PopupMenu1->addSeparator();
    QAction* rename = PopupMenu1->addAction(QStringLiteral("重命名类别"));
    // The menu and its actions are built for everybody, but without the right nothing opens it.
    if (canEdit) {
        tv1->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates, as for any scroll area, so it is mapped
        // through the viewport and not through the tree itself.
        connect(tv1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(tv1->viewport()->mapToGlobal(at)); });
    }
    connect(tv1NewBig, &QAction::triggered, this, &TfrmRS_Info::tv1NewBigClick);
    connect(tv1NewMid, &QAction::triggered, this, &TfrmRS_Info::tv1NewMidClick);
    connect(N1, &QAction::triggered, this, &TfrmRS_Info::N1Click);
    // The present label is offered for editing; when the question yields no label, nothing is
    // renamed.
    connect(rename, &QAction::triggered, this, [this] {
        const QModelIndex node = tv1->currentIndex();
        if (!node.isValid())
            return;
        if (const auto label = basedata::AskCategoryLabel(dm_, QStringLiteral("类别名称"), node.data().toString(),
                                                          QStringLiteral("RESOURCE_type"), QStringLiteral("Label")))
            tv1Edited(*label);
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmRS_Info::BitBtn2Click);
    // Nodes carry a type of their own, while the accepted list names only the type of the grid's
    // rows: resources are dropped on a category, and dragging them needs the edit right.
    tv1->setNodeMimeType(QStringLiteral("application/x-tarn-resource-type"));
    tv1->setAcceptedMimeTypes({rowsMimeType()});
    Grid1->setDragEnabled(canEdit);
    DBNavigator1->setEnabled(canEdit);
    for (ui::RowInspector* i : Inspectors())
        i->setReadOnly(!canEdit);

    // The first category is chosen, with its resources.
    if (!loadTree() || currentNode().isNull()) {
        // No node is current, so there is no category to load from the tree. Category 0 stands for
        // none, the same value CurrentCategory gives for a null key, and ShowRows then brings the
        // grid and editors in line with it.
        guarded([this] { data_.SelectCategory(0); });
        ShowRows(0);
    }
    PageControl1->setCurrentIndex(0);
    resize(1080, 720);
}

TfrmRS_Info::~TfrmRS_Info() = default;

// Makes the four pages first and connects them to the data afterwards, so that the loop over
// Inspectors() finds every pointer set.
void TfrmRS_Info::BuildPages()
{
    auto* scroll = new QScrollArea(PageControl1);
    scroll->setObjectName(QStringLiteral("tsBase"));
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* codeRow = new QFormLayout;
    edtItemCode = new QLineEdit(holder);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setMaxLength(30);
    codeRow->addRow(QStringLiteral("资源编码："), edtItemCode);
    layout->addLayout(codeRow);

    using R = ui::InspectorRow;
    inspector = new ui::RowInspector(holder);
    inspector->setObjectName(QStringLiteral("cvpInfo"));
    inspector->setRows({R::text(QStringLiteral("NAME"), QStringLiteral("资源名称")),
                        R::text(QStringLiteral("SerialNo"), QStringLiteral("序列号")),
                        R::text(QStringLiteral("Item_code"), QStringLiteral("物料编码")),
                        R::text(QStringLiteral("Item_Name"), QStringLiteral("物料名称"), true),
                        R::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"), true),
                        R::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"), true),
                        R::text(QStringLiteral("Model"), QStringLiteral("型号")),
                        R::text(QStringLiteral("DesignAbility"), QStringLiteral("设计能力")),
                        R::text(QStringLiteral("Quotiety"), QStringLiteral("复杂系数")),
                        R::choice(QStringLiteral("UseState"), QStringLiteral("使用状态"),
                                  {{QStringLiteral("1"), QStringLiteral("在使用")}, {QStringLiteral("2"), QStringLiteral("停用")}}),
                        R::text(QStringLiteral("UseRange"), QStringLiteral("使用范围")),
                        R::text(QStringLiteral("PrecisionCMT"), QStringLiteral("精度说明")),
                        R::text(QStringLiteral("ProduceCmpy"), QStringLiteral("制造商")),
                        R::text(QStringLiteral("PdctCmpyPhone"), QStringLiteral("制造商电话")),
                        R::text(QStringLiteral("VendorInfo"), QStringLiteral("供应商")),
                        R::text(QStringLiteral("VendorPhone"), QStringLiteral("供应商电话")),
                        R::date(QStringLiteral("OrderDate"), QStringLiteral("购买日期")),
                        R::date(QStringLiteral("UseDate"), QStringLiteral("启用日期")),
                        R::number(QStringLiteral("Depreciation"), QStringLiteral("折旧率")),
                        R::text(QStringLiteral("DEPT_NAME"), QStringLiteral("使用部门")),
                        R::text(QStringLiteral("safekeepingMan"), QStringLiteral("保管人")),
                        R::number(QStringLiteral("Tatalprice"), QStringLiteral("设备总价"))});
    layout->addWidget(inspector);
    layout->addStretch(1);
    scroll->setWidget(holder);
    PageControl1->addTab(scroll, QStringLiteral("基本信息"));

    // Each entry names the page, its field, its tab caption and the member that receives the new
    // inspector, so another text page needs an entry here and a place in Inspectors(). The names
    // are plain ASCII and may be read as Latin-1; the captions are Chinese and must be read as
    // UTF-8 or they come out garbled.
    const struct { const char* name; const char* field; const char* caption; ui::RowInspector** to; } texts[] = {
        {"tsSOP", "SOPInfo", "标准操作规程", &sopInspector},
        {"tsCheck", "CheckInfo", "检验规程", &checkInspector},
        {"tsComment", "COMMENT", "说明", &commentInspector},
    };
    for (const auto& t : texts) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(t.name));
        auto* pageLayout = new QVBoxLayout(page);
        *t.to = new ui::RowInspector(page);
        (*t.to)->setRows({R::text(QString::fromLatin1(t.field), QString::fromUtf8(t.caption))});
        pageLayout->addWidget(*t.to);
        pageLayout->addStretch(1);
        PageControl1->addTab(page, QString::fromUtf8(t.caption));
    }

    for (ui::RowInspector* i : Inspectors()) {
        i->setModel(gridModel()); // writes through the grid's model: the cursor stays
        // The limits come from the database, so without a connection the inspectors work
        // unlimited.
        if (context().conn)
            i->limitTo(context().conn->columnFacts(), ResourceTable);
    }
    // Both lookups read through the connection and are left out without one. The department select
    // swaps its columns because DEPT_NAME keeps the name: a department with NAME Assembly and CODE
    // D01 is offered as CODE Assembly and NAME D01.
    if (context().conn) {
        gridModel()->limitTo(context().conn->columnFacts(), ResourceTable);
        ui::LookupCombo* items = inspector->setLookup(
            QStringLiteral("Item_code"),
            std::make_shared<ui::LookupSource>(*context().conn,
                                               QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items")),
            {{QStringLiteral("CODE"), QStringLiteral("物料编码")}, {QStringLiteral("NAME"), QStringLiteral("物料名称")},
             {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")}});
        if (items)
            items->setObjectName(QStringLiteral("lkp_Itemcode"));
        // The department is kept by its name; its key goes beside it.
        ui::LookupCombo* depts = inspector->setLookup(
            QStringLiteral("DEPT_NAME"),
            std::make_shared<ui::LookupSource>(*context().conn, QStringLiteral("SELECT ID, NAME AS CODE, CODE AS NAME FROM dept")),
            {{QStringLiteral("CODE"), QStringLiteral("名称")}, {QStringLiteral("NAME"), QStringLiteral("编码")}});
        if (depts)
            depts->setObjectName(QStringLiteral("lkp_dept"));
    }
    // Only two fields have a lookup, so whatever is not Item_code is the department. A third
    // lookup needs its own branch here, or its key would be stored as a department.
    connect(inspector, &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& chosen) {
        const int row = CurrentRow();
        if (row < 0)
            return;
        guarded([&] {
            if (field.compare(QStringLiteral("Item_code"), Qt::CaseInsensitive) == 0)
                data_.SetItem(row, chosen.key.toInt());
            else
                data_.SetDept(row, chosen.key.toInt());
        });
        // SetItem and SetDept change data_ directly, past the grid's model, so the grid row and
        // the inspector have to be told to read again.
        gridModel()->refreshRow(row);
        inspector->refresh();
    });
    connect(edtItemCode, &QLineEdit::editingFinished, this, &TfrmRS_Info::edtItemCodeExit);
}

// The one list behind binding, column limits, read-only state and AcceptPending; an inspector
// missing here would take part in none of them.
QList<ui::RowInspector*> TfrmRS_Info::Inspectors() const
{
    return {inspector, sopInspector, checkInspector, commentInspector};
}

// Gives the row in the data set, not the position on screen, so it can index data_.rows()
// directly. A negative value means no current row.
int TfrmRS_Info::CurrentRow() const
{
    return Grid1->currentSourceRow();
}

int TfrmRS_Info::CurrentCategory() const
{
    const QVariant key = currentNode();
    return key.isNull() ? 0 : key.toInt();
}

// Points every editor at one row of the data set. A row outside 0 to rowCount() - 1 binds the
// inspectors to -1 and empties the code box, which is what an empty category leads to.
// CodeEditable still gets the row as it came, so it has to cope with -1.
void TfrmRS_Info::RowEntered(int row)
{
    db::DataSet& rows = data_.rows();
    const bool exists = row >= 0 && row < rows.rowCount();
    for (ui::RowInspector* i : Inspectors())
        i->bind(&rows, exists ? row : -1);
    // Filling the box from the program must not be reported as typing.
    const QSignalBlocker quiet(edtItemCode);
    edtItemCode->setText(exists ? rows.value(row, ResourceCodeField).toString() : QString());
    // The code is typed only while the resource has none stored.
    edtItemCode->setReadOnly(!rights().canEdit || !data_.CodeEditable(row));
}

// Runs both when the box is left and from onPost, since a post can come while the box still has
// the focus. The second run finds equal texts and does nothing: with A1 in the row, A1 in the box
// returns at once and A2 is written.
void TfrmRS_Info::edtItemCodeExit()
{
    const int row = CurrentRow();
    if (row < 0 || edtItemCode->isReadOnly() || data_.rows().value(row, ResourceCodeField).toString() == edtItemCode->text())
        return;
    // Written through the model rather than into data_, so that the grid learns of the change.
    gridModel()->setFieldValue(row, ResourceCodeField, edtItemCode->text());
}

// Asks for a row but binds the editors to the one the grid really ended on, which is none when the
// category is empty.
void TfrmRS_Info::ShowRows(int row)
{
    DBNavigator1->Reload(row);
    RowEntered(CurrentRow());
}

bool TfrmRS_Info::AcceptPending()
{
    // Every inspector writes what it holds; one value refused (said) stops the post.
    bool accepted = true;
    // The call stands to the left of && so that it runs for each inspector even after a refusal.
    // If checkInspector refuses, accepted goes true, true, false, false, yet commentInspector has
    // still written its text; with the operands swapped it would be skipped.
    for (ui::RowInspector* i : Inspectors())
        accepted = ui::EndHeldTyping(i, &op()) && accepted;
    return accepted;
}

bool TfrmRS_Info::PostPending()
{
    return AcceptPending() && DBNavigator1->PostPending();
}

// The old row is posted before data_ moves on. When that is refused nothing is loaded, so the rows
// and the unposted edit remain. nodeChosen goes out last, when the new rows are already on show.
void TfrmRS_Info::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!PostPending())
        return;
    const QVariant key = treeModel()->keyOf(current);
    guarded([&] { data_.SelectCategory(key.isNull() ? 0 : key.toInt()); });
    loadNodeChildren(current);
    ShowRows(0);
    emit nodeChosen(key);
}

void TfrmRS_Info::reloadRows()
{
    PostPending();
    guarded([this] { data_.SelectCategory(CurrentCategory()); });
    ShowRows(0);
}

// An empty parent means the register gave none, and the question is not asked. The test is for
// presence, not value: a parent of 0 goes through. The prompt has two lines, MSG07 and the text
// under promptKey.
void TfrmRS_Info::NewCategoryUnder(std::optional<int> parent, const char* promptKey, bool child)
{
    if (!parent)
        return;
    const QString prompt = data_.service().Msg(ResourceRegister::CategorySection, "MSG07") + QStringLiteral("\n")
        + data_.service().Msg(ResourceRegister::CategorySection, promptKey);
    const auto label = basedata::AskCategoryLabel(dm_, prompt, QString(), QStringLiteral("RESOURCE_type"), QStringLiteral("Label"));
    if (!label)
        return;
    // An id of 0 means that nothing was created, and the tree is then left alone.
    int id = 0;
    guarded([&] { id = data_.NewCategory(*parent, *label); });
    if (id > 0)
        guarded([&] { basedata::ShowNewCategory(*this, child, id, *label); });
}

void TfrmRS_Info::tv1NewBigClick()
{
    // Stays empty when SiblingParent is cut short, which ends NewCategoryUnder at its first test.
    std::optional<int> parent;
    guarded([&] { parent = data_.SiblingParent(CurrentCategory()); });
    NewCategoryUnder(parent, "MSG08", false);
}

void TfrmRS_Info::tv1NewMidClick()
{
    std::optional<int> parent;
    guarded([&] { parent = data_.ChildParent(CurrentCategory()); });
    NewCategoryUnder(parent, "MSG10", true);
}

void TfrmRS_Info::N1Click()
{
    const QModelIndex node = tv1->currentIndex();
    // rowCount is asked only of a loaded node. False therefore means that the tree shows no
    // children, not that the category has none.
    const bool showsChildren = node.isValid() && treeModel()->isLoaded(node) && treeModel()->rowCount(node) > 0;
    bool gone = false;
    guarded([&] { gone = data_.DeleteCategory(CurrentCategory(), showsChildren); });
    if (gone)
        basedata::RemoveChosenCategory(*this);
}

void TfrmRS_Info::tv1Edited(const QString& label)
{
    // The tree takes the new label only after the register has accepted it, so both keep the same
    // name.
    bool renamed = false;
    guarded([&] { renamed = data_.RenameCategory(CurrentCategory(), label); });
    if (renamed)
        basedata::RenameChosenCategory(*this, label);
}

void TfrmRS_Info::BitBtn2Click()
{
    close();
}

bool TfrmRS_Info::mayClose()
{
    // The kit's own rule comes first; when it refuses, nothing is posted.
    return ui::KitForm::mayClose() && PostPending();
}

} // namespace tarn::quality
