/*
 * Shows a paged item list beside a tab control and moves the list's cursor to the first item that
 * begins with the typed text. SearchTextChanged builds a condition from column_ and the text, lets
 * the paged model locate the row and makes it current. That change of row emits currentItemChanged
 * with the item's ID. A title click only switches column_ and empties the edit.
 */
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "platform/db/DataSet.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::basedata {

QString TItemSearchList::Select()
{
    return QStringLiteral("SELECT ID, CODE, NAME FROM inv_items");
}

QString TItemSearchList::Condition(Column column)
{
    // COALESCE lets an item without a name count as empty text, so an empty search matches it too.
    // Only columns returned by Select can be used here. The '!' must be the escape character that
    // LikePrefix puts into the value.
    return QStringLiteral("LOWER(COALESCE(q.%1, '')) LIKE ? ESCAPE '!'")
        .arg(column == Code ? QStringLiteral("CODE") : QStringLiteral("NAME"));
}

QVariant TItemSearchList::ConditionValue(const QString& text)
{
    // Lowered here because the condition lowers the column: "Ab" is searched as "ab". Change both
    // sides together.
    return ui::LikePrefix(text.toLower());
}

TfrmSerach_CodeBase::TfrmSerach_CodeBase(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmSerach_CodeBase"));
    // The incremental search stands for the list's filter bar; the list has no print or export.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();

    auto* searchBar = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("项目编码： "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    wwIncrementalSearch1 = new QLineEdit(this);
    wwIncrementalSearch1->setObjectName(QStringLiteral("wwIncrementalSearch1"));
    searchBar->addWidget(Label1);
    searchBar->addWidget(wwIncrementalSearch1, 1);
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSortingEnabled(false); // a title click chooses the searched column
    // The header emits sectionClicked only while its sections are clickable, and the choice of
    // column depends on that signal.
    Grid1->horizontalHeader()->setSectionsClickable(true);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称"))});
    auto* left = new QVBoxLayout;
    left->addLayout(searchBar);
    left->addWidget(Grid1, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(new QWidget(PageControl1), QStringLiteral("TabSheet1"));
    body->addWidget(PageControl1, 3);
    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    // The cast is unchecked: the layout installed by ListForm must be a box layout.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    connect(wwIncrementalSearch1, &QLineEdit::textEdited, this, [this](const QString& t) { SearchTextChanged(t); });
    // Section 0 is CODE because setColumns lists it first; a change of the column order there must
    // be repeated here.
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        Grid1TitleButtonClick(section == 0 ? QStringLiteral("CODE") : QStringLiteral("NAME"));
    });
    // Setting another model on the grid would replace its selection model and drop this
    // connection. Signals emitted during this constructor come before a derived form can connect,
    // so that form must load its pages for the first item itself.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit currentItemChanged(CurrentItemID()); });

    setListQuery(TItemSearchList::Select(), {}, QString::fromLatin1(TItemSearchList::KeyColumn));
    runQuery();
    // Works although sorting by click is off: sortByColumn then sorts the model directly.
    guarded([this] { Grid1->sortByColumn(0, Qt::AscendingOrder); });   // by code, then ID
    if (rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    resize(1000, 640);
}

TfrmSerach_CodeBase::~TfrmSerach_CodeBase() = default;

void TfrmSerach_CodeBase::Grid1TitleButtonClick(const QString& field)
{
    // clear() emits textChanged but not textEdited, so no search runs and the cursor stays on its
    // item.
    wwIncrementalSearch1->clear();
    wwIncrementalSearch1->setEnabled(true);
    const QString f = field.toUpper();
    if (f == QLatin1String("CODE")) {
        Label1->setText(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        column_ = TItemSearchList::Code;
    } else if (f == QLatin1String("NAME")) {
        Label1->setText(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")));
        column_ = TItemSearchList::Name;
    }
}

void TfrmSerach_CodeBase::SearchTextChanged(const QString& text)
{
    // The first item in the list's order; no match keeps the current row.
    auto* items = qobject_cast<ui::PagedQueryModel*>(Grid1->sourceModel());
    // Stays -1 when the query fails or nothing matches, and either case leaves the cursor alone.
    int row = -1;
    if (!items
        || !guarded([&] { row = items->locate(TItemSearchList::Condition(column_), {TItemSearchList::ConditionValue(text)}); })
        || row < 0)
        return;
    Grid1->setCurrentSourceRow(row); // and scrolled to
}

int TfrmSerach_CodeBase::CurrentItemID() const
{
    return valueOfRow(Grid1->currentSourceRow(), QStringLiteral("ID")).toInt();
}

bool TfrmSerach_CodeBase::ReadCurrentItem(db::DataSet& row) const
{
    // The list holds just three columns, so the full row is fetched now. False means no row has
    // this ID, for example because the item was deleted after the list was read.
    row.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = ?"), {CurrentItemID()});
    return row.rowCount() > 0;
}

} // namespace tarn::basedata
