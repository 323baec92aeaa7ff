/*
 * Builds three read-only windows: two lists of work orders and one of sales-order lines. Each
 * constructor hides the list form's stock controls, adds its own search field and buttons, sets
 * columns, detail grids and pages, and ends by running the first search. A search takes its SQL
 * and bound values from WipQuery, hands them to setListQuery and then calls runQuery; the current
 * row's key then feeds the grids below and beside it. The two work-order windows share their
 * column sets, the blue kit rule and the process sheet print. In the two windows with a selectable
 * search column, a title click changes the stored column and the label, and the next search uses
 * it.
 */
#include "production/queries/WipQueryForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PictureBox.h"
#include "production/queries/ArchiveFetch.h"
#include "production/queries/WipQuery.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace tarn::production {

namespace {

// Serves the main list of both work-order windows, so the field names have to match what
// WipQuery::Orders returns. The item code is spelled INV_ITEN_CODE here, while the component lines
// and sales-order lines use INV_ITEM_CODE.
QList<ui::GridColumn> WorkOrderColumns()
{
    return {ui::GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
            ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            ui::GridColumn::number(QStringLiteral("POR"), QStringLiteral("MRP分解")),
            ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("调整后")),
            ui::GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("库存可齐套")),
            ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完工")),
            ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("备注"))};
}

// Used with two queries: OperationLines in the work-order windows and LinesOfOrder in the progress
// window. A field added here has to come from both.
QList<ui::GridColumn> OperationColumns()
{
    return {ui::GridColumn::number(QStringLiteral("TECH_SN_NUM"), QStringLiteral("工序号"), false, true),
            ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
            ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
            ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            ui::GridColumn::number(QStringLiteral("TechMakePrice"), QStringLiteral("加工费")),
            ui::GridColumn::number(QStringLiteral("TechUnitPrice"), QStringLiteral("加工单价")),
            ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"))};
}

// NEED_QTY and NeedQty are two different fields: the first is shown as the requirement, the second
// as the quantity still to be issued, which WipQuery::Components supplies.
QList<ui::GridColumn> MaterialColumns()
{
    return {ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            ui::GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需求数")),
            ui::GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已领数")),
            ui::GridColumn::number(QStringLiteral("NeedQty"), QStringLiteral("应领"))};
}

// Shared by the characteristics of an item and those of an operation, so both queries have to
// return the same field names.
QList<ui::GridColumn> CharacteristicColumns()
{
    return {ui::GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值编码")),
            ui::GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("特征值名称")),
            ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
            ui::GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
            ui::GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("下偏差")),
            ui::GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("上偏差")),
            ui::GridColumn::text(QStringLiteral("CHECK_LEVEL"), QStringLiteral("检验级别")),
            ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))};
}

// The kit column is blue in both lists of orders.
ui::ListForm::CellColorRule KitBlue()
{
    // The row is ignored and the field name is compared with its exact case, so it must stay
    // spelled as in WorkOrderColumns. Other fields get an invalid QColor, which stands for no
    // colour of their own.
    return [](int, const QString& field) {
        return field == QLatin1String("CanOutQty") ? QColor(Qt::blue) : QColor();
    };
}

// `canPrint`: the print right of the form's opening (the rule is asked again at every state
// change).
bool MayDesign(TdmUpdata& dm, bool canPrint)
{
    // Either condition is enough. The name is trimmed and upper-cased first, so " admin " matches
    // as well.
    return canPrint || dm.GlobalParams().GetUserName().trimmed().toUpper() == QLatin1String("ADMIN");
}

// Prints the process sheet of an order: its lines with the order's and the routing's columns,
// its materials beside them; MSG01 without lines.
void PrintProcessSheet(TdmUpdata& dm, int wipId)
{
    // The rows are read again from the database, so the sheet does not depend on what the grid
    // holds.
    const BoundQuery process = WipQuery::ProcessPrintRows(wipId);
    db::DataSet lines;
    lines.load(dm.Data_01(), process.sql, process.values);
    // Callers pass 0 when there is no order to print, which ends in the same message as an order
    // without operation lines.
    if (wipId <= 0 || lines.rowCount() == 0) {
        dm.ShowMsg(QString::fromLatin1(WipQuery::Section), QStringLiteral("MSG01"));
        return;
    }
    // Loaded after the check, so a refused print costs one query. An empty material list does not
    // stop the sheet.
    const BoundQuery parts = WipQuery::ComponentPrintRows(wipId);
    db::DataSet materials;
    materials.load(dm.Data_01(), parts.sql, parts.values);
    // The operation lines are the master rows and the materials the detail rows; swapping the two
    // arguments would swap their roles in the template.
    dm.Shell().ShowMasterDetailReport(lines, materials, ShellServices::BandReport, QString::fromLatin1(WipQuery::ProcessTemplate));
}

} // namespace

// --- 在制任务令查询 ----------------------------------------------------------------------------

TfrmWip_Make_qry::TfrmWip_Make_qry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), archive_(std::make_unique<ArchiveFetch>(dm)),
      product_(std::make_unique<TPictureHolder>()), tech_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmWip_Make_qry"));
    setWindowTitle(QStringLiteral("在制任务令查询"));
    // This window brings its own search field and export and print buttons, so the list form's
    // stock ones are hidden.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    edtItem = new QLineEdit;
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->setPlaceholderText(QStringLiteral("输入产品物料编码的一部分"));
    edtItem->setMaxLength(30);
    addInput(QStringLiteral("产品编码："), edtItem);
    connect(edtItem, &QLineEdit::returnPressed, this, &TfrmWip_Make_qry::btnFindClick);
    addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    // The message text is fetched at the click, as the title of the export.
    addButton(QStringLiteral("btnOutWip"), QStringLiteral("输出任务令"),
              [this] { exportGrid(*grid(), dm_.GetMsg(QString::fromLatin1(WipQuery::Section), QStringLiteral("MSG02"))); });
    // Builds an export title from the message, the order code, a closing bracket and the item
    // code: order W01 for item A7 adds "W01)A7" to the message. Any opening bracket has to come
    // from the message itself. The row is read at the click, and without a current row the message
    // stands alone. The handlers below capture this lambda by copy, because the local ends with
    // the constructor.
    const auto orderTitle = [this](const char* key) -> QString {
        const int row = currentRow();
        return dm_.GetMsg(QString::fromLatin1(WipQuery::Section), QLatin1String(key))
               + (row >= 0 ? valueOfRow(row, QStringLiteral("WIP_CODE")).toString().trimmed() + QStringLiteral(")")
                                 + valueOfRow(row, QStringLiteral("INV_ITEN_CODE")).toString().trimmed()
                           : QString());
    };
    addButton(QStringLiteral("btnOutTech"), QStringLiteral("输出工艺表"), [this, orderTitle] { exportGrid(*detailGrid(), orderTitle("MSG04")); });
    addButton(QStringLiteral("btnPrintTech"), QStringLiteral("打印工艺表"), [this] { btnPrintTechClick(); });
    ui::ListButtonRule designRule;
    designRule.formAllows = [this] { return MayDesign(dm_, rights().canPrint); };
    addButton(QStringLiteral("btnDesignTech"), QStringLiteral("修改报表格式"),
              [this] { dm_.Shell().DesignReport(QString::fromLatin1(WipQuery::ProcessTemplate), ShellServices::BandReport); },
              designRule);
    // Shared by the download button and the material layout button. The process layout button
    // follows MayDesign instead, so the two layout buttons can differ for the same user.
    ui::ListButtonRule editRule;
    editRule.needsEdit = true;
    btnDownload = addButton(QStringLiteral("btnDownload"), QStringLiteral("下载MI"), [this] { btnDownloadClick(); }, editRule);
    // Decided once, while the window is built. archive_ already exists here, since the initializer
    // list creates it.
    btnDownload->setVisible(archive_->ButtonShown());
    addButton(QStringLiteral("btnPrintMaterial"), QStringLiteral("打印物料表"), [this] { btnPrintMaterialClick(); });
    addButton(QStringLiteral("btnDesignMaterial"), QStringLiteral("修改物料表格式"),
              [this] { dm_.Shell().DesignReport(QString::fromLatin1(WipQuery::MaterialTemplate), ShellServices::BandReport); },
              editRule);
    addButton(QStringLiteral("btnOutMaterial"), QStringLiteral("输出物料表"),
              [this, orderTitle] { exportGrid(*grdMaterial, orderTitle("MSG05")); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    setColumns(WorkOrderColumns());
    grid()->setObjectName(QStringLiteral("grdWip"));
    setCellColors(KitBlue());
    // Shows a hint while the current cell is in the state column and clears it elsewhere. An
    // invalid index gives an empty field name, so losing the current cell clears the hint too. The
    // text comes from the frmWip_Query section, not from this window's own.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const QString field = current.isValid() ? listRows()->fieldOf(current.column()) : QString();
        grid()->setToolTip(field.compare(QLatin1String("CUR_State"), Qt::CaseInsensitive) == 0
                               ? dm_.GetMsg(QStringLiteral("frmWip_Query"), QStringLiteral("MSG01"))
                               : QString());
    });
    // 相关工序 under the orders, with the operation's characteristics under them.
    setDetail(OperationColumns(), WipQuery::OperationLines(), QStringLiteral("ID"));
    // The two key fields fill the query's placeholders in order: first the item, then the
    // operation's code. They are taken from the current operation line, so OperationLines has to
    // return INV_ITEM_ID even though no column shows it.
    setSubDetail(CharacteristicColumns(), WipQuery::OperationCharacteristics(), QStringLiteral("ID"),
                 {QStringLiteral("INV_ITEM_ID"), QStringLiteral("TechCODE")});
    // Both signals are needed: when a model is reset, Qt's selection model drops its current index
    // without emitting currentChanged, so a reload of the operation lines would otherwise leave
    // the old picture standing.
    connect(detailModel(), &QAbstractItemModel::modelReset, this, &TfrmWip_Make_qry::showTechPicture);
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmWip_Make_qry::showTechPicture);

    // Beside the orders: the materials, the product's picture and characteristics, the
    // operation's picture.
    grdMaterial = addQueryPage(QStringLiteral("grdMaterial"), QStringLiteral("材料列表"), MaterialColumns(),
                               WipQuery::Components(), QStringLiteral("id"), {QStringLiteral("id")});
    // The box is bound to product_, so the methods below load and clear the holder and do not
    // touch the box.
    imgProduct = new ui::PictureBox;
    imgProduct->setObjectName(QStringLiteral("imgProduct"));
    BindPicture(*product_, *imgProduct);
    // Lets eventFilter see a double click on the picture.
    imgProduct->installEventFilter(this);
    addPage(imgProduct, QStringLiteral("产品图片"), [this](int row) { showProductPicture(row); });
    addQueryPage(QStringLiteral("grdSpecial"), QStringLiteral("检验特征值"), CharacteristicColumns(), WipQuery::ItemCharacteristics(),
                 QStringLiteral("ID"), {QStringLiteral("INV_ITEM_ID")});
    imgTech = new ui::PictureBox;
    imgTech->setObjectName(QStringLiteral("imgTech"));
    BindPicture(*tech_, *imgTech);
    // The order's row is ignored, because this picture belongs to the current operation line,
    // which showTechPicture looks up itself.
    addPage(imgTech, QStringLiteral("工序加工图片"), [this](int) { showTechPicture(); });
    // Runs last, when the grids, pages and handlers that react to a new current row are in place.
    // The search field is still blank, so it lists all orders in production.
    btnFindClick();
}

// Defined here and not in the header, where ArchiveFetch and TPictureHolder are only declared:
// unique_ptr needs the complete types to delete them.
TfrmWip_Make_qry::~TfrmWip_Make_qry() = default;

// Returns 0 when no row is current. Both print methods rely on that value to end in their "no
// lines" message.
int TfrmWip_Make_qry::currentOrder() const
{
    const int row = currentRow();
    return row >= 0 ? valueOfRow(row, QStringLiteral("id")).toInt() : 0;
}

void TfrmWip_Make_qry::btnFindClick()
{
    const BoundQuery q = WipQuery::Orders(dm_, edtItem->text());
    // The column argument is left at its default, so this window searches the item code. The key
    // field named here is the one currentOrder reads back.
    setListQuery(q.sql, q.values, QStringLiteral("id"));
    runQuery();
}

// Clears the holder before anything else, so an order without a row or an item id does not keep
// showing the previous product. A missing id converts to 0 and skips the load.
void TfrmWip_Make_qry::showProductPicture(int sourceRow)
{
    product_->Clear();
    const int item = sourceRow >= 0 ? valueOfRow(sourceRow, QStringLiteral("INV_ITEM_ID")).toInt() : 0;
    if (item > 0)
        dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *product_, item);
}

// Reached from a reload of the operation lines, a change of the current line and the page's own
// callback. It returns at once unless the picture page is in front, which spares two database
// reads for each line the user moves through.
void TfrmWip_Make_qry::showTechPicture()
{
    if (pages()->currentWidget() != imgTech)
        return;
    // Has to come before the early returns below, or a line without a routing row would keep the
    // previous line's picture.
    tech_->Clear();
    const int row = detailCurrentRow();
    // The operation line holds the id of its routing row, not of the image. No current line or a
    // null id gives 0.
    const int routing = row >= 0 ? detailModel()->value(row, QStringLiteral("PdtTechRowID")).toInt() : 0;
    if (routing <= 0)
        return;
    // Second step of the lookup: the routing row names the image. With PdtTechRowID 12 and ImageID
    // 40 in that row, image 40 is loaded; a null ImageID converts to 0 and the box stays empty.
    const int image =
        dm_.Data_01().scalar(QStringLiteral("SELECT ImageID FROM BOM_PDT_items_Technics WHERE ID = ?"), {routing}).toInt();
    if (image > 0)
        dm_.LoadImageBlob(QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("ImageData"), *tech_, image);
}

// Passes 0 when the operation grid has no rows, so PrintProcessSheet answers with its message
// whatever order is current.
void TfrmWip_Make_qry::btnPrintTechClick()
{
    PrintProcessSheet(dm_, detailModel() && detailModel()->rowCount() > 0 ? currentOrder() : 0);
}

// Without a current order the query runs with id 0, and the empty result leads to the message. One
// data set is enough for this report, because each component row also carries the order's item
// columns.
void TfrmWip_Make_qry::btnPrintMaterialClick()
{
    const int wip = currentOrder();
    const BoundQuery parts = WipQuery::ComponentPrintRows(wip);
    db::DataSet materials;
    materials.load(dm_.Data_01(), parts.sql, parts.values);
    if (materials.rowCount() == 0) {
        dm_.ShowMsg(QString::fromLatin1(WipQuery::Section), QStringLiteral("MSG03"));
        return;
    }
    dm_.Shell().ShowReport(materials, QString::fromLatin1(WipQuery::MaterialTemplate), ShellServices::BandReport);
}

bool TfrmWip_Make_qry::eventFilter(QObject* watched, QEvent* event)
{
    // An empty holder has nothing to open. The print right is handed on with the picture.
    if (watched == imgProduct && event->type() == QEvent::MouseButtonDblClick && !product_->IsEmpty())
        dm_.OpenImageExternally(*product_, rights().canPrint);
    // The event goes on to the base class in every case, so its own filtering still works for this
    // and other watched objects.
    return ui::ListForm::eventFilter(watched, event);
}

// The archive is looked up by item code, not by order id, so two orders for the same item ask for
// the same code. Without a current row nothing happens.
void TfrmWip_Make_qry::btnDownloadClick()
{
    const int row = currentRow();
    if (row >= 0)
        archive_->Fetch(valueOfRow(row, QStringLiteral("INV_ITEN_CODE")).toString());
}

// --- 工艺流程表打印 ----------------------------------------------------------------------------

Tfrm_WIPTECHPRN::Tfrm_WIPTECHPRN(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(QStringLiteral("INV_ITEN_CODE"))
{
    setObjectName(QStringLiteral("frm_WIPTECHPRN"));
    setWindowTitle(QStringLiteral("工艺流程表打印"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The label is a widget of its own, added with an empty caption, so that TitleClick can change
    // its text. Its first text has to agree with the column_ set in the initializer list.
    lblSearch = new QLabel(QStringLiteral("产品编码："));
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(100);
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    connect(edtSearch, &QLineEdit::returnPressed, this, &Tfrm_WIPTECHPRN::btnFindClick);
    addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    addButton(QStringLiteral("btnPrint"), QStringLiteral("打印工艺流程表"), [this] { btnPrintClick(); });
    ui::ListButtonRule designRule;
    designRule.formAllows = [this] { return MayDesign(dm_, rights().canPrint); };
    addButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"),
              [this] { dm_.Shell().DesignReport(QString::fromLatin1(WipQuery::ProcessTemplate), ShellServices::BandReport); },
              designRule);
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    setColumns(WorkOrderColumns());
    grid()->setObjectName(QStringLiteral("grdWip"));
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    setCellColors(KitBlue());
    // Takes the place of sorting by title: the clicked column's number is turned into its field
    // name and passed to TitleClick.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { TitleClick(listRows()->fieldOf(column)); });
    setDetail(OperationColumns(), WipQuery::OperationLines(), QStringLiteral("ID"));
    // The order's id fills the placeholder of the component query.
    addQueryPage(QStringLiteral("grdMaterial"), QStringLiteral("材料"), MaterialColumns(), WipQuery::Components(),
                 QStringLiteral("id"), {QStringLiteral("id")});
    btnFindClick();
}

// Changes the column and the label but leaves the list as it is until the next search. A click on
// the name column makes the next search look in the names; a click on the state column falls back
// to the item code. The colon is added here, because the label from OfTitle comes without one.
void Tfrm_WIPTECHPRN::TitleClick(const QString& field)
{
    const WipQuery::SearchColumn chosen = WipQuery::OfTitle(field);
    column_ = chosen.field;
    lblSearch->setText(chosen.label + QStringLiteral("："));
}

void Tfrm_WIPTECHPRN::btnFindClick()
{
    // Same query as in the first window, with the chosen column in place of the default. Text
    // typed before a title click is kept and applied to the new column.
    const BoundQuery q = WipQuery::Orders(dm_, edtSearch->text(), column_);
    setListQuery(q.sql, q.values, QStringLiteral("id"));
    runQuery();
}

// Does not look at the operation grid: PrintProcessSheet reads the lines itself and shows its
// message for id 0 or an order without lines.
void Tfrm_WIPTECHPRN::btnPrintClick()
{
    const int row = currentRow();
    PrintProcessSheet(dm_, row >= 0 ? valueOfRow(row, QStringLiteral("id")).toInt() : 0);
}

// --- 订单生产进度 ------------------------------------------------------------------------------

TfrmQryOlWipAll::TfrmQryOlWipAll(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(QStringLiteral("INV_ITEM_CODE"))
{
    setObjectName(QStringLiteral("frmQryOlWipAll"));
    setWindowTitle(QStringLiteral("订单生产进度查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // Matches the starting column_, INV_ITEM_CODE, the sales-order lines' spelling of the item
    // code.
    lblSearch = new QLabel(QStringLiteral("项目编码： "));
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(100);
    cbbCustomer = new QComboBox;
    cbbCustomer->setObjectName(QStringLiteral("cbbCustomer"));
    // The first entry has no code and stands for all customers, since ProgressLines filters by
    // customer only when one is given.
    cbbCustomer->addItem(QString(), QString());
    const BoundQuery customers = WipQuery::Customers();
    db::DataSet list;
    // Read once, while the window is built; customers added later appear when it is opened again.
    list.load(dm_.Data_01(), customers.sql, customers.values);
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString code = list.value(r, QStringLiteral("CUSTOMER_CODE")).toString().trimmed();
        // The text is for the user, the attached data is what the query gets: code C01 with name
        // North shows "C01 North" and searches C01. Codes are trimmed here and below, so that
        // padded values still match.
        cbbCustomer->addItem(code + QLatin1Char(' ') + list.value(r, QStringLiteral("CUSTOMER_NAME")).toString().trimmed(), code);
    }
    // A customer's operator sees his own orders only.
    if (dm_.GlobalParams().GetBusinessType().trimmed() == QLatin1String("8")) {
        const QString own = dm_.GlobalParams().GetVenOrCusCode().trimmed();
        int at = cbbCustomer->findData(own);
        // A code that is not among the customers of the order headers gets an entry of its own.
        // With index -1 the box would have no current data, and the query would run without a
        // customer.
        if (at < 0) {
            cbbCustomer->addItem(own, own);
            at = cbbCustomer->count() - 1;
        }
        cbbCustomer->setCurrentIndex(at);
        // A disabled box keeps its current data, so btnQueryClick reads it as usual.
        cbbCustomer->setEnabled(false);
    }
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    addInput(QStringLiteral("客户："), cbbCustomer);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmQryOlWipAll::btnQueryClick);
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { btnOutClick(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
                                  ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码"))};
    // The customer name and the unit price depend on the same right: 10 columns with it, 8
    // without. It is asked while the window is built, so a later change does not alter an open
    // window.
    if (dm_.GlobalParams().GetCanAdd())
        columns << ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称"));
    columns << ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"))
            << ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称"))
            << ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订购数量"));
    if (dm_.GlobalParams().GetCanAdd())
        columns << ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价"));
    columns << ui::GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"))
            << ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"))
            << ui::GridColumn::dateTime(QStringLiteral("DATE_ACTUAL_END"), QStringLiteral("实际完成"));
    setColumns(columns);
    // Another name for the list form's own grid, not a second one.
    grdOrders = grid();
    grdOrders->setObjectName(QStringLiteral("grdOrders"));
    // A title click chooses the search column here, so it must not sort as well.
    grdOrders->setSortingEnabled(false);
    // The field is ignored, so the whole row turns red. LateLine comes from the query and has no
    // column of its own: a line requested for the 10th and planned to end on the 12th has 1, and a
    // null counts as 0.
    setCellColors([this](int row, const QString&) {
        return valueOfRow(row, QStringLiteral("LateLine")).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    connect(grdOrders->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { TitleClick(listRows()->fieldOf(column)); });
    // The work of the current line: its work orders, their operation lines, their records.
    setDetail({ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
               ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
               ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("投产数量")),
               ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("入库数量")),
               ui::GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
               ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
               ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"))},
              WipQuery::OrdersOfLine(), QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("grdWip"));
    // Each level is keyed by the row above it: the work order's id selects its operation lines,
    // and the operation line's ID selects the completion records in the level added next.
    setSubDetail(OperationColumns(), WipQuery::LinesOfOrder(), QStringLiteral("ID"), {QStringLiteral("id")});
    addDetailLevel(QStringLiteral("grdRecords"),
                   {ui::GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("员工编码")),
                    ui::GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("员工姓名")),
                    ui::GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数")),
                    ui::GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数")),
                    ui::GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("工废")),
                    ui::GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("工时")),
                    ui::GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("完成时间"))},
                   WipQuery::RecordsOfLine(), QStringLiteral("id"), {QStringLiteral("ID")}, true);
    // Runs after the customer box is filled and possibly fixed, so the first list already respects
    // the customer chosen there.
    btnQueryClick();
}

// Stores the column for the next search without running one. The label is taken whole from the
// message table, so no colon is added, unlike in the process print window.
void TfrmQryOlWipAll::TitleClick(const QString& field)
{
    const WipQuery::ProgressColumn chosen = WipQuery::OfProgressTitle(field);
    column_ = chosen.field;
    lblSearch->setText(dm_.GetMsg(chosen.section, chosen.key));
}

void TfrmQryOlWipAll::btnQueryClick()
{
    // The customer is read from the entry's data, not its text. Text and customer narrow the list
    // together: "A7" with C01 gives that customer's lines whose column contains A7. The dialect is
    // that of the connection the list is loaded from.
    const BoundQuery q =
        WipQuery::ProgressLines(dm_.Data_01().dialect(), edtSearch->text(), column_, cbbCustomer->currentData().toString());
    setListQuery(q.sql, q.values, QStringLiteral("id"));
    runQuery();
}

// Makes two exports under the same title: the work orders of the current line, then the operation
// lines of the current work order. The list of order lines and the completion records are not
// exported, and without a current line nothing is.
void TfrmQryOlWipAll::btnOutClick()
{
    if (currentRow() < 0)
        return;
    exportGrid(*detailGrid(), windowTitle());
    exportGrid(*subDetailGrid(), windowTitle());
}

} // namespace tarn::production
