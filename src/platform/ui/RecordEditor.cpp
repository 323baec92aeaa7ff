/*
 * Assembles a read-only grid, a navigator and a row inspector over one model and keeps the
 * inspector on the grid's current row. The struct holds plain pointers, so copies of it refer to
 * the same widgets, and its const methods still change them. Cursor moves and model changes lead
 * to showCurrent, which binds the row again; postPending goes the other way, from typed text to
 * the saved row.
 */
#include "platform/ui/RecordEditor.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ValueKinds.h"
#include "platform/ui/Teardown.h"
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QSplitter>

namespace tarn::ui {

const RecordEditor& RecordEditor::addTo(QBoxLayout* layout) const
{
    layout->addWidget(navigator, 0, Qt::AlignLeft);
    layout->addWidget(splitter, 1);
    return *this;
}

// Turns off both ways of changing rows together; the grid needs no switch, being read-only anyway.
const RecordEditor& RecordEditor::setEditable(bool canEdit) const
{
    inspector->setReadOnly(!canEdit);
    navigator->setEnabled(canEdit);
    return *this;
}

// An empty grid, a missing data set or a row past the end all bind -1, which empties the
// inspector. The row is the source row, as the inspector counts rows in the data set and not in
// the grid's view.
void RecordEditor::showCurrent() const
{
    db::DataSet* rows = model->dataSet();
    const int row = grid->currentSourceRow();
    inspector->bind(rows, rows && row >= 0 && row < rows->rowCount() ? row : -1);
}

bool RecordEditor::postPending() const
{
    // A value typed and refused (said) stops the post, as a leaving rule failing on the database.
    return EndHeldTyping(inspector, ValueMessenger::near(inspector).op) && navigator->PostPending();
}

RecordEditor NewRecordEditor(QWidget* parent, const char* gridName, DataSetModel* model, NavigatorRows& rows,
                             const char* navigatorName, const QList<InspectorRow>& fields)
{
    RecordEditor editor;
    editor.model = model;
    editor.grid = NewReadGrid(parent, gridName, model);
    editor.navigator = new RowNavigator(*editor.grid, *model, rows, parent);
    editor.navigator->setObjectName(QLatin1String(navigatorName));
    editor.navigator->setEditOnInsert(false); // the grid is read-only: the inspector takes the new row

    editor.inspector = new RowInspector;
    editor.inspector->setObjectName(QLatin1String(gridName) + QStringLiteral("Inspector"));
    editor.inspector->setRows(fields);
    // showCurrent binds this model's own data set, so the inspector's writes go through the model
    // and the grid sees them.
    editor.inspector->setModel(model);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(editor.inspector);
    editor.splitter = new QSplitter(Qt::Vertical, parent);
    editor.splitter->addWidget(editor.grid);
    editor.splitter->addWidget(scroll);
    editor.splitter->setStretchFactor(0, 1);
    editor.splitter->setStretchFactor(1, 2);

    // The inspector follows the cursor and every change of the rows shown.
    const RecordEditor shown = editor;
    // The struct is captured by value because the local one is gone when the signals arrive.
    const auto follow = [shown] {
        if (!InTeardown(shown.inspector))
            shown.showCurrent();
    };
    // The inspector is the context object of these connections, so they end when it is destroyed.
    QObject::connect(editor.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, editor.inspector, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, editor.inspector, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, editor.inspector, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, editor.inspector, follow);
    // No signal has come yet for the row the grid is already on.
    editor.showCurrent();
    return editor;
}

} // namespace tarn::ui
