/*
 * Builds and runs a window with a searchable tree on one side and tabbed pages on the other. The
 * pieces come from separate build calls: BuildTree has to run before LayOut, which places the
 * search field, button and tree it made, and BuildInspector before the window closes, since
 * closing commits the inspector. Each memo is kept in memos_ with its column, and that list drives
 * showing, comparing and writing. Edits are posted as the user leaves a field, and closing writes
 * whatever is still pending.
 */
#include "basedata/boms/TBomTreeForm.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FieldSizes.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

namespace tarn::basedata {

TBomTreeForm::TBomTreeForm(TdmUpdata& dm, const char* pages, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), itemPicture_(std::make_unique<TPictureHolder>())
{
    tvModel_ = new QStandardItemModel(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QLatin1String(pages));
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true); // a long hint takes lines, not the room of 退出
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
}

// The unique_ptr deletes its TPictureHolder here, where that type is complete.
TBomTreeForm::~TBomTreeForm() = default;

void TBomTreeForm::BuildTree(QTreeView* tree, const QString& searchTable, const QString& searchColumn)
{
    EditPdtCode = new QLineEdit(this);
    EditPdtCode->setObjectName(QStringLiteral("EditPdtCode"));
    // Without a connection the column size is not looked up and the field keeps its default
    // length, so the window can still be built. A size of 0 or less sets no limit either.
    if (dm_.IsConnected())
        if (const int size = FieldSize(dm_, searchTable, searchColumn); size > 0)
            EditPdtCode->setMaxLength(size);
    btnPdtFind = new QPushButton(QStringLiteral("查找"), this);
    btnPdtFind->setObjectName(QStringLiteral("btnPdtFind"));
    connect(btnPdtFind, &QPushButton::clicked, this, [this] { btnPdtFindClick(); });
    connect(EditPdtCode, &QLineEdit::returnPressed, this, [this] { btnPdtFindClick(); });

    tv1 = tree;
    tv1->setParent(this);
    tv1->setObjectName(QStringLiteral("tv1"));
    // Must come before the connect to currentChanged below: setModel gives the view a new
    // selection model, and a connection made to an earlier one would no longer report the user's
    // selection.
    tv1->setModel(tvModel_);
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tv1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { tv1Change(current); });
    tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is the viewport and not the tree that
    // maps it to the screen.
    connect(tv1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (PopupAllowed())
            PopupMenu1->popup(tv1->viewport()->mapToGlobal(at));
    });
}

ui::RowInspector* TBomTreeForm::BuildInspector(QWidget* parent, const QList<ui::InspectorRow>& rows,
                                               const QString& table, const QStringList& hinted, db::DataSet& node,
                                               const std::function<bool()>& post)
{
    dataipBom = new ui::RowInspector(parent);
    dataipBom->setObjectName(QStringLiteral("dataipBom"));
    dataipBom->setRows(rows);
    dataipBom->setSavedAtOnce(true);   // each value is posted as it is written
    if (dm_.IsConnected())
        dataipBom->limitTo(dm_.Data_01().columnFacts(), table);
    // `node` is captured by reference and has to live as long as the inspector can send edits,
    // while `post` is copied. A failed post drops the pending change. The refresh runs in both
    // cases, so the inspector shows the row as the post or the cancel left it.
    connect(dataipBom, &ui::RowInspector::edited, this, [this, &node, post](const QString&) {
        if (!post())
            node.cancelUpdates();
        dataipBom->refresh();
    });
    for (const QString& field : hinted)
        if (QWidget* editor = dataipBom->editor(field)) {
            // eventFilter reads this property to know which field's hint to show; an editor
            // without it leaves the hint label alone.
            editor->setProperty("tarnField", field);
            editor->installEventFilter(this);
        }
    return dataipBom;
}

ui::MemoEdit* TBomTreeForm::AddMemo(QWidget* parent, const char* name, const QString& caption, MemoColumn column)
{
    auto* memo = new ui::MemoEdit(caption, parent);
    memo->setObjectName(QLatin1String(name));
    if (dm_.IsConnected())
        memo->limitTo(dm_.Data_01().columnFacts(), column.table, column.column);
    connect(memo, &ui::MemoEdit::left, this, [this, memo] { WriteMemo(memo); });
    // The column is moved away here, so its names have to be used before this line. A memo missing
    // from the list would be neither shown nor written, because ShowMemo and WriteMemo look it up
    // there.
    memos_.append({memo, std::move(column)});
    return memo;
}

ui::PictureBox* TBomTreeForm::BuildPicture(QWidget* parent)
{
    ImageItem = new ui::PictureBox(parent);
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    ImageItem->setMinimumSize(200, 150);
    // This callback is the only link from the holder to the box: ShowItemPicture works on the
    // holder and never touches the box itself.
    itemPicture_->OnChange = [this] {
        ImageItem->setStretch(itemPicture_->Stretch());
        ImageItem->setImage(itemPicture_->Image());
    };
    return ImageItem;
}

QWidget* TBomTreeForm::AddTab(const char* name, const QString& caption, QWidget* content, QLayout* below)
{
    auto* tab = new QWidget(pages_);
    tab->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    // The tab's layout takes over `below`, which may be null for a page of content alone.
    if (below)
        layout->addLayout(below);
    pages_->addTab(tab, caption);
    return tab;
}

void TBomTreeForm::LayOut(const QString& searchCaption, bool searchAbove, const QList<int>& split, const QSize& size)
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    auto* panel = new QWidget(splitter);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(searchCaption, panel));
    search->addWidget(EditPdtCode, 1);
    search->addWidget(btnPdtFind);
    if (searchAbove)
        panelLayout->addLayout(search);
    panelLayout->addWidget(tv1, 1);
    if (!searchAbove)
        panelLayout->addLayout(search);
    splitter->addWidget(panel);
    splitter->addWidget(pages_);
    // With factors 0 and 1 the extra width of a growing window goes to the pages and the tree
    // panel keeps its width; `split` only sets the starting widths.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes(split);

    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint, 1);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(size);
}

void TBomTreeForm::SetTabVisible(QWidget* tab, bool visible)
{
    pages_->setTabVisible(pages_->indexOf(tab), visible);
}

void TBomTreeForm::ShowMemo(ui::MemoEdit* memo)
{
    for (const auto& [m, column] : memos_)
        if (m == memo) {
            // row() is asked at every use because the data set behind a memo may be absent; the
            // memo is then emptied.
            const db::DataSet* row = column.row();
            const QString stored = row ? row->value(0, column.column).toString() : QString();
            memo->setPlainText(column.trimmed ? stored.trimmed() : stored);
        }
}

// False only when the text is too long for its column. Nothing to write, a read-only memo and a
// refused post all give true, so none of them holds the window open.
bool TBomTreeForm::WriteMemo(ui::MemoEdit* memo)
{
    for (const auto& [m, column] : memos_) {
        if (m != memo)
            continue;
        db::DataSet* row = column.row();
        if (memo->isReadOnly() || !row || row->rowCount() == 0)
            return true;
        const auto& field = column;
        // Trims just as ShowMemo does. Otherwise a stored "abc  " shown as "abc" would look edited
        // and be written again each time the memo is left. It is a function because the text is
        // read again after a cancel.
        const auto stored = [&] {
            const QString text = row->value(0, field.column).toString();
            return field.trimmed ? text.trimmed() : text;
        };
        const QString text = memo->toPlainText();
        // Comes before the length check, so leaving an untouched memo neither checks nor writes
        // anything.
        if (text == stored())
            return true;
        if (!memo->checkLength())
            return false;
        row->setValue(0, column.column, text);
        if (!column.post()) {
            // The cancel has to come first, so that stored() returns the old text and not the
            // refused one.
            row->cancelUpdates();
            memo->setPlainText(stored());
        }
    }
    return true;
}

// Has to skip and trim exactly as WriteMemo does, or the window would announce unsaved text that
// closing then does not write, or the reverse.
bool TBomTreeForm::MemoChanged() const
{
    for (const auto& [memo, column] : memos_) {
        const db::DataSet* row = column.row();
        if (memo->isReadOnly() || !row || row->rowCount() == 0)
            continue;
        const QString stored = row->value(0, column.column).toString();
        if (memo->toPlainText() != (column.trimmed ? stored.trimmed() : stored))
            return true;
    }
    return false;
}

bool TBomTreeForm::hasUnsavedWork()
{
    return MemoChanged() || ui::KitForm::hasUnsavedWork();
}

QString TBomTreeForm::keptOnClose()
{
    // The close writes every memo, and what the inspector and the routing page hold.
    return MemoChanged() ? kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。")) : ui::KitForm::keptOnClose();
}

bool TBomTreeForm::WriteMemos()
{
    // Goes in the order the memos were added and stops at the first one that is too long; those
    // before it are already written.
    for (const auto& memo : memos_)
        if (!WriteMemo(memo.first))
            return false;
    return true;
}

void TBomTreeForm::CommitPending()
{
    dataipBom->commitPending();
    // The routing page is optional, the inspector is not.
    if (RoutingPage)
        RoutingPage->ApplyPending();
}

void TBomTreeForm::ShowItemPicture(int itemId)
{
    // Clearing first keeps the previous item's picture from staying when the id is 0 or the load
    // fails.
    itemPicture_->Clear();
    if (itemId <= 0)
        return;
    try {
        dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("itemImage"), *itemPicture_, itemId);
    } catch (const db::DbError&) {
        // no picture shown
    }
}

QStandardItem* TBomTreeForm::CurrentNode() const
{
    const QModelIndex current = tv1->currentIndex();
    return current.isValid() ? tvModel_->itemFromIndex(current) : nullptr;
}

bool TBomTreeForm::SelectTreeKey(int key, const std::function<bool(const QStandardItem*)>& accept)
{
    // Searches all levels, but only nodes already in the model; children not read yet are not
    // found. Every hit is fetched because a key need not be unique: where categories and products
    // are numbered separately, both may have key 7, and `accept` picks the right one.
    const QModelIndexList hits = tvModel_->match(tvModel_->index(0, 0), TdmUpdata::TreeKeyRole, key, -1,
                                                 Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& hit : hits)
        if (!accept || accept(tvModel_->itemFromIndex(hit))) {
            // Making a node current also runs tv1Change through the selection signal, if it was
            // not current before.
            tv1->setCurrentIndex(hit);
            return true;
        }
    return false;
}

void TBomTreeForm::ShowDbError(const db::DbError& e) const
{
    dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
}

void TBomTreeForm::FormClose()
{
    // A database error is shown and goes no further, so closing continues after it.
    try {
        CommitPending();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

bool TBomTreeForm::holdsClose(QString* why)
{
    (void)why;
    // Read-only memos are passed over, as WriteMemo would not write them either.
    for (const auto& memo : memos_)
        if (!memo.first->isReadOnly() && !memo.first->checkLength())
            return true;
    return false;
}

void TBomTreeForm::closeEvent(QCloseEvent* event)
{
    // A memo longer than its column keeps the form open with the text, after the message.
    if (!WriteMemos()) {
        event->ignore();
        return;
    }
    // Reached only once all memos are through, so a close stopped by a long memo has not yet
    // committed the inspector or the routing page.
    FormClose();
    event->accept();
}

bool TBomTreeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const QString field = watched->property("tarnField").toString();
        if (!field.isEmpty())
            lblHint->setText(RowHint(field));
    }
    // The event is always passed on, so showing a hint never takes the focus change away from the
    // editor.
    return ui::KitForm::eventFilter(watched, event);
}

} // namespace tarn::basedata
