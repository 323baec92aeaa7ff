/*
 * Shows the vendors as a list and the current vendor's items with their prices below it. An edited
 * item cell is written and then passed to VendorPriceList, which also does the work of adding,
 * repricing, filling, deleting and checking. Methods that change items read the list again through
 * ReadItemsAgain, which returns to the vendor that was current. Closing runs through closeEvent to
 * MayCloseForm, which for an operator with the edit right refuses while the current vendor has
 * unpriced items, and otherwise removes orphaned rows.
 */
#include "purchasing/vendors/prices/TfrmVenItemPriceDoc.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/vendors/prices/TfrmVenItemLoadIn.h"
#include "shared/FormKit.h"
#include "shared/SetupRuns.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// The columns a title click may search, with the caption of the search box.
const QList<QPair<QString, QString>>& SearchColumns()
{
    // The tax rate, the end date and the price decimals are shown in the list but left out here,
    // so a click on their titles does not change the search. The names must match the fields of
    // the grid columns, apart from case.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("CODE"), QStringLiteral("供应商编码")}, {QStringLiteral("name"), QStringLiteral("供应商名称")},
        {QStringLiteral("SITE"), QStringLiteral("地址")},       {QStringLiteral("WEBSITE"), QStringLiteral("网址")},
        {QStringLiteral("TELEPHONE"), QStringLiteral("电话")},  {QStringLiteral("FAX"), QStringLiteral("传真")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("描述")}};
    return columns;
}

} // namespace

// The base writes the cell first. The handler is not given the value, only the row's key and the
// field, so the new value must already stand in the row when it runs. The tick in chkPriceTax is
// read at each edit, so changing it affects later edits and not rows already written.
void TfrmVenItemPriceDoc::ItemEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                                 const QVariant& value)
{
    TableListEdits::writeValue(conn, key, field, value);
    VendorPriceList::ApplyCellHandler(conn, key.toInt(), field, form_.chkPriceTax->isChecked(),
                                      form_.dm_.GlobalParams().GetSys401010());
}

TfrmVenItemPriceDoc::TfrmVenItemPriceDoc(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmVenItemPriceDoc"));
    setWindowTitle(QStringLiteral("供应商物料价格"));
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("供应商编码")),
                                  ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("供应商名称")),
                                  ui::GridColumn::text(QStringLiteral("SITE"), QStringLiteral("地址")),
                                  ui::GridColumn::text(QStringLiteral("WEBSITE"), QStringLiteral("网址")),
                                  ui::GridColumn::text(QStringLiteral("TELEPHONE"), QStringLiteral("电话")),
                                  ui::GridColumn::text(QStringLiteral("FAX"), QStringLiteral("传真")),
                                  ui::GridColumn::number(QStringLiteral("TAXVALUE"), QStringLiteral("税率")),
                                  ui::GridColumn::date(QStringLiteral("END_DATE"), QStringLiteral("终止日期")),
                                  ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述"))};
    // The id is selected without being shown, because it is the key by which CurrentVendor,
    // ShowVendor and the detail query know a vendor. A column added to the grid needs its field
    // here too.
    const QStringList select{QStringLiteral("id"),        QStringLiteral("CODE"),     QStringLiteral("name"),
                             QStringLiteral("SITE"),      QStringLiteral("WEBSITE"),  QStringLiteral("TELEPHONE"),
                             QStringLiteral("FAX"),       QStringLiteral("TAXVALUE"), QStringLiteral("END_DATE"),
                             QStringLiteral("DESCRIPTION"), QStringLiteral("UnitPrice_ReceiveBit")};
    columns << ui::GridColumn::number(QStringLiteral("UnitPrice_ReceiveBit"), QStringLiteral("单价保留位数"), false, true);
    // The fields are kept in grid order, so the section clicked can be turned into its field. An
    // index outside the list gives an empty name, which SearchColumn ignores.
    for (const ui::GridColumn& column : columns)
        columnFields_ << column.field;
    setColumns(columns);
    // Red: the vendor ends before the session date + 10 days.
    setListQuery(QStringLiteral("SELECT %1, CASE WHEN END_DATE < ? THEN 'Y' ELSE 'N' END AS EndsSoon FROM VENDOR_Detail")
                     .arg(select.join(QStringLiteral(", "))),
                 {QDateTime(dm.SessionNow().date().addDays(10), QTime(0, 0))}, QStringLiteral("id"));
    // The query works out EndsSoon. With a session date of 1 May the limit is 11 May at 0:00: an
    // end date of 10 May or earlier is red, 11 May is not. A vendor without an end date gets 'N',
    // since a comparison with NULL is not true in SQL.
    setCellColors([this](int row, const QString&) {
        return valueOfRow(row, QStringLiteral("EndsSoon")).toString() == QLatin1String("Y") ? QColor(Qt::red) : QColor();
    });
    filterBar()->setTextFields({searchField_}, QStringLiteral("供应商编码"));
    filterBar()->setTextCaption(QStringLiteral("供应商编码"));
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        SearchColumn(columnFields_.value(section));
    });

    // CODE is here the vendor's own code for the item, whereas in the list above it is the code of
    // the vendor. The statement's one placeholder takes the vendor's id.
    setDetail({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("供应商项目编码")),
               ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
               ui::GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算比率")),
               ui::GridColumn::number(QStringLiteral("Ven_LOT_NUM"), QStringLiteral("结算批量1")),
               ui::GridColumn::number(QStringLiteral("Ven_Item_PRICE_Notax"), QStringLiteral("结算单价1(不含税)")),
               ui::GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("结算单价1(含税)")),
               ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("库存单位")),
               ui::GridColumn::number(QStringLiteral("LOT_NUM1"), QStringLiteral("批量1")),
               ui::GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("单价1")),
               ui::GridColumn::number(QStringLiteral("PRICE1_tax"), QStringLiteral("含税单价1")),
               ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期"), false, true),
               ui::GridColumn::number(QStringLiteral("START_AUTO_LOT_NUMBER"), QStringLiteral("批量"), false, true),
               ui::GridColumn::number(QStringLiteral("MIN_PACK_NUMBER"), QStringLiteral("包装"), false, true),
               ui::GridColumn::number(QStringLiteral("CanUselevel"), QStringLiteral("合格率")),
               ui::GridColumn::flag(QStringLiteral("WareHouse_In_Check"), QStringLiteral("检测")),
               ui::GridColumn::date(QStringLiteral("INACTIVE_DATE"), QStringLiteral("有效期")),
               ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注")),
               ui::GridColumn::flag(QStringLiteral("isUpkeep"), QStringLiteral("返修价"))},
              QStringLiteral("SELECT * FROM VENDOR_items WHERE VENDOR_ID = ?"), QStringLiteral("ID"));
    // A vendor's items by their code.
    detailRows()->sort(detailRows()->columnOf(QStringLiteral("INV_ITEM_CODE")));
    // From here on an edited cell goes through ItemEdits::writeValue. That reads chkPriceTax, so
    // the box has to exist before the first cell is edited.
    setDetailEdits(&itemEdits_);
    // Fields not named here cannot be typed into, among them the item's code and name and the
    // stock-unit columns LOT_NUM1, PRICE1 and PRICE1_tax.
    for (const char* field : {"CODE", "Ven_Item_Pay_Unit", "VenUnitChgeRate", "Ven_LOT_NUM", "Ven_Item_PRICE_Notax",
                              "Ven_Item_PRICE", "FULL_LEAD_TIME", "START_AUTO_LOT_NUMBER", "MIN_PACK_NUMBER", "CanUselevel",
                              "WareHouse_In_Check", "COMMENTS", "isUpkeep"})
        setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    // Without the edit right the whole item grid is locked, whatever fields were opened above.
    if (!rights().canEdit)
        detailGrid()->setReadOnly(true);

    // The box starts ticked with the caption for that state. The connection is made after
    // setChecked, so it has only later changes to follow.
    chkPriceTax = new QCheckBox(Msg("MSG07"), this);
    chkPriceTax->setObjectName(QStringLiteral("chkPriceTax"));
    chkPriceTax->setChecked(true);
    connect(chkPriceTax, &QCheckBox::toggled, this,
            [this](bool on) { chkPriceTax->setText(Msg(on ? "MSG07" : "MSG08")); });
    addInput(QString(), chkPriceTax);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setToolTip(QStringLiteral("在当前显示供应商中查找项目"));
    addInput(QStringLiteral("物料编码"), edtFind);
    edtPercent = new QLineEdit(this);
    edtPercent->setObjectName(QStringLiteral("edtPercent"));
    edtPercent->setToolTip(QStringLiteral("当前供应商所有价格增加的百分比，如果是降价，则需要是负数,如价格降低百分之二，则需要输入-2"));
    addInput(QStringLiteral("百分比"), edtPercent);
    // The percentage serves btnChge alone, which is hidden under the same right.
    edtPercent->setVisible(rights().canAdd);

    // The rules are built up by copying: edit asks for the right, editRow adds a current row, and
    // change and deleteAll each extend their own copy. A condition set on edit after the copies
    // are made would not reach them.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    ui::ListButtonRule editRow = edit;
    editRow.needsRow = true;
    // A dismissed question gives no value, and then nothing is added.
    btnAdd = addButton(QStringLiteral("btnAdd"), QStringLiteral("增加物料"), [this] {
        if (const std::optional<QString> code = context().op->askText(QStringLiteral("物料编码")))
            AddItem(*code);
    }, editRow);
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("查找"), [this] { SpeedButton1Click(); });
    SpeedButton2 = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("自动更新不含税单价"), [this] { SpeedButton2Click(); }, edit);
    SpeedButton3 = addButton(QStringLiteral("SpeedButton3"), QStringLiteral("导入"), [this] { SpeedButton3Click(); }, edit);
    ui::ListButtonRule change = editRow;
    change.needsAdd = true;
    btnChge = addButton(QStringLiteral("btnChge"), QStringLiteral("批量修改结算单价1"), [this] { btnChgeClick(); }, change);
    btnChge->setVisible(rights().canAdd);
    ui::ListButtonRule deleteAll = editRow;
    // The setting is asked for through a function and not copied at this point. The lambda holds
    // dm by reference, so the data module must outlive the form.
    deleteAll.formAllows = [&dm] { return dm.GlobalParams().GetSys409010(); };
    btnDelAll = addButton(QStringLiteral("btnDelAll"), QStringLiteral("全部删除"), [this] { btnDelAllClick(); }, deleteAll);
    ui::ListButtonRule out;
    out.needsAdd = true;
    out.needsRow = true;
    btnOUt = addButton(QStringLiteral("btnOUt"), QStringLiteral("输出物料"), [this] { btnOUtClick(); }, out);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    // The first query comes last, when the columns, the item grid, the inputs and the buttons it
    // may affect are all in place.
    runQuery();
}

TfrmVenItemPriceDoc::~TfrmVenItemPriceDoc() = default;

QString TfrmVenItemPriceDoc::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(VendorPriceList::Section), QString::fromLatin1(key));
}

// The comparison ignores case, and the spelling from the table is what goes on to the filter bar.
// A field that is not in the table leaves the search as it was. No query is run here, so the
// caller or the operator has to start it.
void TfrmVenItemPriceDoc::SearchColumn(const QString& field)
{
    for (const auto& [column, caption] : SearchColumns())
        if (column.compare(field, Qt::CaseInsensitive) == 0) {
            searchField_ = column;
            filterBar()->setTextFields({column}, caption);
            filterBar()->setTextCaption(caption);
            return;
        }
}

// Returns 0 when no row is current; the callers take 0 or less as "no vendor".
int TfrmVenItemPriceDoc::CurrentVendor() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

// Returns false and leaves the current row alone when rowOfKey does not find the vendor in the
// list.
bool TfrmVenItemPriceDoc::ShowVendor(int vendorId)
{
    const int row = rowOfKey(vendorId);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

// An earlier title click may have moved the search to another column, so it is set back to the
// code before the text is filled in and the query run. When locked, the text cannot be changed and
// the query button is off, which keeps the operator on this search. A later call with false opens
// both again.
void TfrmVenItemPriceDoc::ShowVendor(const QString& code, bool locked)
{
    SearchColumn(QStringLiteral("CODE"));
    filterBar()->setText(code);
    runQuery();
    filterBar()->textEdit()->setReadOnly(locked);
    filterBar()->queryButton()->setEnabled(!locked);
}

// The vendor's id is noted before the rows are read again, since a row number may point to another
// vendor afterwards. If the vendor is no longer listed, ShowVendor fails without a message and the
// list keeps the row it has.
void TfrmVenItemPriceDoc::ReadItemsAgain()
{
    const int vendor = CurrentVendor();
    readAgain();
    if (vendor > 0)
        ShowVendor(vendor);
}

// Returns the id of the new row, or 0 when nothing was added: no current vendor, no edit right, an
// unknown code or a database error.
int TfrmVenItemPriceDoc::AddItem(const QString& itemCode)
{
    const int vendor = CurrentVendor();
    if (vendor <= 0 || !rights().canEdit)
        return 0;
    db::Connection& conn = dm_.Data_01();
    // Spaces around the typed code are dropped before the look-up. An unknown code ends with the
    // message, before anything is written.
    const std::optional<ItemCopy> item = VendorPriceList::ReadItem(conn, itemCode.trimmed());
    if (!item) {
        context().op->showMessage(dm_.GetMsg(QStringLiteral("frmVenItemLoadIn"), QStringLiteral("MSG02")));
        return 0;
    }
    int id = 0;
    try {
        id = VendorPriceList::InsertRow(conn, vendor, *item, dm_.GlobalParams().GetUserCode(),
                                        dm_.GlobalParams().GetLoginLogID());
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        return 0;
    }
    ReadItemsAgain();
    return id;
}

// The questions come before any write: the confirmation, the percentage, then the number of
// decimals. Leaving at any of them returns false with the prices untouched; true means that the
// change went through and the rows were read again.
bool TfrmVenItemPriceDoc::btnChgeClick()
{
    const int vendorId = CurrentVendor();
    if (vendorId <= 0 || !rights().canEdit || !rights().canAdd)
        return false;
    if (!context().op->confirm(Msg("MSG03")))
        return false;
    // The sign gives the direction: as the tip on the input says, -2 lowers the prices by two
    // percent. Text that gives no percentage ends here with a message.
    const std::optional<double> percent = VendorPriceList::ParsePercent(edtPercent->text());
    if (!percent) {
        context().op->showMessage(Msg("MSG02"));
        return false;
    }
    // Four decimals are proposed. Dismissing the question ends without a message, while an entry
    // that ParseDecimals refuses is answered with one.
    const std::optional<QString> typed = context().op->askCaptionedText(Msg("MSG04"), Msg("MSG05"), QStringLiteral("4"));
    if (!typed)
        return false;
    const std::optional<int> decimals = VendorPriceList::ParseDecimals(*typed);
    if (!decimals) {
        context().op->showMessage(Msg("MSG06"));
        return false;
    }
    try {
        db::Connection& conn = dm_.Data_01();
        // The vendor is read from the database and not taken from the list, whose row may be out
        // of date. If it has been deleted meanwhile, nothing is changed.
        const std::optional<VendorFacts> vendor = VendorPriceList::ReadVendor(conn, vendorId);
        if (!vendor)
            return false;
        const int changed = VendorPriceList::ChangePrices(conn, *vendor, dm_.GlobalParams().GetSys401010(), *percent, *decimals);
        context().op->showMessage(Msg("MSG09").arg(changed));
    } catch (const db::DbError& e) {
        context().op->showError(Msg("MSG01") + e.message());
        return false;
    }
    ReadItemsAgain();
    return true;
}

// Works on all vendors the list selects, not on the current one alone. Returns the number of
// changed rows, 0 without the edit right and -1 after a database error.
int TfrmVenItemPriceDoc::SpeedButton2Click()
{
    if (!rights().canEdit)
        return 0;
    QList<int> vendors;
    try {
        // Every vendor the list's last query selects, read or not.
        const ui::ListSelection rows = selection();
        // The ids are collected in full before the update starts, so the prices are not changed
        // while the selection is still being stepped through.
        db::Query q = dm_.Data_01().query(rows.listedKeys(), rows.values);
        while (q.next())
            vendors << q.value(0).toInt();
        const int changed = VendorPriceList::FillUntaxedVendorPrices(dm_.Data_01(), vendors);
        context().op->showMessage(Msg("MSG10").arg(changed));
        ReadItemsAgain();
        return changed;
    } catch (const db::DbError& e) {
        context().op->showError(Msg("MSG01") + e.message());
        return -1;
    }
}

// Returns true when a vendor with a matching item was found and made current. With an empty text
// or no match, the current vendor stays.
bool TfrmVenItemPriceDoc::SpeedButton1Click()
{
    const QString text = edtFind->text().trimmed();
    if (text.isEmpty())
        return false;
    // The first vendor in the list's order (by code) with an item whose code contains the text.
    const ui::ListSelection rows = selection();
    ui::BoundConditions item;
    item.contains({QStringLiteral("v.INV_ITEM_CODE")}, text);
    // The values follow the placeholders in the text: those of the list's selection stand inside
    // IN (...), so they come before the one for the item code. If vendors V1 and V2 both have
    // matching items, V1 wins through d.CODE, then its lowest item code, then the lowest ID.
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT v.VENDOR_ID, v.ID FROM VENDOR_items v JOIN VENDOR_Detail d ON d.id = v.VENDOR_ID "
                                                     "WHERE v.VENDOR_ID IN (%1)%2 ORDER BY d.CODE, v.INV_ITEM_CODE, v.ID LIMIT 1")
                                          .arg(rows.listedKeys(), item.andSql()),
                                      rows.values + item.values());
    if (!q.next())
        return false;
    const int vendor = q.value(0).toInt();
    const QVariant line = q.value(1);
    // The vendor has to become current first, because the item rows follow it and the line's key
    // can be looked up only among the rows shown.
    if (!ShowVendor(vendor))
        return false;
    // If the line is not among the rows shown, the vendor still counts as found and just the item
    // is not selected.
    if (const int row = detailModel()->rowOfKey(line); row >= 0)
        detailGrid()->setCurrentSourceRow(row);
    return true;
}

void TfrmVenItemPriceDoc::SpeedButton3Click()
{
    const int vendor = CurrentVendor();
    if (vendor <= 0) {
        context().op->showMessage(QStringLiteral("请先建立供应商信息，然后可导入该供应商可供应的物料"));
        return;
    }
    TfrmVenItemLoadIn dialog(dm_, vendor, this);
    dialog.exec();
    // The rows are read again however the dialog was left, as it may have written an import, or
    // several, before it closed.
    ReadItemsAgain();
}

// Returns true only after the items have been deleted and the window has been asked to close.
bool TfrmVenItemPriceDoc::btnDelAllClick()
{
    const int vendorId = CurrentVendor();
    if (vendorId <= 0) {
        context().op->showMessage(QStringLiteral("没有选择供应商"));
        return false;
    }
    // These are the conditions of the button's rule, tested again for a call that does not come
    // from the button.
    if (!rights().canEdit || !dm_.GlobalParams().GetSys409010())
        return false;
    if (!context().op->confirm(QStringLiteral("删除后将不能生成当前供应商的采购或外协订单，确实要删除此供应商的所有物料吗？")))
        return false;
    try {
        // The name is read for the log text alone. If the vendor cannot be read, the text has an
        // empty name and the deletion still goes ahead. The log entry is handed to DeleteAll and
        // not written at this point.
        const std::optional<VendorFacts> vendor = VendorPriceList::ReadVendor(dm_.Data_01(), vendorId);
        const QString name = vendor ? vendor->name : QString();
        VendorPriceList::DeleteAll(dm_.Data_01(), vendorId,
                                   LogOperationLater(dm_, 10005, QStringLiteral("删除供应商：") + name + QStringLiteral(" 的所有物料！")));
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        return false;
    }
    // This passes through closeEvent like any other close, so MayCloseForm is still asked once the
    // base form has accepted.
    close();
    return true;
}

// Exports the item grid, not the vendor list. The title begins with the vendor's name, which is
// empty when no row is current.
void TfrmVenItemPriceDoc::btnOUtClick()
{
    const int row = currentRow();
    const QString name = row < 0 ? QString() : valueOfRow(row, QStringLiteral("name")).toString();
    dm_.Shell().ShowExportDialog(*detailGrid(), name + dm_.GetMsg(QStringLiteral("frmtv_deptItemQry"), QStringLiteral("MSG06")));
}

bool TfrmVenItemPriceDoc::MayCloseForm()
{
    // Only an operator who may edit is held to price the items, and cleans up after the master.
    if (!rights().canEdit)
        return true;
    // Tested before the clean-up, so a close that is refused removes nothing.
    if (QString why; holdsClose(&why)) {
        context().op->showMessage(why);
        return false;
    }
    // A failed clean-up is shown but does not keep the window open; the method still returns true.
    try {
        VendorPriceList::DeleteOrphans(dm_.Data_01());
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
    }
    return true;
}

// Only the current vendor's items are counted, and without the edit right the vendor is taken as
// 0, so nothing is held. If the count fails, the error is shown and unpriced stays 0, so a
// database fault does not lock the operator in. The text is written only when there is a reason to
// hold and why is not null.
bool TfrmVenItemPriceDoc::holdsClose(QString* why)
{
    const int vendor = rights().canEdit ? CurrentVendor() : 0;
    int unpriced = 0;
    try {
        if (vendor > 0)
            unpriced = VendorPriceList::UnpricedRows(dm_.Data_01(), vendor);
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
    }
    if (unpriced > 0 && why)
        *why = QStringLiteral("含有单价小于或等于0的采购物料，请修改为合适的单价");
    return unpriced > 0;
}

// The base form decides first, and MayCloseForm is asked only if it accepts. The other way round,
// orphaned rows could be deleted for a close that the base then refuses.
void TfrmVenItemPriceDoc::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted() && !MayCloseForm())
        event->ignore();
}

} // namespace tarn::purchasing
