// What both BOM editors stand on (TfrmBomBase, the engineering BOM, and TfrmBomPdt, the product
// BOM): a kit form with the node tree tv1 and its search line (EditPdtCode, btnPdtFind "查找") on
// the left, the pages on the right, the hint lblHint and "退出" (BitBtn2) below. The form builds
// its pages with the pieces here: the node inspector dataipBom (its fields' hints go to lblHint),
// the item picture ImageItem, the routing page, and memos held to their columns, each written
// into its row when left and before the form closes. A memo longer than its column says the
// column-size message, keeps the text and keeps the form open.
#pragma once
#include "platform/ui/KitForm.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace tarn {

class TdmUpdata;
class TPictureHolder;
namespace db { class DataSet; class DbError; }
namespace ui { struct InspectorRow; class MemoEdit; class PictureBox; class RowInspector; }

namespace basedata {

class TBomRoutingPage;

class TBomTreeForm : public ui::KitForm {
    Q_OBJECT
public:
    ~TBomTreeForm() override;

    QStandardItemModel& TreeModel() { return *tvModel_; }
    // "查找" (and Return in EditPdtCode): the node of the code typed.
    virtual void btnPdtFindClick() = 0;

    QTreeView* tv1 = nullptr;
    QLineEdit* EditPdtCode = nullptr;
    QPushButton* btnPdtFind = nullptr;
    QMenu* PopupMenu1 = nullptr;
    ui::RowInspector* dataipBom = nullptr;
    ui::PictureBox* ImageItem = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* TabTech = nullptr;
    QWidget* TabCost = nullptr;
    TBomRoutingPage* RoutingPage = nullptr;

protected:
    // `pages`: the object name of the form's page control.
    TBomTreeForm(TdmUpdata& dm, const char* pages, QWidget* parent);

    // A memo of the form over a column of the row it shows.
    struct MemoColumn {
        QString table;
        QString column;
        // The row shown (one row), nullptr while none is.
        std::function<db::DataSet*()> row;
        // Writes the changed row; false: refused (the change is taken back).
        std::function<bool()> post;
        // The stored text is shown without its trailing blanks.
        bool trimmed = false;
    };

    // tv1 (a QTreeView of the form's own kind, not yet parented) over the tree model, with the
    // search line held to the size of the codes looked for (searchTable.searchColumn).
    void BuildTree(QTreeView* tree, const QString& searchTable, const QString& searchColumn);
    // The node inspector over the node rows of `table` (the form's data set `node`); a focused
    // field of `hinted` shows its hint. An edit is posted at once, a refused one taken back.
    ui::RowInspector* BuildInspector(QWidget* parent, const QList<ui::InspectorRow>& rows, const QString& table,
                                     const QStringList& hinted, db::DataSet& node, const std::function<bool()>& post);
    ui::MemoEdit* AddMemo(QWidget* parent, const char* name, const QString& caption, MemoColumn column);
    ui::PictureBox* BuildPicture(QWidget* parent);
    // A tab of the pages filled by `content` (built over Pages()), with `below` under it.
    QWidget* AddTab(const char* name, const QString& caption, QWidget* content, QLayout* below = nullptr);
    // Lays the form out: the tree with its search line (caption, above or below it) beside the
    // pages, the hint and "退出" below; `size` is the form's first size.
    void LayOut(const QString& searchCaption, bool searchAbove, const QList<int>& split, const QSize& size);
    QTabWidget* Pages() const { return pages_; }
    void SetTabVisible(QWidget* tab, bool visible);

    // The memo shows its column of the row shown (empty without one).
    void ShowMemo(ui::MemoEdit* memo);
    // Writes the memo's text into its row when it changed; false when it is longer than its
    // column (the message said, the text kept, nothing written).
    bool WriteMemo(ui::MemoEdit* memo);
    // Every memo written; false when one does not fit.
    bool WriteMemos();
    // A memo shows a text its row does not hold yet.
    bool MemoChanged() const;
    // What the inspector and the routing page still hold is written.
    void CommitPending();
    // The item's picture in ImageItem (none for 0 or a picture not read).
    void ShowItemPicture(int itemId);
    QStandardItem* CurrentNode() const;
    // Selects the first node read so far with the key that `accept` takes (default: any).
    bool SelectTreeKey(int key, const std::function<bool(const QStandardItem*)>& accept = {});
    void ShowDbError(const db::DbError& e) const;

    // Another node was chosen in the tree.
    virtual void tv1Change(const QModelIndex& current) = 0;
    // The hint of a field of the inspector.
    virtual QString RowHint(const QString& field) const = 0;
    // The popup menu of the tree is offered.
    virtual bool PopupAllowed() const { return true; }
    // The memos are written; what else is pending too (closing, with every memo fitting).
    virtual void FormClose();

    // A memo longer than its column holds the close (its word said now).
    bool holdsClose(QString* why = nullptr) override;
    // A memo's text not yet written is work the close saves, as it does the inspector's.
    bool hasUnsavedWork() override;
    QString keptOnClose() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TdmUpdata& dm_;
    QStandardItemModel* tvModel_ = nullptr;
    std::unique_ptr<TPictureHolder> itemPicture_;

private:
    QTabWidget* pages_ = nullptr;
    QList<QPair<ui::MemoEdit*, MemoColumn>> memos_;
};

} // namespace basedata
} // namespace tarn
