// The statements of the customer item-code lookup (TfrmFindCstItemCode), without a widget: the
// lines of the customers' price lists and the lines of recent orders that hold a text in the
// column searched, for one customer or all. Every text is bound and found literally.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::sales {

class TCstItemLookup {
public:
    struct Statement {
        QString select;      // one SELECT without ORDER BY, its rows numbered in their order (RN)
        QVariantList values;
    };

    // The columns a click on their title makes the column searched; another title gives CODE.
    static QString SearchColumnOf(const QString& title);
    // The caption of the search label for the column searched.
    static QString LabelFor(TdmUpdata& dm, const QString& column);
    // The order-line column searched for a price-list column; empty when there is none.
    static QString OrderColumnOf(const QString& column);
    // The customer of the box: its trimmed text, up to "__" where it holds one; empty: all.
    static QString CustomerCodeOf(const QString& boxText);
    // Orders of the last n months: on or after the first day of the month n months before the
    // session date's month.
    static QDate MonthWindowStart(const QDate& today, int months);
    // The entries of the customer box, code + "__" + name, by code.
    static QStringList CustomerChoices(db::Connection& conn);

    // The price-list lines of items whose column holds the text, of the customer when given,
    // by item name, code, 规格, unit, description, customer and start date.
    static Statement PriceLines(const QString& column, const QString& text, const QString& customer);
    // The lines of orders not in state NEW ordered since `from` whose counterpart column holds
    // the text, of the customer when given, by item and newest order first; empty when the
    // column has no counterpart.
    static Statement OrderLines(const QString& column, const QString& text, const QString& customer, const QDate& from);
};

} // namespace tarn::sales
