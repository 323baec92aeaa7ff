/*
 * Builds the windows that carry a product dossier through its life: the work order list that
 * creates and opens dossiers, the entry window, the check and archive stations, and the repair and
 * visit records. The entry window edits a TDossierDocument over two tables, while changes of state
 * go through DossierService, whose Outcome tells whether a step was done and which message to
 * show. Lists open their input windows without a parent and hand them a callback, held through a
 * QPointer, that reads the list again after a save. Database work started from a button runs
 * inside guarded(), and its false result ends the command. The check and archive stations are one
 * class told apart by the state "3", and both record inputs share the saving and closing rules of
 * TRecordInput.
 */
#include "quality/dossiers/DossierForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::quality {

using ui::GridColumn;
using ui::InspectorRow;

// These columns serve the work order's dossier grid, both stations and the repair list. Each of
// those reads PdtDocumentMain with SELECT *, so a field named here has to be a column of that
// table. The state is shown as text through DossierStateTexts().
QList<GridColumn> DossierColumns()
{
    return {GridColumn::text(QStringLiteral("PdtSN"), QStringLiteral("产品序列号")),
            GridColumn::choice(QStringLiteral("curState"), QStringLiteral("状态"), DossierStateTexts()),
            GridColumn::text(QStringLiteral("PdtBodyCode"), QStringLiteral("机身号")),
            GridColumn::text(QStringLiteral("PdtVersion"), QStringLiteral("版本")),
            GridColumn::text(QStringLiteral("PdtLanguege"), QStringLiteral("语言")),
            GridColumn::text(QStringLiteral("PdtOperateMan"), QStringLiteral("装配人")),
            GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("WipCode"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("checkInfo"), QStringLiteral("检验信息")),
            GridColumn::text(QStringLiteral("CheckComents"), QStringLiteral("检验记录")),
            GridColumn::text(QStringLiteral("Coments"), QStringLiteral("备注"))};
}

// With editable set, just the component code, its serial number, the actual quantity and the
// remark accept typing. Name, specification, drawing number, unit and standard quantity stay
// closed because they follow from the chosen component; see TDossierDocument::ChooseComponent().
QList<GridColumn> ComponentColumns(bool editable)
{
    return {GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("部件编码"), editable),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("部件名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("ItemSN"), QStringLiteral("部件序列号"), editable),
            GridColumn::number(QStringLiteral("StdQty"), QStringLiteral("标准数量")),
            GridColumn::number(QStringLiteral("ActQty"), QStringLiteral("实际数量"), editable),
            GridColumn::text(QStringLiteral("Coments"), QStringLiteral("备注"), editable)};
}

namespace {

QList<InspectorRow> DossierInspectorRows()
{
    return {InspectorRow::text(QStringLiteral("PdtSN"), QStringLiteral("产品序列号"), true),
            InspectorRow::text(QStringLiteral("PdtBodyCode"), QStringLiteral("机身号"), true),
            InspectorRow::text(QStringLiteral("PdtVersion"), QStringLiteral("版本"), true),
            InspectorRow::text(QStringLiteral("PdtLanguege"), QStringLiteral("语言"), true),
            InspectorRow::text(QStringLiteral("Coments"), QStringLiteral("备注"), true),
            InspectorRow::text(QStringLiteral("checkInfo"), QStringLiteral("检验信息"), true),
            InspectorRow::text(QStringLiteral("CheckComents"), QStringLiteral("检验记录"), true)};
}

// Shows a refusal of the service in its section.
void SayRefusal(TdmUpdata& dm, const DossierService::Outcome& o)
{
    // A refusal may come without a message; the operator then sees nothing, and the caller still
    // learns of it from the outcome.
    if (!o.done && !o.message.isEmpty())
        dm.ShowMsg(o.section, o.message);
}

// Describes a dossier as a header row with its lines, limited to the one with the given id.
// TDossierDocument therefore works on a single header at row 0, or on none when the id is no
// longer stored.
ui::DocumentTables DossierTables(int id)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("PdtDocumentMain");
    t.headerKey = QStringLiteral("id");
    t.linesTable = QStringLiteral("PdtDocumentDetail");
    t.linesHeaderKey = QStringLiteral("MainID");
    t.stateColumn = QStringLiteral("curState");
    // An empty state is a dossier whose entry was interrupted: it opens for editing.
    t.editableStates = {QStringLiteral(""), QStringLiteral("1"), QStringLiteral("6")};
    // The placeholder is filled from listValues, so the two must keep the same number and order of
    // entries.
    t.listWhere = QStringLiteral("id = ?");
    t.listValues = {id};
    return t;
}

} // namespace

// Texts by stored state code, used by the grids and by the entry window. The empty state of an
// interrupted entry has no text here, although DossierTables() lets it be edited. A new state
// needs an entry here, and one in editableStates if it may be edited.
QList<QPair<QString, QString>> DossierStateTexts()
{
    return {{QStringLiteral("1"), QStringLiteral("新建")}, {QStringLiteral("2"), QStringLiteral("内检")},
            {QStringLiteral("3"), QStringLiteral("品检")}, {QStringLiteral("5"), QStringLiteral("存档")},
            {QStringLiteral("6"), QStringLiteral("修改")}};
}

// --- 产品档案 --------------------------------------------------------------------------------

TfrmPDTINDOC::TfrmPDTINDOC(TdmUpdata& dm, QWidget* parent) : TfrmPDTINDOC(dm, FormContextOf(dm), parent) {}

// The context is a parameter so that OpenWorkOrderDossiers() can open the list with the context of
// its caller; the shorter constructor takes it from the data module. The grids and pages are set
// up before runQuery() at the end fills them.
TfrmPDTINDOC::TfrmPDTINDOC(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), dossiers_(dm), productPicture_(std::make_unique<TPictureHolder>()),
      componentPicture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmPDTINDOC"));
    setWindowTitle(QStringLiteral("产品档案"));
    resize(1100, 720);
    filterBar()->setTextFields({QStringLiteral("WIP_CODE"), QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME")},
                               QStringLiteral("任务令号/项目编码/名称"));
    grid()->setObjectName(QStringLiteral("Grid2"));
    setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
                GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完工数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("入库数量")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
                GridColumn::number(QStringLiteral("SNcnt"), QStringLiteral("已录档案数"), false, true),
                GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期间")),
                GridColumn::date(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("要求入库时间"))});
    // The key of a list row is the work order's ID. btnNewClick() gives it to
    // DossierService::Create(), and the detail query below receives it as WipID.
    setListQuery(DossierService::WorkOrdersSelect(), {}, QStringLiteral("ID"));
    setDetail(DossierColumns(), QStringLiteral("SELECT * FROM PdtDocumentMain WHERE WipID = ?"), QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    // Returned dossiers stand out.
    setDetailCellColors([this](int row, const QString&) {
        // The state is trimmed before the comparison so that padding around the stored code does
        // not hide a returned dossier. An invalid QColor for the other states leaves the cell as
        // the grid draws it.
        return detailModel()->value(row, QStringLiteral("curState")).toString().trimmed() == QLatin1String("6") ? QColor(Qt::red)
                                                                                                              : QColor();
    });
    // The third level hangs on the dossier, not on the work order: the placeholder takes the "id"
    // value of the current detail row.
    setSubDetail(ComponentColumns(), QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ?"), QStringLiteral("ID"),
                 {QStringLiteral("id")});
    subDetailGrid()->setObjectName(QStringLiteral("Grid3"));

    imgProduct = new ui::PictureBox;
    imgProduct->setObjectName(QStringLiteral("imgProduct"));
    BindPicture(*productPicture_, *imgProduct);
    addPage(imgProduct, QStringLiteral("当前产品图片"), [this](int row) {
        // Cleared before loading, so a product without a picture or a failed load does not leave
        // the former product's picture on the page. With no current row the page just stays empty.
        productPicture_->Clear();
        if (row >= 0)
            guarded([&] {
                dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *productPicture_,
                                  valueOfRow(row, QStringLiteral("INV_ITEM_ID")).toInt());
            });
    });
    imgComponent = new ui::PictureBox;
    imgComponent->setObjectName(QStringLiteral("imgComponent"));
    BindPicture(*componentPicture_, *imgComponent);
    // The picture follows the current component, whether moved to by mouse or keyboard.
    connect(subDetailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
        // Cleared first for the same reason as the product picture: what is shown must not belong
        // to the component just left.
        componentPicture_->Clear();
        // The selection model speaks of rows as the grid shows them, while subDetailModel() is
        // read by source row, so the row is translated before ItemID is fetched.
        const int row = subDetailGrid()->sourceRow(index.row());
        if (row >= 0)
            guarded([&] {
                dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *componentPicture_,
                                  subDetailModel()->value(row, QStringLiteral("ItemID")).toInt());
            });
    });
    // The page callback is empty because this picture depends on the current component, which the
    // connection above follows, and not on the current work order.
    addPage(imgComponent, QStringLiteral("当前部件图片"), [](int) {});

    // The condition reads viewOnly_ when it is evaluated, not when the button is made.
    // ShowWorkOrderDossiers() can therefore set the flag after construction, provided it calls
    // updateActions() afterwards.
    const ui::ListButtonRule edit{.needsEdit = true, .needsRow = true, .formAllows = [this] { return !viewOnly_; }};
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建产品档案"), [this] { btnNewClick(); }, edit);
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("编辑产品档案"), [this] { btnEditClick(); }, edit);
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("关闭"), [this] { close(); });
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { runQuery(); });
    runQuery();
}

// Defined where TPictureHolder is a complete type, which the unique_ptr members need in order to
// delete their pictures.
TfrmPDTINDOC::~TfrmPDTINDOC() = default;

// Opens a separate list narrowed to a work order, for looking only. The window deletes itself on
// close, so a caller that keeps the returned pointer needs a QPointer or must drop it in time.
TfrmPDTINDOC* TfrmPDTINDOC::OpenWorkOrderDossiers(TdmUpdata& dm, const ui::FormContext& ctx, QWidget* opener,
                                                  const QString& wipCode)
{
    auto* form = new TfrmPDTINDOC(dm, ctx, opener);
    // Gives the form a window of its own even though it has the opener as parent; without the flag
    // it would be drawn inside the opener.
    form->setWindowFlag(Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->ShowWorkOrderDossiers(wipCode);
    form->show();
    return form;
}

// Turns the list into a view of a work order. The constructor has already run an unfiltered query,
// so the query is run a second time with the code as filter text.
void TfrmPDTINDOC::ShowWorkOrderDossiers(const QString& wipCode)
{
    // Set before updateActions(), because the rule of both buttons reads this flag; in the other
    // order they would be judged by the old value.
    viewOnly_ = true;
    btnNew->setEnabled(false);
    btnEdit->setEnabled(false);
    filterBar()->setText(wipCode);
    runQuery();
    updateActions();
}

// Creates the dossier in the database first and opens the entry window on it second. The dossier
// thus exists before anything is typed, which is why the entry window is normally left by 提交 or
// 删除. A null result means that no window was opened.
QWidget* TfrmPDTINDOC::btnNewClick()
{
    // The button is disabled without the edit right; the command refuses all the same.
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return nullptr;
    }
    const int row = currentRow();
    if (row < 0) {
        dm_.ShowMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG02"));
        return nullptr;
    }
    int id = 0;
    // The id is filled inside the lambda. It stays 0 if the call fails, and a result of 0 or less
    // is taken as no dossier made, so nothing is opened in either case.
    if (!guarded([&] { id = dossiers_.Create(keyOfRow(row).toInt()); }) || id <= 0)
        return nullptr;
    // Read again before the window opens, so the new dossier is already in the list and counted
    // while it is being entered.
    readAgain();
    return openInput(id);
}

// Opens the current dossier of the detail grid if its state still allows editing. The service is
// asked instead of the state shown in the grid, because the row may have been read before someone
// else moved the dossier on.
QWidget* TfrmPDTINDOC::btnEditClick()
{
    const int line = detailCurrentRow();
    if (line < 0) {
        dm_.ShowMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG03"));
        return nullptr;
    }
    const int id = detailModel()->value(line, QStringLiteral("id")).toInt();
    bool editable = false;
    if (!guarded([&] { editable = dossiers_.CanEdit(id); }))
        return nullptr;
    if (!editable) {
        dm_.ShowMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG04"));
        return nullptr;
    }
    return openInput(id);
}

// Brings up the entry window of a dossier, either one that is already open or a new one. The
// search goes through all top-level windows of the program, so a window opened from another list
// is found too. isVisible() passes over a window that is closed and merely waiting for its
// deletion.
QWidget* TfrmPDTINDOC::openInput(int dossierId)
{
    // One window per dossier: a second one would be left with a dossier the first has submitted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<TfrmPDTINDOCInput*>(w); open && open->dossierId() == dossierId && open->isVisible()) {
            // A minimized window still counts as visible, so it is restored before it is raised
            // and activated.
            open->showNormal();
            open->raise();
            open->activateWindow();
            return open;
        }
    // Created without a parent: closing the list does not destroy an entry that is still held
    // open.
    auto* input = new TfrmPDTINDOCInput(dm_, context(), dossierId, nullptr);
    input->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog may outlive this list: it reads the list again only while the list is there.
    QPointer<TfrmPDTINDOC> self(this);
    input->setChanged([self] {
        if (self)
            self->readAgain();
    });
    input->show();
    return input;
}

// The base class decides first, since it may refuse the close. The work count of this menu entry
// is refreshed only once the window really goes, and a failure there does not stop the close.
void TfrmPDTINDOC::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

// The key function keeps a reference to dm and hands out ids for new rows per table, so dm has to
// outlive the document.
TDossierDocument::TDossierDocument(TdmUpdata& dm, int id)
    : ui::TableDocument(dm.Data_01(), DossierTables(id), [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("id")); }),
      dm_(dm), id_(id)
{
}

// Stores header and lines in a transaction together with the check that the dossier may still be
// edited. The check comes after the transaction has begun and before the first write, so a dossier
// submitted elsewhere in the meantime is refused with MSG04 and not overwritten.
void TDossierDocument::save()
{
    // Without a header the dossier was not found, so there is nothing to store and no transaction
    // is started.
    if (header().rowCount() == 0)
        return;
    db::Transaction tx(conn());
    if (!DossierService(dm_).HoldEditable(id_))
        throw db::DbError(dm_.GetMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG04")));
    // The call is qualified to reach the base class; unqualified it would call this method again.
    // If it throws, commit() is not reached.
    ui::TableDocument::save();
    tx.commit();
}

// Fills a line from a row of the product's BOM. The header's ItemID goes along with the row id, so
// the component is looked up for this product. It returns false, leaving the line as it was, if
// there is no header, the line is out of range or the service finds no component.
bool TDossierDocument::ChooseComponent(int line, int bomRowId)
{
    if (header().rowCount() == 0 || line < 0 || line >= lines().rowCount())
        return false;
    DossierService dossiers(dm_);
    const QVariantMap values = dossiers.BomComponent(header().value(0, QStringLiteral("ItemID")).toInt(), bomRowId);
    if (values.isEmpty())
        return false;
    // The service returns its values under the column names of the lines table, so a column added
    // there is copied without a change here. The grid is not told; the caller has to refresh the
    // row.
    for (auto it = values.begin(); it != values.end(); ++it)
        lines().setValue(line, it.key(), it.value());
    return true;
}

// Empties what came from the BOM and leaves what the operator entered: serial number, actual
// quantity and remark. As with ChooseComponent(), the caller refreshes the grid row.
void TDossierDocument::ClearComponent(int line)
{
    if (line < 0 || line >= lines().rowCount())
        return;
    for (const char* column : {"ItemID", "ItemCode", "ItemName", "SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE", "StdQty"})
        lines().setValue(line, QString::fromLatin1(column), QVariant());
}

// Returns an empty text if the document may be stored, otherwise the message MSG08. A line needs
// both an item id and a code: a null ItemID reads as 0 and is refused, and so is a code of blanks.
// A dossier without lines passes here.
QString TDossierDocument::validate()
{
    for (int r = 0; r < lines().rowCount(); ++r)
        if (lines().value(r, QStringLiteral("ItemID")).toInt() <= 0
            || lines().value(r, QStringLiteral("ItemCode")).toString().trimmed().isEmpty())
            return dm_.GetMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG08"));
    return {};
}

// Sets up the window, then loads the dossier and starts editing at once if its state allows. The
// close rule and the two buttons are in place before showFirst() brings the data in.
TfrmPDTINDOCInput::TfrmPDTINDOCInput(TdmUpdata& dm, ui::FormContext ctx, int dossierId, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data_, parent), dm_(dm), id_(dossierId), data_(dm, dossierId), dossiers_(dm)
{
    setObjectName(QStringLiteral("frmPDTINDOCInput"));
    setWindowTitle(QStringLiteral("产品档案录入"));
    resize(900, 640);
    setHeaderRows({InspectorRow::text(QStringLiteral("ItemCode"), QStringLiteral("产品编码"), true),
                   InspectorRow::text(QStringLiteral("ItemName"), QStringLiteral("产品名称"), true),
                   InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"), true),
                   InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
                   InspectorRow::text(QStringLiteral("WipCode"), QStringLiteral("任务令号"), true),
                   InspectorRow::text(QStringLiteral("PdtSN"), QStringLiteral("产品序列号")),
                   InspectorRow::text(QStringLiteral("PdtBodyCode"), QStringLiteral("机身号")),
                   InspectorRow::text(QStringLiteral("PdtVersion"), QStringLiteral("版本")),
                   InspectorRow::text(QStringLiteral("PdtLanguege"), QStringLiteral("语言")),
                   InspectorRow::text(QStringLiteral("Coments"), QStringLiteral("备注")),
                   InspectorRow::text(QStringLiteral("PdtOperateMan"), QStringLiteral("装配人")),
                   InspectorRow::text(QStringLiteral("checkInfo"), QStringLiteral("检验信息"), true),
                   InspectorRow::text(QStringLiteral("CheckComents"), QStringLiteral("检验记录"), true)});
    setLineColumns(ComponentColumns(true));
    // The component is chosen from the product's first BOM level; a code not there is refused.
    auto components = std::make_shared<ui::LookupSource>(dm.Data_01(), DossierService::BomChoicesSelect(), QVariantList{0});
    // The choice list starts with product 0, because the header is not loaded yet; the real
    // product is set after showFirst(). The cell keeps the component's code, and the other columns
    // are filled by the rowChosen handler below.
    lkpComponent = new ui::LookupDelegate(components, ui::LookupDelegate::Store::Code, linesGrid());
    lkpComponent->setObjectName(QStringLiteral("lkpComponent"));
    lkpComponent->setOperator(&dm.Op());
    lkpComponent->setColumns({{QStringLiteral("CODE"), QStringLiteral("部件编码")},
                              {QStringLiteral("NAME"), QStringLiteral("部件名称")},
                              {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                              {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")},
                              {QStringLiteral("COMPONENT_QUANTITY"), QStringLiteral("标准数量")}});
    // The key of a chosen row is the BOM row id that ChooseComponent() expects. The document is
    // written behind the model's back, so the grid row is refreshed afterwards.
    connect(lkpComponent, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int line = linesGrid()->sourceRow(index.row());
        if (line >= 0 && row.isValid() && guarded([&] { data_.ChooseComponent(line, row.key.toInt()); }))
            linesModel()->refreshRow(line);
    });
    // The column is looked up by its field name, so the delegate stays on the component code if
    // ComponentColumns() is reordered. The line columns must have been set before this.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("ItemCode")), lkpComponent);
    // An emptied component code leaves the line without its item, not with the former one's.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int line, const QString& field) {
        // Reacts just when the edited field is the component code and the code is now blank. A
        // code of blanks counts as empty; ClearComponent() then turns it into a null.
        if (field.compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) != 0
            || !data_.lines().value(line, QStringLiteral("ItemCode")).toString().trimmed().isEmpty())
            return;
        data_.ClearComponent(line);
        linesModel()->refreshRow(line);
    });
    setStateTexts(DossierStateTexts());
    // Left only by 提交 or 删除; without the edit right, which neither has, it closes as any window.
    if (rights().canEdit) {
        // Refuse makes the window stay open on an ordinary close. finish() and stillHeld() lift it
        // with allowClose().
        setCloseAction(CloseAction::Refuse);
        setCloseRefusal(dm.GetMsg(QString::fromLatin1(DossierService::DossierSection), QStringLiteral("MSG07")));
    }
    ui::DocumentActionRule submit;
    submit.text = QStringLiteral("提交");
    // These two actions stand in for the built-in submit and delete, which actionAllowed() turns
    // off, so both lead to the service and not to the generic document commands.
    submit.mode = ui::ActionMode::Shown;
    submit.run = [this] { BitBtn1Click(); };
    addAction(submit);
    ui::DocumentActionRule remove;
    remove.text = QStringLiteral("删除");
    remove.mode = ui::ActionMode::Shown;
    remove.run = [this] { BitBtn2Click(); };
    addAction(remove);
    const bool shown = showFirst();
    // Now that the header is read, the choice list gets the product's ItemID in place of the 0 it
    // was made with. If the dossier was not found, there is no row 0 to read.
    if (data_.header().rowCount() > 0)
        components->setValues({data_.header().value(0, QStringLiteral("ItemID"))});
    // The operator can type straight away in a dossier that is new, returned or interrupted; in
    // another state the window shows it without entering edit mode.
    if (shown && data_.isEditable())
        editDocument();
}

// The three refused commands would bypass DossierService. The base class decides on the rest, such
// as editing and saving.
bool TfrmPDTINDOCInput::actionAllowed(ui::DocumentAction action) const
{
    // New dossiers come from the list; this window submits and deletes through its own buttons.
    if (action == ui::DocumentAction::New || action == ui::DocumentAction::Delete || action == ui::DocumentAction::Submit)
        return false;
    return ui::DocumentForm::actionAllowed(action);
}

// Tells whether the close must still be held, by asking the database and not the loaded header. A
// false result also has an effect: the window is set to close and to drop its edits, so call this
// only when a close is under way.
bool TfrmPDTINDOCInput::stillHeld()
{
    // The close is held only while the stored dossier is still this operator's to submit or
    // delete: one submitted, moved on or deleted elsewhere leaves nothing to do here, and edits
    // that can no longer be saved are dropped. A failed read does not keep the window either.
    bool editable = false;
    if (!guarded([&] { editable = dossiers_.CanEdit(id_); }) || !editable) {
        allowClose();
        setCloseAction(CloseAction::Drop);
        return false;
    }
    return true;
}

// The base class is asked first, so the database is read only when the window would hold the
// close.
bool TfrmPDTINDOCInput::holdsClose(QString* why)
{
    return ui::DocumentForm::holdsClose(why) && stillHeld();
}

void TfrmPDTINDOCInput::closeEvent(QCloseEvent* event)
{
    // Called for its effect, not its result: if the dossier is no longer editable, the close
    // action is now Drop and the base class lets the window go. After finish() the close is
    // already allowed and no read is needed.
    if (!closeAllowed())
        stillHeld();
    ui::DocumentForm::closeEvent(event);
}

// Common end of submitting and deleting. A refusal is shown and the window stays; a step that was
// done tells the list and closes the window. The result says whether the step was done.
bool TfrmPDTINDOCInput::finish(const DossierService::Outcome& outcome)
{
    if (!outcome.done) {
        SayRefusal(dm_, outcome);
        // A refusal can name the line at fault by its ID in the lines table, and the grid moves
        // there. A row of 0 names no line, so the current one stays.
        if (outcome.row > 0)
            for (int r = 0; r < data_.lines().rowCount(); ++r)
                if (data_.lines().value(r, QStringLiteral("ID")).toInt() == outcome.row)
                    linesGrid()->setCurrentSourceRow(r);
        return false;
    }
    if (changed_)
        changed_();
    // Needed before close(): the window was set to refuse closing, and without this the finished
    // dossier would remain on the screen.
    allowClose();
    close();
    return true;
}

// Stores what the window holds, then submits. Submit() gets nothing but the id, so unsaved edits
// have to be in the database before it runs; if the save fails, nothing is submitted.
bool TfrmPDTINDOCInput::BitBtn1Click()
{
    if (isEditing()) {
        if (!saveDocument())
            return false;
    } else if (data_.hasChanges() && !guarded([this] { data_.save(); })) {
        return false;
    }
    DossierService::Outcome outcome;
    if (!guarded([&] { outcome = dossiers_.Submit(id_); }))
        return false;
    // A refused dossier stays in the window for the operator to complete.
    if (!outcome.done && !isEditing() && data_.isEditable())
        editDocument();
    // Comes after edit mode is restored, so a refused line is selected in a grid that is ready for
    // correction.
    return finish(outcome);
}

// Deletes the dossier after a question. Edits in progress are cancelled before the service is
// called, so they are gone even if the deletion is then refused.
bool TfrmPDTINDOCInput::BitBtn2Click()
{
    if (!op().confirm(dm_.GetMsg(QString::fromLatin1(DossierService::DialogSection), QStringLiteral("MSG01"))))
        return false;
    if (isEditing())
        cancelEdit();
    DossierService::Outcome outcome;
    if (!guarded([&] { outcome = dossiers_.Delete(id_); }))
        return false;
    return finish(outcome);
}

// --- 品检与存档 ----------------------------------------------------------------------------------

TfrmPDTFCHK::TfrmPDTFCHK(TdmUpdata& dm, const QString& state, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), dossiers_(dm), state_(state)
{
    // The state decides the whole role of the window: "3" lists the dossiers that await archiving,
    // another value those that await the check. Name, title, button text and messages follow from
    // it.
    const bool archive = state == QLatin1String("3");
    setObjectName(archive ? QStringLiteral("frmPDTCCHK") : QStringLiteral("frmPDTFCHK"));
    setWindowTitle(archive ? QStringLiteral("产品档案存档") : QStringLiteral("产品档案品检"));
    resize(1000, 700);
    filterBar()->setTextFields({QStringLiteral("PdtSN")}, QStringLiteral("产品序列号"));
    filterBar()->setTextCaption(QStringLiteral("产品序列号："));
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns(DossierColumns());
    // Only dossiers in the window's own state are listed, so one that is passed, archived or
    // returned disappears with the next query.
    setListQuery(QStringLiteral("SELECT * FROM PdtDocumentMain WHERE curState = ?"), {state}, QStringLiteral("id"));
    setRowInspector(DossierInspectorRows());
    setDetail(ComponentColumns(), QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ?"), QStringLiteral("ID"));
    edtCheckInfo = new QLineEdit(this);
    edtCheckInfo->setObjectName(QStringLiteral("edtCheckInfo"));
    edtCheckInfo->setMaxLength(50);
    addInput(QStringLiteral("检验信息"), edtCheckInfo);
    // The input follows the current dossier and shows its stored text, or nothing without a row.
    // Text typed but not yet sent with a button is replaced when the row changes.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int row) {
        edtCheckInfo->setText(row < 0 ? QString() : valueOfRow(row, QStringLiteral("checkInfo")).toString().trimmed());
    });
    const ui::ListButtonRule rule{.needsEdit = true, .needsRow = true};
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), archive ? QStringLiteral("存档") : QStringLiteral("提交品检"),
                        [this] { BitBtn1Click(); }, rule);
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回修改"), [this] { BitBtn2Click(); }, rule);
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { BitBtn5Click(); });
    runQuery();
}

void TfrmPDTFCHK::BitBtn5Click()
{
    runQuery();
}

// Common path of the four steps passing, archiving and returning from either station. It finds the
// current dossier, runs the given step with its id and the typed check text, shows a refusal and
// brings the list up to date. The result is true only if the step was done.
bool TfrmPDTFCHK::move(const std::function<DossierService::Outcome(int id, const QString& info)>& step)
{
    const int row = currentRow();
    if (row < 0) {
        // Each station has its own text for a missing selection: MSG05 when archiving, MSG01 when
        // checking.
        dm_.ShowMsg(QString::fromLatin1(DossierService::CheckSection), state_ == QLatin1String("3") ? QStringLiteral("MSG05")
                                                                                                 : QStringLiteral("MSG01"));
        return false;
    }
    DossierService::Outcome outcome;
    if (!guarded([&] { outcome = step(keyOfRow(row).toInt(), edtCheckInfo->text()); }))
        return false;
    SayRefusal(dm_, outcome);
    // The list is read again after success, and also after a refusal, since the row shown may be
    // out of date. A refusal with MSG02 is the exception: the list stays as it is, and so does the
    // text the operator typed.
    if (outcome.done || outcome.message != QLatin1String("MSG02"))
        runQuery();
    return outcome.done;
}

// The same button moves a dossier forward in both stations; the state selects the service call.
bool TfrmPDTFCHK::BitBtn1Click()
{
    if (state_ == QLatin1String("3"))
        return move([this](int id, const QString& info) { return dossiers_.Archive(id, info); });
    return move([this](int id, const QString& info) { return dossiers_.Pass(id, info); });
}

// The window's state goes along because both stations return dossiers through this one call.
bool TfrmPDTFCHK::BitBtn2Click()
{
    return move([this](int id, const QString& info) { return dossiers_.Return(id, state_, info); });
}

void TfrmPDTFCHK::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] {
            // The archive station inherits this method, so the menu entry to recount has to be
            // chosen by state; MenuCode alone would name the check station in both windows.
            dm_.RecountWorkNum(state_ == QLatin1String("3") ? QString::fromLatin1(TfrmPDTCCHK::MenuCode) : QString::fromLatin1(MenuCode));
        });
}

// The archive station is the check window opened for state "3"; its differences are the branches
// on that state in the base class.
TfrmPDTCCHK::TfrmPDTCCHK(TdmUpdata& dm, QWidget* parent) : TfrmPDTFCHK(dm, QStringLiteral("3"), parent)
{
}

// --- 维修与回访的录入 --------------------------------------------------------------------------

TRecordInput::TRecordInput(TdmUpdata& dm, const ui::FormContext& ctx, const QList<InspectorRow>& rows, QWidget* parent)
    : ui::KitForm(ctx, parent), dm_(dm), dossiers_(dm)
{
    // A window of its own even if a parent is given.
    setWindowFlag(Qt::Window);
    QStringList columns;
    for (const InspectorRow& r : rows)
        columns << r.field;
    // The record is a data set in memory with a single row, its columns in the order of the
    // inspector rows. TfrmPDTPPINFO_Input fills its first five columns by position, so that order
    // matters. Derived constructors set the defaults and then bind the inspector to row 0.
    record_.setColumns(columns);
    record_.appendRow();
    auto* layout = new QVBoxLayout(this);
    inspector_ = new ui::RowInspector(this);
    inspector_->setObjectName(QStringLiteral("inspector"));
    inspector_->setRows(rows);
    layout->addWidget(inspector_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QToolButton(this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    save->setText(QStringLiteral("保存"));
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setText(QStringLiteral("取消"));
    ui::SetDropsTyping(cancel);   // drops the record being entered, and its typing
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
}

// Collects the fields that hold a value. Nulls are left out, so a field never filled in is missing
// from the map, while an empty text that is not null stays in. The same map is used for storing
// and for finding out whether something was changed.
QVariantMap TRecordInput::values() const
{
    QVariantMap v;
    for (const QString& c : record_.columns())
        if (!record_.value(0, c).isNull())
            v.insert(c, record_.value(0, c));
    return v;
}

// Asks, stores and closes. A derived class that returns an empty question saves without asking. On
// a no or a failed store the window stays with its contents.
bool TRecordInput::BitBtn1Click()
{
    const QString question = saveQuestion();
    if (!question.isEmpty() && !op().confirm(question))
        return false;
    if (!storeRecord())
        return false;
    close();
    return true;
}

// Shared by the save button and by closing with changes. done_ is set only after store() reports
// success, so a refused record still counts as unsaved and the next close asks again.
bool TRecordInput::storeRecord()
{
    bool stored = false;
    if (!guarded([&] { stored = store(); }) || !stored)
        return false;
    done_ = true;
    // The callback runs once the record is in the database, so the list that set it finds the new
    // row when it reads again.
    if (saved_)
        saved_();
    return true;
}

// Remembers the record as it stood when the window was first shown. This cannot be done in the
// constructor, because derived classes put in their defaults later. The flag keeps a later show,
// such as after minimizing, from taking typed values as the starting point.
void TRecordInput::showEvent(QShowEvent* event)
{
    if (!shown_) {
        shown_ = true;
        opened_ = values();
    }
    ui::KitForm::showEvent(event);
}

bool TRecordInput::BitBtn2Click()
{
    if (!op().confirm(cancelQuestion()))
        return false;
    // Set before close(), or closeEvent() would offer to save the very record being dropped.
    done_ = true;
    close();
    return true;
}

void TRecordInput::closeEvent(QCloseEvent* event)
{
    // The close button: a record left as it opened closes; one entered is saved as 保存 saves it
    // once the operator agrees (FormKit MSG01), and a no, a refused text or a refused record keeps
    // the window with what was entered. Only 取消 drops it; quitting the program does too
    // (nothing is stored yet).
    if (!done_ && !dropsWorkOnClose()) {
        // The order counts: typing still in an editor is brought into the record first, or the
        // comparison would miss it. If the values equal those at opening, neither the question nor
        // the store is reached and the window closes. Otherwise both a yes and a successful store
        // are needed.
        if (!endTypingToClose()
            || (values() != opened_
                && !(op().confirm(kitMessage(QStringLiteral("MSG01"), QStringLiteral("单据已修改，尚未保存。保存后关闭吗？")))
                     && storeRecord()))) {
            event->ignore();
            return;
        }
        done_ = true;
    }
    ui::KitForm::closeEvent(event);
}

namespace {

// The first five rows are copied from the dossier and must stay in front, in the order of the
// SELECT in TfrmPDTPPINFO_Input, which fills them by position.
QList<InspectorRow> RepairRows()
{
    return {InspectorRow::text(QStringLiteral("PdtSN"), QStringLiteral("产品序列号"), true),
            InspectorRow::text(QStringLiteral("ItemCode"), QStringLiteral("产品编码"), true),
            InspectorRow::text(QStringLiteral("ItemName"), QStringLiteral("产品名称"), true),
            InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"), true),
            InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
            InspectorRow::text(QStringLiteral("TroubleInfo"), QStringLiteral("故障现象")),
            InspectorRow::text(QStringLiteral("TroubleReason"), QStringLiteral("故障原因")),
            InspectorRow::text(QStringLiteral("RepairInfo"), QStringLiteral("维修情况")),
            InspectorRow::choice(QStringLiteral("WorkAgain"), QStringLiteral("修复成功"),
                                 {{QStringLiteral("Y"), QStringLiteral("Y")}, {QStringLiteral("N"), QStringLiteral("N")}}),
            InspectorRow::text(QStringLiteral("ReceiveMoneyInfo"), QStringLiteral("收款情况")),
            InspectorRow::date(QStringLiteral("Repairdate"), QStringLiteral("维修日期")),
            InspectorRow::integer(QStringLiteral("GoodRepairDays"), QStringLiteral("保修天数")),
            InspectorRow::text(QStringLiteral("RepairMan"), QStringLiteral("维修人")),
            InspectorRow::date(QStringLiteral("SendDate"), QStringLiteral("发货日期")),
            InspectorRow::text(QStringLiteral("SendAddr"), QStringLiteral("发货地点")),
            InspectorRow::text(QStringLiteral("AgentName"), QStringLiteral("经销商")),
            InspectorRow::text(QStringLiteral("CstName"), QStringLiteral("客户名称")),
            InspectorRow::text(QStringLiteral("CstAddr"), QStringLiteral("客户地址")),
            InspectorRow::text(QStringLiteral("CstProvince"), QStringLiteral("省份")),
            InspectorRow::text(QStringLiteral("CstCountry"), QStringLiteral("国家")),
            InspectorRow::text(QStringLiteral("SecOffice"), QStringLiteral("部门")),
            InspectorRow::text(QStringLiteral("ContactName"), QStringLiteral("联系人")),
            InspectorRow::text(QStringLiteral("ContactDuty"), QStringLiteral("职务")),
            InspectorRow::text(QStringLiteral("ContactPhone"), QStringLiteral("电话")),
            InspectorRow::text(QStringLiteral("Coments"), QStringLiteral("备注"))};
}

// The customer fields need the names that TfrmPDTVTINFO::btnNewClick() uses as keys, since the
// copied customer is written into the record by name.
QList<InspectorRow> VisitRows()
{
    return {InspectorRow::text(QStringLiteral("CstCountry"), QStringLiteral("国家")),
            InspectorRow::text(QStringLiteral("CstProvince"), QStringLiteral("省份")),
            InspectorRow::text(QStringLiteral("CstName"), QStringLiteral("客户名称")),
            InspectorRow::text(QStringLiteral("CstAddr"), QStringLiteral("客户地址")),
            InspectorRow::text(QStringLiteral("SecOffice"), QStringLiteral("部门")),
            InspectorRow::text(QStringLiteral("ContactName"), QStringLiteral("联系人")),
            InspectorRow::text(QStringLiteral("ContactDuty"), QStringLiteral("职务")),
            InspectorRow::text(QStringLiteral("ContactPhone"), QStringLiteral("电话")),
            InspectorRow::date(QStringLiteral("VisitDate"), QStringLiteral("回访日期")),
            InspectorRow::text(QStringLiteral("NormalInfo"), QStringLiteral("客户概况")),
            InspectorRow::text(QStringLiteral("UseInfo"), QStringLiteral("产品使用情况")),
            InspectorRow::text(QStringLiteral("NewPdtInfo"), QStringLiteral("新产品建议")),
            InspectorRow::text(QStringLiteral("VisitMan"), QStringLiteral("回访人")),
            InspectorRow::text(QStringLiteral("Coments"), QStringLiteral("备注"))};
}

} // namespace

// Starts a repair record with the dossier's product data and the current user as repairer. If the
// dossier cannot be read, the window still opens with the product fields empty.
TfrmPDTPPINFO_Input::TfrmPDTPPINFO_Input(TdmUpdata& dm, const ui::FormContext& ctx, int dossierId, QWidget* parent)
    : TRecordInput(dm, ctx, RepairRows(), parent), dossierId_(dossierId)
{
    setObjectName(QStringLiteral("frmPDTPPINFO_Input"));
    setWindowTitle(QStringLiteral("维修记录"));
    resize(520, 700);
    guarded([&] {
        // Column i of this query goes to column i of the record: PdtSN is 0 in both, MAP_NO is 4.
        // A field added or moved here needs the same change in RepairRows() and in the loop bound.
        db::Query q = dm.Data_01().query(QStringLiteral("SELECT PdtSN, ItemCode, ItemName, SPECIFICATION, MAP_NO FROM PdtDocumentMain WHERE id = ?"),
                                         {dossierId});
        if (q.next())
            for (int i = 0; i < 5; ++i)
                record().setValue(0, i, q.value(i));
    });
    record().setValue(0, QStringLiteral("RepairMan"), dm.GlobalParams().GetUserName());
    // Bound last, after the defaults are in the record, so that the inspector starts out with
    // them.
    inspector()->bind(&record(), 0);
}

// Stores the repair under its dossier. The five product fields are there for display; the dossier
// id already leads to them, so they are taken out before the rest goes to the service.
bool TfrmPDTPPINFO_Input::store()
{
    QVariantMap v = values();
    for (const char* copied : {"PdtSN", "ItemCode", "ItemName", "SPECIFICATION", "MAP_NO"})
        v.remove(QString::fromLatin1(copied));
    repairId_ = dossiers_.AddRepair(dossierId_, v);
    // An id of 0 or less means that no record was made; the operator is told and the window stays
    // open.
    if (repairId_ <= 0)
        dm_.ShowMsg(QString::fromLatin1(DossierService::CheckSection), QStringLiteral("MSG07"));
    return repairId_ > 0;
}

QString TfrmPDTPPINFO_Input::saveQuestion() const
{
    return dm_.GetMsg(QString::fromLatin1(DossierService::RepairSection), QStringLiteral("MSG01"));
}

QString TfrmPDTPPINFO_Input::cancelQuestion() const
{
    return dm_.GetMsg(QString::fromLatin1(DossierService::RepairSection), QStringLiteral("MSG02"));
}

// Starts a visit record from the customer given, which may be an empty map for a new one. All
// defaults are set before the first show, so a window left untouched closes without a question.
TfrmPDTVTINFO_Input::TfrmPDTVTINFO_Input(TdmUpdata& dm, const ui::FormContext& ctx, const QVariantMap& customer, QWidget* parent)
    : TRecordInput(dm, ctx, VisitRows(), parent)
{
    setObjectName(QStringLiteral("frmPDTVTINFO_Input"));
    setWindowTitle(QStringLiteral("客户回访记录"));
    resize(520, 600);
    for (auto it = customer.begin(); it != customer.end(); ++it)
        record().setValue(0, it.key(), it.value());
    // Proposes the day before the session's current date: opened on the first of a month, it gives
    // the last day of the month before. The operator can change it.
    record().setValue(0, QStringLiteral("VisitDate"), dm.SessionNow().date().addDays(-1));
    record().setValue(0, QStringLiteral("VisitMan"), dm.GlobalParams().GetUserName());
    inspector()->bind(&record(), 0);
}

bool TfrmPDTVTINFO_Input::store()
{
    QVariantMap v = values();
    // The date is stored as midnight of that day, so 14:30 would become 00:00. If the operator
    // emptied it, values() has left it out and the service receives no date at all.
    if (v.contains(QStringLiteral("VisitDate")))
        v[QStringLiteral("VisitDate")] = QDateTime(v.value(QStringLiteral("VisitDate")).toDate(), QTime(0, 0));
    const DossierService::Outcome o = dossiers_.AddVisit(v);
    SayRefusal(dm_, o);
    return o.done;
}

QString TfrmPDTVTINFO_Input::cancelQuestion() const
{
    return dm_.GetMsg(QString::fromLatin1(DossierService::RepairSection), QStringLiteral("MSG03"));
}

// --- 维修记录与客户回访 ------------------------------------------------------------------------

TfrmPDTPPINFO::TfrmPDTPPINFO(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPDTPPINFO"));
    setWindowTitle(QStringLiteral("产品维修记录"));
    resize(1000, 700);
    filterBar()->setTextFields({QStringLiteral("PdtSN"), QStringLiteral("PdtBodyCode")}, QStringLiteral("产品序列号/机身号"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns(DossierColumns());
    // Dossiers in every state.
    setListQuery(QStringLiteral("SELECT * FROM PdtDocumentMain"), {}, QStringLiteral("id"));
    setDetail(ComponentColumns(), QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ?"), QStringLiteral("ID"));
    // The page follows the current dossier: its "id" fills the placeholder, so the repairs shown
    // are those stored under that dossier.
    addQueryPage(QStringLiteral("gridRepairs"), QStringLiteral("维修记录"),
                 {GridColumn::date(QStringLiteral("Repairdate"), QStringLiteral("维修日期")),
                  GridColumn::text(QStringLiteral("TroubleInfo"), QStringLiteral("故障现象")),
                  GridColumn::text(QStringLiteral("TroubleReason"), QStringLiteral("故障原因")),
                  GridColumn::text(QStringLiteral("RepairInfo"), QStringLiteral("维修情况")),
                  GridColumn::text(QStringLiteral("WorkAgain"), QStringLiteral("修复成功")),
                  GridColumn::text(QStringLiteral("RepairMan"), QStringLiteral("维修人")),
                  GridColumn::text(QStringLiteral("CstName"), QStringLiteral("客户名称")),
                  GridColumn::text(QStringLiteral("Coments"), QStringLiteral("备注"))},
                 QStringLiteral("SELECT * FROM PdtRepairRec WHERE MainID = ?"), QStringLiteral("ID"), {QStringLiteral("id")});
    // Writing a repair needs the edit right and a current dossier, but no particular state.
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建维修记录"), [this] { btnNewClick(); },
                       {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { runQuery(); });
    runQuery();
}

TfrmPDTPPINFO_Input* TfrmPDTPPINFO::btnNewClick()
{
    // Checked here as well as by the button's rule, since the method can be called without the
    // button.
    const int row = currentRow();
    if (row < 0) {
        dm_.ShowMsg(QString::fromLatin1(DossierService::CheckSection), QStringLiteral("MSG07"));
        return nullptr;
    }
    auto* input = new TfrmPDTPPINFO_Input(dm_, context(), keyOfRow(row).toInt(), nullptr);
    input->setAttribute(Qt::WA_DeleteOnClose);
    // The input window has no parent and can stay open after this list is closed; the QPointer
    // turns null then and the callback does nothing.
    QPointer<TfrmPDTPPINFO> self(this);
    input->setSaved([self] {
        if (self)
            self->readAgain();
    });
    input->show();
    return input;
}

// Lists the customers with their visits below. Each MAX in the list query is taken on its own, so
// country, province and address may stem from different visits of the same customer. Unlike the
// other lists, this one runs no query on opening.
TfrmPDTVTINFO::TfrmPDTVTINFO(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPDTVTINFO"));
    setWindowTitle(QStringLiteral("客户回访记录"));
    resize(1000, 700);
    filterBar()->setTextFields({QStringLiteral("CstName"), QStringLiteral("CstAddr"), QStringLiteral("CstProvince"),
                                QStringLiteral("CstCountry")},
                               QStringLiteral("客户名称/地址/省份/国家"));
    grid()->setObjectName(QStringLiteral("Grid2"));
    setColumns({GridColumn::text(QStringLiteral("CstCountry"), QStringLiteral("国家")),
                GridColumn::text(QStringLiteral("CstProvince"), QStringLiteral("省份")),
                GridColumn::text(QStringLiteral("CstName"), QStringLiteral("客户名称")),
                GridColumn::text(QStringLiteral("CstAddr"), QStringLiteral("客户地址"))});
    // The customers of earlier visits, one row each; keyed by name, as the visits follow it.
    setListQuery(QStringLiteral("SELECT CstName, MAX(CstCountry) AS CstCountry, MAX(CstProvince) AS CstProvince, "
                                "MAX(CstAddr) AS CstAddr FROM PdtCostomVisitRec GROUP BY CstName"),
                 {}, QStringLiteral("CstName"));
    // The customer's name is the key of the list row and fills the placeholder, so visits recorded
    // under exactly that name appear together.
    setDetail({GridColumn::date(QStringLiteral("VisitDate"), QStringLiteral("回访日期")),
               GridColumn::text(QStringLiteral("SecOffice"), QStringLiteral("部门")),
               GridColumn::text(QStringLiteral("ContactName"), QStringLiteral("联系人")),
               GridColumn::text(QStringLiteral("ContactPhone"), QStringLiteral("电话")),
               GridColumn::text(QStringLiteral("NormalInfo"), QStringLiteral("客户概况")),
               GridColumn::text(QStringLiteral("UseInfo"), QStringLiteral("产品使用情况")),
               GridColumn::text(QStringLiteral("NewPdtInfo"), QStringLiteral("新产品建议")),
               GridColumn::text(QStringLiteral("VisitMan"), QStringLiteral("回访人"))},
              QStringLiteral("SELECT * FROM PdtCostomVisitRec WHERE CstName = ?"), QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建新的回防记录"), [this] { btnNewClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
    // Keeps the result of the query: a search that fails leaves a new record barred in
    // btnNewClick().
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { searched_ = runQuery(); });
}

// Opens a visit record, but only after a successful search. The current customer's name and
// address are copied into it.
TfrmPDTVTINFO_Input* TfrmPDTVTINFO::btnNewClick()
{
    if (!searched_) {
        dm_.ShowMsg(QString::fromLatin1(DossierService::CheckSection), QStringLiteral("MSG08"));
        return nullptr;
    }
    QVariantMap customer;
    const int row = currentRow();
    // Without a current row the map stays empty and the window opens with blank customer fields.
    // This is how a customer who has no visits yet is entered, and why the button's rule does not
    // ask for a row.
    if (row >= 0)
        for (const char* f : {"CstName", "CstAddr", "CstProvince", "CstCountry"})
            customer.insert(QString::fromLatin1(f), valueOfRow(row, QString::fromLatin1(f)));
    auto* input = new TfrmPDTVTINFO_Input(dm_, context(), customer, nullptr);
    input->setAttribute(Qt::WA_DeleteOnClose);
    // As in the repair list, the input may outlive this window.
    QPointer<TfrmPDTVTINFO> self(this);
    input->setSaved([self] {
        if (self)
            self->readAgain();
    });
    input->show();
    return input;
}

// Ties each menu code to a factory for its window. The entry window and the two record inputs are
// not registered, because they need a dossier or a customer and are opened from their lists.
void RegisterDossierForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmPDTINDOC::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTINDOC::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTINDOC(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPDTFCHK::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTFCHK::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTFCHK(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPDTCCHK::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTCCHK::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTCCHK(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPDTPPINFO::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTPPINFO::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTPPINFO(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPDTVTINFO::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTVTINFO::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTVTINFO(dm, parent); }));
}

} // namespace tarn::quality
