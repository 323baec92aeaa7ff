/*
 * Lists the work orders of given states with their operations and pictures, and sends the ticked
 * ones on to approval or back to planning. The constructor taking a Setup, with build(), is the
 * part that forms such as TfrmWip_Firm reuse with their own states and captions. btn_Ok works
 * through the virtual okPressed() and okAllowed(), so a derived form puts its own step behind the
 * same button. Ticks go to the database as they are made, and the steps start from there and not
 * from the grid. While the dialog of a new order is open, the form does not close.
 */
#include "production/orders/TfrmWip_Prepare.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "production/orders/TfrmWip_Input.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::production {

TfrmWip_Prepare::TfrmWip_Prepare(TdmUpdata& dm, QWidget* parent)
    : TfrmWip_Prepare(dm,
                      Setup{"frmWip_Prepare", "WIP准备", MenuCode, QString::fromLatin1(WipPrepare::ListStates), "可以提交",
                            "提交审批", true},
                      parent)
{
    btnRtn = addButton(QStringLiteral("btnRtn"), QStringLiteral("返回计划"), [this] { btnRtnClick(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("新建(维修)任务令"), [this] { BitBtn4Click(); });
    BitBtn4->setToolTip(QStringLiteral("可以新建任务令，也可建立维修任务令，打开模块后先选择！"));
    // Called last by each form's own constructor and not by build(), so that the exit button comes
    // after the buttons the form adds.
    addExitButton();
}

TfrmWip_Prepare::TfrmWip_Prepare(TdmUpdata& dm, const Setup& setup, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), menuCode_(QString::fromLatin1(setup.menuCode)),
      itemPicture_(std::make_unique<TPictureHolder>()), techPicture_(std::make_unique<TPictureHolder>())
{
    build(setup);
}

TfrmWip_Prepare::~TfrmWip_Prepare() = default;

void TfrmWip_Prepare::build(const Setup& setup)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    // The title and the captions hold Chinese text in UTF-8, which fromLatin1 would garble; that
    // one serves for plain ASCII names.
    setWindowTitle(QString::fromUtf8(setup.title));
    resize(1000, 680);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid2"));

    setColumns({ui::GridColumn::flag(QStringLiteral("ENABLE_TO_NEXT"), QString::fromUtf8(setup.tickCaption), true),
                ui::GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("已经确认")),
                ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                ui::GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("类别")),
                ui::GridColumn::number(QStringLiteral("POR"), QStringLiteral("MRP分解")),
                ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("调整后")),
                ui::GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("销售订单的说明"), true),
                ui::GridColumn::dateTime(QStringLiteral("Periods_Time"), QStringLiteral("计划开始")),
                ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程说明"), true)});
    guarded([&] {
        const auto [sql, values] = WipListQuery(dm_, setup.states, rights().canAdd);
        // The id after WIP_CODE settles the order of rows with equal codes, so it is the same at
        // every reading.
        setListQuery(sql + QStringLiteral(" ORDER BY w.WIP_CODE, w.id"), values, QStringLiteral("id"));
    });
    // Ticks and texts are written at once, so every step finds them in the database.
    setEdits(&headerEdits_);
    for (const char* field : {"ENABLE_TO_NEXT", "DESCRIPTION", "EngComment"})
        setEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    // Copied out because the colour function outlives setup, which is a temporary of the calling
    // constructor.
    const double redDays = setup.redDays;
    const bool onlyUnconfirmed = setup.redOnlyUnconfirmed;
    setCellColors([this, redDays, onlyUnconfirmed](int row, const QString&) -> QColor {
        // Periods_Date is not among the grid's columns, so the list query has to deliver it for
        // this rule.
        const QDateTime due = db::ToDateTime(valueOfRow(row, QStringLiteral("Periods_Date")));
        // The limit is today plus redDays, where parts of a day count: 1.5 gives 129600 seconds.
        // With 2 days and today at 10 March 00:00, an order due on the 11th is red and one due on
        // the 12th at 00:00 is not, as the comparison is strict. An order without a date stays
        // uncoloured.
        const QDateTime limit = dm_.Today().addSecs(qint64(redDays * 86400));
        const bool open = !onlyUnconfirmed
            || db::TrimmedText(valueOfRow(row, QStringLiteral("UPDATE_TO_NEXT"))) != QLatin1String("Y");
        return due.isValid() && due < limit && open ? QColor(Qt::red) : QColor();
    });

    // PdtTechID is selected though no column shows it: showTechImage() reads it to find the
    // picture of the operation.
    setDetail({ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
               ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
               ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
               ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
               ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
               ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
               ui::GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("制程号")),
               ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量"), setup.editLines),
               ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要小时数")),
               ui::GridColumn::date(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
               ui::GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
               ui::GridColumn::date(QStringLiteral("DATE_PLAN_END_BOM"), QStringLiteral("MRP要求完成")),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), setup.editLines),
               ui::GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态"), setup.editLines)},
              QStringLiteral("SELECT ID, MAIN_ID, PdtTechID, INV_ITEN_CODE, Equip_CODE, Equip_NAME, TechCODE, TechNAME, TechUNIT, "
                             "WIP_TECH_CODE, QTY_PLAN, TIME_NEED_IN_HOUR, DATE_PLAN_START, DATE_PLAN_END, DATE_PLAN_END_BOM, "
                             "DESCRIPTION, CUR_State FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY TECH_SN_NUM, ID"),
              QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid3"));
    // The same flag marks columns as editable above; without it the detail grid gets no edits
    // object and its lines are only shown.
    if (setup.editLines) {
        setDetailEdits(&lineEdits_);
        for (const char* field : {"QTY_PLAN", "DATE_PLAN_START", "DATE_PLAN_END", "DESCRIPTION", "CUR_State"})
            setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    }

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*itemPicture_, *Image1);
    addPage(Image1, QStringLiteral("任务令导航"), [this](int row) { showItemImage(row); });
    Image2 = new ui::PictureBox;
    Image2->setObjectName(QStringLiteral("Image2"));
    BindPicture(*techPicture_, *Image2);
    addPage(Image2, QStringLiteral("工序维护"), [this](int) { showTechImage(); });
    // Moving between operations reloads the picture only while its page is in front; otherwise the
    // page's own callback loads it. The connection needs the selection model of the finished
    // detail grid, so it comes after setDetail().
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (pages()->currentWidget() == Image2)
            showTechImage();
    });

    // Both lambdas call virtual methods when they run, so once the form is built the overrides of
    // the derived class answer, such as Firm() in TfrmWip_Firm.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    edit.formAllows = [this] { return okAllowed(); };
    btn_Ok = addButton(QStringLiteral("btn_Ok"), QString::fromUtf8(setup.okCaption), [this] { okPressed(); }, edit);
    // Comes last, when query, columns and edits are set. The list is therefore already read when a
    // derived constructor's body starts, and one that changes orders there must read it again.
    runQuery();
}

void TfrmWip_Prepare::addExitButton()
{
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
}

void TfrmWip_Prepare::showItemImage(int row)
{
    // No row and an order without an item both give 0, which clears the picture.
    const int item = row < 0 ? 0 : valueOfRow(row, QStringLiteral("INV_ITEM_ID")).toInt();
    if (item <= 0) {
        itemPicture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *itemPicture_, item); });
}

void TfrmWip_Prepare::showTechImage()
{
    const int line = detailGrid()->currentSourceRow();
    const int step = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("PdtTechID")).toInt();
    // Cleared before the tests, so an operation without a picture, or a failed load, does not
    // leave the previous one on screen.
    techPicture_->Clear();
    if (step <= 0)
        return;
    guarded([&] {
        // Two steps: the operation's id leads to an image id, and that one to the image data. An
        // image id of 0 means there is nothing to load.
        const int image = dm_.GetImageID(QStringLiteral("BOM_PDT_items_Technics"), step);
        if (image > 0)
            dm_.LoadImageBlob(QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("ImageData"), *techPicture_, image);
    });
}

void TfrmWip_Prepare::say(const char* section, const char* key, const QString& arg)
{
    QString text = dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    // Only a null QString leaves the text as it is; an empty but non-null one still fills the
    // marker.
    if (!arg.isNull())
        text = text.arg(arg);
    context().op->showMessage(text);
}

int TfrmWip_Prepare::btn_OkClick()
{
    if (!rights().canEdit)
        return -1;
    WipPrepare::Result result;
    if (!guarded([&] { result = WipPrepare(dm_, rights().canAdd).Submit(); }))
        return -1;
    // With nothing moved the form stays open, so that orders can be ticked and submitted again;
    // after a submit that moved some it closes itself.
    if (result.moved == 0) {
        say(WipPrepare::Section, "MSG01");
        return 0;
    }
    readAgain();
    say(WipPrepare::Section, "MSG02", QString::number(result.moved));
    close();
    return result.moved;
}

int TfrmWip_Prepare::btnRtnClick()
{
    WipPrepare::Result result;
    if (!guarded([&] { result = WipPrepare(dm_, rights().canAdd).ReturnToPlan(); }))
        return -1;
    // A refusal is reported before anything else: with 2 orders moved and 1 refused, the message
    // is MSG03 and the return value 2. Unlike after a submit, the form stays open.
    if (result.refused > 0)
        say(WipPrepare::Section, "MSG03");
    else if (result.moved == 0)
        say(WipPrepare::Section, "MSG01");
    readAgain();
    return result.moved;
}

TfrmWip_Input* TfrmWip_Prepare::BitBtn4Click()
{
    // One dialog at a time: a second click brings the open one to the front. The dialog deletes
    // itself on closing, so input_ must be null by then, or this test would raise a dead window.
    if (input_) {
        input_->raise();
        return input_;
    }
    auto* dialog = new TfrmWip_Input(dm_, rights().canAdd, this);
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    input_ = dialog;
    // The dialog is not modal, so the list stays usable beside it and learns of the new order
    // through this signal.
    connect(dialog, &TfrmWip_Input::orderSaved, this, [this] { readAgain(); });
    dialog->show();
    return dialog;
}

bool TfrmWip_Prepare::holdsClose(QString* why)
{
    // The visibility test matters because Qt deletes a closed dialog only later: a hidden one no
    // longer holds the form.
    if (!input_ || !input_->isVisible())
        return false;
    if (why)
        *why = dm_.GetMsg(QString::fromLatin1(WipPrepare::Section), QStringLiteral("MSG04"));
    return true;
}

void TfrmWip_Prepare::closeEvent(QCloseEvent* event)
{
    if (QString why; holdsClose(&why)) {
        context().op->showMessage(why);
        event->ignore();
        return;
    }
    ui::ListForm::closeEvent(event);
    // The base form may still refuse to close, and then the work is not recounted. menuCode_ is
    // the one from Setup, so each derived form recounts under its own code.
    if (!event->isAccepted())
        return;
    guarded([&] { dm_.RecountWorkNum(menuCode_); });
}

TfrmWip_Input* TfrmWip_Prepare::InputDialog() const
{
    return input_;
}

} // namespace tarn::production
