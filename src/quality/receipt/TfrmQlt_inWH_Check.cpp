/*
 * Lists the open inspection requests on one page and takes the readings and quantities of one of
 * them on another, both over the single InwhInspection that the window owns. A row opened in the
 * list shows in the entry page, which starts editing at once when the state and the rights allow
 * it. A reading's code, typed or picked, goes through ChooseCharacteristic(), which fills the rest
 * of the row. Submitting ends the typing, drops empty readings, calls Submit() and reports the
 * outcome through afterSubmit; after a posting the window queries again and returns to the list,
 * or closes when the list is empty.
 */
#include "quality/receipt/TfrmQlt_inWH_Check.h"
#include "platform/ui/KitForm.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

// Printing and designing share this template name, so a changed layout applies to the next print.
const char* const InwhSheet = "ck_RuKuJianYanDan.rmf";

// Title clicks are resolved by position, so the list must be rebuilt with the same flag the grid
// was given: section 12 is VENDOR_CODE with vendors and DOC_CODE_SEND without.
QList<GridColumn> InwhRequestColumns(bool vendors)
{
    QList<GridColumn> c{GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("送检时间")),
                        GridColumn::text(QStringLiteral("CHECK_TYPE"), QStringLiteral("类型")),
                        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                        GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                        GridColumn::number(QStringLiteral("NUM_SEND"), QStringLiteral("送检数量")),
                        GridColumn::number(QStringLiteral("NUM_CHECK"), QStringLiteral("检验数量")),
                        GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                        GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
    if (vendors)
        c << GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"))
          << GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"));
    c << GridColumn::text(QStringLiteral("DOC_CODE_SEND"), QStringLiteral("送检单号"))
      << GridColumn::text(QStringLiteral("DOC_CODE_CHECK"), QStringLiteral("检验单号"));
    return c;
}

// Works on its own copy and returns it, so a row can be locked inside the initializer list of
// InwhEntryRows().
InspectorRow InwhReadOnly(InspectorRow row)
{
    row.readOnly = true;
    return row;
}

// The pick rows start without choices. The documentShown handler fills them by field name, so a
// pick field renamed here has to be renamed there too.
QList<InspectorRow> InwhEntryRows()
{
    // The quantities follow the arithmetic of InwhInspection::Split: 100 sent with 5 degraded, 3
    // rework, 2 scrap and 1 lost gives 5 rejected, 94 accepted, 89 good and a pass rate of 95
    // percent.
    return {InspectorRow::text(QStringLiteral("DOC_CODE_CHECK"), QStringLiteral("检验单号")),
            InspectorRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), true),
            InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称"), true),
            InspectorRow::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
            InspectorRow::text(QStringLiteral("locLotCode"), QStringLiteral("批次"), true),
            InwhReadOnly(InspectorRow::number(QStringLiteral("NUM_SEND"), QStringLiteral("送检数量"))),
            InspectorRow::number(QStringLiteral("NUM_degrade"), QStringLiteral("降级数量")),
            InspectorRow::number(QStringLiteral("NUM_ReWork"), QStringLiteral("退货(或返工)数量")),
            InspectorRow::number(QStringLiteral("NUM_blank_out"), QStringLiteral("作废数量")),
            InspectorRow::number(QStringLiteral("NUM_bad_Incheck"), QStringLiteral("检验损耗")),
            InspectorRow::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结论"),
                                 {{QStringLiteral("PASS"), QStringLiteral("合格")}, {QStringLiteral("UNPASS"), QStringLiteral("不合格")}}),
            InspectorRow::pick(QStringLiteral("check_Man1"), QStringLiteral("检验员1")),
            InspectorRow::pick(QStringLiteral("check_Man2"), QStringLiteral("检验员2")),
            InspectorRow::pick(QStringLiteral("check_Man3"), QStringLiteral("检验员3")),
            InspectorRow::dateTime(QStringLiteral("CHECK_TIME"), QStringLiteral("检验时间")),
            InspectorRow::text(QStringLiteral("CHECK_TOOL"), QStringLiteral("检验工具")),
            InspectorRow::pick(QStringLiteral("bug1"), QStringLiteral("缺陷1")),
            InspectorRow::pick(QStringLiteral("bug2"), QStringLiteral("缺陷2")),
            InspectorRow::pick(QStringLiteral("bug3"), QStringLiteral("缺陷3")),
            InspectorRow::text(QStringLiteral("bug_comment"), QStringLiteral("缺陷说明")),
            InspectorRow::pick(QStringLiteral("disqualification_Reason1"), QStringLiteral("不合格原因1")),
            InspectorRow::pick(QStringLiteral("disqualification_Reason2"), QStringLiteral("不合格原因2")),
            InspectorRow::pick(QStringLiteral("disqualification_Reason3"), QStringLiteral("不合格原因3")),
            InspectorRow::text(QStringLiteral("disqualification_comment"), QStringLiteral("原因说明")),
            InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
            InspectorRow::pick(QStringLiteral("treat_with_method_code"), QStringLiteral("处理方式")),
            InspectorRow::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("处理说明")),
            InspectorRow::text(QStringLiteral("treat_with_people"), QStringLiteral("处理人")),
            InspectorRow::choice(QStringLiteral("alarm_level_code"), QStringLiteral("警告级别"),
                                 {{QStringLiteral("1"), QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("2")},
                                  {QStringLiteral("3"), QStringLiteral("3")}, {QStringLiteral("4"), QStringLiteral("4")},
                                  {QStringLiteral("5"), QStringLiteral("5")}}),
            InspectorRow::text(QStringLiteral("alarm_comment"), QStringLiteral("警告说明")),
            InspectorRow::number(QStringLiteral("lose_money"), QStringLiteral("损失金额"))};
}

// The readings grid: serial number and verdict with 613005, VALUE1 .. VALUEn up to its value.
QList<GridColumn> InwhReadingColumns(const TGlobalParams& params)
{
    // With the parameter on, the serial number leads the grid and moves each later column by one:
    // CODE is column 1 without it and 2 with it. Code that needs a column therefore asks
    // columnOf() by name.
    const bool on = params.GetSys613005On();
    QList<GridColumn> c;
    if (on)
        c << GridColumn::text(QStringLiteral("PdtNo"), QStringLiteral("序列号"), true);
    c << GridColumn::number(QStringLiteral("ck_Num"), QStringLiteral("序号"), false, true)
      << GridColumn::text(QStringLiteral("CODE"), QStringLiteral("特征值代码"), true)
      << GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"))
      << GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位"))
      << GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值"))
      << GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差"))
      << GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差"))
      << GridColumn::number(QStringLiteral("VALUE1"), QStringLiteral("值1"), true);
    // VALUE1 is always present and the loop ends at 8, so a parameter value of 3 shows VALUE1 to
    // VALUE3, 0 shows VALUE1 alone and 12 shows eight. With the parameter off all eight appear.
    const int shown = on ? params.GetSys613005Value() : 8;
    for (int n = 2; n <= 8; ++n)
        if (n <= shown)
            c << GridColumn::number(QStringLiteral("VALUE%1").arg(n), QStringLiteral("值%1").arg(n), true);
    if (on)
        c << GridColumn::flag(QStringLiteral("CHECK_OK"), QStringLiteral("合格"), true);
    c << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true);
    return c;
}

} // namespace

// The page keeps references to dm and data, so both must outlive it; the owning window deletes the
// page first for that reason.
TInwhEntryPage::TInwhEntryPage(TdmUpdata& dm, InwhInspection& data, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data, parent), dm_(dm), data_(data)
{
    setObjectName(QStringLiteral("TInwhEntryPage"));
    setHeaderRows(InwhEntryRows());
    setLineColumns(InwhReadingColumns(dm.GlobalParams()));
    // A button the base form did not create comes back null, hence the test. Print is hidden here
    // as well, since the sheet is printed from the request list.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::Print})
        if (QToolButton* b = button(base))
            b->hide();
    // A separate action takes the place of the base form's Submit, so that submitClicked() can end
    // the typing and drop empty rows first. It asks for the edit right and a request in state NEW.
    ui::DocumentActionRule rule;
    rule.text = QStringLiteral("提交并更新库存");
    rule.mode = ui::ActionMode::Shown;
    rule.rights = ui::EditRight;
    rule.states = {QStringLiteral("NEW")};
    rule.run = [this] { submitClicked(); };
    submit_ = addAction(rule);
    button(submit_)->setObjectName(QStringLiteral("btnSubmit"));
    connect(linesModel(), &QAbstractItemModel::dataChanged, this, &TInwhEntryPage::readingChanged);
    // A reading's code is chosen from the characteristics of the request's item.
    characteristics_ = std::make_shared<ui::LookupSource>(dm.Data_01(), InwhInspection::CharacteristicChoicesSelect(), QVariantList{0});
    // The select has no ORDER BY, so the order is given here. Its item parameter starts as 0 and
    // is replaced each time a document is shown.
    characteristics_->setListOrder(QStringLiteral("q.ck_Num"));
    // The delegate stores the chosen code in the cell; the change signal then brings
    // readingChanged() in to copy the name, unit and limits.
    lkpCharacteristic = new ui::LookupDelegate(characteristics_, ui::LookupDelegate::Store::Code, linesGrid());
    lkpCharacteristic->setObjectName(QStringLiteral("lkpCharacteristic"));
    lkpCharacteristic->setOperator(&dm.Op());
    lkpCharacteristic->setColumns({{QStringLiteral("ck_Num"), QStringLiteral("序号")},
                                   {QStringLiteral("CODE"), QStringLiteral("特征值代码")},
                                   {QStringLiteral("NAME"), QStringLiteral("名称")},
                                   {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
                                   {QStringLiteral("STD_VALUE"), QStringLiteral("标准值")},
                                   {QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")},
                                   {QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差")},
                                   {QStringLiteral("CHECK_LEVEL"), QStringLiteral("检验级别")},
                                   {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")}});
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("CODE")), lkpCharacteristic);
    // Runs for each document shown, because the choices of a reading's code depend on that
    // request's item. Without a header row the item is bound as 0 instead of being read from a row
    // that does not exist.
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        characteristics_->setValues({data_.header().rowCount() > 0 ? data_.header().value(0, QStringLiteral("INV_ITEM_ID"))
                                                                   : QVariant(0)});
        // A database error here can leave some pick lists unfilled, but keepEditing() stands
        // outside the guard and still runs.
        guarded([&] {
            const QStringList inspectors = data_.Inspectors();
            for (const char* field : {"check_Man1", "check_Man2", "check_Man3"})
                inspector()->setPickList(QString::fromLatin1(field), inspectors);
            const QStringList bugs = data_.CodeList(QStringLiteral("缺陷字典"));
            const QStringList reasons = data_.CodeList(QStringLiteral("不合格原因"));
            // The numbered fields share a list: bug1 to bug3 take the defects,
            // disqualification_Reason1 to disqualification_Reason3 the reasons.
            for (int n = 1; n <= 3; ++n) {
                inspector()->setPickList(QStringLiteral("bug%1").arg(n), bugs);
                inspector()->setPickList(QStringLiteral("disqualification_Reason%1").arg(n), reasons);
            }
            inspector()->setPickList(QStringLiteral("treat_with_method_code"), data_.CodeList(QStringLiteral("处理方式")));
        });
        keepEditing();
    });
}

// Hiding the buttons does not by itself forbid the actions, so the three are refused here too. The
// page's own submission has a different action id and is judged by the base rule.
bool TInwhEntryPage::actionAllowed(ui::DocumentAction action) const
{
    if (action == ui::DocumentAction::New || action == ui::DocumentAction::Delete || action == ui::DocumentAction::Submit)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Does nothing while editing is already under way, so a repeated call does not start it again.
void TInwhEntryPage::keepEditing()
{
    // A request is worked on as soon as it shows.
    if (!isEditing() && hasDocument() && data_.isEditable() && rights().canEdit)
        editDocument();
}

// Follows changes of the CODE column. Filling a row changes cells of the same model, so filling_
// stops this handler from answering its own writes.
void TInwhEntryPage::readingChanged(const QModelIndex& from, const QModelIndex& to)
{
    if (filling_)
        return;
    // A change may span several columns, so the range is tested for containing CODE. Without
    // 613005, typing in VALUE1 reports columns 7 to 7 and is passed over, while a change from 0 to
    // 7 includes CODE at 1 and is handled.
    const int codeColumn = linesModel()->columnOf(QStringLiteral("CODE"));
    if (codeColumn < from.column() || codeColumn > to.column())
        return;
    filling_ = true;
    // Holds the last refused code, so a change over several rows ends in a single message.
    QString refused;
    for (int row = from.row(); row <= to.row(); ++row) {
        const QString code = data_.lines().value(row, QStringLiteral("CODE")).toString().trimmed();
        // ChooseCharacteristic() stands first in the condition because it must run for an empty
        // code too: that clears the values copied earlier. An emptied code is then no reason for a
        // message.
        guarded([&] {
            if (!data_.ChooseCharacteristic(row, code) && !code.isEmpty())
                refused = code;
        });
        // The row was changed in the data beneath the model, so the grid has to be told to show
        // it, whether the code was accepted or refused.
        linesModel()->refreshRow(row);
    }
    filling_ = false;
    // A code the item does not have is no characteristic of the reading.
    if (!refused.isEmpty())
        op().showMessage(dm_.GetMsg(QStringLiteral("frmQlt_inWH_Check"), QStringLiteral("MSG20")).arg(refused));
}

// The order is fixed: typing has to end first so that its value is in the data, and only then can
// it be judged which rows are empty.
void TInwhEntryPage::submitClicked()
{
    // What is still being typed is part of the submission; a value refused (said) stops it.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return;
    // The rows that hold nothing leave the grid before the submission asks anything.
    if (data_.DropEmptyReadings() > 0)
        linesModel()->reload();
    // After Done the posting is already stored, so the edit is dropped without another save.
    // Refused, Cancelled and Failed leave the page in editing with what was entered.
    const InwhInspection::Submitted outcome = data_.Submit();
    if (outcome == InwhInspection::Submitted::Done)
        cancelEdit();
    // The callback is optional and receives each outcome, not just a successful one; the receiver
    // picks out Done.
    if (afterSubmit)
        afterSubmit(outcome);
}

// data_ is constructed before build() hands it to the entry page, and searchField_ must be set
// before the first query reads it.
TfrmQlt_inWH_Check::TfrmQlt_inWH_Check(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TfrmQlt_inWH_Check"));
    setWindowTitle(QStringLiteral("检测处理"));
    QString kept;
    dm_.ReadRegSetting(QStringLiteral("SerchFldtype"), kept);
    // A stored NAMEPY in any case restores the search by mnemonic. Anything else, an absent
    // setting included, falls back to the item code.
    searchField_ = kept.trimmed().toUpper() == QLatin1String("NAMEPY") ? QStringLiteral("NamePy") : QStringLiteral("INV_ITEM_CODE");
    build();
    btnQueryClick();
    setCloseWork([this] { dm_.RecountWorkNum(QStringLiteral("INWHCHECK")); });
}

// data_ is destroyed when this body ends, but child widgets are deleted later by the QWidget base,
// so leaving the pages to it would let the entry page hold a dead reference.
TfrmQlt_inWH_Check::~TfrmQlt_inWH_Check()
{
    // The entry page works on the inspection this window owns: it goes first.
    delete entry_;
    delete list_;
}

void TfrmQlt_inWH_Check::build()
{
    list_ = new ui::ListForm(context());
    list_->setObjectName(QStringLiteral("TInwhRequestsPage"));
    list_->filterBar()->hide();
    list_->grid()->setObjectName(QStringLiteral("dbgrdList"));
    // Header clicks choose the search column here, so they must not sort as well.
    list_->grid()->setSortingEnabled(false);
    const bool vendors = dm_.GlobalParams().GetSys613003();
    list_->setColumns(InwhRequestColumns(vendors));
    // The flag is captured once and used for both the grid and the lookup, which keeps section
    // numbers and fields in step.
    connect(list_->grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, vendors](int section) {
        const QList<GridColumn> columns = InwhRequestColumns(vendors);
        if (section >= 0 && section < columns.size())
            titleClicked(columns.at(section).field);
    });
    searchLabel_ = new QLabel;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("edtSearch"));
    search_->setMaxLength(50);
    list_->addInput(QString(), searchLabel_);
    list_->addInput(QString(), search_);
    list_->addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    list_->addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前项目的检验单"), [this] { btnPrintClick(); });
    // The designer needs the edit right in addition to the print right or the user name ADMIN: a
    // user who may print but not edit finds the button disabled, and so does ADMIN without the
    // edit right.
    const bool designer = rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
    QToolButton* design = list_->addButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"), [this] { btnDesignClick(); });
    design->setEnabled(designer && rights().canEdit);

    // Below the list: the item's characteristics and its picture, following the current row.
    list_->setDetail({GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值代码")),
                      GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("名称")),
                      GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                      GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                      GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")),
                      GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差")),
                      GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))},
                     QStringLiteral("SELECT * FROM inv_items_special_inv WHERE Inv_item_id = ? ORDER BY ck_Num"),
                     QStringLiteral("ID"));
    // The detail select's parameter is taken from this field of the current request, so the list
    // query must return INV_ITEM_ID although no column shows it. showRequest() reads it as well.
    list_->setDetailParameter(QStringLiteral("INV_ITEM_ID"));
    characteristics_ = list_->detailGrid();
    characteristics_->setObjectName(QStringLiteral("dbgrdSpecial"));
    picture_ = new ui::PictureBox;
    picture_->setObjectName(QStringLiteral("imgItem"));
    list_->addPage(picture_, QStringLiteral("检品图片"), [this](int row) { showRequest(row); });
    addPage(list_, QStringLiteral("未处理单据"));

    entry_ = new TInwhEntryPage(dm_, data_);
    // An outcome other than Done leaves the operator on the entry page to correct the input or try
    // again.
    entry_->afterSubmit = [this](InwhInspection::Submitted outcome) {
        if (outcome != InwhInspection::Submitted::Done)
            return;
        // Back to the list after the action has finished with the page.
        QTimer::singleShot(0, this, [this] {
            // The query comes before the count so that the posted request is no longer in it. The
            // search text still applies, so the window closes when no open request matching it is
            // left.
            btnQueryClick();
            if (list_->rowCount() == 0)
                close();
            else
                showPage(list_);
        });
    };
    addPage(entry_, QStringLiteral("检测数据录入"));
    // Links the rows of the list to the entry page, so both pages have to exist by now.
    openRowsIn(*list_, *entry_);
    showPage(list_);
}

// The holder starts empty on each call, so with no current row, or after a failed load, the
// picture of the previous item does not stay on screen.
void TfrmQlt_inWH_Check::showRequest(int row)
{
    TPictureHolder holder;
    if (row >= 0)
        guarded([&] {
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), holder,
                              list_->valueOfRow(row, QStringLiteral("INV_ITEM_ID")).toInt());
        });
    picture_->setImage(holder.Image());
}

void TfrmQlt_inWH_Check::titleClicked(const QString& field)
{
    const InwhInspection::SearchColumn s = data_.SearchColumnOf(field);
    // The column comes back with its table alias, while searchField_ is later given to
    // SearchColumnOf() again and so must hold a plain title field: b.NamePy is turned back into
    // NamePy.
    searchField_ = s.column == QLatin1String("b.NamePy") ? QStringLiteral("NamePy") : field;
    searchLabel_->setText(s.label);
    // A column without a setting is used for this window alone; the stored choice then stays as it
    // was. The list is not read again until the next query.
    if (!s.setting.isEmpty())
        dm_.WriteRegSetting(QStringLiteral("SerchFldtype"), s.setting);
}

// Sets the label itself because the first call comes from the constructor, before a title has been
// clicked. The two columns with a stored setting get fixed captions and the others the label of
// their search column.
void TfrmQlt_inWH_Check::btnQueryClick()
{
    const InwhInspection::SearchColumn s = data_.SearchColumnOf(searchField_);
    searchLabel_->setText(s.setting == QLatin1String("NAMEPY")  ? QStringLiteral("助记码：")
                          : s.setting == QLatin1String("CODE") ? QStringLiteral("物料编码：")
                                                               : s.label);
    InwhInspection::Statement q;
    // On failure the list keeps its former rows, though the label has already changed.
    if (!guarded([&] { q = data_.OpenRequests(searchField_, search_->text()); }))
        return;
    list_->setListQuery(q.sql, q.values, QStringLiteral("id"));
    list_->runQuery();
}

// Prints the request selected in the list by its key, independent of what the entry page shows.
bool TfrmQlt_inWH_Check::btnPrintClick()
{
    const int row = list_->currentRow();
    if (row < 0) {
        dm_.ShowMsg(QStringLiteral("frmQlt_inWH_Check"), QStringLiteral("MSG13"));
        return false;
    }
    db::DataSet rows;
    if (!guarded([&] { rows = data_.SheetRows(list_->keyOfRow(row).toInt()); }))
        return false;
    dm_.Shell().ShowReport(rows, QString::fromLatin1(InwhSheet), ShellServices::BandReport);
    return true;
}

// A current row is optional: without one, or when its data cannot be loaded, the designer still
// opens, with an empty row set.
void TfrmQlt_inWH_Check::btnDesignClick()
{
    db::DataSet rows;
    const int row = list_->currentRow();
    if (row >= 0)
        guarded([&] { rows = data_.SheetRows(list_->keyOfRow(row).toInt()); });
    dm_.Shell().DesignReport(QString::fromLatin1(InwhSheet), ShellServices::BandReport, &rows);
}

// The code registered here is the one the window recounts when it closes, so the two must be
// changed together.
void RegisterInwhForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("INWHCHECK"),
                      FormOf(QStringLiteral("TfrmQlt_inWH_Check"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_inWH_Check(dm, parent); }));
}

} // namespace tarn::quality
