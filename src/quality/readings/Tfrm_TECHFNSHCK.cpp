/*
 * Lists the finished-operation reports of a period, collects sample readings for the current one,
 * and saves or withdraws its inspection. The list comes from ReportsSql(); characteristics,
 * picture and readings follow its current row. btnStartClick() gives the report's reading rows to
 * a ReadingCollector, which then receives values from the input fields or from a timer and stores
 * each through its onWrite callback. collectingReport_ names the report being collected.
 * Searching, moving to another report, saving, rechecking and closing end the collection, so that
 * no sample is stored for a report the operator has left.
 */
#include "quality/readings/Tfrm_TECHFNSHCK.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/os/IniFile.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

using ui::GridColumn;

// The order is shared by position with the captions in TechFinishColumns() and the targets in
// btnSaveClick(). Index 3, for instance, is ReclaimNum, captioned 返工 and saved as the rework
// quantity. A field added or moved here must be added or moved in both, or quantities would be
// stored under the wrong heading.
const QStringList TechFinishQuantityFields{QStringLiteral("ActFinishQty"), QStringLiteral("QTY_CHECK_PASSED"),
                                           QStringLiteral("QTY_CONCESSION"), QStringLiteral("ReclaimNum"),
                                           QStringLiteral("QtyChkErr"),      QStringLiteral("ScrapNum"),
                                           QStringLiteral("QYT_ErrOther")};

// The header click handler calls this again and looks columns up by position, so the list has to
// stay in the order in which the grid was given it.
QList<GridColumn> TechFinishColumns()
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                        GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                        GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工艺编码")),
                        GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                        GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工")),
                        GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("报工时间")),
                        GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("安排数量"))};
    const QStringList captions{QStringLiteral("加工数量"), QStringLiteral("合格"), QStringLiteral("让步"), QStringLiteral("返工"),
                               QStringLiteral("工废"),     QStringLiteral("料废"), QStringLiteral("其它")};
    // Each caption is taken by the index of its field, so there must be at least as many captions
    // as fields.
    for (int i = 0; i < TechFinishQuantityFields.size(); ++i)
        c << GridColumn::number(TechFinishQuantityFields.at(i), captions.at(i), true);
    c << GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自废"))
      << GridColumn::number(QStringLiteral("QualityFine"), QStringLiteral("质量罚款"), true)
      << GridColumn::text(QStringLiteral("QualityFineComment"), QStringLiteral("罚款说明"), true)
      << GridColumn::text(QStringLiteral("checkManName"), QStringLiteral("检验员"), true)
      << GridColumn::text(QStringLiteral("checkComment"), QStringLiteral("检验说明"), true)
      << GridColumn::text(QStringLiteral("HaveChecked"), QStringLiteral("已检"))
      << GridColumn::text(QStringLiteral("Pass_RESULT"), QStringLiteral("结果"));
    return c;
}

// TYPE is not among these columns although the statement fetches it: the colour rule needs it, the
// operator does not.
QList<GridColumn> TechFinishReadingColumns()
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("检测项编码")),
                        GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("检测项")),
                        GridColumn::number(QStringLiteral("stdMax"), QStringLiteral("上限")),
                        GridColumn::number(QStringLiteral("stdMin"), QStringLiteral("下限")),
                        GridColumn::number(QStringLiteral("askChkNum"), QStringLiteral("应检数")),
                        GridColumn::number(QStringLiteral("chkNum"), QStringLiteral("已检数")),
                        GridColumn::number(QStringLiteral("XmaxVal"), QStringLiteral("最大值")),
                        GridColumn::number(QStringLiteral("XminVal"), QStringLiteral("最小值"))};
    for (int i = 1; i <= 25; ++i)
        c << GridColumn::number(QStringLiteral("X%1").arg(i), QStringLiteral("X%1").arg(i));
    return c;
}

// Reads the readings of one report, whose id is the single placeholder, with limits worked out
// from the characteristic. A standard of 10 with deviations 0.2 and 0.3 gives 9.8 to 10.3. The
// lower limit never goes below zero: 0.1 with a deviation of 0.5 gives 0, not -0.4. Missing values
// count as 0, and the left joins keep a reading whose characteristic or type is not found.
QString TechFinishReadingsSelect()
{
    QString samples;
    // Each name brings its own leading comma, so the text can follow stdMin directly.
    for (int i = 1; i <= 25; ++i)
        samples += QStringLiteral(", v.X%1").arg(i);
    return QStringLiteral(
               "SELECT v.id, v.askChkNum, v.chkNum, v.XmaxVal, v.XminVal, k.TYPE, s.special_CODE, s.special_NAME, "
               "COALESCE(s.STD_VALUE, 0) + COALESCE(s.RIGHT_VALUE, 0) AS stdMax, "
               "CASE WHEN COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) < 0 THEN 0 "
               "ELSE COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) END AS stdMin%1 "
               "FROM WipLineTechChkValues v LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID "
               "LEFT JOIN BAS_Check_special k ON k.CODE = s.special_CODE WHERE v.OPOR_Detail_ID = ?")
        .arg(samples);
}

// Goes from the order line to its item, to that item's BOM, to the operation with the same number
// and code, and to the characteristics kept for that operation and item. DISTINCT folds rows
// repeated by the joins. A characteristic without an entry for its type is kept with an empty
// TYPE.
QString TechFinishCharacteristicsSelect()
{
    return QStringLiteral("SELECT DISTINCT s.id, s.special_CODE, s.special_NAME, s.UNIT_NAME, s.STD_VALUE, s.LEFT_VALUE, s.RIGHT_VALUE, "
                          "s.AskChkNum, s.DESCRIPTION, s.ImageID, k.TYPE FROM WIP_LINES w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                          "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.SN_NUM = w.TECH_SN_NUM AND t.CODE = w.TechCODE "
                          "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = t.id AND s.Inv_item_id = w.INV_ITEM_ID "
                          "LEFT JOIN BAS_Check_special k ON k.CODE = s.special_CODE WHERE w.ID = ?");
}

} // namespace

// Builds the statement and its values side by side: a branch that adds a placeholder appends its
// value at once, which keeps the two in the same order. It ends in a condition and has no ORDER
// BY, so a caller may append further conditions.
QString Tfrm_TECHFNSHCK::ReportsSql(const db::Dialect& dialect, bool withChecked, bool onlyInspected, const QString& searchField, const QString& text,
                                    const QDateTime& from, const QDateTime& to, QVariantList& values)
{
    QString sql = QStringLiteral(
        "SELECT a.name, a.code, a.INV_ITEM_ID, a.INV_ITEM_NAME, a.INV_ITEN_CODE, a.wip_id, a.MAP_NO, a.WIP_CODE, a.TechCODE, "
        "a.TechNAME, a.Equip_CODE, a.Equip_NAME, a.QTY_ACTUAL_Schedule, a.QTY_PLAN, b.*, c.TechWeight, c.SingleRemder, "
        "c.PdtTechID FROM WIP_TECH_OPOR_Detail b JOIN WIP_TECH_OPOR a ON b.TECH_OPOR_ID = a.id JOIN WIP_LINES c ON c.id = a.WIP_LINE_ID "
        "WHERE b.HasChanged = 'Y'");
    values.clear();
    // Both NULL and the empty text mean not yet inspected; testing only one of them would hide
    // reports stored the other way.
    if (!withChecked)
        sql += QStringLiteral(" AND (b.HaveChecked IS NULL OR b.HaveChecked = '')");
    if (onlyInspected)
        sql += QStringLiteral(" AND b.NdTechCheck = 'Y'");
    // The search column is one of the program's own names; the text is bound.
    static const QStringList searchable{QStringLiteral("TechCODE"), QStringLiteral("TechNAME"), QStringLiteral("INV_ITEN_CODE"),
                                        QStringLiteral("INV_ITEM_NAME")};
    // A blank text or a field outside the list adds no condition instead of failing. The text T10
    // on TechCODE gives a.TechCODE LIKE with the value %T10%, so it is found anywhere in the code.
    if (!text.trimmed().isEmpty() && searchable.contains(searchField)) {
        sql += QStringLiteral(" AND a.%1 LIKE ?").arg(searchField);
        values << QVariant(QLatin1Char('%') + text.trimmed() + QLatin1Char('%'));
    }
    // A report whose time an older version kept as a text (SQLite) lies in no period.
    sql += QStringLiteral(" AND ")
           + db::StoredDayMeets(dialect, QStringLiteral("b.CREATION_DATE"), QStringLiteral(">= ? AND b.CREATION_DATE <= ?"));
    // Appended last, as the period is the last condition of the statement.
    values << from << to;
    return sql;
}

// Builds the search inputs, list, detail, pages and buttons, then the collector and its timer, and
// finally opens an empty list. The collector comes late because it takes its settings from the
// inputs of the collection panel.
Tfrm_TECHFNSHCK::Tfrm_TECHFNSHCK(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), inspection_(dm), notes_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frm_TECHFNSHCK"));
    setWindowTitle(QStringLiteral("工序完工检验"));
    resize(1200, 800);
    // The collection settings of the last session; closeEvent() writes them back to the same file.
    const os::IniFile ini(QDir(dm.ProgramDir()).filePath(QStringLiteral("Brisken.INI")));
    const ReadingSettings stored = ReadingSettings::Read(ini);

    ckbHaveChked = new QCheckBox(QStringLiteral("含已检验过的数据"), this);
    ckbHaveChked->setObjectName(QStringLiteral("ckbHaveChked"));
    // Ticked, it includes operations not marked for inspection, the reverse of what its name
    // suggests. btnFindClick() therefore passes its negation.
    ckbOnlySubAld = new QCheckBox(QStringLiteral("含非检验工序"), this);
    ckbOnlySubAld->setObjectName(QStringLiteral("ckbOnlySubAld"));
    ckbOnlySubAld->setChecked(dm.GlobalParams().GetSys613015());
    const QDate today = dm.Today().date();
    // Thirty days back to two days ahead: on 15 June the period is 16 May to 17 June.
    dtFrom = new QDateEdit(today.addDays(-30), this);
    dtTo = new QDateEdit(today.addDays(2), this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo->setObjectName(QStringLiteral("dtTo"));
    lblSearch = new QLabel(QStringLiteral("工艺编码"), this);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(50);
    addInput(QString(), ckbHaveChked);
    addInput(QString(), ckbOnlySubAld);
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    addInput(QStringLiteral("日期"), dtFrom);
    addInput(QStringLiteral("至"), dtTo);
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });

    // The form's own inputs make the query: the filter bar is not its.
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("grid_OpFinish"));
    setColumns(TechFinishColumns());
    // Quantities are held in the grid and checked together when the task is updated.
    for (const QString& f : TechFinishQuantityFields)
        setEditable(f, ui::ListWrite::InWindow);
    // The fine, the remarks and the inspector's name are written as typed.
    setEdits(&notes_);
    for (const QString& f : InspectionNotes::Fields())
        setEditable(f, ui::ListWrite::AtOnce);
    // A click on a column header picks the field to search in. The three handled columns set their
    // own field and caption, and a click elsewhere goes back to the operation code. A field
    // offered here must also be in the searchable list of ReportsSql(), or the typed text would be
    // ignored.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<GridColumn> columns = TechFinishColumns();
        // A section outside the columns gives an empty name and so ends in the default branch.
        const QString field = section >= 0 && section < columns.size() ? columns.at(section).field : QString();
        if (field == QLatin1String("INV_ITEN_CODE") || field == QLatin1String("INV_ITEM_NAME"))
            searchField_ = field, lblSearch->setText(dm_.GetMsg(QStringLiteral("frmInv_out_Wip"),
                                                                field == QLatin1String("INV_ITEN_CODE") ? QStringLiteral("MSG23")
                                                                                                        : QStringLiteral("MSG24")));
        else if (field == QLatin1String("TechNAME"))
            searchField_ = field, lblSearch->setText(QStringLiteral("工序名称:"));
        else
            searchField_ = QStringLiteral("TechCODE"), lblSearch->setText(QStringLiteral("工艺编码"));
    });

    setDetail({GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("检测项编码")),
               GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("检测项")),
               GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
               GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("下偏差")),
               GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("上偏差")),
               GridColumn::number(QStringLiteral("AskChkNum"), QStringLiteral("样本数"))},
              TechFinishCharacteristicsSelect(), QStringLiteral("id"));
    // The characteristics statement is bound to this field of the current report, not to the
    // report's own id.
    setDetailParameter(QStringLiteral("WIP_LINE_ID"));
    detailGrid()->setObjectName(QStringLiteral("grid_Special"));
    // The picture and the collection panel belong to the current characteristic.
    setPagesFollowDetail(true);
    // Moving between characteristics refreshes note and picture even while another page is in
    // front.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { characteristicShown(); });

    // The picture and note of the characteristic.
    pnlPicture = new QWidget(this);
    pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
    auto* pictureLayout = new QVBoxLayout(pnlPicture);
    lblNote = new QLabel(QStringLiteral("检测说明："), pnlPicture);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    imgPicture = new ui::PictureBox(pnlPicture);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setMinimumSize(200, 150);
    // After this, characteristicShown() works on the holder only and does not touch the picture
    // box itself.
    BindPicture(*picture_, *imgPicture);
    pictureLayout->addWidget(lblNote);
    pictureLayout->addWidget(imgPicture, 1);
    addPage(pnlPicture, QStringLiteral("检测说明："), [this](int) { characteristicShown(); });

    // The collection panel.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlCollect"));
    auto* form = new QFormLayout(panel);
    lblRequired = new QLabel(panel);
    lblRequired->setObjectName(QStringLiteral("lblRequired"));
    lblSampleNo = new QLabel(panel);
    lblSampleNo->setObjectName(QStringLiteral("lblSampleNo"));
    spnSample = new QSpinBox(panel);
    spnSample->setObjectName(QStringLiteral("spnSample"));
    // The range is set before the stored value, so a value outside it is pulled to the nearest
    // limit: 0 becomes 1 and 30 becomes 10.
    spnSample->setRange(1, 10);
    spnSample->setValue(stored.sampleSeconds);
    edtValue = new QLineEdit(panel);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtCount = new QLineEdit(panel);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    spnCountSet = new QSpinBox(panel);
    spnCountSet->setObjectName(QStringLiteral("spnCountSet"));
    spnCountSet->setRange(0, 9);
    spnCountSet->setValue(stored.countSet);
    // Both captions read on from the number in spnCountSet. With 1 set there, this one says that 1
    // is a fail and other digits pass, and the next says the opposite.
    rbSelFalse = new QRadioButton(QStringLiteral("为不合格，其它数字合格"), panel);
    rbSelFalse->setObjectName(QStringLiteral("rbSelFalse"));
    rbSelTrue = new QRadioButton(QStringLiteral("为合格，其它数字不合格"), panel);
    rbSelTrue->setObjectName(QStringLiteral("rbSelTrue"));
    (stored.selFalse ? rbSelFalse : rbSelTrue)->setChecked(true);
    form->addRow(QStringLiteral("样本数"), lblRequired);
    form->addRow(QStringLiteral("当前样本"), lblSampleNo);
    form->addRow(QStringLiteral("采样间隔（秒）"), spnSample);
    form->addRow(QStringLiteral("测量值"), edtValue);
    form->addRow(QStringLiteral("计数值"), edtCount);
    auto* judgement = new QWidget(panel);
    auto* judgementRow = new QHBoxLayout(judgement);
    judgementRow->setContentsMargins(0, 0, 0, 0);
    judgementRow->addWidget(spnCountSet);
    judgementRow->addWidget(rbSelFalse);
    judgementRow->addWidget(rbSelTrue);
    form->addRow(QStringLiteral("计数"), judgement);
    addPage(panel, QStringLiteral("数据采集"), [this](int) { showCollection(); });
    // Both inputs share one handler, which is told which field to read and clear.
    connect(edtValue, &QLineEdit::returnPressed, this, [this] { valueEntered(edtValue); });
    connect(edtCount, &QLineEdit::returnPressed, this, [this] { valueEntered(edtCount); });

    readingsGrid = addQueryPage(QStringLiteral("grid_Values"), QStringLiteral("检测值"), TechFinishReadingColumns(),
                                TechFinishReadingsSelect(), QStringLiteral("id"), {QStringLiteral("id")});
    // A reading outside its limits is red; exactly the upper limit is not.
    if (auto* readings = qobject_cast<ui::PagedQueryModel*>(readingsGrid->sourceModel()))
        readings->setCellColor([readings](int row, int) {
            // Only measured readings are compared with limits. A counted one, or one without a
            // type, keeps its normal colour.
            if (readings->value(row, QStringLiteral("TYPE")).toInt() != 1)
                return QColor();
            const double high = readings->value(row, QStringLiteral("stdMax")).toDouble();
            const double low = readings->value(row, QStringLiteral("stdMin")).toDouble();
            const int taken = readings->value(row, QStringLiteral("chkNum")).toInt();
            // Looks only at the samples already taken: an empty X reads as 0 and would fall below
            // a positive lower limit. With limits 9.8 to 10.3, a 10.3 passes and a 10.31 turns the
            // row red, as the rule ignores the column. The cap of 25 matches the number of sample
            // fields.
            for (int i = 1; i <= qMin(taken, 25); ++i) {
                const double x = readings->value(row, QStringLiteral("X%1").arg(i)).toDouble();
                if (x > high || x < low)
                    return QColor(Qt::red);
            }
            return QColor();
        });

    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), [this] { btnFindClick(); });
    btnStart = addButton(QStringLiteral("btnStart"), QStringLiteral("开始检测"), [this] { btnStartClick(); },
                         {.needsEdit = true, .needsRow = true});
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("3.更新并关闭当前任务"), [this] { btnSaveClick(); },
                        {.needsEdit = true, .needsRow = true});
    // The button is offered only for reports not yet inspected. The handler tests this again,
    // because the state can change after the list was read.
    btnRecheck = addButton(QStringLiteral("btnRecheck"), QStringLiteral("重检"), [this] { btnRecheckClick(); },
                           {.needsEdit = true, .needsRow = true, .rowAllows = [this](int row) {
                                return valueOfRow(row, QStringLiteral("HaveChecked")).toString() != QLatin1String("Y");
                            }});

    // Made before the first query, since the handler of row changes uses it without testing for
    // null. It holds no rows yet, so nothing is being collected.
    collector_ = std::make_unique<ReadingCollector>(settings());
    pollTimer = new QTimer(this);
    // Fires once and is started again only when a tick has been dealt with, so a slow write or an
    // open message is not overtaken by the next tick.
    pollTimer->setSingleShot(true);
    connect(pollTimer, &QTimer::timeout, this, [this] { pollTick(); });
    // Moving to another report ends the collection of the one before.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int) {
        if (collector_->Collecting() && currentReport() != collectingReport_)
            stopCollection();
    });

    // The form opens with columns but no rows. The null dates do no harm, as the false condition
    // excludes all rows.
    QVariantList values;
    const QString sql = ReportsSql(dm_.Data_01().dialect(), false, true, searchField_, QString(), QDateTime(), QDateTime(), values);
    setListQuery(sql + QStringLiteral(" AND 1 = 0"), values, QStringLiteral("ID"));
    runQuery();
}

Tfrm_TECHFNSHCK::~Tfrm_TECHFNSHCK() = default;

// Reads the inputs as they stand. A collector keeps the settings it was made with, so a change
// during a collection counts from the next start.
ReadingSettings Tfrm_TECHFNSHCK::settings() const
{
    ReadingSettings s;
    s.sampleSeconds = spnSample->value();
    s.countSet = spnCountSet->value();
    s.selFalse = rbSelFalse->isChecked();
    return s;
}

// Gives the id of the current report, or 0 without a current row, which the handlers take as
// nothing to act on.
int Tfrm_TECHFNSHCK::currentReport() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

// Ends the collection before the rows are replaced, then lists the reports matching the inputs.
void Tfrm_TECHFNSHCK::btnFindClick()
{
    stopCollection();
    QVariantList values;
    // The period runs from 00:00:00 of the first day to 23:59:59 of the last, and both ends count
    // as inside.
    const QString sql = ReportsSql(dm_.Data_01().dialect(), ckbHaveChked->isChecked(), !ckbOnlySubAld->isChecked(), searchField_, edtSearch->text(),
                                   QDateTime(dtFrom->date(), QTime(0, 0)), QDateTime(dtTo->date(), QTime(23, 59, 59)), values);
    setListQuery(sql, values, QStringLiteral("ID"));
    runQuery();
}

// Shows the note and picture of the current characteristic; without one, the note is empty and the
// picture cleared. It can be called while the form is being built, which is why the collector
// pointer is tested below.
void Tfrm_TECHFNSHCK::characteristicShown()
{
    const int row = detailCurrentRow();
    const QString note = row < 0 ? QString() : detailModel()->value(row, QStringLiteral("DESCRIPTION")).toString().trimmed();
    const QString caption = QStringLiteral("检测说明：") + note;
    lblNote->setText(caption);
    const int tab = pages()->indexOf(pnlPicture);
    pages()->setTabText(tab, caption);
    const int image = row < 0 ? 0 : detailModel()->value(row, QStringLiteral("ImageID")).toInt();
    bool loaded = false;
    // Without an image id the holder is emptied, so the picture of the characteristic before does
    // not stay beside the new note.
    if (image <= 0)
        picture_->Clear();
    else
        guarded([&] {
            // If the load fails, loaded stays false and the page is not brought to the front.
            loaded = dm_.LoadImageBlob(QStringLiteral("BOM_Items_Technics_special_Image"), QStringLiteral("ImageData"), *picture_, image);
        });
    // The picture is shown while no collection needs its panel.
    if (loaded && !(collector_ && collector_->Collecting()))
        pages()->setCurrentIndex(tab);
}

// Brings the panel in line with the collector. While collecting, only the input fitting the
// current reading is open: the value field for a measured one, the count field for a counted one.
// Otherwise both are open and the labels are blank.
void Tfrm_TECHFNSHCK::showCollection()
{
    const bool on = collector_->Collecting() && collector_->Current() >= 0;
    // Points into the collector's own rows, so it may be used only within this call.
    const ReadingRow* r = on ? &collector_->Rows().at(static_cast<size_t>(collector_->Current())) : nullptr;
    lblRequired->setText(r ? QString::number(r->required()) : QString());
    lblSampleNo->setText(r ? QString::number(collector_->SampleNumber()) : QString());
    edtValue->setEnabled(!r || r->measured);
    edtCount->setEnabled(!r || !r->measured);
}

// Sets the same query again for the current report, which makes the model fetch the stored samples
// anew. Without a current report the id is 0.
void Tfrm_TECHFNSHCK::readReadingsAgain()
{
    if (auto* readings = qobject_cast<ui::PagedQueryModel*>(readingsGrid->sourceModel()))
        guarded([&] { readings->setQuery(TechFinishReadingsSelect(), {currentReport()}, QStringLiteral("id")); });
}

// Starts collecting for the current report. Missing rights, no row or a report already inspected
// end it silently; a refusal by StartCollection is shown to the operator. It returns true once the
// collector has been given the rows, even if none of them is left to collect.
bool Tfrm_TECHFNSHCK::btnStartClick()
{
    const int report = currentReport();
    if (report == 0 || !rights().canEdit)
        return false;
    if (valueOfRow(currentRow(), QStringLiteral("HaveChecked")).toString() == QLatin1String("Y"))
        return false;
    QString refusal;
    std::vector<ReadingRow> rows;
    // The readings are fetched only after StartCollection has agreed, which it says with an empty
    // text. A failure in either call leaves the former collector in place.
    if (!guarded([&] {
            refusal = inspection_.StartCollection(report);
            if (refusal.isEmpty())
                rows = inspection_.Readings(report);
        }))
        return false;
    if (!refusal.isEmpty()) {
        op().showMessage(refusal);
        return false;
    }
    // A new collector drops what the former one held and takes the settings as they are now.
    collector_ = std::make_unique<ReadingCollector>(settings());
    collectingReport_ = report;
    QPointer<Tfrm_TECHFNSHCK> self(this);
    // Called by the collector to store a sample; the answer tells it whether the sample was kept.
    // The report id is captured by value, so samples go to the report the collection was started
    // for, whichever row is current. The guarded pointer makes the call harmless once the form is
    // gone.
    collector_->onWrite = [self, report](const ReadingRow& row) {
        bool written = false;
        if (!self)
            return written;
        self->notWritten_.clear();
        // Remembers that guarded failed, so that readingNotStored() does not put a second message
        // on top of the first.
        self->writeErrorShown_ =
            !self->guarded([&] { written = self->inspection_.WriteReading(report, row, &self->notWritten_); });
        return written;
    };
    // The alert of a complete report (the program's "TechFinish.wav" stands as the platform's sound).
    collector_->onFinished = [self] {
        if (self && self->dm_.Media().beep)
            self->dm_.Media().beep();
    };
    readReadingsAgain();
    // The timer runs only if the collector found something to collect.
    if (collector_->Start(std::move(rows)))
        pollTimer->start(collector_->IntervalMs());
    showCollection();
    edtValue->setFocus();
    return true;
}

// Tells the operator about an entry that is not a number or is negative; other outcomes pass
// silently.
void Tfrm_TECHFNSHCK::say(ReadingCollector::Outcome outcome, QLineEdit* input)
{
    if (outcome != ReadingCollector::Outcome::NotNumber && outcome != ReadingCollector::Outcome::Negative)
        return;
    // The timer waits for the message; both inputs are cleared.
    pollTimer->stop();
    op().showMessage(outcome == ReadingCollector::Outcome::NotNumber ? ReadingCollector::NotNumberText()
                                                                     : ReadingCollector::NegativeText());
    edtValue->clear();
    edtCount->clear();
    // The timer goes on only if the collection is still running once the message is closed.
    if (collector_->Collecting())
        pollTimer->start(collector_->IntervalMs());
    (void)input;
}

void Tfrm_TECHFNSHCK::readingNotStored()
{
    // The collection has ended with the sample unstored: the grid shows what the report holds.
    pollTimer->stop();
    collectingReport_ = 0;
    edtValue->clear();
    edtCount->clear();
    // Three cases: a failure already reported gets no further message, a reason given by
    // WriteReading is shown as it is, and without a reason the readings are reported as gone.
    if (!writeErrorShown_)
        op().showMessage(notWritten_.isEmpty() ? OperationInspection::ReadingsGoneText() : notWritten_);
    readReadingsAgain();
    showCollection();
}

// Handles a value confirmed with Enter. A failed write is dealt with first and alone, because it
// has ended the collection; otherwise the input is cleared only when the value was taken.
void Tfrm_TECHFNSHCK::valueEntered(QLineEdit* input)
{
    const ReadingCollector::Outcome outcome = collector_->Enter(input->text());
    if (outcome == ReadingCollector::Outcome::NotWritten) {
        readingNotStored();
        return;
    }
    say(outcome, input);
    if (outcome == ReadingCollector::Outcome::Taken) {
        input->clear();
        readReadingsAgain();
        // The value just taken may have been the last one, in which case the waiting tick is
        // called off.
        if (!collector_->Collecting())
            pollTimer->stop();
    }
    showCollection();
}

// Offers the collector whatever stands in the value field at each interval. The count field is not
// read here, so counted readings are taken only when confirmed with Enter.
void Tfrm_TECHFNSHCK::pollTick()
{
    // A tick arriving after the end of a collection does nothing and does not start the timer
    // again.
    if (!collector_->Collecting())
        return;
    const ReadingCollector::Outcome outcome = collector_->Tick(edtValue->text());
    if (outcome == ReadingCollector::Outcome::NotWritten) {
        readingNotStored();
        return;
    }
    say(outcome, edtValue);
    if (outcome == ReadingCollector::Outcome::Taken) {
        edtValue->clear();
        readReadingsAgain();
        showCollection();
        // After the last sample the function leaves before the restart below, and the polling
        // ends.
        if (!collector_->Collecting())
            return;
    }
    // Reached also when nothing was taken, so an empty field is simply looked at again after the
    // next interval.
    pollTimer->start(collector_->IntervalMs());
}

// May be called whether or not a collection is running. There is nothing to write out here, since
// each sample was stored when it was taken.
void Tfrm_TECHFNSHCK::stopCollection()
{
    pollTimer->stop();
    collector_->Stop();
    collectingReport_ = 0;
}

// Stores quantities changed in the grid, then saves the inspection. It returns true only when the
// save reports that it is done.
bool Tfrm_TECHFNSHCK::btnSaveClick()
{
    const int row = currentRow();
    const int report = currentReport();
    if (report == 0 || !rights().canEdit)
        return false;
    // The collection ends before the save asks anything: no sample is taken while a question
    // about the samples is open (the save then finds the readings it checked changed).
    stopCollection();
    // The quantities as the grid holds them, checked against those stored.
    bool done = false;
    const bool ran = guarded([&] {
        // Both sets start from the stored values, so whatever the grid does not supply stays as
        // stored.
        const ReportQuantities before = inspection_.Quantities(report);
        ReportQuantities after = before;
        // One target for each entry of TechFinishQuantityFields, in the same order; the loop below
        // pairs them by index.
        double* const targets[] = {&after.finished, &after.passed,        &after.concession, &after.rework,
                                   &after.workScrap, &after.materialScrap, &after.other};
        for (int i = 0; i < TechFinishQuantityFields.size(); ++i)
            *targets[i] = valueOfRow(row, TechFinishQuantityFields.at(i)).toDouble();
        // If 98 passed are stored and the grid holds 97, the sets differ and Edit is called with
        // both. With no difference the edit is skipped and only the save runs.
        const bool changed = after.finished != before.finished || after.passed != before.passed ||
                             after.concession != before.concession || after.rework != before.rework ||
                             after.workScrap != before.workScrap || after.materialScrap != before.materialScrap ||
                             after.other != before.other;
        // A refused edit leaves done false and skips the save, so the inspection is not closed on
        // quantities that were not accepted.
        if (changed && !inspection_.Edit(report, before, after))
            return;
        done = inspection_.Save(report) == OperationInspection::Saved::Done;
    });
    if (!ran)
        return false;
    // The list is read again after a refusal too, so it shows what is stored. Only a failure of
    // the calls above leaves it untouched.
    readAgain();
    return done;
}

// Removes the readings of a report not yet inspected, after asking. The state is tested on the
// grid and again by Reinspect, because the report may have been inspected since the list was read.
bool Tfrm_TECHFNSHCK::btnRecheckClick()
{
    const int report = currentReport();
    if (report == 0 || !rights().canEdit)
        return false;
    // An inspected report's result stands on its readings: they are not removed.
    if (valueOfRow(currentRow(), QStringLiteral("HaveChecked")).toString() == QLatin1String("Y")) {
        op().showMessage(OperationInspection::InspectedText());
        return false;
    }
    // Asked before the collection is stopped, so answering no lets a running collection go on.
    if (!op().confirm(QStringLiteral("当前检验的结果将被删除！确定要重新检验吗？")))
        return false;
    stopCollection();
    bool removed = false;
    if (!guarded([&] { removed = inspection_.Reinspect(report); }))
        return false;
    if (!removed)
        op().showMessage(OperationInspection::InspectedText()); // inspected meanwhile
    readAgain();
    return removed;
}

// The base class decides first. If it refuses to close, the form stays open with its collection
// running and nothing is written.
void Tfrm_TECHFNSHCK::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    stopCollection();
    // The settings are saved before the recount of the menu entry. Both run inside guarded, as the
    // form is already closing and neither should stop that.
    guarded([this] {
        os::IniFile ini(QDir(dm_.ProgramDir()).filePath(QStringLiteral("Brisken.INI")));
        settings().Write(ini);
        ini.save();
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
}

// Registers a function that builds a new inspection form at each call, under the form's menu code.
void RegisterTechFinishForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Tfrm_TECHFNSHCK::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_TECHFNSHCK::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_TECHFNSHCK(dm, parent); }));
}

} // namespace tarn::quality
