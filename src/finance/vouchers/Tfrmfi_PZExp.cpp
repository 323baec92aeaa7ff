/*
 * Holds the voucher entry form and the audit forms derived from it. One build sets up the voucher
 * list, header, lines and account tree for both, and entry_ decides what differs: entry can drag
 * accounts in, create, delete and submit, while audit gets buttons that move a voucher from the
 * form's one state to another. Line edits come back through lineEdited, which fills the dependent
 * fields under the filling_ flag so that its own writes do not start it again. An audit step saves
 * open edits, moves the voucher through VoucherFlow and shows the list afresh. Closing tidies up
 * empty vouchers and recounts the pending work.
 */
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "finance/vouchers/VoucherEntry.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/os/Operator.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tarn::finance {
namespace {

// The data kept on each tree node: the account's id, whether lines may be put on it, and whether
// its children have been read.
constexpr int AccountRole = Qt::UserRole + 1;
constexpr int PostableRole = Qt::UserRole + 2;
constexpr int LoadedRole = Qt::UserRole + 3;

QString PzSection()
{
    return QString::fromLatin1(VoucherEntry::Section);
}

// The digit is what a line stores in DEPT_TYPE, the text is what the grid shows. The same digit is
// bound to the unit list's KIND, so the keys must stay in step with that query.
const QList<QPair<QString, QString>>& UnitKindTexts()
{
    static const QList<QPair<QString, QString>> kinds{{QStringLiteral("1"), QStringLiteral("供应商")},
                                                      {QStringLiteral("2"), QStringLiteral("客户")},
                                                      {QStringLiteral("3"), QStringLiteral("部门")},
                                                      {QStringLiteral("4"), QStringLiteral("人员")},
                                                      {QStringLiteral("5"), QStringLiteral("物料")}};
    return kinds;
}

// The voucher states as the entry and audit forms name them.
QList<QPair<QString, QString>> VoucherStateTexts()
{
    return {{QStringLiteral("NEW"), QStringLiteral("未提交")},       {QStringLiteral("REEDIT"), QStringLiteral("退回修改")},
            {QStringLiteral("APPROVE"), QStringLiteral("待审核")},   {QStringLiteral("APPROVE1"), QStringLiteral("待出纳复核")},
            {QStringLiteral("APPROVE2"), QStringLiteral("待复核")},  {QStringLiteral("APPROVE3"), QStringLiteral("待批准")},
            {QStringLiteral("APPROVED"), QStringLiteral("已入帐")}};
}

const char* const UsageNotes =
    "凭证的来源：\n"
    "1. 在本窗口手工录入的凭证；\n"
    "2. 库存、生产、采购及应收应付过帐时系统生成的凭证（未直接入帐的在本窗口列出，可检查、修改后提交审核）；\n"
    "3. 每月固定生成的折旧等凭证；\n"
    "4. 期末自动结转生成的凭证。\n\n"
    "月末的工作顺序：先生成期末结转凭证，再更新余额，最后重排凭证号。\n\n"
    "操作：从左面的会计科目中选择末级科目，拖到右面的凭证明细中即可新建一行明细；借贷平衡后才能提交审核。";

} // namespace

// Passing this class's own ClassName is what makes the form an entry form in the constructor
// below.
Tfrmfi_PZExp::Tfrmfi_PZExp(TdmUpdata& dm, QWidget* parent)
    : Tfrmfi_PZExp(dm, parent, {QStringLiteral("NEW"), QStringLiteral("REEDIT")}, ClassName)
{
}

// The base class receives data_ before it is constructed, so its constructor may only keep the
// reference. data_ is built with entry_, so entry_ has to be declared ahead of it in the class;
// members are initialised in declaration order, not in the order written here.
Tfrmfi_PZExp::Tfrmfi_PZExp(TdmUpdata& dm, QWidget* parent, const QStringList& states, const char* className)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm),
      entry_(QLatin1String(className) == QLatin1String(ClassName)), data_(dm, states, entry_)
{
    // Drops the leading letter: Tfrmfi_PZExp gives the object name frmfi_PZExp.
    setObjectName(QString::fromLatin1(className).mid(1));
    setWindowTitle(QStringLiteral("凭证信息"));
    // Runs before the constructor body of an audit form, so state_ and the audit steps are not
    // there yet. build must depend on nothing but entry_, and a virtual call in it would not reach
    // the derived class.
    build();
}

void Tfrmfi_PZExp::build()
{
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                        ui::GridColumn::text(QStringLiteral("pz_code"), QStringLiteral("凭证编号")),
                        ui::GridColumn::number(QStringLiteral("id"), QStringLiteral("ID"), false, true),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("简要说明"))});
    QList<ui::InspectorRow> rows;
    // Without the add right a voucher keeps the date it was made with.
    ui::InspectorRow date = ui::InspectorRow::date(QStringLiteral("pz_date"), QStringLiteral("记入日期"));
    date.readOnly = !dm_.GlobalParams().GetCanAdd();
    // Entry shows where a voucher came from in its last row; audit shows the current state
    // instead. Both take the date row prepared above, which is why the audit caption is set before
    // the row is copied into the list.
    if (entry_) {
        rows = {ui::InspectorRow::text(QStringLiteral("pz_code"), QStringLiteral("凭证编号"), true), date,
                ui::InspectorRow::integer(QStringLiteral("affix_num2"), QStringLiteral("附件张数")),
                ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("简要说明")),
                ui::InspectorRow::text(QStringLiteral("input_man"), QStringLiteral("录入"), true),
                ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                ui::InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("来源"), true)};
    } else {
        date.caption = QStringLiteral("发生日期");
        rows = {ui::InspectorRow::text(QStringLiteral("pz_code"), QStringLiteral("凭证编号"), true), date,
                ui::InspectorRow::integer(QStringLiteral("affix_num2"), QStringLiteral("附件张数")),
                ui::InspectorRow::text(QStringLiteral("pz_state"), QStringLiteral("当前状态"), true),
                ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("简要说明")),
                ui::InspectorRow::text(QStringLiteral("input_man"), QStringLiteral("录入"), true),
                ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))};
    }
    setHeaderRows(rows);
    setStateTexts(VoucherStateTexts());
    // km_name, DEPT_NAME and HL are not typed by hand in the usual course: lineEdited fills them
    // from the account code, the unit code and the currency.
    setLineColumns({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码"), true),
                    ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
                    ui::GridColumn::choice(QStringLiteral("DEPT_TYPE"), QStringLiteral("单位类别"), UnitKindTexts(), true),
                    ui::GridColumn::text(QStringLiteral("DEPT_CODE"), QStringLiteral("单位编码"), true),
                    ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("单位名称")),
                    ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要"), true),
                    ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额"), true),
                    ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额"), true),
                    ui::GridColumn::text(QStringLiteral("WBTYPE"), QStringLiteral("币种"), true),
                    ui::GridColumn::number(QStringLiteral("WBJF_MONEY"), QStringLiteral("外币借方"), true),
                    ui::GridColumn::number(QStringLiteral("WBDF_MONEY"), QStringLiteral("外币贷方"), true),
                    ui::GridColumn::number(QStringLiteral("HL"), QStringLiteral("汇率")),
                    ui::GridColumn::text(QStringLiteral("Itemcode"), QStringLiteral("物料编码")),
                    ui::GridColumn::number(QStringLiteral("ItemQty"), QStringLiteral("数量")),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    db::ColumnFacts& facts = dm_.Data_01().columnFacts();
    inspector()->limitTo(facts, QStringLiteral("FS_finance_pz_Main"));
    linesModel()->limitTo(facts, QStringLiteral("FS_finance_pz_Detail"));
    linesGrid()->setObjectName(QStringLiteral("Grid2"));
    // The texts before the amounts open narrower than their longest entry, so that 借方 and 贷方
    // are in sight at the window's default size (the texts show whole when widened).
    for (const auto& [field, width] : {std::pair{"km_name", 80}, {"DEPT_TYPE", 56}, {"DEPT_CODE", 60}, {"DEPT_NAME", 64},
                                       {"DESCRIPTION", 100}})
        linesGrid()->setFitLimit(linesModel()->columnOf(QString::fromLatin1(field)), width);
    // Columns are looked up by field name in the model, so this has to come after setLineColumns.
    linesGrid()->setTotalColumns({linesModel()->columnOf(QStringLiteral("JF_MONEY")),
                                  linesModel()->columnOf(QStringLiteral("DF_MONEY"))});
    linesModel()->setHeaderData(linesModel()->columnOf(QStringLiteral("DEPT_TYPE")), Qt::Horizontal,
                                dm_.GetMsg(PzSection(), QStringLiteral("MSG13")), Qt::ToolTipRole);
    inspector()->setObjectName(QStringLiteral("dataip_1"));
    documentsGrid()->setObjectName(QStringLiteral("Grid1"));
    documentsGrid()->setToolTip(QStringLiteral("鼠标右键可查看原始单据"));
    // Each edited cell arrives in lineEdited, which works out the fields that depend on it.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, &Tfrmfi_PZExp::lineEdited);

    // The currency and the auxiliary unit are picked from drop-downs; the unit's list is the
    // one of the line's kind, bound, from the fixed map of kinds.
    auto* money = new ui::LookupDelegate(
        std::make_shared<ui::LookupSource>(dm_.Data_01(), QStringLiteral("SELECT MoneyCode AS ID, MoneyCode AS CODE, "
                                                                         "MoneyName AS NAME FROM FnMoneyType")),
        ui::LookupDelegate::Store::Code, linesGrid());
    money->setObjectName(QStringLiteral("lkpMoney"));
    money->setOperator(&dm_.Op());
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WBTYPE")), money);
    // The source is shared between the delegate and the prepare function below, which changes the
    // bound kind. The empty value only holds the place until then.
    auto units = std::make_shared<ui::LookupSource>(dm_.Data_01(), VoucherEntry::UnitSelect() + QStringLiteral(" WHERE u.KIND = ?"),
                                                    QVariantList{QString()});
    auto* unit = new ui::LookupDelegate(units, ui::LookupDelegate::Store::Code, linesGrid());
    unit->setObjectName(QStringLiteral("lkpcbb_deptcode"));
    unit->setOperator(&dm_.Op());
    // The index is a row of the grid, which may be sorted differently from the data, so it is
    // translated first. A row outside the data binds an empty kind rather than reading past the
    // end.
    unit->setPrepare([this, units](const QModelIndex& index) {
        const int row = linesGrid()->sourceRow(index.row());
        units->setValues({row >= 0 && row < data_.lines().rowCount()
                              ? data_.lines().value(row, QStringLiteral("DEPT_TYPE")).toString().trimmed()
                              : QString()});
    });
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("DEPT_CODE")), unit);

    // The account tree above the voucher list, left of the header and the lines.
    tv1 = new QTreeWidget;
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    tv1->setToolTip(QStringLiteral("选择需要的会计科目，然后拖到右面,可新建凭证明细"));
    tv1->setDragEnabled(true);
    tv1->setDragDropMode(QAbstractItemView::DragOnly);
    // Children are read when a node is opened and also when it becomes current, so a node that is
    // dragged without ever being opened has had its children looked up.
    connect(tv1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { LoadAccountNodes(node); });
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node)
            LoadAccountNodes(node);
    });
    setSidePanel(tv1);
    // In Qt's item views the drag and drop events arrive at the viewport, not at the view itself,
    // so both the setting and the filter go there.
    linesGrid()->viewport()->setAcceptDrops(true);
    linesGrid()->viewport()->installEventFilter(this);
    // A null node stands for the root and reads the top-level accounts.
    LoadAccountNodes(nullptr);

    // The pop-up of the voucher list.
    documentsGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* n1 = new QAction(QStringLiteral("查看原始单据"), documentsGrid());
    n1->setObjectName(QStringLiteral("N1"));
    connect(n1, &QAction::triggered, this, &Tfrmfi_PZExp::N1Click);
    documentsGrid()->addAction(n1);

    notes = new QTextBrowser;
    notes->setPlainText(QString::fromUtf8(UsageNotes));
    addPage(QStringLiteral("帐务有关工作的使用说明"), notes);

    // button can give null for an action the form does not have, so each one is tested before use.
    if (QToolButton* b = button(ui::DocumentAction::Edit))
        b->setText(QStringLiteral("修改"));
    if (QToolButton* b = button(ui::DocumentAction::Submit))
        b->setText(QStringLiteral("提交审核"));
    setDeleteQuestion(dm_.GetMsg(PzSection(), QStringLiteral("MSG12")));
    // Connected before showFirst at the end of build, so that the first voucher shown is handled
    // as well.
    connect(this, &DocumentForm::documentShown, this, [this](const QVariant& key) {
        showTotals();
        // A voucher submitted leaves the entry list: the list is read again once the
        // submission is done (queued on the form, so nothing runs after it is gone).
        const QString state = data_.state().trimmed();
        // The key is tested first because an empty list has no voucher and no state; without that
        // test an empty list would ask to be read again over and over.
        if (entry_ && !key.isNull() && state != QLatin1String("NEW") && state != QLatin1String("REEDIT"))
            QMetaObject::invokeMethod(this, [this] { showFirst(); }, Qt::QueuedConnection);
    });
    if (!entry_) {
        // Auditors correct lines in place (修改, the line tools); they make and delete nothing.
        tv1->hide();
        for (auto a : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit})
            if (QToolButton* b = button(a))
                b->hide();
    } else {
        // Entry gets its close button here. An audit form adds its own after its step buttons,
        // which do not exist yet at this point.
        addCloseButton(QStringLiteral("BitBtn7"), QStringLiteral("返回"));
    }
    setCloseAction(CloseAction::Ask);
    // Last on purpose: showing a voucher uses the columns, delegates and connections made above.
    showFirst();
}

// Reads one level of accounts at a time, the top level being those with PARENT 0. The subquery
// counts each child's own children, which tells at once whether to show an opening mark and
// whether the account can take lines.
void Tfrmfi_PZExp::LoadAccountNodes(QTreeWidgetItem* node)
{
    if (node && node->data(0, LoadedRole).toBool())
        return;
    const int parent = node ? node->data(0, AccountRole).toInt() : 0;
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, code, name, ActState, (SELECT COUNT(*) FROM "
                                                         "FS_finance_MAIN s WHERE s.PARENT = m.id) AS kids FROM "
                                                         "FS_finance_MAIN m WHERE PARENT = ? ORDER BY code"),
                                          {parent});
        bool any = false;
        while (q.next()) {
            // Set before inactive accounts are skipped: an account whose children are all inactive
            // shows none of them, yet it is still a parent and may not take lines.
            any = true;
            if (q.text(QStringLiteral("ActState")).trimmed() == QLatin1String("N"))
                continue;
            auto* child = new QTreeWidgetItem;
            child->setText(0, q.text(QStringLiteral("code")).trimmed() + QLatin1Char('_') + q.text(QStringLiteral("name")));
            child->setData(0, AccountRole, q.integer(QStringLiteral("id")));
            child->setData(0, PostableRole, q.integer(QStringLiteral("kids")) == 0);
            child->setData(0, LoadedRole, false);
            // The children are not in the tree yet, so Qt would draw no mark by itself and the
            // node could not be opened to load them.
            if (q.integer(QStringLiteral("kids")) > 0)
                child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            if (node)
                node->addChild(child);
            else
                tv1->addTopLevelItem(child);
        }
        if (node) {
            // Set after the query has been read through, so a read that fails leaves the node
            // unloaded and the next visit tries again.
            node->setData(0, LoadedRole, true);
            node->setData(0, PostableRole, !any);
        }
    });
}

// Finds only accounts whose branch has been read already; one below an unopened node gives null.
QTreeWidgetItem* Tfrmfi_PZExp::accountNode(int accountId) const
{
    for (QTreeWidgetItemIterator it(tv1); *it; ++it)
        if ((*it)->data(0, AccountRole).toInt() == accountId)
            return *it;
    return nullptr;
}

bool Tfrmfi_PZExp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == linesGrid()->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
            // the two types.
            auto* e = static_cast<QDropEvent*>(event);
            // Only the account tree's drags add lines.
            if (e->source() == tv1)
                e->acceptProposedAction();
            else
                e->ignore();
            // Consumed in either case, so the grid's own drag handling does not overrule the
            // answer given here.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->source() == tv1 && tv1->currentItem()) {
                e->acceptProposedAction();
                // The account is taken from the tree's current item, not from the drag's data; the
                // tree is the source, so the dragged node is the current one.
                Grid2DragDrop(tv1->currentItem()->data(0, AccountRole).toInt());
            }
            return true;
        }
    }
    return ui::DocumentForm::eventFilter(watched, event);
}

// Adds a line for an account and opens the voucher for editing if needed. The checks run from
// cheap to binding: form and voucher, then the account, then the edit mode, and only then is a
// line added, so a refused account changes nothing.
bool Tfrmfi_PZExp::Grid2DragDrop(int accountId)
{
    if (!entry_ || !hasDocument()) {
        op().showMessage(dm_.GetMsg(PzSection(), QStringLiteral("MSG09")), TdmUpdata::ProgramTitle());
        return false;
    }
    QTreeWidgetItem* node = accountNode(accountId);
    // Makes sure the children have been looked for, because PostableRole is set again by that
    // read.
    if (node)
        LoadAccountNodes(node);
    if (!node || !node->data(0, PostableRole).toBool()) {
        op().showMessage(dm_.GetMsg(PzSection(), QStringLiteral("MSG16")), TdmUpdata::ProgramTitle());
        return false;
    }
    if (!isEditing() && !editDocument())
        return false;
    if (!addLine())
        return false;
    // addLine puts the new line at the end, so the last row is the one to fill.
    const int row = data_.lines().rowCount() - 1;
    bool ok = false;
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT code, name FROM FS_finance_MAIN WHERE id = ?"), {accountId});
        if (!q.next())
            return;
        // Without the flag, writing km_code would call lineEdited, which would look the same
        // account up again and write the fields a second time.
        filling_ = true;
        linesModel()->setFieldValue(row, QStringLiteral("KM_ID"), accountId);
        linesModel()->setFieldValue(row, QStringLiteral("km_code"), q.text(QStringLiteral("code")).trimmed());
        linesModel()->setFieldValue(row, QStringLiteral("km_name"), q.text(QStringLiteral("name")));
        linesModel()->setFieldValue(row, QStringLiteral("DESCRIPTION"), data_.header().value(0, QStringLiteral("COMMENT")));
        filling_ = false;
        ok = true;
    });
    return ok;
}

// Fills the fields that follow from the one just edited. Field names are compared in lower case,
// since the callers' spelling varies between names such as km_code and WBTYPE.
void Tfrmfi_PZExp::lineEdited(int row, const QString& field)
{
    if (filling_ || row < 0 || row >= data_.lines().rowCount())
        return;
    const QString f = field.toLower();
    db::DataSet& l = data_.lines();
    // Set and cleared outside guarded, so that an error caught there does not leave the flag on
    // and later edits ignored.
    filling_ = true;
    guarded([&] {
        if (f == QLatin1String("km_code")) {
            const QString code = l.value(row, QStringLiteral("km_code")).toString().trimmed();
            // Takes only accounts without children, the same rule the tree applies to a dragged
            // account.
            db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, name FROM FS_finance_MAIN m WHERE code = ? AND NOT "
                                                             "EXISTS (SELECT 1 FROM FS_finance_MAIN s WHERE s.PARENT = m.id)"),
                                              {code});
            const bool found = q.next();
            linesModel()->setFieldValue(row, QStringLiteral("km_name"), found ? q.text(QStringLiteral("name")) : QString());
            // An unknown code or a parent account empties the name and sets KM_ID to 0, so the
            // line does not keep the id of the account it had before. Saving leaves id 0 out when
            // it marks accounts.
            linesModel()->setFieldValue(row, QStringLiteral("KM_ID"), found ? q.integer(QStringLiteral("id")) : 0);
            linesModel()->setFieldValue(row, QStringLiteral("DESCRIPTION"), data_.header().value(0, QStringLiteral("COMMENT")));
        } else if (f == QLatin1String("dept_code")) {
            const QString code = l.value(row, QStringLiteral("DEPT_CODE")).toString().trimmed();
            const QString kind = l.value(row, QStringLiteral("DEPT_TYPE")).toString();
            // Without a known kind there is no table to look the code up in, so the operator gets
            // a message and the name stays as it was.
            if (VoucherEntry::UnitTable(kind).isEmpty())
                op().showMessage(dm_.GetMsg(PzSection(), QStringLiteral("MSG11")), TdmUpdata::ProgramTitle());
            else
                linesModel()->setFieldValue(row, QStringLiteral("DEPT_NAME"), VoucherEntry(dm_).UnitName(kind, code));
        } else if (f == QLatin1String("dept_type")) {
            // A code belongs to its kind's list: another kind starts without one.
            linesModel()->setFieldValue(row, QStringLiteral("DEPT_CODE"), QVariant());
            linesModel()->setFieldValue(row, QStringLiteral("DEPT_NAME"), QVariant());
        } else if (f == QLatin1String("wbtype")) {
            const QString money = l.value(row, QStringLiteral("WBTYPE")).toString().trimmed();
            double rate = 0;
            // LineRate returns a message key when it refuses and otherwise sets rate. A cleared
            // currency counts as no refusal but is also kept from writing, so HL keeps its value.
            const QString refusal = money.isEmpty() ? QString() : VoucherEntry(dm_).LineRate(money, &rate);
            if (!refusal.isEmpty())
                op().showMessage(dm_.GetMsg(PzSection(), refusal), TdmUpdata::ProgramTitle());
            else if (!money.isEmpty())
                linesModel()->setFieldValue(row, QStringLiteral("HL"), rate);
        } else if (f == QLatin1String("wbjf_money") || f == QLatin1String("wbdf_money")) {
            // The foreign debit sets the local debit and the foreign credit the local credit, each
            // worked out with the line's own rate in HL; the opposite side is not touched.
            const bool debit = f == QLatin1String("wbjf_money");
            const double foreign = l.value(row, QString::fromLatin1(debit ? "WBJF_MONEY" : "WBDF_MONEY")).toDouble();
            const double rate = l.value(row, QStringLiteral("HL")).toDouble();
            linesModel()->setFieldValue(row, QString::fromLatin1(debit ? "JF_MONEY" : "DF_MONEY"),
                                        VoucherEntry::Local(foreign, rate));
        }
    });
    // Cleared before the totals are refreshed, so the next edit is handled as usual.
    filling_ = false;
    showTotals();
}

void Tfrmfi_PZExp::showTotals()
{
    // A repaint is enough, as the grid was told in build which columns it adds up.
    linesGrid()->viewport()->update();
}

// Opens the query form of the document a system voucher came from. SourceType 1 to 4 picks the
// form: "3" gives index 2, TfrmFNRINVQRY. Text that is not a number converts to 0 and, like any
// other number, opens nothing.
void Tfrmfi_PZExp::N1Click()
{
    if (!hasDocument())
        return;
    const QString source = data_.header().value(0, QStringLiteral("SourceType")).toString().trimmed();
    if (source.isEmpty()) {
        op().showMessage(dm_.GetMsg(PzSection(), QStringLiteral("MSG17")), TdmUpdata::ProgramTitle());
        return;
    }
    static const char* const Queries[] = {"TfrmFNPINVQRY", "TfrmFNPREVQRY", "TfrmFNRINVQRY", "TfrmFNRREVQRY"};
    const int n = source.toInt();
    if (n < 1 || n > 4)
        return;
    const QString className = QString::fromLatin1(Queries[n - 1]);
    if (!ShowFormWithRights(dm_, context(), className))
        return;
    // The query form shows the source document once it is registered; until then the shell
    // has answered that the function is not available.
    if (QWidget* form = dm_.Shell().FormInstance(className)) {
        const QString code = data_.header().value(0, QStringLiteral("sourceDocCode")).toString().trimmed();
        // Called by name, so this form needs no header of the query forms; the target must offer
        // findCode as an invokable method taking a QString.
        QMetaObject::invokeMethod(form, "findCode", Q_ARG(QString, code));
    }
}

QToolButton* Tfrmfi_PZExp::addCloseButton(const QString& name, const QString& text)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [this] { close(); });
    addToolWidget(b);
    return b;
}

// The base class goes first because it may refuse the close, for instance over unsaved edits;
// nothing is dropped or recounted then.
void Tfrmfi_PZExp::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([this] {
        // Only the vouchers made in this run are handed over, so empty ones of other operators are
        // left alone. This comes before the recount, so that the dropped ones are not counted.
        if (entry_)
            VoucherEntry(dm_).DropEmptyHeaders(data_.Created());
        for (const QString& code : recounted())
            dm_.RecountWorkNum(code);
    });
}

// --- Audit ---------------------------------------------------------------------------------

Tfrmfi_PZAudit::Tfrmfi_PZAudit(TdmUpdata& dm, QWidget* parent)
    : Tfrmfi_PZAudit(dm, parent, QStringLiteral("APPROVE"), ClassName, QStringLiteral("会计凭证审核"),
                     {{"直接入帐", "APPROVED", "", "BitBtn1"},
                      {"退回修改", "REEDIT", "", "BitBtn2"},
                      {"提交复核", "APPROVE2", "", "BitBtn4"},
                      {"提交批准", "APPROVE3", "", "BitBtn5"},
                      {"提交出纳", "APPROVE1", "", "BitBtn6"}},
                     {QStringLiteral("CredAudit")})
{
}

// By the time this body runs the shared build is done with entry_ false; what remains is the
// caption and one button for each step. The form lists vouchers of a single state, which MoveTo
// later uses as the state to move from.
Tfrmfi_PZAudit::Tfrmfi_PZAudit(TdmUpdata& dm, QWidget* parent, const QString& state, const char* className,
                               const QString& caption, const QList<Step>& steps, const QStringList& recount)
    : Tfrmfi_PZExp(dm, parent, {state}, className), state_(state), recount_(recount)
{
    setWindowTitle(caption);
    for (const Step& s : steps) {
        // A step without a target state is a plain close button and gets no action.
        if (!s.to) {
            addCloseButton(QString::fromLatin1(s.name), QString::fromUtf8(s.text));
            continue;
        }
        ui::DocumentActionRule rule;
        rule.text = QString::fromUtf8(s.text);
        rule.hint = QString::fromUtf8(s.hint);
        rule.rights = ui::EditRight;
        rule.mode = ui::ActionMode::Shown;
        const QString to = QString::fromLatin1(s.to);
        // The target is captured as its own copy, because the list of steps is gone once the
        // constructor has returned.
        rule.run = [this, to] { MoveTo(to); };
        const ui::DocumentAction id = addAction(rule);
        if (QToolButton* b = button(id))
            b->setObjectName(QString::fromLatin1(s.name));
        // Kept by caption, which is how actionOf finds a step again; captions must therefore
        // differ within one form.
        actions_.append({rule.text, id});
    }
    addCloseButton(QStringLiteral("BitBtn7"), QStringLiteral("返回"));
    // The base class set the buttons' state before these actions existed, so it is worked out once
    // more.
    updateActions();
}

ui::DocumentAction Tfrmfi_PZAudit::actionOf(const QString& text) const
{
    for (const auto& a : actions_)
        if (a.first == text)
            return a.second;
    // An unknown caption gives First, a real action, so a caller can't tell from the result that
    // nothing was found.
    return ui::DocumentAction::First;
}

// Moves the current voucher from this form's state to the given one. Open edits are saved first,
// so the voucher moves with what is on screen; if that save fails, nothing is moved.
bool Tfrmfi_PZAudit::MoveTo(const QString& to)
{
    if (!hasDocument())
        return false;
    if (isEditing() && !saveDocument())
        return false;
    const int id = Data().key().toInt();
    // Starts as Lost so that it never reads as a success before Move has answered.
    VoucherFlow::Result r = VoucherFlow::Result::Lost;
    if (!guarded([&] { r = VoucherFlow(dm_).Move(id, state_, to); }))
        return false;
    // An unbalanced voucher has its own message; any other result is reported as a voucher that is
    // no longer in the expected state.
    if (r != VoucherFlow::Result::Moved) {
        const char* key = r == VoucherFlow::Result::Unbalanced ? "MSG08" : VoucherEntry::LostKey;
        op().showMessage(dm_.GetMsg(PzSection(), QString::fromLatin1(key)), TdmUpdata::ProgramTitle());
    }
    // Done after a refusal too: a moved voucher has left this list, and a lost one should not stay
    // on screen.
    showFirst();
    return r == VoucherFlow::Result::Moved;
}

// A side step rather than a stage towards posting: a correct voucher goes back to APPROVE, a wrong
// one to REEDIT, and none is posted from here. The null target makes the second entry a close
// button. Two counts are named since a voucher sent on turns up in the other audit list.
Tfrmfi_PZAudit_1::Tfrmfi_PZAudit_1(TdmUpdata& dm, QWidget* parent)
    : Tfrmfi_PZAudit(dm, parent, QStringLiteral("APPROVE1"), ClassName, QStringLiteral("出纳复核"),
                     {{"退回修改", "REEDIT", "不正确，返回制单修改", "BitBtn2"},
                      {"关闭", nullptr, "", "BitBtn3"},
                      {"提交会计", "APPROVE", "正确，提交会计", "BitBtn6"}},
                     {QStringLiteral("CredAudit"), QStringLiteral("CredAudit1")})
{
}

// From here a voucher can be posted directly, returned for correction or passed on to APPROVE3.
Tfrmfi_PZAudit2::Tfrmfi_PZAudit2(TdmUpdata& dm, QWidget* parent)
    : Tfrmfi_PZAudit(dm, parent, QStringLiteral("APPROVE2"), ClassName, QString::fromLatin1(ClassName),
                     {{"直接入帐", "APPROVED", "", "BitBtn1"}, {"退回修改", "REEDIT", "", "BitBtn2"}, {"提交批准", "APPROVE3", "", "BitBtn5"}},
                     {QStringLiteral("CredAudit2")})
{
}

// The end of the chain: a voucher is either posted or returned to entry, with no further stage to
// send it to.
Tfrmfi_PZAudit3::Tfrmfi_PZAudit3(TdmUpdata& dm, QWidget* parent)
    : Tfrmfi_PZAudit(dm, parent, QStringLiteral("APPROVE3"), ClassName, QStringLiteral("凭证批准"),
                     {{"批准入帐", "APPROVED", "", "BitBtn1"}, {"退回修改", "REEDIT", "", "BitBtn2"}}, {QStringLiteral("CredAudit3")})
{
}

} // namespace tarn::finance
