#include "basedata/items/TfrmSerach_CodeBase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tarn::basedata {

void TItemSearchList::Load(db::Connection& conn)
{
    items_.clear();
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME FROM inv_items ORDER BY CODE, ID"));
    while (q.next())
        items_.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
}

int TItemSearchList::Find(const QString& text, Column column) const
{
    for (int r = 0; r < items_.size(); ++r) {
        const QString& value = column == Code ? items_[r].code : items_[r].name;
        if (value.startsWith(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

// The grid's rows: CODE (项目编码) and NAME (项目名称), read-only.
class TfrmSerach_CodeBase::Model : public QAbstractTableModel {
public:
    Model(const TItemSearchList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(list_.Items().size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const TItemSearchList::Item& item = list_.Items().at(index.row());
        return index.column() == 0 ? item.code : item.name;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("项目编码") : QStringLiteral("项目名称");
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TItemSearchList& list_;
};

TfrmSerach_CodeBase::TfrmSerach_CodeBase(TdmUpdata& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmSerach_CodeBase"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* searchBar = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("项目编码： "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    wwIncrementalSearch1 = new QLineEdit(this);
    wwIncrementalSearch1->setObjectName(QStringLiteral("wwIncrementalSearch1"));
    searchBar->addWidget(Label1);
    searchBar->addWidget(wwIncrementalSearch1, 1);
    left->addLayout(searchBar);
    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    model_ = new Model(list_, this);
    Grid1->setModel(model_);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->setVisible(false);
    Grid1->horizontalHeader()->setSectionsClickable(true);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(Grid1, 1);
    body->addLayout(left, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(new QWidget(PageControl1), QStringLiteral("TabSheet1"));
    body->addWidget(PageControl1, 3);
    layout->addLayout(body, 1);
    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    connect(wwIncrementalSearch1, &QLineEdit::textEdited, this, [this](const QString& t) { SearchTextChanged(t); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        Grid1TitleButtonClick(section == 0 ? QStringLiteral("CODE") : QStringLiteral("NAME"));
    });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit currentItemChanged(CurrentItemID()); });

    try {
        list_.Load(dm_.Data_01());
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    model_->reset();
    if (model_->rowCount() > 0)
        Grid1->setCurrentIndex(model_->index(0, 0));
    resize(1000, 640);
}

TfrmSerach_CodeBase::~TfrmSerach_CodeBase() = default;

void TfrmSerach_CodeBase::Grid1TitleButtonClick(const QString& field)
{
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
    const int row = list_.Find(text, column_);
    if (row >= 0) {
        Grid1->setCurrentIndex(model_->index(row, 0));
        Grid1->scrollTo(Grid1->currentIndex());
    }
}

int TfrmSerach_CodeBase::CurrentItemID() const
{
    const QModelIndex i = Grid1->currentIndex();
    return i.isValid() && i.row() < list_.Items().size() ? list_.Items().at(i.row()).id : 0;
}

bool TfrmSerach_CodeBase::ReadCurrentItem(db::DataSet& row) const
{
    row.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = ?"), {CurrentItemID()});
    return row.rowCount() > 0;
}

} // namespace tarn::basedata
