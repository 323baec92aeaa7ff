/*
 * Holds two pages over one direction's declarations in preparation: a list read by state and type,
 * and an editing page bound to the PreparedDeclaration the holder owns. The list's buttons act on
 * its current row, and each first lets the editing page leave its document, so pending edits are
 * settled before the row is shown, submitted or deleted. Submitting works on a freshly loaded copy
 * and deleting goes through DeclarationFlow, after which the list is read again. A save on the
 * editing page also refreshes the list. The export form differs only in type 'O', captions and
 * columns.
 */
#include "customs/declare/TfrmDecl_Prepare.h"
#include "customs/TDeclDocPage.h"
#include "customs/declare/DeclarationFlow.h"
#include "customs/declare/TfrmDeclStages.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace tarn::customs {

TDeclPreparePage::TDeclPreparePage(TdmUpdata& dm, PreparedDeclaration& data, bool exportForm, ui::FormContext ctx,
                                   QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data, parent), data_(data)
{
    setObjectName(QStringLiteral("TDeclPreparePage"));
    setWindowTitle(QStringLiteral("报关信息维护"));
    setHeaderRows(DeclHeaderRows(exportForm));
    inspector()->limitTo(dm.Data_01().columnFacts(), QStringLiteral("CustomDeclMAIN"));
    QList<ui::GridColumn> lineColumns = DeclLineColumns(exportForm);
    // Replaced by position: DeclLineColumns must return at least one column, and whatever it puts
    // first is what gives way to ItemInvCode.
    lineColumns[0] = ui::GridColumn::text(QStringLiteral("ItemInvCode"), QStringLiteral("物料编码"), true);
    setLineColumns(lineColumns);
    linesModel()->limitTo(dm.Data_01().columnFacts(), QStringLiteral("CustomDeclDetail"));
    setStateTexts({{QString::fromLatin1(DeclState::Prepared), QStringLiteral("报关准备")},
                   {QString::fromLatin1(DeclState::ToFile), QStringLiteral("待报关")}});

    const DeclCodeGrids codes = AttachDeclCodePicks(*this, dm.Data_01(), data.header(), data.lines(), exportForm,
        [this](bool header, int row, const CodeTriple& t, const ui::LookupRow& code) { codeChosen(header, row, t, code); }, &op());
    codes_ = codes.grid;
    codesModel_ = codes.model;
    keepLayout(*codes_);
    setMainPanel(codes_);
    // The codes grid shows the same header row as the inspector through a model of its own, so it
    // must be reloaded whenever another document is shown.
    connect(this, &ui::DocumentForm::documentShown, this, [this] { codesModel_->reload(); });
    // Deleting and passing on go through the list page, which gives an order its quantities
    // back and submits in one transaction.
    for (ui::DocumentAction a : {ui::DocumentAction::Delete, ui::DocumentAction::Submit})
        if (QToolButton* b = button(a))
            b->hide();
}

// Refuses Delete and Submit in whatever state the document is; the other actions keep the base's
// answer.
bool TDeclPreparePage::actionAllowed(ui::DocumentAction action) const
{
    switch (action) {
    case ui::DocumentAction::Delete:
    case ui::DocumentAction::Submit: return false;
    default: return ui::DocumentForm::actionAllowed(action);
    }
}

void TDeclPreparePage::codeChosen(bool header, int row, const CodeTriple& triple, const ui::LookupRow& code)
{
    // A code picked while the page is not in edit mode is dropped, so the document changes only
    // during an edit.
    if (!isEditing())
        return;
    db::DataSet& rows = header ? data_.header() : data_.lines();
    // With 3 lines, rows 0 to 2 are accepted; -1 or 3 is ignored.
    if (row < 0 || row >= rows.rowCount())
        return;
    // ApplyCode writes to the data set directly, so the model showing that row has to be told to
    // refresh it.
    ApplyCode(rows, row, triple, code);
    (header ? codesModel_ : linesModel())->refreshRow(row);
}

TfrmDecl_Prepare::TfrmDecl_Prepare(TdmUpdata& dm, QWidget* parent) : TfrmDecl_Prepare(dm, false, parent) {}

TfrmDecl_Prepare::TfrmDecl_Prepare(TdmUpdata& dm, bool exportForm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm),
      data_(std::make_unique<PreparedDeclaration>(dm, exportForm ? QStringLiteral("O") : QStringLiteral("I")))
{
    setObjectName(QString::fromLatin1(exportForm ? OutPrepareClass : PrepareClass));
    setWindowTitle(exportForm ? QStringLiteral("出口报关信息准备") : QStringLiteral("进口报关信息准备"));
    list_ = new ui::ListForm(context());
    list_->setObjectName(QStringLiteral("TDeclPrepareList"));
    list_->filterBar()->hide();
    list_->setColumns(DeclHeaderColumns(exportForm));
    list_->setDetail(DeclDetailColumns(exportForm),
                     QStringLiteral("SELECT * FROM CustomDeclDetail WHERE Main_id = ? AND Main_id > 0 ORDER BY ID"),
                     QStringLiteral("ID"));
    doc_ = new TDeclPreparePage(dm, *data_, exportForm, context());
    addPage(list_, QStringLiteral("报关单导航"));
    addPage(doc_, QStringLiteral("报关信息维护"));
    openRowsIn(*list_, *doc_);

    list_->addButton(QStringLiteral("btnMaintain"), QStringLiteral("维护报关信息"), [this] { btnMaintainClick(); });
    list_->addButton(QStringLiteral("btnNew"), QStringLiteral("新建报关信息"), [this] { btnNewClick(); },
                     {.needsEdit = true});
    list_->addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交报关处理"), [this] { btnSubmitClick(); },
                     {.needsEdit = true, .needsRow = true});
    list_->addButton(QStringLiteral("btnDelete"), QStringLiteral("删除当前报关信息"), [this] { btnDeleteClick(); },
                     {.needsEdit = true, .needsRow = true});
    // The close waits for the next turn of the event loop, so the button's click handler has
    // returned before the window goes.
    list_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { QTimer::singleShot(0, this, [this] { close(); }); });
    connect(doc_, &ui::DocumentForm::documentSaved, this, [this] { reopen(); });
    reopen();
    showPage(list_);
}

// The editing page holds a reference to *data_. Members are destroyed before the base class
// deletes its child widgets, so without these deletes the page would outlive the data it refers
// to.
TfrmDecl_Prepare::~TfrmDecl_Prepare()
{
    delete doc_;
    delete list_;
}

QString TfrmDecl_Prepare::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// 0 stands for no current row; callers treat every ID of 0 or less as nothing selected.
int TfrmDecl_Prepare::currentId() const
{
    const int row = list_->currentRow();
    return row < 0 ? 0 : list_->keyOfRow(row).toInt();
}

void TfrmDecl_Prepare::reopen()
{
    list_->setListQuery(QStringLiteral("SELECT * FROM CustomDeclMAIN WHERE CurSTATE = ? AND CUSTOM_type = ? ORDER BY ID"),
                        {QString::fromLatin1(DeclState::Prepared), data_->customType()}, QStringLiteral("ID"));
    list_->runQuery();
}

bool TfrmDecl_Prepare::btnMaintainClick()
{
    const int id = currentId();
    if (list_->rowCount() == 0 || id <= 0) {
        op().showMessage(msg("frmDecl_Prepare", "MSG01"));
        return false;
    }
    // The order matters: showDocument replaces the page's data, so it runs only once the document
    // being edited has been left.
    if (!doc_->leaveDocument() || !doc_->showDocument(id))
        return false;
    showPage(doc_);
    return true;
}

// The editing page is already in front when newDocument runs, and stays there if that returns
// false.
bool TfrmDecl_Prepare::btnNewClick()
{
    if (!doc_->leaveDocument())
        return false;
    showPage(doc_);
    return doc_->newDocument();
}

bool TfrmDecl_Prepare::btnSubmitClick()
{
    // The ID is taken before leaveDocument, because a save there emits documentSaved, which reads
    // the list again and may move its current row.
    const int id = currentId();
    if (id <= 0 || !doc_->leaveDocument() || !op().confirm(msg("frmDeclIn_PoToDecl", "MSG03")))
        return false;
    const bool done = guarded([&] {
        // A separate object is loaded from the database, so the submit works on what is stored and
        // not on the editing page's data.
        PreparedDeclaration d(dm_, data_->customType());
        d.load(id);
        d.SubmitPrepared();
    });
    // Runs after a failure too, so the list shows the state the database is really in.
    reopen();
    showPage(list_);
    return done;
}

bool TfrmDecl_Prepare::btnDeleteClick()
{
    const int id = currentId();
    if (id <= 0 || !doc_->leaveDocument() || !op().confirm(msg("frmDecl_Prepare", "MSG02")))
        return false;
    // Two outcomes are kept apart: an exception ends the method at once, while a Delete that
    // returns false gives its own message and still refreshes the pages.
    bool deleted = false;
    if (!guarded([&] { deleted = DeclarationFlow(dm_).Delete(id); }))
        return false;
    if (!deleted)
        op().showMessage(msg("frmDecl_Prepare", "MSG04"));
    // If declaration 42 was deleted while the editing page holds 42, the page moves to the first
    // document; a page holding 17 is left alone.
    if (data_->key() == QVariant(id))
        doc_->showFirst();
    reopen();
    showPage(list_);
    return deleted;
}

TfrmDeclOut_Prepare::TfrmDeclOut_Prepare(TdmUpdata& dm, QWidget* parent) : TfrmDecl_Prepare(dm, true, parent) {}

} // namespace tarn::customs
