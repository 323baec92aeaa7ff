// A record editor: the rows of a table in a read-only grid with the navigator over them, and
// below the grid an inspector of the current row that writes through the grid's model. The
// rows change only through the inspector and the navigator (insert, delete, post, cancel);
// the inspector always shows the row the grid's cursor is on, and none when there is none.
//
//   const ui::RecordEditor editor = ui::NewRecordEditor(this, "Grid1", model, rows, "DBNavigator1", fields);
//   editor.addTo(layout).setEditable(canEdit);
//
// Without the edit right the inspector only shows and the navigator is off; the grid can still
// be browsed.
#pragma once
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include <QList>

class QBoxLayout;
class QSplitter;

namespace tarn::ui {

struct RecordEditor {
    GridView* grid = nullptr;
    DataSetModel* model = nullptr;
    RowNavigator* navigator = nullptr;
    RowInspector* inspector = nullptr;
    QSplitter* splitter = nullptr; // the grid above, the inspector (scrolled) below

    // The navigator above the splitter, the splitter stretched.
    const RecordEditor& addTo(QBoxLayout* layout) const;
    const RecordEditor& setEditable(bool canEdit) const;
    // Shows the grid's current row in the inspector (the rows were read again elsewhere).
    void showCurrent() const;
    // Writes what the inspector shows but was not written yet, then saves the row being
    // edited; false when the save was refused.
    bool postPending() const;
};

// The grid (gridName) over the model, read-only, in `parent`; its navigator (navigatorName)
// over the rows, which stay their owner's; the inspector of the current row with these fields.
// Insert leaves the new row to the inspector.
RecordEditor NewRecordEditor(QWidget* parent, const char* gridName, DataSetModel* model, NavigatorRows& rows,
                             const char* navigatorName, const QList<InspectorRow>& fields);

} // namespace tarn::ui
