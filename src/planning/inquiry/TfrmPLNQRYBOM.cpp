/*
 * Expands a quantity of an item into its BOM tree and shows the figures of the node the user
 * stands on. chooseItem keeps the id from the lookup in itemId_; BitBtn1Click has the input
 * checked, starts data_ with that id and the quantity, and loads the tree. From then on each
 * change of node goes through currentNodeChanged to ShowNode, which takes the figures from data_,
 * has it read the item's pages and reloads the three grids. The grids read sets that belong to
 * data_, so it must be filled before they are reloaded.
 */
#include "planning/inquiry/TfrmPLNQRYBOM.h"
#include "platform/os/FiniteNumber.h"
#include "platform/ui/LookupCombo.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

// Makes a field that only displays a value. The name is read as Latin-1, so it must stay plain
// ASCII to come out unchanged as the object name.
QLineEdit* Shown(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// The base class is built before the members, so it receives a reference to data_ that it may keep
// but not yet call. The body builds the widgets first and connects the signals last, so no handler
// can run against a widget that is still null.
TfrmPLNQRYBOM::TfrmPLNQRYBOM(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frmPLNQRYBOM"));
    setWindowTitle(QStringLiteral("BOM展开查询"));
    tree()->setObjectName(QStringLiteral("tv1"));

    lkpc_ItemCode = new ui::LookupCombo(this);
    lkpc_ItemCode->setObjectName(QStringLiteral("lkpc_ItemCode"));
    lkpc_ItemCode->setOperator(&op());
    lkpc_ItemCode->setMinimumWidth(160);
    lkpc_ItemCode->setShowName(false);   // edtname shows it
    lkpc_ItemCode->setSource(std::make_shared<ui::LookupSource>(dm.Data_01(), TWhatIfData::ItemList()),
                             {{QStringLiteral("CODE"), QStringLiteral("物料编码")},
                              {QStringLiteral("NAME"), QStringLiteral("物料名称")},
                              {QStringLiteral("MAP_NO"), QStringLiteral("图号")}});
    edtname = Shown(this, "edtname");
    edtMap = Shown(this, "edtMap");
    edtQty = new QLineEdit(this);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    // The limit only caps the typing; whether the text is a usable quantity is decided by
    // TWhatIfData::Check when the query starts.
    edtQty->setMaxLength(15);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The proposed completion date is ten days after today: from the 25th of a month of 31 days it
    // is the 4th of the next.
    DateTimePicker1->setDate(dm.TodayDateOnly().addDays(10));
    BitBtn1 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物料编码："), this));
    top->addWidget(lkpc_ItemCode);
    top->addWidget(edtname);
    top->addWidget(new QLabel(QStringLiteral("图号："), this));
    top->addWidget(edtMap);
    top->addWidget(new QLabel(QStringLiteral("预测数量："), this));
    top->addWidget(edtQty);
    top->addWidget(new QLabel(QStringLiteral("完工日期："), this));
    top->addWidget(DateTimePicker1);
    top->addWidget(BitBtn1);
    top->addStretch(1);
    top->addWidget(BitBtn2);
    // Index 0 puts the input row above what the base form has already laid out. The cast is
    // unchecked, so the base form's layout has to remain a QBoxLayout.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);

    // Right of the tree: the node's figures, its item and its pages.
    auto* content = new QWidget(this);
    edtMax = Shown(content, "edtMax");
    edtMin = Shown(content, "edtMin");
    edtMin_bom = Shown(content, "edtMin_bom");
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("总需要量"), edtMax);
    figures->addRow(QStringLiteral("冲减库存后需求"), edtMin);
    figures->addRow(QStringLiteral("逐级冲减后需求"), edtMin_bom);
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称")),
                ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述")),
                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // This grid and the two after it are each tied to a set inside data_. LoadItemPages refills
    // those sets, and ShowNode then reloads the grids.
    GridSupply = NewReadGrid(*this, PageControl1, QStringLiteral("GridSupply"), data_.Supply(),
                             {ui::GridColumn::text(QStringLiteral("SUPPLY_KIND"), QStringLiteral("供应类别")),
                              ui::GridColumn::number(QStringLiteral("OPEN_QTY"), QStringLiteral("在途数量")),
                              ui::GridColumn::dateTime(QStringLiteral("NEED_BY_DATE"), QStringLiteral("需要日期"))});
    GridTech = NewReadGrid(*this, PageControl1, QStringLiteral("GridTech"), data_.Routing(),
                           {ui::GridColumn::number(QStringLiteral("SN_NUM"), QStringLiteral("工序号")),
                            ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工序编码")),
                            ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工序名称")),
                            ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                            ui::GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("转移时间(分钟)")),
                            ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("标准工时")),
                            ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("工价")),
                            ui::GridColumn::number(QStringLiteral("MAKE_PRICE"), QStringLiteral("其他费用")),
                            ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"))});
    GridSource = NewReadGrid(*this, PageControl1, QStringLiteral("GridSource"), data_.Sources(),
                             {ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商")),
                              ui::GridColumn::number(QStringLiteral("START_AUTO_LOT_NUMBER"), QStringLiteral("最小批量")),
                              ui::GridColumn::number(QStringLiteral("MIN_PACK_NUMBER"), QStringLiteral("最小包装")),
                              ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期(天)")),
                              ui::GridColumn::number(QStringLiteral("ALLOT_proportion"), QStringLiteral("配额比例")),
                              ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
                              ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称"))});
    PageControl1->addTab(GridSupply.grid, QStringLiteral("在途供应"));
    // The page pointers are the grids themselves. ShowNode finds the tabs through them with
    // indexOf, so the tabs can be reordered without touching it.
    tsTech = GridTech.grid;
    tsSource = GridSource.grid;
    PageControl1->addTab(tsTech, QStringLiteral("制造工艺"));
    PageControl1->addTab(tsSource, QStringLiteral("采购来源"));

    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(figures);
    contentLayout->addWidget(grid(), 1);
    // Spare height is shared 1 to 3 between the item grid and the pages: of 400 pixels about 100
    // go to the item and 300 to the pages.
    contentLayout->addWidget(PageControl1, 3);
    setContentWidget(content);
    resize(1100, 700);

    // A key that is not a number becomes 0 in toInt, which chooseItem takes as no item.
    connect(lkpc_ItemCode, &ui::LookupCombo::rowChosen, this,
            [this](const ui::LookupRow& row) { chooseItem(row.key.toInt()); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPLNQRYBOM::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

// Stores the id and empties both texts before testing it, so that choosing no item leaves no name
// or drawing number of the previous one. The id is stored even when it is 0, which lets the check
// in BitBtn1Click see that nothing is chosen.
void TfrmPLNQRYBOM::chooseItem(int itemId)
{
    itemId_ = itemId;
    edtname->clear();
    edtMap->clear();
    if (itemId <= 0)
        return;
    // Called from code, the lookup still stands on another item and must be moved first, because
    // the row read next is the lookup's own. Called from rowChosen, the keys already agree and the
    // lookup is left alone.
    if (lkpc_ItemCode->key().toInt() != itemId)
        lkpc_ItemCode->setKey(itemId);
    const ui::LookupRow row = lkpc_ItemCode->row();
    edtname->setText(row.name);
    // The drawing number is taken by position, as the fourth value of the row, so the order of the
    // lookup's values matters here. A row with three values or fewer leaves the field empty.
    edtMap->setText(row.values.size() > 3 ? row.values.at(3).toString() : QString());
}

bool TfrmPLNQRYBOM::BitBtn1Click()
{
    // Check answers with the key of a message in this form's section; an empty key means the input
    // is accepted.
    const QString refused =
        TWhatIfData::Check(edtQty->text(), DateTimePicker1->date(), dm_.TodayDateOnly(), itemId_);
    if (!refused.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), refused));
        return false;
    }
    const double quantity = os::ReadFiniteNumber(edtQty->text());
    // The tree is loaded only when Start went through: if guarded returns false, loadTree is
    // skipped and the method returns false as well.
    return guarded([&] { data_.Start(itemId_, quantity); }) && loadTree();
}

// The base form handles the change first, and only then are the figures of the new node read.
void TfrmPLNQRYBOM::currentNodeChanged(const QModelIndex& current, const QModelIndex& previous)
{
    ui::TreeGridForm::currentNodeChanged(current, previous);
    ShowNode(treeModel()->keyOf(current));
}

// Fills the right side for one node. A key without a node returns early and leaves the fields and
// grids as they were.
void TfrmPLNQRYBOM::ShowNode(const QVariant& key)
{
    const TWhatIfData::Node* node = data_.NodeOf(key);
    if (!node)
        return;
    edtMax->setText(QString::number(data_.Total(key)));
    edtMin->setText(QString::number(data_.NetOfOwnStock(key)));
    edtMin_bom->setText(QString::number(data_.NetByLevels(key)));
    // An error while reading skips the rest of the block, so the tabs then keep the visibility
    // they had for the previous node.
    guarded([&] {
        data_.LoadItemPages(node->itemId);
        // One of the two tabs is shown at a time: source type WIP shows the routing and hides the
        // purchase sources, while any other type does the opposite.
        const bool made = data_.SourceTypeOf(node->itemId) == QLatin1String("WIP");
        PageControl1->setTabVisible(PageControl1->indexOf(tsTech), made);
        PageControl1->setTabVisible(PageControl1->indexOf(tsSource), !made);
    });
    // The grids must be told that their sets have been refilled. This stands after the guarded
    // block, so the grids show what the sets hold even if the read failed.
    GridSupply.reload();
    GridTech.reload();
    GridSource.reload();
}

} // namespace tarn::planning
