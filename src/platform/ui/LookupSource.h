// The rows a lookup chooses from (items, customers, vendors, operators, units, code lists):
// a bound query and the columns that hold each row's key, code and name. No widget here:
// the lookup combo (LookupCombo) and the data objects of the forms both use it.
//
//   LookupSource items(conn, "SELECT ID, CODE, NAME, SPECIFICATION FROM inv_items WHERE SELL_ITEM_FLAG = ?", {"Y"});
//   auto r = items.resolve(typedCode);   // exact code, else a unique prefix
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::ui {

struct LookupRow {
    QVariant key;
    QString code;          // trailing blanks removed
    QString name;
    QVariantList values;   // every column of the query's result, in its order

    bool isValid() const { return key.isValid() && !key.isNull(); }
};

class LookupSource {
public:
    enum class Match { Found, None, Ambiguous };
    struct Resolution {
        Match match = Match::None;
        LookupRow row;   // Found: the row
    };

    // `select`: a SELECT of the rows (a WHERE of its own allowed, no ORDER BY) with `values`
    // bound to its '?'; the fields are columns of its result, code and name being texts.
    // The connection is not owned and must outlive the source.
    LookupSource(db::Connection& conn, const QString& select, const QVariantList& values = {},
                 const QString& keyField = QStringLiteral("ID"), const QString& codeField = QStringLiteral("CODE"),
                 const QString& nameField = QStringLiteral("NAME"));

    // Rows held in memory instead of a query (a pick list worked out elsewhere): `columns`
    // names the values of each row given to setRows; they keep their order when listed.
    LookupSource(const QStringList& columns, const QString& keyField = QStringLiteral("ID"),
                 const QString& codeField = QStringLiteral("CODE"), const QString& nameField = QStringLiteral("NAME"));
    // The rows in memory from now on; key, code and name come from their values.
    void setRows(std::vector<LookupRow> rows);

    // Binds other values to the select's '?' from the next read on (the rows of the customer
    // the form now shows).
    void setValues(const QVariantList& values) { values_ = values; }
    const QVariantList& values() const { return values_; }
    // The order of the rows offered, as an ORDER BY of the select's columns written "q.<column>"
    // (a location list fullest first); empty, the default: by code. A typed code still puts
    // the rows matching by code first, in this order.
    void setListOrder(const QString& order) { listOrder_ = order; }

    const QString& keyField() const { return keyField_; }
    const QString& codeField() const { return codeField_; }
    const QString& nameField() const { return nameField_; }
    // The columns of the query's result (known after the first read).
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& field) const;

    // The rows whose code starts with the text or whose name contains it, regardless of case
    // and with the text's characters taken literally, those matching by code first, then by
    // code; at most `limit`. A blank text gives the first rows.
    std::vector<LookupRow> search(const QString& text, int limit = 100);
    // The row a typed code stands for: the row with exactly that code (also written in
    // another case, when only one row has it so), else the only row whose code starts with
    // the text. None when no row fits, Ambiguous when several do.
    Resolution resolve(const QString& code);
    std::optional<LookupRow> byKey(const QVariant& key);

private:
    std::vector<LookupRow> read(const QString& where, const QVariantList& values, const QString& order, int limit);
    std::vector<LookupRow> searchHeld(const QString& text, int limit) const;
    Resolution resolveHeld(const QString& typed) const;

    db::Connection* conn_ = nullptr; // none: the rows are held
    std::vector<LookupRow> held_;
    QString select_;
    QVariantList values_;
    QString keyField_;
    QString codeField_;
    QString nameField_;
    QStringList columns_;
    QString listOrder_;
};

} // namespace tarn::ui
