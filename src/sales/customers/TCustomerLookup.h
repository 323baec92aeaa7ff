// The customer lookup: customers whose search column contains a text, those where the text
// stands earliest first. The column searched comes only from the fixed list of the lookup's
// columns (a title the operator clicked); the text is bound, never part of the statement.
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db { class Dialect; }

namespace tarn::sales {

// A column of the lookup's grid: the field, its title, and the key (section frmConsumerQry)
// of the caption before the search text when it is the column searched (empty: the caption
// stays as it was).
struct CustomerLookupColumn {
    QString field;
    QString title;
    QString captionKey;
};

// CODE, NAME, SITE, WEBSITE, TELEPHONE, FAX, DESCRIPTION, in the grid's order.
const QList<CustomerLookupColumn>& CustomerLookupColumns();
// The lookup column of a field (regardless of case), nullptr when the lookup has none.
const CustomerLookupColumn* FindCustomerLookupColumn(const QString& field);

struct CustomerLookupQuery {
    QString select;       // its rows keyed by RN, their order: RN ascending
    QVariantList values;
};

// The statement of a lookup: the customers whose column `field` contains `text` (trimmed,
// regardless of case, taken literally), numbered (RN) by the position of the first match,
// then by code. A blank text selects no row; a field outside the lookup's columns searches
// the code.
CustomerLookupQuery CustomerLookupStatement(const db::Dialect& dialect, const QString& field, const QString& text);

} // namespace tarn::sales
