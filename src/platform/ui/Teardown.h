// A form's teardown, for the widgets that call back into their form. Qt hides a window and
// deletes its children only after the destructors of the form's classes have run, and hiding
// moves the focus: an editor then finishes its editing (a memo writes its text, a lookup looks
// its code up, a grid cell is written into its row) into a form whose members are gone, or asks
// the operator while the program ends. So a form's teardown begins before Qt gets there:
//
// - BeginTeardown(owner) marks the owner (a form, the main window) as going, cuts every
//   connection of the owner and of each object under it to the owner (lambdas that capture
//   the owner, the owner's slots) and those of the application (focusChanged) to it, and takes
//   the focus out of it while so marked, the editor's own signals held; an editor still open
//   in a grid or tree under it is closed unwritten.
// - The kit's editors ask InTeardown(this) before they act on a focus leaving them (MemoEdit,
//   RowInspector, LookupCombo, the cells of GridView, GridCellWatch): while their form or a
//   window around it is going they write nothing, check nothing and ask nothing.
//
// TfmForm (so every kit form and dialog) begins its teardown when it is deleted later
// (deleteLater, a close with WA_DeleteOnClose) and, at the latest, in its own destructor, before
// Qt hides it; a window around forms that is no TfmForm (the main window) calls BeginTeardown
// first in its destructor.
#pragma once

class QObject;

namespace tarn::ui {

void BeginTeardown(QObject& owner);
// True while the object, or an object it belongs to, is being torn down.
bool InTeardown(const QObject* object);

} // namespace tarn::ui
