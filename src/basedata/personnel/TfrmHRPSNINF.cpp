/*
 * Lets a user search, edit, add, delete and import employees, with a list on the left and three
 * pages of field editors on the right. Grid and pages work on the same rows, data_.List():
 * selecting a row binds every page to it, and an edit on one page refreshes the others and, where
 * needed, the list. Typing still pending in an editor is committed before a search, a new row, a
 * save or a deletion, but not before a discard. Handlers call data_ inside guarded and then show
 * the result through ShowList, which reloads, selects and binds.
 */
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "basedata/personnel/Tfrm_Hr_loadIn.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::basedata {

namespace {

using ui::InspectorRow;

const QString PersonTable = QString::fromLatin1(THRPersonData::Table);

// One name does two jobs: it is the field the row edits and the key under which CaptionOf finds
// its label.
InspectorRow Text(const char* field)
{
    const QString f = QString::fromLatin1(field);
    return InspectorRow::text(f, THRPersonData::CaptionOf(f));
}

// Each pair is the stored value, then the text shown: for SEX_TYPE a stored "1" appears as 男.
// Swapping them would write the caption into the record.
InspectorRow Choice(const char* field, QList<QPair<QString, QString>> choices)
{
    const QString f = QString::fromLatin1(field);
    return InspectorRow::choice(f, THRPersonData::CaptionOf(f), std::move(choices));
}

InspectorRow Date(const char* field)
{
    const QString f = QString::fromLatin1(field);
    return InspectorRow::date(f, THRPersonData::CaptionOf(f));
}

// The look-up fields: their choices are read when the field is entered.
InspectorRow Lookup(const char* field)
{
    // The empty list still makes this a choice row, which OpenTypeList relies on: it fills only
    // editors that are a QComboBox.
    return Choice(field, {});
}

// TELEPHONE is listed here and again in ContactRows, so two editors show one field. The edited
// handler in FormCreate keeps them alike.
QList<InspectorRow> BaseRows()
{
    const auto yesNo = ui::YesNoChoices();
    return {Text("CODE"), Text("NAME"), Text("English_NAME"),
            Choice("SEX_TYPE", {{QStringLiteral("1"), QStringLiteral("男")}, {QStringLiteral("0"), QStringLiteral("女")}}),
            Date("birthday"), Text("native_place"), Text("ID_card"), Lookup("edu_level"), Text("finish_school"),
            Text("finish_science"), Text("finish_time"), Choice("finish_study", yesNo), Text("TELEPHONE"),
            Choice("blood_type", {{QStringLiteral("O"), QStringLiteral("O")}, {QStringLiteral("A"), QStringLiteral("A")},
                                  {QStringLiteral("B"), QStringLiteral("B")}, {QStringLiteral("AB"), QStringLiteral("AB")},
                                  {QStringLiteral("OO"), QStringLiteral("OO")}}),
            Choice("marriage", yesNo), Choice("nationality", yesNo), Choice("military_service", yesNo), Text("OutKmCode")};
}

// Holds the look-up fields except edu_level, which is on the basic page. Job_state stores "1" for
// 在职 and "2" for 离职.
QList<InspectorRow> JobRows()
{
    return {Lookup("Dept"), Lookup("SubDept"), Lookup("SubGroup"), Lookup("Position"), Text("Job_title"),
            Lookup("job_level"), Text("Job_type"), Choice("Job_Test", ui::YesNoChoices()), Date("Job_Join_date"),
            Choice("Job_state", {{QStringLiteral("1"), QStringLiteral("在职")}, {QStringLiteral("2"), QStringLiteral("离职")}}),
            Date("leaveDate"), Text("leaveReason"), Text("Check_type"), Text("Training"), Text("Certificate"),
            Text("Card"), Text("Shoe"), Lookup("Dormitory"), Text("Bed")};
}

QList<InspectorRow> ContactRows()
{
    return {Text("introduce_People"), Text("connect_People"), Text("connect_relation"), Text("connect_telephone"),
            Text("connect_address"), Text("TELEPHONE"), Text("HOME_PHONE"), Text("MOBIL_PHONE"), Text("EMAIL"),
            Text("Com_address"), Text("ID_Card_address")};
}

// Each name needs a row in one of the lists above: FormCreate uses the result of InspectorOf for
// these fields without a null check. A new Lookup row must be added here too, or its choices stay
// empty.
const char* const LookupFields[] = {"Dept", "edu_level", "SubDept", "SubGroup", "Position", "job_level", "Dormitory"};

} // namespace

TfrmHRPSNINF::TfrmHRPSNINF(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    FormCreate();
}

TfrmHRPSNINF::~TfrmHRPSNINF() = default;

// Builds the window in a fixed order: the pages before the look-up loop, which searches them for
// editors; the grid's model before the selection is connected; the data opened before the first
// ShowList.
void TfrmHRPSNINF::FormCreate()
{
    setObjectName(QStringLiteral("frmHRPSNINF"));
    setWindowTitle(QStringLiteral("人员信息维护"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* name, const QString& text, const QString& hint = {}) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    lblCap = new QLabel(QString::fromUtf8(THRPersonData::NameCaption), this);
    lblCap->setObjectName(QStringLiteral("lblCap"));
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示离职人员（选）"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("显示离职人员（选）"));
    bar->addWidget(lblCap);
    bar->addWidget(edtInput, 1);
    bar->addWidget(CheckBox1);
    btnQuery = button("btnQuery", QStringLiteral("查询"));
    bar->addSpacing(16);
    btnNew = button("btnNew", QStringLiteral("新建"));
    btnSave = button("btnSave", QStringLiteral("保存"));
    btnCancel = button("btnCancel", QStringLiteral("放弃"));
    ui::SetDropsTyping(btnCancel);
    sbtnIns = button("sbtnIns", QStringLiteral("导入"), QStringLiteral("使用EXCEL导入"));
    btnDel = button("btnDel", QStringLiteral("删除"), QStringLiteral("删除当前员工"));
    btnExit = button("btnExit", QStringLiteral("退出"));
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);
    listModel = new ui::DataSetModel(this);
    listModel->setDataSet(&data_.List());
    listModel->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工号")),
                           ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("姓名")),
                           ui::GridColumn::text(QStringLiteral("Dept"), QStringLiteral("部门"))});
    listModel->setReadOnly(true);
    Grid1 = new ui::GridView(split);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSourceModel(listModel);
    Grid1->setReadOnly(true);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    keepLayout(*Grid1);

    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Makes one scrolling page with its inspector and returns the inspector, which the caller must
    // store, since Inspectors() lists the three members and not the tabs.
    const auto page = [this](const char* name, const QString& caption, const QList<InspectorRow>& rows) {
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setObjectName(QLatin1String(name));
        scroll->setWidgetResizable(true);
        auto* inspector = new ui::RowInspector(scroll);
        inspector->setRows(rows);
        if (context().conn)
            inspector->limitTo(context().conn->columnFacts(), PersonTable);
        scroll->setWidget(inspector);
        PageControl1->addTab(scroll, caption);
        // The inspector that sent the signal is left out, as it already shows the new value; the
        // others may show the same field, as with TELEPHONE.
        connect(inspector, &ui::RowInspector::edited, this, [this, inspector](const QString& field) {
            for (ui::RowInspector* other : Inspectors())
                if (other != inspector)
                    other->refresh();
            // Only CODE, NAME and Dept are list columns, so editing NAME redraws the list while
            // editing Bed does not. The row is read first because ShowList reloads the model
            // before it selects.
            if (listModel->columnOf(field) >= 0) {
                const int row = CurrentRow();
                ShowList(row);
            }
        });
        return inspector;
    };
    inspBase = page("TabSheet1", QStringLiteral("基本信息"), BaseRows());
    inspJob = page("TabSheet2", QStringLiteral("就职信息"), JobRows());
    inspContact = page("TabSheet3", QStringLiteral("联系信息"), ContactRows());
    // The splitter places both sides itself.
    Grid1->setProperty("tarnAlignClient", true);
    PageControl1->setProperty("tarnAlignClient", true);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({320, 520});

    for (const char* field : LookupFields) {
        const QString f = QString::fromLatin1(field);
        // The filter makes eventFilter see the focus entering this editor. The choices are also
        // read once now, so that stored values can be shown as text before any field is entered.
        if (QWidget* editor = InspectorOf(f)->editor(f))
            editor->installEventFilter(this);
        guarded([&] { OpenTypeList(f); });
    }

    connect(btnQuery, &QPushButton::clicked, this, &TfrmHRPSNINF::btnQueryClick);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmHRPSNINF::btnQueryClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnNew, &QPushButton::clicked, this, &TfrmHRPSNINF::btnNewClick);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmHRPSNINF::btnCancelClick);
    connect(sbtnIns, &QPushButton::clicked, this, &TfrmHRPSNINF::sbtnInsClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmHRPSNINF::btnDelClick);
    // Connected after setSourceModel because a Qt view gets a new selection model along with its
    // model; a connection made earlier would not follow. The lambda ignores the indexes it is sent
    // and asks the grid for the source row.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Bind(CurrentRow()); });

    guarded([this] { data_.Open(); });
    // The edit right edits and adds employees; the add right imports and deletes them (and
    // saves what it did).
    for (ui::RowInspector* inspector : Inspectors())
        inspector->setReadOnly(!data_.CanEdit());
    // An import-only user has read-only pages but can still press save; the import itself runs
    // through btnSaveClick.
    btnNew->setEnabled(data_.CanEdit());
    btnSave->setEnabled(data_.CanEdit() || data_.CanAdd());
    sbtnIns->setVisible(data_.CanAdd());
    btnDel->setVisible(data_.CanAdd());

    PageControl1->setCurrentIndex(0);
    // The model got the data set before Open ran, so this first call is what brings the opened
    // rows into the list and binds the pages.
    ShowList(0);
    resize(900, 560);
    Rescale();
}

// The order matters to InspectorOf, which takes the first match. Usable only once FormCreate has
// made all three pages.
QList<ui::RowInspector*> TfrmHRPSNINF::Inspectors() const
{
    return {inspBase, inspJob, inspContact};
}

// Finds the page by asking each inspector for an editor of the field. A field on two pages gives
// the earlier one, so TELEPHONE leads to inspBase; a field on none gives null.
ui::RowInspector* TfrmHRPSNINF::InspectorOf(const QString& field) const
{
    for (ui::RowInspector* inspector : Inspectors())
        if (inspector->editor(field))
            return inspector;
    return nullptr;
}

int TfrmHRPSNINF::CurrentRow() const
{
    return Grid1->currentSourceRow();
}

// Reloads the list, selects the row nearest to the one asked for and binds the pages. With 4 rows
// left, row 4 becomes 3, and -1 becomes 0. The count is tested first because std::clamp must not
// be called with an upper bound of -1.
void TfrmHRPSNINF::ShowList(int row)
{
    listModel->reload();
    const int count = data_.List().rowCount();
    if (count > 0)
        Grid1->setCurrentSourceRow(std::clamp(row, 0, count - 1));
    // Called directly because selecting the row that is already current emits no
    // currentRowChanged, and the pages would keep the state from before the reload.
    Bind(CurrentRow());
}

void TfrmHRPSNINF::Bind(int row)
{
    for (ui::RowInspector* inspector : Inspectors())
        inspector->bind(&data_.List(), row);
}

// Typing may still sit in an editor when a handler runs, for example one started by a key.
// Handlers that go on to use the rows call this first.
void TfrmHRPSNINF::CommitEditors()
{
    for (ui::RowInspector* inspector : Inspectors())
        inspector->commitPending();
}

// Refills the drop-down of one look-up field. A list number above 0 reads that code list; any
// other result means the department choices. Fields without an editor, or with one that is no
// combo box, are left alone.
void TfrmHRPSNINF::OpenTypeList(const QString& field)
{
    ui::RowInspector* inspector = InspectorOf(field);
    auto* box = inspector ? qobject_cast<QComboBox*>(inspector->editor(field)) : nullptr;
    if (!box)
        return;
    const int list = THRPersonData::TypeListOf(field);
    const QList<QPair<QString, QString>> choices = list > 0 ? data_.OpenTypeList(list) : data_.DeptChoices();
    {
        // Clearing and refilling moves the combo box's current index; with signals on, that would
        // look like a choice made by the user.
        const QSignalBlocker quiet(box);
        box->clear();
        // The blank first entry carries no value, so a record without a code has something to show
        // and a code can be taken out again.
        box->addItem(QString(), QVariant());
        for (const auto& [value, text] : choices)
            box->addItem(text, value);
    }
    // The refill lost the selection, so the row's own value is put back, after the blocker's scope
    // has ended.
    inspector->refresh();
}

// Reads the choices anew each time a look-up field gets the focus, so codes changed meanwhile
// appear. The event is passed on to the base class and never swallowed, so the editor still
// handles its focus.
bool TfrmHRPSNINF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (const char* field : LookupFields) {
            const QString f = QString::fromLatin1(field);
            ui::RowInspector* inspector = InspectorOf(f);
            if (inspector && inspector->editor(f) == watched)
                guarded([&] { OpenTypeList(f); });
        }
    return ui::KitForm::eventFilter(watched, event);
}

bool TfrmHRPSNINF::asksOnClose()
{
    return !dropsWorkOnClose() && hasUnsavedWork();
}

bool TfrmHRPSNINF::mayClose()
{
    // The question is put only when asksOnClose is true. A refusal returns before any editor is
    // refreshed, so the typing is still there.
    if (asksOnClose()
        && !op().confirm(kitMessage(QStringLiteral("MSG_EscapeDrops"),
                                    QStringLiteral("窗口中输入的内容尚未保存，关闭将放弃它。放弃并关闭吗？"))))
        return false;
    // Dropped as said: the field being typed is not written on the way out.
    for (ui::RowInspector* inspector : Inspectors())
        inspector->refresh();
    return ui::KitForm::mayClose();
}

void TfrmHRPSNINF::btnQueryClick()
{
    CommitEditors();
    bool found = false;
    // found stays false unless Search returns true, and then the list and the current row are left
    // as they are.
    guarded([&] { found = data_.Search(edtInput->text(), CheckBox1->isChecked()); });
    if (found)
        ShowList(0);
}

void TfrmHRPSNINF::btnNewClick()
{
    CommitEditors();
    // -1 stands for no row added, whether New refused or did not finish. Otherwise the new row is
    // selected and the first page, with number and name, is brought up.
    int row = -1;
    guarded([&] { row = data_.New(); });
    if (row < 0)
        return;
    ShowList(row);
    PageControl1->setCurrentIndex(0);
}

// Saves and tells the caller whether it worked, which sbtnInsClick depends on. The list is shown
// again even after a failure.
bool TfrmHRPSNINF::btnSaveClick()
{
    CommitEditors();
    const int row = CurrentRow();
    bool saved = false;
    guarded([&] { saved = data_.Save(); });
    // The row count may have shrunk in the save, so the old position is capped. An empty list
    // gives -1, for which ShowList selects nothing.
    ShowList(std::min(row, data_.List().rowCount() - 1));
    return saved;
}

// The one handler here that changes the rows without calling CommitEditors: pending typing is to
// be dropped with the rest, and the bind in ShowList attaches the pages to the rows afresh.
void TfrmHRPSNINF::btnCancelClick()
{
    guarded([this] { data_.Discard(); });
    ShowList(0);
}

void TfrmHRPSNINF::btnDelClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    CommitEditors();
    bool deleted = false;
    guarded([&] { deleted = data_.Delete(row); });
    // The same position is asked for again, which is now the row that followed the deleted one;
    // after deleting the last row, ShowList falls back to the one before.
    if (deleted)
        ShowList(row);
}

void TfrmHRPSNINF::sbtnInsClick()
{
    // Saving first is essential, because the discard after the dialog would throw away open edits.
    // A failed save therefore stops the import, and without the add right nothing is saved at all.
    if (!data_.CanAdd() || !btnSaveClick())
        return;
    Tfrm_Hr_loadIn dialog(*this, this);
    dialog.exec();
    // Runs however the dialog was closed, as its result is not looked at.
    btnCancelClick(); // the list read again, with the employees imported
}

} // namespace tarn::basedata
