/*
 * Presents one declaration generated from an order and keeps it open for editing until it is
 * stored or dropped. The inspector, the one-row code grid and the line grid all work on the data
 * sets of the same DeclarationFromOrder, which the page holds by reference, so that object must
 * outlive it. An order has to be chosen with Prepare before showGenerated starts the document.
 * From there the way leads through the submit action to saveDocument, or through cancel or close
 * to Drop. The direction comes from source().customType and selects captions and code fields.
 */
#include "customs/TDeclDocPage.h"
#include "customs/DeclCodePick.h"
#include "customs/DeclarationFromOrder.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DropGenerated.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace tarn::customs {

// Both directions share one sequence of rows; either() changes only a caption, so those values
// land in the same column whatever the direction.
QList<ui::InspectorRow> DeclHeaderRows(bool exportForm)
{
    using ui::InspectorRow;
    // The import text comes first: either("进口日期", "出口日期") gives "出口日期" when exportForm is true.
    // Swapped arguments would compile and mislabel both windows.
    auto either = [exportForm](const QString& import, const QString& exportText) { return exportForm ? exportText : import; };
    QList<InspectorRow> rows{
        InspectorRow::text(QStringLiteral("BefInputCode"), QStringLiteral("预录入编号")),
        InspectorRow::text(QStringLiteral("PrepareCode"), QStringLiteral("备案号")),
        InspectorRow::editableDateTime(QStringLiteral("InOutDate"), either(QStringLiteral("进口日期"), QStringLiteral("出口日期"))),
        InspectorRow::editableDateTime(QStringLiteral("SendDate"), QStringLiteral("申报日期")),
        InspectorRow::text(QStringLiteral("TransTools"), QStringLiteral("运输工具名称")),
        InspectorRow::text(QStringLiteral("CarryDocNum"), QStringLiteral("提运单号")),
        InspectorRow::text(QStringLiteral("LicenceNum"), QStringLiteral("许可证号"))};
    // The one row whose field, not just its caption, depends on the direction: an export binds
    // GiveMoneyMathed_name, an import TaxPropotion.
    if (exportForm)
        rows << InspectorRow::text(QStringLiteral("GiveMoneyMathed_name"), QStringLiteral("结汇方式"));
    else
        rows << InspectorRow::text(QStringLiteral("TaxPropotion"), QStringLiteral("征税比例"));
    rows << InspectorRow::text(QStringLiteral("LoadingPort"), either(QStringLiteral("装货港"), QStringLiteral("指运港")))
         << InspectorRow::text(QStringLiteral("PlaceInCountry_name"),
                               either(QStringLiteral("境内目的地"), QStringLiteral("境内货源地")))
         << InspectorRow::text(QStringLiteral("ApproveDocNum"), either(QStringLiteral("批注文号(出口收汇核消单号)"),
                                                                       QStringLiteral("批准文号(出口收汇核消单号)")))
         << InspectorRow::number(QStringLiteral("Carriage"), QStringLiteral("运费"))
         << InspectorRow::number(QStringLiteral("Insurance"), QStringLiteral("保费"))
         << InspectorRow::number(QStringLiteral("IncidentalExpenses"), QStringLiteral("杂费"))
         << InspectorRow::text(QStringLiteral("ContractNum"), QStringLiteral("合同协议号"))
         << InspectorRow::number(QStringLiteral("PieceNum"), QStringLiteral("件数"))
         << InspectorRow::text(QStringLiteral("PackageType"), QStringLiteral("包装种类"))
         << InspectorRow::number(QStringLiteral("GrossWeight"), QStringLiteral("毛重(公斤)"))
         << InspectorRow::number(QStringLiteral("NetWeight"), QStringLiteral("净重(公斤)"))
         << InspectorRow::text(QStringLiteral("ContainerNum"), QStringLiteral("集装箱号"))
         << InspectorRow::text(QStringLiteral("AffixationDoc"), QStringLiteral("随附单据"))
         << InspectorRow::text(QStringLiteral("ShippingMarks"), QStringLiteral("标记唛码及备注"))
         << InspectorRow::text(QStringLiteral("TaxCollectInfo"), QStringLiteral("税费征收情况"))
         << InspectorRow::text(QStringLiteral("DeclaratePerson"), QStringLiteral("报关员"))
         << InspectorRow::text(QStringLiteral("CorpAddress"), QStringLiteral("单位地址"))
         << InspectorRow::text(QStringLiteral("PostCode"), QStringLiteral("邮编"))
         << InspectorRow::text(QStringLiteral("TelePhone"), QStringLiteral("电话"))
         << InspectorRow::editableDateTime(QStringLiteral("WriteDate"), QStringLiteral("填制日期"))
         << InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("附加说明"));
    return rows;
}

QList<ui::GridColumn> DeclLineColumns(bool exportForm)
{
    using ui::GridColumn;
    // The triples are taken by position: 0 stands before the unit price, 1 and 2 after the total.
    // LineCodeTriples must therefore give at least three entries for either direction, and a
    // change of its order moves the columns with their captions.
    const QList<CodeTriple> picks = LineCodeTriples(exportForm);
    return {GridColumn::text(QStringLiteral("ItemInvCode"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ItemCstCode"), QStringLiteral("商品编码"), true),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("商品名称"), true),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号"), true),
            GridColumn::number(QStringLiteral("Quantity"), QStringLiteral("数量"), true),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"), true),
            GridColumn::text(picks[0].nameField, picks[0].caption, true),
            GridColumn::number(QStringLiteral("UnitPrice"), QStringLiteral("单价"), true),
            GridColumn::number(QStringLiteral("TatalPrice"), QStringLiteral("总价"), true),
            GridColumn::text(picks[1].nameField, picks[1].caption, true),
            GridColumn::text(picks[2].nameField, picks[2].caption, true),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)};
}

TDeclDocPage::TDeclDocPage(TdmUpdata& dm, DeclarationFromOrder& data, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data, parent), dm_(dm), data_(data)
{
    // Only "O" means export; any other customType gets the import captions, rows and picks.
    const bool exportForm = data.source().customType == QLatin1String("O");
    setObjectName(QStringLiteral("TDeclDocPage"));
    setWindowTitle(exportForm ? QStringLiteral("出口报关信息维护") : QStringLiteral("进口报关信息维护"));
    setHeaderRows(DeclHeaderRows(exportForm));
    // Header and lines belong to different tables, so each view takes its limits from its own one:
    // CustomDeclMAIN here, CustomDeclDetail for the lines.
    inspector()->limitTo(dm.Data_01().columnFacts(), QStringLiteral("CustomDeclMAIN"));
    setLineColumns(DeclLineColumns(exportForm));
    linesModel()->limitTo(dm.Data_01().columnFacts(), QStringLiteral("CustomDeclDetail"));
    setStateTexts({{QString::fromLatin1(DeclarationFromOrder::PreparedState), QStringLiteral("报关准备")},
                   {QString::fromLatin1(DeclarationFromOrder::SubmittedState), QStringLiteral("待报关")}});
    // A declaration is stored only by "提交报关处理"; one not yet submitted goes with the window
    // once the operator agrees to drop it (mayClose).
    setCloseAction(CloseAction::Drop);

    // The header's code fields: one row of code picks.
    const DeclCodeGrids codes = AttachDeclCodePicks(*this, dm.Data_01(), data.header(), data.lines(), exportForm,
        [this](bool header, int row, const CodeTriple& t, const ui::LookupRow& code) { codeChosen(header, row, t, code); }, &op());
    // The grid and its model are kept because the code fields are shown apart from the inspector:
    // whatever replaces the header row or writes a code into it must also refresh codesModel_.
    codes_ = codes.grid;
    codesModel_ = codes.model;
    keepLayout(*codes_);
    setMainPanel(codes_);

    // The question's text is read once, while the page is built, and captured by value; the lambda
    // does not ask for it again at each click.
    ui::DocumentActionRule submit;
    submit.text = QStringLiteral("提交报关处理");
    submit.mode = ui::ActionMode::Editing;
    // A value typed in the header and refused (a date that names no day) is said before the
    // question: the operator is not asked to submit what cannot be saved.
    submit.run = [this, question = dm.GetMsg(data.source().section, QStringLiteral("MSG03"))] {
        // The order of the two tests counts: refused typing returns before the question is put. A
        // "no" returns as well, and in both cases nothing is saved and the document stays in
        // editing.
        if (!ui::EndHeldTyping(inspector(), &op()) || !op().confirm(question))
            return;
        saveDocument();
    };
    submit_ = addAction(submit);
    // button() may give null, so the object name is set only when the action has a button.
    if (QToolButton* b = button(submit_))
        b->setObjectName(QStringLiteral("btnSubmit"));
    // A plain button connected directly to its handler, not a document action, so actionAllowed
    // has no say in it.
    cancel_ = new QToolButton(this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    cancel_->setText(QStringLiteral("取消并退出"));
    ui::SetDropsTyping(cancel_);   // the declaration goes, and what is being typed with it
    connect(cancel_, &QToolButton::clicked, this, [this] { btnCancelClick(); });
    addToolWidget(cancel_);
    // Only a generated declaration is shown, edited and submitted; no stored one is walked.
    showOwnActionsOnly();
    showFirst();
}

TDeclDocPage::~TDeclDocPage() = default;

QToolButton* TDeclDocPage::submitButton() const
{
    return button(submit_);
}

// New stays possible only while the data is Ready, because showGenerated starts the declaration
// through newDocument. The built-in actions that would edit, delete, print or add and remove lines
// are refused outright. The page's own "提交报关处理" comes from addAction and is not the built-in
// Submit refused here.
bool TDeclDocPage::actionAllowed(ui::DocumentAction action) const
{
    switch (action) {
    case ui::DocumentAction::New: return data_.Ready() && ui::DocumentForm::actionAllowed(action);
    case ui::DocumentAction::Edit:
    case ui::DocumentAction::Delete:
    case ui::DocumentAction::Submit:
    case ui::DocumentAction::Print:
    case ui::DocumentAction::AddLine:
    case ui::DocumentAction::RemoveLine: return false;
    default: return ui::DocumentForm::actionAllowed(action);
    }
}

// Needs an order prepared beforehand. When newDocument refuses, the code grid is left as it was
// and the caller gets false, so it can stay on its own page.
bool TDeclDocPage::showGenerated()
{
    if (!newDocument())
        return false;
    // The code grid has a model of its own over the header; it is reloaded here so that it shows
    // the new declaration's row.
    codesModel_->reload();
    return true;
}

bool TDeclDocPage::btnSubmitClick()
{
    if (!runAction(submit_))
        return false;
    // That the action ran does not mean the declaration was stored: after a "no" to the question,
    // run returns early and the page is still editing, which gives false here. Only a finished
    // save has left the editing state.
    return !isEditing();
}

// Takes a chosen code into the header or a line, as the flag says. The same row number serves the
// data set and the model showing it, so both must be picked by the same flag.
void TDeclDocPage::codeChosen(bool header, int row, const CodeTriple& triple, const ui::LookupRow& code)
{
    if (!isEditing())
        return;
    db::DataSet& rows = header ? data_.header() : data_.lines();
    // With a one-row header only row 0 passes; row 1 or -1 is ignored.
    if (row < 0 || row >= rows.rowCount())
        return;
    // ApplyCode works on the data set directly, so the model's row is refreshed afterwards to show
    // the result.
    ApplyCode(rows, row, triple, code);
    (header ? codesModel_ : linesModel())->refreshRow(row);
}

// A generated declaration is reason enough to ask, unless the work is to be dropped on close
// anyway; in the other cases the base form decides.
bool TDeclDocPage::asksOnClose()
{
    return (data_.HasDeclaration() && !dropsWorkOnClose()) || ui::DocumentForm::asksOnClose();
}

// A "no" returns before anything is touched. After a "yes" the edit is ended first, then the data
// dropped, then the code grid reloaded, so no editor or view is left on rows that are gone.
bool TDeclDocPage::mayClose()
{
    if (data_.HasDeclaration()) {
        if (!ui::MayDropGenerated(*this))
            return false;
        if (isEditing())
            cancelEdit();
        data_.Drop();
        codesModel_->reload();
    }
    // The base form's own check follows in either case, also when there was no declaration.
    return ui::DocumentForm::mayClose();
}

// Unlike mayClose this asks nothing, since the button itself states the wish. The declaration is
// dropped before onCancel_ runs, so the window's close that follows has none left to ask about.
// Without a callback the page just stays, emptied.
void TDeclDocPage::btnCancelClick()
{
    if (isEditing())
        cancelEdit();
    data_.Drop();
    codesModel_->reload();
    if (onCancel_)
        onCancel_();
}

} // namespace tarn::customs
