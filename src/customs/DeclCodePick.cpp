/*
 * Lets the operator pick coded customs values, each kept as a triple of id, code and name fields,
 * inside grid cells. The triple lists say which fields take codes of which type;
 * AttachDeclCodePicks builds a grid for the header triples and binds a delegate to each matching
 * column there and in the form's line grid. A delegate opens a DeclCodePick on the cell, reads the
 * stored id through one callback and reports a choice through another. The delegates therefore
 * never write to the data set themselves; the caller's callback decides what a choice changes.
 */
#include "customs/DeclCodePick.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

namespace tarn::customs {

namespace {

CodeTriple Triple(int type, const char* id, const char* code, const char* name, const QString& caption)
{
    return {type, QString::fromLatin1(id), QString::fromLatin1(code), QString::fromLatin1(name), caption};
}

// Captions hold Chinese text and are decoded as UTF-8, unlike the plain ASCII field names in
// Triple. With exportForm false the type 14 caption is 进口口岸, with true it is 出口口岸.
QString Either(bool exportForm, const char* import, const char* exportText)
{
    return QString::fromUtf8(exportForm ? exportText : import);
}

} // namespace

QList<CodeTriple> HeaderCodeTriples(bool exportForm)
{
    return {Triple(13, "custom_ID", "Custom_Code", "Custom_Name", QStringLiteral("海关编码")),
            Triple(14, "OpCustSite_ID", "OpCustSite_Code", "OpCustSite_Name", Either(exportForm, "进口口岸", "出口口岸")),
            Triple(11, "OpCorp_ID", "OpCorp_Code", "OpCorp_Name", QStringLiteral("经营单位")),
            Triple(6, "TransMathed_ID", "TransMathed_Code", "TransMathed_Name", QStringLiteral("运输方式")),
            Triple(12, "InOutCorp_id", "InOutCorp_code", "InOutCorp_name", Either(exportForm, "收货单位", "发货单位")),
            Triple(3, "TradeMathod_id", "TradeMathod_code", "TradeMathod_name", QStringLiteral("贸易方式")),
            Triple(7, "TaxKind_ID", "TaxKind_CODE", "TaxKind_NAME", QStringLiteral("征免性质")),
            Triple(1, "StartEndPlace_id", "StartEndPlace_code", "StartEndPlace_name", Either(exportForm, "起运国", "运抵国")),
            Triple(2, "BargainMethod_ID", "BargainMethod_CODE", "BargainMethod_NAME", QStringLiteral("成交方式")),
            Triple(4, "Purpose_ID", "Purpose_CODE", "Purpose_NAME", Either(exportForm, "用途", "生产厂家")),
            Triple(15, "DeclCorp_id", "DeclCorp_code", "DeclCorp_name", QStringLiteral("申报单位"))};
}

// Type 1 also serves StartEndPlace in the header, so both fields choose from the same code list.
QList<CodeTriple> LineCodeTriples(bool exportForm)
{
    return {Triple(1, "StartEndCty_id", "StartEndCty_code", "StartEndCty_name",
                   Either(exportForm, "原产国(地区)", "最终目的国(地区)")),
            Triple(5, "Currency_Id", "Currency_code", "Currency_name", QStringLiteral("币制")),
            Triple(8, "TaxType_id", "TaxType_code", "TaxType_name", QStringLiteral("征免"))};
}

// The last three arguments name the key, code and name columns of the result. A chosen row thus
// carries Shortname as its name; Longname is only there to be shown in the list.
std::shared_ptr<ui::LookupSource> CodeSource(db::Connection& conn, int typeId)
{
    return std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT ID, opcode, Shortname, Longname FROM CustomDeclOpLine WHERE TypeID = ?"),
        QVariantList{typeId}, QStringLiteral("ID"), QStringLiteral("opcode"), QStringLiteral("Shortname"));
}

// Writes the three fields together so that id, code and name stay in step. An invalid row, meaning
// nothing was chosen, leaves all three as they were.
void ApplyCode(db::DataSet& rows, int row, const CodeTriple& triple, const ui::LookupRow& code)
{
    if (!code.isValid())
        return;
    rows.setValue(row, triple.idField, code.key);
    rows.setValue(row, triple.codeField, code.code);
    rows.setValue(row, triple.nameField, code.name);
}

DeclCodePick::DeclCodePick(db::Connection& conn, const CodeTriple& triple, QWidget* parent)
    : ui::LookupCombo(parent), triple_(triple)
{
    // The object name follows the name field, for example lkpCustom_Name.
    setObjectName(QStringLiteral("lkp") + triple.nameField);
    setSource(CodeSource(conn, triple.typeId), {{QStringLiteral("opcode"), QStringLiteral("代码")},
                                                {QStringLiteral("Shortname"), QStringLiteral("简称")},
                                                {QStringLiteral("Longname"), QStringLiteral("全称")}});
    // An emptied field chooses nothing: the stored code stays.
    setAllowEmpty(true);
}

DeclCodeDelegate::DeclCodeDelegate(db::Connection& conn, const CodeTriple& triple, ui::GridView* grid, ValueOf valueOf,
                                   Chosen chosen)
    : QStyledItemDelegate(grid), conn_(conn), triple_(triple), grid_(grid), valueOf_(std::move(valueOf)),
      chosen_(std::move(chosen))
{
}

// Each opening of a cell builds a new pick with its own source. The method is const but has to
// emit the delegate's signals, hence the cast. When the pick finishes, commitData goes out before
// closeEditor, so setModelData still finds the editor and its choice.
QWidget* DeclCodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* pick = new DeclCodePick(conn_, triple_, parent);
    pick->setShowName(false);
    pick->setOperator(operator_);
    auto* self = const_cast<DeclCodeDelegate*>(this);
    connect(pick, &ui::LookupCombo::editingFinished, self, [self, pick] {
        // Once: the focus leaving the closed editor finishes it again.
        disconnect(pick, &ui::LookupCombo::editingFinished, self, nullptr);
        emit self->commitData(pick);
        emit self->closeEditor(pick);
    });
    return pick;
}

void DeclCodeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* pick = qobject_cast<DeclCodePick*>(editor);
    if (!pick)
        return;
    // The view's row is translated to the data set's row before the lookup. A missing id, or one
    // the source does not know, shows an empty field instead of a leftover choice; the stored
    // triple is not touched by this.
    const QVariant id = valueOf_(grid_->sourceRow(index.row()), triple_.idField);
    if (id.isNull() || !pick->setKey(id))
        pick->clear();
    pick->lineEdit()->selectAll();
}

// The model argument is ignored: the result leaves through chosen_. commit() has to come before
// row() is read, so that the pick settles what was typed. Choosing the code already stored is no
// change: with id 7 stored and key 7 picked, chosen_ is not called.
void DeclCodeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* pick = qobject_cast<DeclCodePick*>(editor);
    if (!pick)
        return;
    pick->commit();
    const ui::LookupRow& code = pick->row();
    const int row = grid_->sourceRow(index.row());
    // Only a chosen row changes the triple; leaving the field keeps what is stored.
    if (!code.isValid() || code.key == valueOf_(row, triple_.idField))
        return;
    chosen_(row, triple_, code);
}

// Columns are matched by the triple's name field, so the name cell is where the whole triple is
// edited. A triple whose name field the model does not show is skipped without an error. The grid
// is the parent of each delegate and so owns it.
void BindCodePicks(db::Connection& conn, ui::GridView& grid, const ui::DataSetModel& model,
                   const QList<CodeTriple>& triples, const DeclCodeDelegate::ValueOf& valueOf,
                   const DeclCodeDelegate::Chosen& chosen, Operator* op)
{
    for (const CodeTriple& t : triples) {
        const int column = model.columnOf(t.nameField);
        if (column < 0)
            continue;
        auto* delegate = new DeclCodeDelegate(conn, t, &grid, valueOf, chosen);
        delegate->setOperator(op);
        grid.setItemDelegateForColumn(column, delegate);
    }
}

ui::GridView* NewCodesGrid(QWidget* parent, ui::DataSetModel* model)
{
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QStringLiteral("gridCodes"));
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    grid->setSortingEnabled(false);
    // The height is fixed to the header, MinimumRows rows, the horizontal scroll bar and both
    // frame edges, plus two spare pixels. The scroll bar's height is counted even while it is
    // hidden, so its appearance does not cover a row.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height()
                         + grid->verticalHeader()->defaultSectionSize() * ui::GridView::MinimumRows
                         + grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth() + 2);
    return grid;
}

// The header gets a grid of its own, while the line codes are edited in the form's existing line
// grid, whose model must already have its columns when this is called. The first argument passed
// to `chosen` tells the two apart: true for a header row, false for a line. Placing the returned
// grid in a layout is left to the caller.
DeclCodeGrids AttachDeclCodePicks(ui::DocumentForm& form, db::Connection& conn, db::DataSet& header, db::DataSet& lines,
                                  bool exportForm, const DeclCodeChosen& chosen, Operator* op)
{
    const QList<CodeTriple> headerPicks = HeaderCodeTriples(exportForm);
    QList<ui::GridColumn> codeColumns;
    for (const CodeTriple& t : headerPicks)
        codeColumns << ui::GridColumn::text(t.nameField, t.caption, true);
    DeclCodeGrids codes;
    codes.model = new ui::DataSetModel(&form);
    codes.model->setDataSet(&header);
    codes.model->setColumns(codeColumns);
    codes.model->setReadOnly(true);
    codes.grid = NewCodesGrid(&form, codes.model);
    // The reader keeps a reference to the data set, so header and lines must outlive the grids. A
    // row outside the set, such as -1, yields a null value, which the delegate shows as an empty
    // field.
    auto valueOf = [](db::DataSet& rows) {
        return [&rows](int row, const QString& field) {
            return row >= 0 && row < rows.rowCount() ? rows.value(row, field) : QVariant();
        };
    };
    BindCodePicks(conn, *codes.grid, *codes.model, headerPicks, valueOf(header),
                  [chosen](int row, const CodeTriple& t, const ui::LookupRow& code) { chosen(true, row, t, code); }, op);
    BindCodePicks(conn, *form.linesGrid(), *form.linesModel(), LineCodeTriples(exportForm), valueOf(lines),
                  [chosen](int row, const CodeTriple& t, const ui::LookupRow& code) { chosen(false, row, t, code); }, op);
    // The codes grid starts read-only and follows the form's editing state from here on. Model and
    // grid each have their own read-only flag, and both must be switched. Using the grid as
    // context ends the connection when the grid is destroyed.
    QObject::connect(&form, &ui::DocumentForm::editingChanged, codes.grid, [codes](bool editing) {
        codes.model->reload();
        codes.model->setReadOnly(!editing);
        codes.grid->setReadOnly(!editing);
    });
    return codes;
}

} // namespace tarn::customs
