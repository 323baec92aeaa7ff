/*
 * Builds the three offcut windows and turns their buttons and cell edits into OffcutRegister
 * calls; each window holds a register of its own. The master window works on a copy of the rows,
 * and Reload fetches them again after an add, a delete or a disposal. The receipt window follows
 * the numbers on its buttons: list the open orders of an offcut, split a quantity over them or
 * type entries by hand, then turn the entries into records. The journal window shows one offcut's
 * movements and totals. The list windows show a message instead of querying until an offcut is
 * chosen.
 */
#include "inventory/offcuts/OffcutForms.h"
#include "platform/db/DbError.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::inventory {

namespace {

// Shown by the find, split and create steps while the box stands on its blank entry, whose id is
// 0.
const QString OffcutChooseFirst = QStringLiteral("请选择边角削废编码，然后再查询");

// The master: code and unit stay while an item names the offcut; the quantity only changes
// by receipts and disposals.
class OffcutModel : public ui::DataSetModel {
public:
    OffcutModel(OffcutRegister& reg, QObject* parent) : ui::DataSetModel(parent), reg_(reg) {}
    // Takes the editable flag away cell by cell, on top of what the column allows. For a stored
    // offcut that an item names, RemCode and RemUnit become read-only while RemName and Position
    // stay open.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = ui::DataSetModel::flags(index);
        // Without a valid index or a data set there is no row to judge, so the base flags stand.
        if (!index.isValid() || !dataSet())
            return f;
        const QString field = columns().value(index.column()).field;
        const int id = dataSet()->value(index.row(), QStringLiteral("id")).toInt();
        // The order of the tests matters: InUse is a database query, so it comes last and runs
        // only for a code or unit cell of a stored row. Views ask for flags often, and testing it
        // first would query for every cell.
        if (field.compare(QLatin1String("curQty"), Qt::CaseInsensitive) == 0
            || ((field.compare(QLatin1String("RemCode"), Qt::CaseInsensitive) == 0
                 || field.compare(QLatin1String("RemUnit"), Qt::CaseInsensitive) == 0)
                && id > 0 && reg_.InUse(id)))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    OffcutRegister& reg_;
};

// "本次退库" of a listed order, written at once; a negative entry is refused.
class OffcutEntryEdits : public ui::ListEdits {
public:
    // orderOf turns the list's row key into the order's ID; the form supplies it from the rows it
    // has listed.
    OffcutEntryEdits(OffcutRegister& reg, std::function<int(const QVariant&)> orderOf) : reg_(reg), orderOf_(std::move(orderOf)) {}
    QString table() const override { return QStringLiteral("WIP_Main"); }
    // Writes through the register and leaves the given connection unused. A refusal has to be
    // thrown, because the method returns nothing the list could test.
    void writeValue(db::Connection&, const QVariant& key, const QString&, const QVariant& value) override
    {
        bool ok = false;
        const double q = os::ReadFiniteNumber(value, &ok);
        // Text that is no number, a value below 0 and an order that SetEntry did not update all
        // end in the same message. 0 passes, which is how an entry is taken back: CreateRecords
        // skips it.
        if (!ok || q < 0 || !reg_.SetEntry(orderOf_(key), q))
            throw db::DbError(QStringLiteral("本次退库数量不能小于0"));
    }
    // Filling several lines with one value is not offered: nothing is written and the answer is 0.
    int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }

private:
    OffcutRegister& reg_;
    std::function<int(const QVariant&)> orderOf_;
};

// The edit is made without a parent, so the form that asks for it has to place it to take it over.
QDateEdit* OffcutPeriodEdit(const QDate& day, const char* name)
{
    auto* edit = new QDateEdit(day);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// The fields are WIP_Main columns as OrderSelect returns them, so their spelling has to match the
// database. The title 编码 appears twice, for INV_ITEN_CODE and for RemainderCode. RemderInInv is
// the one column marked editable.
QList<ui::GridColumn> OffcutOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")),
            GridColumn::number(QStringLiteral("POR"), QStringLiteral("计划")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("接收")),
            GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("日期")),
            GridColumn::text(QStringLiteral("opState"), QStringLiteral("选择")),
            GridColumn::text(QStringLiteral("RemainderCode"), QStringLiteral("编码")),
            GridColumn::text(QStringLiteral("RemainderUnit"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("应回收")),
            GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("实际回收")),
            GridColumn::number(QStringLiteral("RemderInInv"), QStringLiteral("本次退库"), true),
            GridColumn::number(QStringLiteral("RemderInTatal"), QStringLiteral("已退库数量")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态"))};
}

} // namespace

// Each offcut's entry carries its id as data, and the blank first one carries 0, which the forms
// read as nothing chosen. The texts, quantity included, are those of the moment the box is built.
QComboBox* NewOffcutBox(TdmUpdata& dm, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("lkpRemCode"));
    box->addItem(QString(), 0);
    const db::DataSet list = OffcutRegister(dm).List();
    for (int r = 0; r < list.rowCount(); ++r)
        box->addItem(CellText(list, r, "RemCode") + QStringLiteral("  ") + CellText(list, r, "RemName") + QStringLiteral("  ")
                         + CellText(list, r, "RemUnit") + QStringLiteral("  ") + QString::number(CellNum(list, r, "curQty")),
                     list.value(r, QStringLiteral("id")));
    return box;
}

// ---- 余料查询

Tfrm_RemainderQry::Tfrm_RemainderQry(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), register_(dm)
{
    setObjectName(QStringLiteral("frm_RemainderQry"));
    setWindowTitle(QStringLiteral("余料查询"));
    rows_ = register_.List();
    QStringList units;
    guarded([&] { dm_.ListUnits(units, 8); });
    QList<QPair<QString, QString>> unitChoices;
    for (const QString& u : units)
        unitChoices.append({u, u});
    model_ = new OffcutModel(register_, this);
    // The model gets the address of rows_, as does the row editor below, so a new list has to be
    // assigned into rows_ rather than kept in another object.
    model_->setDataSet(&rows_);
    model_->setColumns({ui::GridColumn::text(QStringLiteral("RemCode"), QStringLiteral("编码"), true),
                        ui::GridColumn::text(QStringLiteral("RemName"), QStringLiteral("名称"), true),
                        ui::GridColumn::choice(QStringLiteral("RemUnit"), QStringLiteral("单位"), unitChoices, true),
                        ui::GridColumn::number(QStringLiteral("curQty"), QStringLiteral("当前数量")),
                        ui::GridColumn::text(QStringLiteral("Position"), QStringLiteral("存放库房位置"), true)});
    auto rows = std::make_unique<ui::DataSetRows>(&rows_);
    // The new offcut is in the database before the user types anything: Add inserts it, Reload
    // selects it by id, and its row goes back to the editor.
    rows->onInsert = [this] {
        const int id = register_.Add();
        Reload(id);
        return currentRow();
    };
    // Saves the row as it stands in rows_. The answer starts as false, so the editor hears of
    // success only when the register has changed the row.
    rows->onPost = [this](int row) {
        bool saved = false;
        guarded([&] {
            saved = register_.Save(rows_.value(row, QStringLiteral("id")).toInt(), CellText(rows_, row, "RemCode"),
                                   CellText(rows_, row, "RemName"), CellText(rows_, row, "RemUnit"), CellText(rows_, row, "Position"));
        });
        return saved;
    };
    // Reload(0) reads the list without looking for a row to select, since the deleted id is gone
    // and Add never gives out id 0.
    rows->onDelete = [this](int row) {
        bool deleted = false;
        guarded([&] { deleted = register_.Delete(rows_.value(row, QStringLiteral("id")).toInt()); });
        if (deleted)
            Reload(0);
        return deleted;
    };
    // Cancelling drops typed but unsaved values by reading the stored rows over them.
    rows->onCancel = [this] { Reload(0); };
    const ui::RowEditor editor = ui::NewRowEditor(this, "Grid1", model_, std::move(rows), "DBNavigator1");
    Grid1 = editor.grid;
    DBNavigator1 = editor.navigator;
    editor.setEditable(dm_.GlobalParams().GetCanEdit());
    keepLayout(*Grid1);

    auto* buttons = new QHBoxLayout;
    // Returns the button so that the caller can still switch it off; without the right to edit,
    // only 结束 stays usable.
    const auto button = [this, buttons](const char* name, const QString& text, std::function<void()> clicked) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, std::move(clicked));
        buttons->addWidget(b);
        return b;
    };
    const bool canEdit = dm_.GlobalParams().GetCanEdit();
    button("BitBtn1", QStringLiteral("增加新的边角削废"), [this] { BitBtn1Click(); })->setEnabled(canEdit);
    button("BitBtn2", QStringLiteral("删除当前边角削废"), [this] { BitBtn2Click(); })->setEnabled(canEdit);
    button("BitBtn4", QStringLiteral("保存"), [this] { BitBtn4Click(); })->setEnabled(canEdit);
    button("BitBtn5", QStringLiteral("处理"), [this] { BitBtn5Click(); })->setEnabled(canEdit);
    button("BitBtn3", QStringLiteral("结束"), [this] { close(); });
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    editor.addTo(layout, ui::NavigatorAt::Above);
    layout->addLayout(buttons);
    resize(720, 420);
    Rescale();
    CenterOnScreen();
}

Tfrm_RemainderQry::~Tfrm_RemainderQry() = default;

// The row in rows_, or -1 while the grid is not built yet. The callers take any negative row as
// nothing selected.
int Tfrm_RemainderQry::currentRow() const
{
    return Grid1 ? Grid1->currentSourceRow() : -1;
}

// Reads the register again and puts the selection back on the offcut with this id. The row is
// searched by id because the list is sorted by code: renaming A1 to Z9 can move the offcut to
// another row.
void Tfrm_RemainderQry::Reload(int id)
{
    // When the read fails, rows_ keeps its former content, since the assignment comes only after
    // List has returned.
    guarded([this] { rows_ = register_.List(); });
    model_->setDataSet(&rows_);
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.value(r, QStringLiteral("id")).toInt() == id)
            Grid1->setCurrentSourceRow(r);
}

// Saves the current row first, because Reload replaces rows_ and would lose what was typed there.
// The new offcut is added whatever that save answered.
void Tfrm_RemainderQry::BitBtn1Click()
{
    BitBtn4Click();
    int id = 0;
    guarded([&] { id = register_.Add(); });
    Reload(id);
}

// Answers false when no row is selected or the register does not delete; the list is then left as
// it is.
bool Tfrm_RemainderQry::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    bool deleted = false;
    guarded([&] { deleted = register_.Delete(rows_.value(row, QStringLiteral("id")).toInt()); });
    if (deleted)
        Reload(0);
    return deleted;
}

// Saves the current row and reads the list again in either case, so after a refusal the stored
// code and unit come back in place of the typed ones.
bool Tfrm_RemainderQry::BitBtn4Click()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    bool saved = false;
    // Taken before Reload, which may put another offcut in this row.
    const int id = rows_.value(row, QStringLiteral("id")).toInt();
    guarded([&] {
        saved = register_.Save(id, CellText(rows_, row, "RemCode"), CellText(rows_, row, "RemName"), CellText(rows_, row, "RemUnit"),
                               CellText(rows_, row, "Position"));
    });
    Reload(id);
    return saved;
}

// The register asks for quantity and money itself. The list is read again even after a cancelled
// or refused disposal, so the quantity shown is the stored one.
bool Tfrm_RemainderQry::BitBtn5Click()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const int id = rows_.value(row, QStringLiteral("id")).toInt();
    bool done = false;
    guarded([&] { done = register_.Dispose(id); });
    Reload(id);
    return done;
}

// ---- 余料登记

Tfrm_INVREMIN::Tfrm_INVREMIN(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), register_(dm)
{
    setObjectName(QStringLiteral("frm_INVREMIN"));
    setWindowTitle(QStringLiteral("余料登记"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // Opening the window writes: collected orders that name no offcut are closed before the user
    // can list anything.
    guarded([this] { register_.Open(); });
    lkpRemCode = NewOffcutBox(dm_, this);
    edtQty = new QLineEdit(this);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    edtTal = new QLineEdit(this);
    edtTal->setObjectName(QStringLiteral("edtTal"));
    edtTal->setReadOnly(true);
    addInput(QStringLiteral("边角削废："), lkpRemCode);
    addButton(QStringLiteral("btnFind"), QStringLiteral("1.查询"), [this] { btnFindClick(); });
    addInput(QStringLiteral("2.待退库数量："), edtQty);
    const bool canEdit = dm_.GlobalParams().GetCanEdit();
    // Kept in split_ because BitBtn3Click locks the button and btnCreateClick releases it.
    split_ = addButton(QStringLiteral("BitBtn3"), QStringLiteral("3.自动分填"), [this] { BitBtn3Click(); });
    split_->setEnabled(canEdit);
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("计算"), [this] { BitBtn4Click(); });
    addInput(QStringLiteral("退库合计："), edtTal);
    addButton(QStringLiteral("btnCreate"), QStringLiteral("4.生成回收记录"), [this] { btnCreateClick(); })->setEnabled(canEdit);
    addButton(QStringLiteral("btnClose"), QStringLiteral("离开"), [this] { close(); });
    setColumns(OffcutOrderColumns());
    grid()->setObjectName(QStringLiteral("wwDBGrid1"));
    // An edited line arrives as the list's key, which is looked up among the rows now shown to get
    // the order's ID. A key that is not listed gives 0.
    edits_ = std::make_unique<OffcutEntryEdits>(register_, [this](const QVariant& key) {
        const int row = rowOfKey(key);
        return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
    });
    // The list gets a plain pointer; edits_ keeps the ownership and is declared after register_,
    // so it is destroyed before the register it refers to.
    setEdits(edits_.get());
    if (canEdit)
        setEditable(QStringLiteral("RemderInInv"), ui::ListWrite::AtOnce);
}

Tfrm_INVREMIN::~Tfrm_INVREMIN()
{
    // The work list counts the orders still to take in; a failure here only leaves it stale.
    try {
        // Caught here because an exception leaving a destructor would end the program.
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    } catch (const std::exception&) {
    }
}

// 0 while the blank entry is chosen, and also when the box has no current entry, as an invalid
// QVariant converts to 0.
int Tfrm_INVREMIN::offcutId() const
{
    return lkpRemCode->currentData().toInt();
}

bool Tfrm_INVREMIN::btnFindClick()
{
    if (offcutId() <= 0) {
        dm_.Op().showMessage(OffcutChooseFirst);
        return false;
    }
    QVariantList values;
    const QString sql = register_.OrderSelect(offcutId(), values);
    // rn is computed by receive date and ID at each query, so the same order can get another
    // number once earlier ones are done.
    setListQuery(sql, values, QStringLiteral("rn"));
    return runQuery();
}

// Shares the typed quantity out in the database, then reads the list again to show it. 20 over
// orders open for 4, 3.5 and 6 fills all three and leaves 6.5 in edtQty for entry by hand.
bool Tfrm_INVREMIN::BitBtn3Click()
{
    if (offcutId() <= 0) {
        dm_.Op().showMessage(OffcutChooseFirst);
        return false;
    }
    double rest = 0;
    bool done = false;
    if (!guarded([&] { done = register_.AutoSplit(offcutId(), edtQty->text(), rest); }) || !done)
        return false;
    edtQty->setText(QString::number(rest));
    // A second split would begin again at the first order: the 6.5 left over would give 4 and 2.5
    // and overwrite the 3.5 of the second.
    split_->setEnabled(false); // until the records are made
    readAgain();
    return true;
}

// Sums the entries as stored, over the orders of the chosen offcut that are still open.
void Tfrm_INVREMIN::BitBtn4Click()
{
    double total = 0;
    guarded([&] { total = register_.EntryTotal(offcutId()); });
    edtTal->setText(QString::number(total));
}

// Returns the number of orders recorded. The new query drops orders that are now closed or fully
// taken in; recorded ones that stay show an entry of 0.
int Tfrm_INVREMIN::btnCreateClick()
{
    if (offcutId() <= 0) {
        dm_.Op().showMessage(OffcutChooseFirst);
        return 0;
    }
    int written = 0;
    guarded([&] { written = register_.CreateRecords(offcutId()); });
    btnFindClick();
    // The entries are used up by now, so a new split no longer overwrites any that wait to be
    // recorded.
    split_->setEnabled(rights().canEdit);
    return written;
}

// ---- 余料进出查询

Tfrm_INVREMIO::Tfrm_INVREMIO(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), register_(dm)
{
    setObjectName(QStringLiteral("frm_INVREMIO"));
    setWindowTitle(QStringLiteral("余料进出查询"));
    filterBar()->hide();
    printButton()->hide();
    lkpRemCode = NewOffcutBox(dm_, this);
    const QDate today = QDate::currentDate();
    DateTimePicker1 = OffcutPeriodEdit(today.addDays(-30), "DateTimePicker1");
    // The end date counts from its midnight, so tomorrow takes in all of today; with today's date
    // the movements of this day would be missing.
    DateTimePicker2 = OffcutPeriodEdit(today.addDays(1), "DateTimePicker2");
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // IN and OUT are the TransType values the register writes; the blank entry means both.
    cbType->addItems({QString(), QStringLiteral("IN"), QStringLiteral("OUT")});
    addInput(QStringLiteral("边角削废："), lkpRemCode);
    addInput(QStringLiteral("日期从"), DateTimePicker1);
    addInput(QStringLiteral("到"), DateTimePicker2);
    addInput(QStringLiteral("类型"), cbType);
    addButton(QStringLiteral("btnFind"), QStringLiteral("1.查询"), [this] { btnFindClick(); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("返回"), [this] { close(); });
    lblCur = new QLabel(this);
    lblIn = new QLabel(this);
    lblOut = new QLabel(this);
    lblMoney = new QLabel(this);
    addInput(QStringLiteral("当前库存："), lblCur);
    addInput(QStringLiteral("期间内入库合计："), lblIn);
    addInput(QStringLiteral("期间内出库合计："), lblOut);
    addInput(QStringLiteral("期间内收入合计："), lblMoney);
    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("RemCode"), QStringLiteral("编码")),
                GridColumn::text(QStringLiteral("RemName"), QStringLiteral("名称")),
                GridColumn::text(QStringLiteral("RemUnit"), QStringLiteral("单位")),
                GridColumn::text(QStringLiteral("TransType"), QStringLiteral("类型")),
                GridColumn::number(QStringLiteral("TransQty"), QStringLiteral("数量")),
                GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期")),
                GridColumn::number(QStringLiteral("RemOutMoney"), QStringLiteral("金额")),
                GridColumn::text(QStringLiteral("CREATED_BY_Name"), QStringLiteral("录入人员")),
                GridColumn::text(QStringLiteral("Comment"), QStringLiteral("说明"))});
    grid()->setObjectName(QStringLiteral("wwDBGrid1"));
}

// Runs the list and the totals for the same code and period. The type narrows the list only: with
// IN chosen, the totals still show what went OUT.
bool Tfrm_INVREMIO::btnFindClick()
{
    if (lkpRemCode->currentData().toInt() <= 0) {
        dm_.Op().showMessage(OffcutChooseFirst);
        return false;
    }
    // Journal rows are found by the offcut's code, so the chosen id is turned into its code here;
    // the text in the box mixes the code with name, unit and quantity.
    const db::DataSet one = register_.List();
    QString code;
    for (int r = 0; r < one.rowCount(); ++r)
        if (one.value(r, QStringLiteral("id")).toInt() == lkpRemCode->currentData().toInt())
            code = CellText(one, r, "RemCode");
    // Both dates stand for midnight at their start: from the 1st to the 3rd covers two full days
    // and the first instant of the third.
    const QDateTime from(DateTimePicker1->date(), QTime(0, 0)), to(DateTimePicker2->date(), QTime(0, 0));
    QVariantList values;
    const QString sql = register_.JournalSelect(code, from, to, cbType->currentText(), values);
    setListQuery(sql, values, QStringLiteral("rn"));
    const bool ran = runQuery();
    OffcutRegister::Totals t;
    guarded([&] { t = register_.JournalTotals(code, from, to); });
    lblCur->setText(QString::number(t.current));
    lblIn->setText(QString::number(t.in));
    lblOut->setText(QString::number(t.out));
    lblMoney->setText(QString::number(t.money));
    return ran;
}

} // namespace tarn::inventory
