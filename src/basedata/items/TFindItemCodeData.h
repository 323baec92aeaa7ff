// The data of the item search window: the items of inv_items found by keywords in one of the
// grid's columns, and the batch lookup that fills item codes into a workbook from drawing
// numbers or model texts. No widgets.
#pragma once
#include "platform/db/DataSet.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarn {
class TdmUpdata;
namespace sheet { class Sheet; }
}

namespace tarn::basedata {

class TFindItemCodeData {
public:
    static constexpr const char* Section = "frmFindItemCode";

    explicit TFindItemCodeData(TdmUpdata& dm);

    // The grid's columns, in their order; the search column is always one of them.
    static const QStringList& GridColumns();
    // The keywords of a typed text: split at spaces, a run of spaces making no empty keyword.
    static QStringList Keywords(const QString& text);

    const QString& SearchField() const { return searchField_; }
    // Makes a grid column (any letter case) the search column; false, and nothing changed,
    // for a name that is not one of the grid's columns.
    bool SetSearchField(const QString& field);
    // The label a title click on a column shows; empty for a column that leaves the label.
    QString LabelFor(const QString& field) const;

    // A list of items as a statement for a paged list: one SELECT of whole item rows without
    // ORDER BY, its values, and the key column whose order is the list's order.
    struct ItemQuery {
        QString select;
        QVariantList values;
        QString keyColumn;
    };
    // Every item, by ID (the window's first list).
    static ItemQuery AllQuery();
    // The items whose search column holds every keyword (letter case ignored, characters taken
    // literally), by where the first keyword occurs, then by ID: the key FOUND_AT numbers them
    // in that order. An empty input shows MSG04 + label + MSG05; nothing then.
    std::optional<ItemQuery> FindQuery(const QString& input, const QString& label);

    // The same lists read whole into Items().
    void OpenAll();
    // btnFindClick: FindQuery's items; false, and the list left, for an empty input.
    bool Find(const QString& input, const QString& label);
    db::DataSet& Items() { return qryItem_; }
    const db::DataSet& Items() const { return qryItem_; }
    // The ID of a row of the list; 0 outside it.
    int ItemID(int row) const;

    // spdbtnQryLot, for a workbook already read: rows 2 to lastRow (1-based) get the code of
    // the item whose MAP_NO (column 4), else whose SPECIFICATION (column 3), equals the cell,
    // trimmed, in any letter case. Returns the codes by 0-based sheet row.
    QHash<int, QString> LookupCodes(const sheet::Sheet& sheet, int lastRow);
    // The whole batch lookup with its questions: the instructions, MSG11, the workbook, N
    // (MSG08/MSG09, not a number: MSG10), then a copy of the first sheet with the codes in
    // column 1, written beside the original. The copy's path; empty when nothing was written.
    QString QryLot();
    // The copy's name beside the original ("book.xlsx" -> "book_ITEM.xlsx").
    static QString CopyPath(const QString& original);

private:
    void Load(const ItemQuery& query);
    QString Msg(const char* key) const;
    QString Column(const QString& field) const;

    TdmUpdata& dm_;
    db::DataSet qryItem_;
    QString searchField_ = QStringLiteral("NAME");
};

} // namespace tarn::basedata
