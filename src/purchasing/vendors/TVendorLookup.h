// The vendor lookup: vendors whose search column contains a text, those where the text
// stands earliest first. The column searched comes only from the fixed list of the lookup's
// columns (a title the operator clicked); the text is bound, never part of the statement.
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db { class Dialect; }

namespace tarn::purchasing {

// A column of the lookup's grid: the field, its title, and the key (section frmVendorInfo)
// of the caption before the search text when it is the column searched (empty: the caption
// stays as it was).
struct VendorLookupColumn {
    QString field;
    QString title;
    QString captionKey;
};

// CODE, NAME, SITE, WEBSITE, TELEPHONE, FAX, DESCRIPTION, in the grid's order.
const QList<VendorLookupColumn>& VendorLookupColumns();
// The lookup column of a field (regardless of case), nullptr when the lookup has none.
const VendorLookupColumn* FindVendorLookupColumn(const QString& field);

struct VendorLookupQuery {
    QString select;       // its rows keyed by RN, their order: RN ascending
    QVariantList values;
};

// The statement of a lookup: the vendors whose column `field` contains `text` (trimmed,
// regardless of case, taken literally), numbered (RN) by the position of the first match,
// then by code. A blank text selects no row; a field outside the lookup's columns searches
// the code.
VendorLookupQuery VendorLookupStatement(const db::Dialect& dialect, const QString& field, const QString& text);

} // namespace tarn::purchasing
