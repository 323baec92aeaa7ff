// A move of a grid's cursor taken back by a handler of the move.
#include "platform/ui/GridView.h"
#include <QTimer>

namespace tarn::ui {

void GridView::keepCurrentSourceRow(int sourceRow)
{
    setCurrentSourceRow(sourceRow);
    // A click moves the cursor first and selects the row clicked after: the row kept is the
    // one selected once it is done.
    QTimer::singleShot(0, this, [this, sourceRow] {
        if (currentSourceRow() == sourceRow)
            setCurrentSourceRow(sourceRow);
    });
}

} // namespace tarn::ui
