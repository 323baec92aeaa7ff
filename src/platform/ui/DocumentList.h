// The documents a document form walks, as the rows of a grid above its header: one row per
// key of the navigator, in the navigator's order, so that a row of the grid is the
// navigator's position. The values of a row are read when the grid first shows it, a page
// of keys at a time by one statement (DocumentData::documentRows), so a form walking
// thousands of documents reads only the rows on screen.
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace tarn::db { class DataSet; }

namespace tarn::ui {

class DocumentListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageSize = 100;
    // Reads the rows of some keys: the key first, then the fields asked for.
    using RowSource = std::function<db::DataSet(const QVariantList& keys, const QStringList& fields)>;

    DocumentListModel(RowSource source, QObject* parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return columns_; }
    // The keys shown. Keys appended to the ones shown become new rows (the views keep their
    // cursor and scroll position); any other change shows the rows anew.
    void setKeys(const QVariantList& keys);
    const QVariantList& keys() const { return keys_; }
    // The row of a key, -1 when it is not shown.
    int rowOfKey(const QVariant& key) const;
    // The document of the key was changed (saved, passed on): its row is read again when shown.
    void refreshKey(const QVariant& key);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A page could not be read (its rows show empty); said once per page.
    void readFailed(const QString& message) const;

private:
    static QString keyText(const QVariant& key);
    // The values of a row (its page read first when it is not).
    const QVariantList* rowValues(int row) const;
    void readPage(int page) const;
    void readKeys(const QVariantList& keys) const;
    void indexKeys();

    RowSource source_;
    QList<GridColumn> columns_;
    QStringList fields_;
    QVariantList keys_;
    QHash<QString, int> rowOf_;
    mutable QHash<QString, QVariantList> values_; // by key text: the values of the columns
    mutable QSet<int> pagesRead_;
    mutable QSet<QString> stale_;                 // rows to read again on their own
};

} // namespace tarn::ui
