/*
 * Lists the latest MRP runs, shows the requirement lines of the chosen one and turns the lines of
 * the latest run into suggested orders. PlanKind supplies the tables, columns and message section,
 * so the same code serves purchasing and subcontracting. A change of run locks or unlocks the line
 * grid, a cell edit goes through LineEdits straight to the table, and the handlers reread the
 * lines after a write. Generation loads its input, asks the planner, splits the quantities among
 * vendors and then writes in a long run. The latest run's id is read once, in the constructor, and
 * guards the edits.
 */
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
#include "platform/db/ColumnFacts.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "planning/purchase/PlanLines.h"
#include "planning/purchase/TfrmPlanPRHand.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/KeyBlockReservation.h"
#include "shared/PictureCodec.h"
#include "shared/SetupRuns.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/Tdm_MRP.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QToolButton>

namespace tarn::planning {

namespace {

// Both the columns opened in the grid and the names writeValue accepts come from these lists, so a
// field has to be here to be editable at all.
const QStringList EditableLineFields{QStringLiteral("ENABLE_TO_NEXT"), QStringLiteral("PLAN_POR"),
                                     QStringLiteral("EngComment"),     QStringLiteral("MRP_PLAN_CODE"),
                                     QStringLiteral("PLAN_DATE"),      QStringLiteral("POR_RECEIVE_DATE")};
// Subcontracting keeps the planned quantity and lets the planner mend the item's texts.
const QStringList EditableScLineFields{QStringLiteral("ENABLE_TO_NEXT"), QStringLiteral("MAP_NO"),
                                       QStringLiteral("SPECIFICATION"),  QStringLiteral("PLAN_DATE"),
                                       QStringLiteral("MRP_PLAN_CODE"),  QStringLiteral("DESCRIPTION"),
                                       QStringLiteral("EngComment"),     QStringLiteral("POR_RECEIVE_DATE")};

// The constructor and writeValue both choose the list here, which keeps what the grid offers and
// what the write accepts the same for each kind.
const QStringList& EditableFields(const PlanKind& kind)
{
    return kind.subcontract ? EditableScLineFields : EditableLineFields;
}

} // namespace

// --- The lines' writes ---------------------------------------------------------------------------

QString Tfrm_MRP_PO_PLAN::LineEdits::table() const
{
    return form_.kind_.requirementTable;
}

// Saves one cell of one line at once. The rights and the shown run are checked again here, not
// just by the grid's read-only state, and a refusal is thrown so that the caller learns the value
// was not stored.
void Tfrm_MRP_PO_PLAN::LineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                             const QVariant& value)
{
    // The column name becomes part of the SQL text, since a placeholder cannot stand for a name.
    // It is therefore taken from the list entry found, never from the argument itself.
    const QStringList& fields = EditableFields(form_.kind_);
    const qsizetype at = fields.indexOf(field);
    if (at < 0 || !form_.rights().canEdit || !form_.latestShown())
        throw db::DbError(form_.Msg("MSG17"));
    // The length is checked against the column facts before the UPDATE, so an overlong text is
    // reported with its column and the row is left untouched.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{fields[at], value}}))
        throw db::ValueTooLong(table(), *tooLong);
    TdmUpdata& dm = form_.dm_;
    // MAIN_ID is matched as well as ID, so a key belonging to an older run changes no row. The
    // user and time stamps go in the same statement and cannot drift from the value.
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ?, LAST_UPDATED_BYNAME = ? "
                             "WHERE MAIN_ID = ? AND ID = ?")
                  .arg(table(), fields[at]),
              {value, dm.Today(), dm.GlobalParams().GetUserID(), dm.GlobalParams().GetUserName(),
               form_.latestRun_, key});
}

int Tfrm_MRP_PO_PLAN::LineEdits::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0; // the lines are ticked by chkSelect, over the run's lines shown
}

// --- The form ------------------------------------------------------------------------------------

Tfrm_MRP_PO_PLAN::Tfrm_MRP_PO_PLAN(TdmUpdata& dm, QWidget* parent) : Tfrm_MRP_PO_PLAN(dm, PlanKind::Purchase(), parent) {}

// Order matters here: latestRun_ and the check boxes must exist before the detail query and its
// callbacks are set up, and runQuery comes last, when columns, pages, buttons and signals are in
// place.
Tfrm_MRP_PO_PLAN::Tfrm_MRP_PO_PLAN(TdmUpdata& dm, PlanKind kind, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), kind_(std::move(kind)), dm_(dm)
{
    setObjectName(QStringLiteral("frm_MRP_PO_PLAN"));
    setWindowTitle(QStringLiteral("采购计划"));
    filterBar()->setVisible(false);
    db::Connection& conn = dm_.Data_01();
    // MAX over an empty table is NULL, which toInt turns into 0; the handlers read 0 as "no run
    // yet".
    latestRun_ = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();

    // Grid1: the five latest runs, newest first.
    setColumns({ui::GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("MRP运算时间")),
                ui::GridColumn::flag(kind_.doneColumn, kind_.doneCaption),
                ui::GridColumn::dateTime(kind_.lastDateColumn, kind_.lastDateCaption),
                ui::GridColumn::text(kind_.byNameColumn, QStringLiteral("生成人")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The inner query picks the five highest ids and the outer one numbers them for ordering. With
    // runs 3 to 12 in the table, run 12 gets RN 1 and run 8 gets RN 5. The column names come from
    // the kind, each used in both SELECT lists.
    setListQuery(QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY m.ID DESC) AS RN, m.ID, m.MRP_DATE, m.%1, "
                                "m.%2, m.%3, m.COMMENT FROM (SELECT ID, MRP_DATE, %1, %2, "
                                "%3, COMMENT FROM MRP_MAIN ORDER BY ID DESC LIMIT 5) m")
                     .arg(kind_.doneColumn, kind_.lastDateColumn, kind_.byNameColumn),
                 {}, QStringLiteral("RN"));

    chkHaveToPo = new QCheckBox(QStringLiteral("只显示未生成建议PO的采购计划"), this);
    chkHaveToPo->setObjectName(QStringLiteral("chkHaveToPo"));
    chkHaveToPo->setChecked(true);
    chkSelect = new QCheckBox(QStringLiteral("全选"), this);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    chkSelect->setToolTip(QStringLiteral("全选/全不选"));
    chkSelect->setStyleSheet(QStringLiteral("QCheckBox { color: red; }"));
    chkSelect->setChecked(true);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setMaxLength(30);
    addInput(QString(), chkHaveToPo);
    addInput(QString(), chkSelect);
    addInput(QStringLiteral("项目编码"), edtFind);
    // toggled also fires when code changes the box, so the lines follow the filter either way.
    // chkSelect is tied to clicked instead, because its handler writes to the table and must run
    // on a user's click and not on setChecked.
    connect(chkHaveToPo, &QCheckBox::toggled, this, [this] { readLines(); });
    connect(chkSelect, &QCheckBox::clicked, this, [this] { chkSelectClick(); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });

    // Grid2: the requirement lines of the run.
    setDetailParameter(QStringLiteral("ID"));
    // These values fill the two placeholders of linesSql in order: the run for MAIN_ID, then 'Y'
    // or 'N' for the filter. Change one side and the other must change with it.
    setDetailValues([this](const QVariant& run) {
        return QVariantList{run, chkHaveToPo && chkHaveToPo->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")};
    });
    QList<ui::GridColumn> lineColumns{ui::GridColumn::flag(QStringLiteral("ENABLE_TO_NEXT"), QStringLiteral("选择")),
               ui::GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), kind_.subcontract ? QStringLiteral("已生成建议SC") : QStringLiteral("已生成建议PO")),
               ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
               ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
               ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
               ui::GridColumn::number(QStringLiteral("POR"), QStringLiteral("MRP需求")),
               ui::GridColumn::number(QStringLiteral("MRP_MIN_STOCK_NUM"), QStringLiteral("安全库存")),
               ui::GridColumn::number(QStringLiteral("Qty_oh"), QStringLiteral("现有库存")),
               ui::GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("需求日期")),
               ui::GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("计划下单日期")),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("计划完成时间")),
               ui::GridColumn::text(QStringLiteral("MRP_PLAN_CODE"), QStringLiteral("计划号")),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("说明")),
               ui::GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("来源")),
               ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改时间")),
               ui::GridColumn::text(QStringLiteral("LAST_UPDATED_BYNAME"), QStringLiteral("修改人"))};
    // Position 15 falls between EngComment (14) and SOURCE_TYPE (15 before the insert). Adding or
    // removing a column ahead of it shifts the place and calls for a new number.
    if (kind_.subcontract)
        lineColumns.insert(15, ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述")));
    setDetail(lineColumns, linesSql(), QStringLiteral("ID"));
    setDetailEdits(&edits_);
    // AtOnce sends each changed cell through edits_ as it is entered; there is no separate save
    // step for the lines.
    for (const QString& field : EditableFields(kind_))
        setDetailEditable(field, ui::ListWrite::AtOnce);
    // Lines of the latest run not yet taken up and due by tomorrow are drawn red.
    setDetailCellColors([this](int line, const QString&) {
        if (!latestShown() || db::TrimmedText(detailModel()->value(line, QStringLiteral("UPDATE_TO_NEXT"))) != u"N")
            return QColor();
        // The limit is midnight at the start of tomorrow, exclusive. If today is the 10th, a line
        // due on the 10th at 23:59 or on any earlier day is red, and one due on the 11th at 00:00
        // is not. A line without a valid date keeps the normal colour.
        const QDateTime due = db::ToDateTime(detailModel()->value(line, QStringLiteral("Periods_Date")));
        return due.isValid() && due < QDateTime(dm_.Today().date().addDays(1), QTime(0, 0)) ? QColor(Qt::red) : QColor();
    });

    // The substitutes and the picture of the current line's item.
    substituteModel_ = std::make_unique<ui::DataSetModel>();
    // Unit_Price carries the ratio of stock to allocated quantity worked out in showSubstitutes,
    // not a price, as its caption shows.
    substituteModel_->setColumns({ui::GridColumn::text(QStringLiteral("Replace_Item_Code"), QStringLiteral("替代料编码")),
                                  ui::GridColumn::text(QStringLiteral("Replace_Item_Name"), QStringLiteral("替代料名称")),
                                  ui::GridColumn::number(QStringLiteral("Replace_proportion"), QStringLiteral("替代比例")),
                                  ui::GridColumn::number(QStringLiteral("Num_CanUse"), QStringLiteral("可用数量")),
                                  ui::GridColumn::number(QStringLiteral("MRP_CUR_STOCK_NUM"), QStringLiteral("库存")),
                                  ui::GridColumn::number(QStringLiteral("MRP_ALLOCATED_NUM"), QStringLiteral("已分配")),
                                  ui::GridColumn::number(QStringLiteral("Unit_Price"), QStringLiteral("库存/分配")),
                                  ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});
    substituteModel_->setDataSet(&substitutes_);
    Grid3 = new ui::GridView(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Grid3->setReadOnly(true);
    Grid3->setSourceModel(substituteModel_.get());
    ImageItem = new ui::PictureBox(this);
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    ImageItem->setStretch(true);
    addPage(Grid3, QStringLiteral("替代料"), [this](int line) { showSubstitutes(line); });
    addPage(ImageItem, QStringLiteral("当前项目图像"), [this](int line) { showPicture(line); });
    // The two pages are driven by the current requirement line, so their callbacks receive a line
    // of the detail grid and not a row of the run list.
    setPagesFollowDetail(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("项目库存情况"), this, [this] { N1Click(); });
    PopupMenu1->addAction(QStringLiteral("项目资料查询"), this, [this] { N2Click(); });
    detailGrid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(detailGrid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(detailGrid()->mapToGlobal(at)); });

    // Generation is offered just on the latest run's row, while the buttons using the plain edit
    // rule stay available on older rows. Their handlers work on latestRun_ whichever run is shown.
    const auto latestRow = [this](int row) { return row >= 0 && valueOfRow(row, QStringLiteral("ID")).toInt() == latestRun_; };
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    ui::ListButtonRule editLatest = edit;
    editLatest.rowAllows = latestRow;
    btn_OK = addButton(QStringLiteral("btn_OK"), QStringLiteral("生成建议PO"), [this] { btn_OKClick(); }, editLatest);
    btnHandPR = addButton(QStringLiteral("btnHandPR"), QStringLiteral("增加采购"), [this] { btnHandPRClick(); }, edit);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("附加ROP"), [this] { BitBtn1Click(); }, edit);
    btn_prAddDel = addButton(QStringLiteral("btn_prAddDel"), QStringLiteral("删除ROP"), [this] { btn_prAddDelClick(); }, edit);
    btn_prAddDel->setToolTip(QStringLiteral("删除没有生成建议PO的ROP物料计划"));
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    // "输出" exports the lines, titled with the run.
    disconnect(exportButton(), nullptr, this, nullptr);
    // The form's existing connection to the export button is dropped first; otherwise one click
    // would run both that export and this one.
    connect(exportButton(), &QToolButton::clicked, this, [this] { BitBtn4Click(); });

    // runChanged is also called directly after the query, so the grid's read-only state is set
    // even if loading the list signals no row change, for example when there are no runs.
    connect(this, &ui::ListForm::currentRowChanged, this, [this] { runChanged(); });
    runQuery();
    runChanged();
}

Tfrm_MRP_PO_PLAN::~Tfrm_MRP_PO_PLAN() = default;

QString Tfrm_MRP_PO_PLAN::Msg(const char* key) const
{
    return dm_.GetMsg(kind_.section, QString::fromLatin1(key));
}

// A NULL in UPDATE_TO_NEXT counts as not taken up: with the filter at 'Y', lines holding 'N' or
// NULL stay and those holding 'Y' go. INV_ITEM_ID has no grid column but must be selected, because
// the substitute and picture pages read it from the model.
QString Tfrm_MRP_PO_PLAN::linesSql() const
{
    // The second value: 'Y' shows only the lines not yet taken up.
    return QStringLiteral("SELECT ID, ENABLE_TO_NEXT, UPDATE_TO_NEXT, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, SPECIFICATION, "
                          "PLAN_POR, POR, MRP_MIN_STOCK_NUM, Qty_oh, Periods_Date, PLAN_DATE, POR_RECEIVE_DATE, MRP_PLAN_CODE, "
                          "EngComment, DESCRIPTION, SOURCE_TYPE, LAST_UPDATE_DATE, LAST_UPDATED_BYNAME, INV_ITEM_ID, MAIN_ID FROM %1 "
                          "WHERE MAIN_ID = ? AND (CAST(? AS VARCHAR(1)) = 'N' OR COALESCE(UPDATE_TO_NEXT, 'N') <> 'Y') "
                          "ORDER BY INV_ITEM_ID, Periods_Date, ID")
        .arg(kind_.requirementTable);
}

// Gives 0 when no run is selected, which latestShown has to tell apart from a real run.
int Tfrm_MRP_PO_PLAN::shownRun() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

bool Tfrm_MRP_PO_PLAN::latestShown() const
{
    // The test above zero is needed: with no runs both ids are 0 and the comparison alone would
    // report the latest run as shown.
    return latestRun_ > 0 && shownRun() == latestRun_;
}

void Tfrm_MRP_PO_PLAN::runChanged()
{
    // Only the latest run is worked on.
    detailGrid()->setReadOnly(!(rights().canEdit && latestShown()));
}

// Rereads the data and then sets the grid's lock again, so the read-only state matches the run
// that is current after the reread.
void Tfrm_MRP_PO_PLAN::readLines()
{
    readAgain();
    runChanged();
}

int Tfrm_MRP_PO_PLAN::currentLineItem() const
{
    int line = detailCurrentRow();
    // Past the last line, the last one.
    if (line < 0 && detailModel()->rowCount() > 0)
        line = detailModel()->rowCount() - 1;
    return line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
}

// With no current line the last one is used: of 4 lines, index 3. The result is empty when there
// are no lines, and the two popup handlers then do nothing.
QString Tfrm_MRP_PO_PLAN::currentLineCode() const
{
    int line = detailCurrentRow();
    if (line < 0 && detailModel()->rowCount() > 0)
        line = detailModel()->rowCount() - 1;
    return line < 0 ? QString() : db::TrimmedText(detailModel()->value(line, QStringLiteral("INV_ITEN_CODE")));
}

// The figures belong to the item of the line, joined to each of its substitutes. With a stock of
// 120 and 40 allocated, Num_CanUse is 80 and Unit_Price 3. Missing quantities count as 0 in the
// difference, while an allocation of 0 or NULL leaves the ratio NULL and avoids a division by
// zero.
void Tfrm_MRP_PO_PLAN::showSubstitutes(int line)
{
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    guarded([&] {
        // The item's own stock figures on every substitute row.
        substitutes_.load(dm_.Data_01(),
                          QStringLiteral("SELECT a.Replace_Item_Code, a.Replace_Item_Name, a.Replace_proportion, "
                                         "b.MRP_ALLOCATED_NUM, b.MRP_CUR_STOCK_NUM, b.INV_PRICE, a.COMMENTS, "
                                         "COALESCE(b.MRP_CUR_STOCK_NUM, 0) - COALESCE(b.MRP_ALLOCATED_NUM, 0) AS Num_CanUse, "
                                         "CASE WHEN b.MRP_ALLOCATED_NUM > 0 THEN b.MRP_CUR_STOCK_NUM / b.MRP_ALLOCATED_NUM END "
                                         "AS Unit_Price FROM inv_items_replace a JOIN inv_items b ON a.ITEM_ID = b.ID "
                                         "WHERE b.ID = ? ORDER BY a.Replace_Item_Code"),
                          {item});
        // The data set is handed to the model again after loading so that the grid takes up the
        // new rows; if the load throws, this step is skipped.
        substituteModel_->setDataSet(&substitutes_);
    });
}

void Tfrm_MRP_PO_PLAN::showPicture(int line)
{
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    TPictureHolder picture;
    guarded([&] {
        if (item > 0)
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), picture, item);
    });
    // Set outside the guarded block on purpose: with no item or a failed read the holder is still
    // empty, and the previous item's picture does not stay beside the new line.
    ImageItem->setImage(picture.Image());
}

// Ticks or unticks lines in one UPDATE with the same condition as linesSql. With the filter on and
// 4 of 10 lines already taken up, the 6 shown are changed and the hidden 4 keep their ticks. Keep
// the two conditions alike.
void Tfrm_MRP_PO_PLAN::chkSelectClick()
{
    if (!rights().canEdit || !latestShown())
        return;
    const bool tick = chkSelect->isChecked();
    chkSelect->setText(tick ? QStringLiteral("全选") : QStringLiteral("全不选"));
    guarded([&] {
        dm_.Data_01().exec(QStringLiteral("UPDATE %1 SET ENABLE_TO_NEXT = ? WHERE MAIN_ID = ? "
                                          "AND (CAST(? AS VARCHAR(1)) = 'N' OR COALESCE(UPDATE_TO_NEXT, 'N') <> 'Y')")
                               .arg(kind_.requirementTable),
                           {tick ? QStringLiteral("Y") : QStringLiteral("N"), latestRun_,
                            chkHaveToPo->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")});
    });
    // Reread even after a failed update, so that the grid shows what the table holds.
    readLines();
}

// The search covers the lines loaded in the detail grid, so those hidden by the filter are not
// found. It starts at the first line each time and ignores case: "ab" finds "XAB-1", and repeating
// it finds the same line. An empty text leaves the current line alone.
bool Tfrm_MRP_PO_PLAN::btnFindClick()
{
    const QString text = edtFind->text().trimmed();
    if (text.isEmpty())
        return false;
    for (int line = 0; line < detailModel()->rowCount(); ++line)
        if (db::TrimmedText(detailModel()->value(line, QStringLiteral("INV_ITEN_CODE"))).contains(text, Qt::CaseInsensitive)) {
            detailGrid()->setCurrentSourceRow(line);
            return true;
        }
    return false;
}

// Without a selected run the date is invalid and formats as an empty string, so the title is then
// just the message text.
void Tfrm_MRP_PO_PLAN::BitBtn4Click()
{
    const int row = currentRow();
    const QDateTime when = row < 0 ? QDateTime() : db::ToDateTime(valueOfRow(row, QStringLiteral("MRP_DATE")));
    dm_.Shell().ShowExportDialog(*detailGrid(), Msg("MSG09") + when.toString(QStringLiteral("yyyy-MM-dd")));
}

void Tfrm_MRP_PO_PLAN::N1Click()
{
    const QString code = currentLineCode();
    if (code.isEmpty())
        return;
    // The item inquiry of the planners, opened by its class when the client has it.
    if (!ShowFormWithRights(dm_, context(), QStringLiteral("TfrmQryItem_1"), QStringLiteral("项目库存情况"))) {
        op().showMessage(Msg("MSG15"));
        return;
    }
    // The form is known here by class name alone, so its method is looked up by name at run time.
    // showItemCode must stay invokable through Qt's meta-object system and take one QString;
    // renaming it would still compile here.
    if (QWidget* form = dm_.Shell().FormInstance(QStringLiteral("TfrmQryItem_1")))
        QMetaObject::invokeMethod(form, "showItemCode", Qt::DirectConnection, Q_ARG(QString, code));
}

void Tfrm_MRP_PO_PLAN::N2Click()
{
    const QString code = currentLineCode();
    if (code.isEmpty())
        return;
    const QString cls = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    ShowFormWithRights(dm_, context(), cls, QStringLiteral("项目资料查询"));
    // The cast yields null when the form is not there, and the search is then skipped. The field
    // is set before the text and the search so that the code is looked up as a code.
    if (auto* form = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(cls))) {
        form->SetSearchField(QStringLiteral("CODE"));
        form->edtInput->setText(code);
        form->btnFindClick();
    }
}

// The queries must be opened before PlanInput takes their rows, and the module holding them lives
// only until this method returns. A derived plan can override this to supply its own quotas and
// history.
void Tfrm_MRP_PO_PLAN::loadQuotasAndHistory(db::Connection& conn, PlanInput& input)
{
    Tdm_MRP mrp(dm_);
    mrp.OpenItemAllot(conn);
    mrp.OpenPoHistory(conn);
    input.takeQuotas(mrp.qryItemAllot);
    input.takeHistory(mrp.qry_PO_before, mrp.qry_PO_VEN_bef);
}

// Works in three stages: read the lines, quotas and history; split them while the planner answers
// the questions; write the result in a long run. The run check keeps a second click from starting
// another generation while one is under way.
void Tfrm_MRP_PO_PLAN::btn_OKClick()
{
    if (latestRun_ <= 0 || !rights().canEdit || longRun().isRunning())
        return;
    db::Connection& conn = dm_.Data_01();
    PlanInput in;
    in.sessionNow = dm_.Today();
    in.plainSizing = kind_.subcontract;
    const bool read = guarded([&] {
        // The filter box also decides what is loaded for generation, so the input follows the same
        // choice as the lines on screen.
        in.lines = PlanInput::LoadLines(conn, kind_, latestRun_, chkHaveToPo->isChecked());
        loadQuotasAndHistory(conn, in);
    });
    if (!read)
        return;

    // The questions come now, before anything is written.
    PlanPrompts prompts;
    // The answer goes straight back to SplitAmongVendors, which waits for it; the zero-share
    // prompt below merely informs and returns nothing.
    prompts.keepExpired = [this](const PlanLine& line, const PlanQuota& q) {
        return op().confirm(ExpiredQuestion(line, q));
    };
    prompts.zeroShare = [this](const PlanLine&, const PlanQuota& q) { op().showMessage(ZeroShareText(q)); };
    const PlanResult result = SplitAmongVendors(in, prompts);

    PlanSession session;
    session.sessionNow = dm_.Today();
    session.userName = dm_.GlobalParams().GetUserName();
    // LogOperationLater returns a function that needs a connection, so nothing is logged at this
    // point. The texts are fixed now and the entries are written when WritePlan calls them.
    for (const PlanLine& line : result.zeroShareLines)
        session.logs.push_back(LogOperationLater(dm_, kind_.zeroShareLog, ZeroShareLogText(line)));
    session.doneLog = LogOperationLater(dm_, kind_.doneLog, Msg("MSG08"));
    TdmUpdata* dm = &dm_;
    const QString workCode = kind_.workCode;
    session.raiseWork = [dm, workCode](db::Connection& c) { dm->IncMenuWorkNum(c, workCode); };

    const PlanKind kind = kind_;
    const int run = latestRun_;
    // The write works on copies of the kind, run, result and session, so it does not read the
    // form's members while it runs. The second function handles the outcome on the form.
    longRun().start<PlanWritten>(
        windowTitle(), ui::RunAccess::Write,
        [kind, run, result, session](ui::RunContext& ctx) { return WritePlan(ctx.conn(), kind, run, result, session, &ctx); },
        [this, result](PlanWritten& w) {
            written_ = w;
            // After a conflict the form stays open with the lines reread, so the planner sees the
            // current state before trying again. An aborted split also rereads and stays open, but
            // without a message; otherwise the form closes.
            if (w.conflict) {
                op().showMessage(Msg("MSG14"));
                readLines();
                return;
            }
            if (result.aborted) {
                readLines();
                return;
            }
            if (result.missingQuota)
                op().showMessage(MissingQuotaText());
            op().showMessage(Msg("MSG07"));
            close();
        });
}

void Tfrm_MRP_PO_PLAN::btnHandPRClick()
{
    if (!rights().canEdit)
        return;
    if (latestRun_ <= 0) {
        op().showMessage(Msg("MSG10"));
        return;
    }
    // The dialog has this form as parent but is owned by the pointer. It is destroyed when this
    // method ends and removes itself from the parent, so it is not deleted twice.
    const std::unique_ptr<TfrmPlanPRHand> dialog = HandDialog();
    dialog->exec();
    // The result of exec is not looked at; the lines are reread after a cancel too.
    readLines();
}

// A derived plan returns its own dialog here. The current source type is passed along, so the new
// line is marked 'HAND' unless a reorder-point run is under way.
std::unique_ptr<TfrmPlanPRHand> Tfrm_MRP_PO_PLAN::HandDialog()
{
    return std::make_unique<TfrmPlanPRHand>(dm_, kind_, latestRun_, sourceType_, this);
}

// For item A1 named Bolt and vendor V1 named Smith the text reads "ITEM：A1--Bolt", MSG11, "V1
// Smith", MSG12; the messages supply the wording around the names.
QString Tfrm_MRP_PO_PLAN::ExpiredQuestion(const PlanLine& line, const PlanQuota& q) const
{
    return QStringLiteral("ITEM：") + line.itemCode + QStringLiteral("--") + line.itemName + Msg("MSG11") + q.vendorCode
        + QLatin1Char(' ') + q.vendorName + Msg("MSG12");
}

QString Tfrm_MRP_PO_PLAN::ZeroShareText(const PlanQuota& q) const
{
    return Msg("MSG03") + q.vendorCode + Msg("MSG04");
}

QString Tfrm_MRP_PO_PLAN::ZeroShareLogText(const PlanLine& line) const
{
    return Msg("MSG05") + line.itemCode + QStringLiteral("--") + line.itemName + Msg("MSG06");
}

QString Tfrm_MRP_PO_PLAN::MissingQuotaText() const
{
    return Msg("MSG16");
}

void Tfrm_MRP_PO_PLAN::btn_prAddDelClick()
{
    if (latestRun_ <= 0 || !rights().canEdit)
        return;
    // The run passed is the latest one, even if an older run is selected in the list.
    guarded([&] { DeleteUntakenRop(dm_.Data_01(), kind_, latestRun_); });
    readLines();
}

// Starts the long run that adds reorder-point lines to the latest run. The table, message prefix
// and stamp are gathered beforehand and captured by value, so the hooks need not go back to the
// form.
void Tfrm_MRP_PO_PLAN::BitBtn1Click()
{
    if (latestRun_ <= 0 || !rights().canEdit || longRun().isRunning())
        return;
    sourceType_ = QStringLiteral("ROP");
    // One stamp is taken for the whole operation, so the user and time passed on are the same for
    // every line it adds.
    const LineStamp stamp{dm_.GlobalParams().GetUserID(), dm_.GlobalParams().GetUserName(), dm_.Today()};
    TdmUpdata* dm = &dm_;
    const QString table = kind_.requirementTable;
    const QString prefix = Msg("MSG13");
    RopHooks hooks;
    // Each hook works on the connection it is given, so keys, plan codes and log entries go
    // through the same connection as the code that calls it. The log function is built and called
    // at once here.
    hooks.reserveKeys = [table](db::Connection& c, int n) { return ReserveKeyBlock(c, table, QStringLiteral("ID"), n); };
    hooks.nextCode = [dm](db::Connection& c) { return dm->NextDocCode(c, PlanCodeKind); };
    hooks.log = [dm, prefix](db::Connection& c, const QString& code) { LogOperationLater(*dm, LineAddedLog, prefix + code)(c); };
    const PlanKind kind = kind_;
    const int run = latestRun_;
    const QDateTime now = QDateTime::currentDateTime();
    longRun().start<int>(
        windowTitle(), ui::RunAccess::Write,
        [kind, run, stamp, now, hooks](ui::RunContext& ctx) { return AddReorderPointLines(ctx.conn(), kind, run, stamp, now, hooks, &ctx); },
        [this](int&) {
            // Every line of the run shown again; lines added by hand afterwards are 'HAND' again.
            sourceType_ = QStringLiteral("HAND");
            // Unticking the box rereads the lines through toggled, but only if it was ticked; the
            // explicit readLines covers the case where it was already off.
            chkHaveToPo->setChecked(false);
            readLines();
        });
    // If the run did not start, its completion function will not come to restore the source type,
    // so it is put back here.
    if (!longRun().isRunning())
        sourceType_ = QStringLiteral("HAND");
}

// The base class decides first whether the form may close. The menu's work count is refreshed only
// once the close is accepted, and an error in the recount is handled by guarded without stopping
// the close.
void Tfrm_MRP_PO_PLAN::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

} // namespace tarn::planning
