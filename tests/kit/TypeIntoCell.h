// The operator's typing into a grid cell, for the kit tests: the cell made current, its editor
// opened with F2 and the text typed over its value, the editor left open.
#pragma once
#include "platform/ui/GridView.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tarn::test {

// The editor, null when none opened.
inline QPointer<QLineEdit> TypeIntoCell(ui::GridView* grid, int sourceRow, int column, const QString& text)
{
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    grid->setCurrentSourceRow(sourceRow, column);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
    return editor;
}

// Typing over what an editor still open (a refused one, kept) shows.
inline void RetypeIn(QLineEdit* editor, const QString& text)
{
    QApplication::setActiveWindow(editor->window());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

} // namespace tarn::test
