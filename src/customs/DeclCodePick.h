// The code pick of the declaration forms: a field of an id/code/short-name triple chooses a
// row of its code-list type (CustomDeclOpLine), shown with its code, short and long name.
// Choosing a row copies its ID, opcode and Shortname into the triple; leaving the field
// without choosing keeps the stored triple. Headers and lines of a declaration use it in
// their grids through DeclCodeDelegate.
#pragma once
#include "platform/ui/LookupCombo.h"
#include <QList>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace tarn { class Operator; }
namespace tarn::db { class Connection; class DataSet; }
namespace tarn::ui { class DataSetModel; class DocumentForm; class GridView; }

namespace tarn::customs {

struct CodeTriple {
    int typeId = 0;
    QString idField;
    QString codeField;
    QString nameField; // the field shown and edited
    QString caption;
};

// The triples of a declaration header and of its lines.
QList<CodeTriple> HeaderCodeTriples(bool exportForm);
QList<CodeTriple> LineCodeTriples(bool exportForm);

// The codes of a type: key ID, code opcode, name Shortname.
std::shared_ptr<ui::LookupSource> CodeSource(db::Connection& conn, int typeId);
// Copies a chosen code row into a row's triple.
void ApplyCode(db::DataSet& rows, int row, const CodeTriple& triple, const ui::LookupRow& code);

class DeclCodePick : public ui::LookupCombo {
    Q_OBJECT
public:
    DeclCodePick(db::Connection& conn, const CodeTriple& triple, QWidget* parent = nullptr);
    const CodeTriple& triple() const { return triple_; }

private:
    CodeTriple triple_;
};

// Grid cells of a triple's name column edited with a DeclCodePick; the editor starts on the
// stored code (by id) and hands a chosen row to `chosen` with the cell's source row.
class DeclCodeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ValueOf = std::function<QVariant(int sourceRow, const QString& field)>;
    using Chosen = std::function<void(int sourceRow, const CodeTriple& triple, const ui::LookupRow& code)>;
    DeclCodeDelegate(db::Connection& conn, const CodeTriple& triple, ui::GridView* grid, ValueOf valueOf, Chosen chosen);
    void setOperator(Operator* op) { operator_ = op; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    db::Connection& conn_;
    CodeTriple triple_;
    ui::GridView* grid_;
    ValueOf valueOf_;
    Chosen chosen_;
    Operator* operator_ = nullptr;
};

// The one-row grid of a header's code picks over `model`, as high as the kit's least rows in
// sight, read-only until the form edits.
ui::GridView* NewCodesGrid(QWidget* parent, ui::DataSetModel* model);

// Puts a DeclCodeDelegate on each triple's name column of a grid over `model`'s rows.
void BindCodePicks(db::Connection& conn, ui::GridView& grid, const ui::DataSetModel& model, const QList<CodeTriple>& triples,
                   const DeclCodeDelegate::ValueOf& valueOf, const DeclCodeDelegate::Chosen& chosen, Operator* op);

// The code picks of a declaration document form: the one-row grid of its header's codes (the
// caller places it) and the picks on its lines grid, both editable only while the form edits.
struct DeclCodeGrids {
    ui::GridView* grid = nullptr;
    ui::DataSetModel* model = nullptr;
};
using DeclCodeChosen = std::function<void(bool header, int row, const CodeTriple& triple, const ui::LookupRow& code)>;
DeclCodeGrids AttachDeclCodePicks(ui::DocumentForm& form, db::Connection& conn, db::DataSet& header, db::DataSet& lines,
                                  bool exportForm, const DeclCodeChosen& chosen, Operator* op);

} // namespace tarn::customs
