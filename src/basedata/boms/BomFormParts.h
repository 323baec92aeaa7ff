// The pieces both BOM tree forms (TfrmBomBase, TfrmBomPdt) build alike: the product search
// EditPdtCode / btnPdtFind, the tree tv1 and the frame with the hint and "退出".
#pragma once
#include <functional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QString;
class QTreeView;
class QWidget;

namespace tarn { class TdmUpdata; }
class QPlainTextEdit;

namespace tarn::basedata {

// A memo is held to the size of its column (table, column): a longer text is not written but
// stays in the memo, and the column-size message names the memo by its caption. True when
// the text fits.
bool MemoFits(TdmUpdata& dm, const QPlainTextEdit& memo, const QString& table, const QString& column,
              const QString& caption);

// EditPdtCode (25 characters) and btnPdtFind "查找" on the form; the button and Return in the
// line run `find`.
void MakeBomSearch(QWidget* form, QLineEdit*& edit, QPushButton*& button, const std::function<void()>& find);

// The left side of the form: the tree with the search line (caption, EditPdtCode, btnPdtFind)
// above or below it.
QWidget* MakeBomTreePanel(QWidget* parent, QTreeView* tree, const QString& caption, QLineEdit* edit,
                          QPushButton* button, bool searchAbove);

// tv1 over the form's tree model: no header, not edited in place; `changed` runs on each new
// current node.
void SetUpBomTree(QWidget* form, QTreeView* tree, QStandardItemModel* model,
                  const std::function<void(const QModelIndex&)>& changed);

// The form's frame: `body` above, the hint and "退出" (BitBtn2, it closes the form) below.
QPushButton* LayOutBomForm(QWidget* form, QWidget* body, QLabel* hint);

} // namespace tarn::basedata
