/*
 * Keeps the key of the shown stock document, and the members that follow its header, in step with
 * each load and clear.
 */
#include "shared/StockDocData.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"

namespace tarn {

StockDocData::StockDocData(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), StockDocTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); })
{
}

// Only the member's address is kept, so it must live as long as this object.
void StockDocData::followSource(const char* column, int& member, WithoutDocument without)
{
    followers_.append({QString::fromLatin1(column), &member, without});
}

void StockDocData::load(const QVariant& key)
{
    ui::TableDocument::load(key);
    // A key that finds no header counts as no document, whatever its value.
    docId_ = header().rowCount() > 0 ? key.toInt() : 0;
    for (const Follower& f : std::as_const(followers_))
        if (docId_ != 0)
            *f.member = header().value(0, f.column).toInt();
        else if (f.without == WithoutDocument::Zero)
            *f.member = 0;
}

void StockDocData::clear()
{
    ui::TableDocument::clear();
    docId_ = 0;
    for (const Follower& f : std::as_const(followers_))
        if (f.without == WithoutDocument::Zero)
            *f.member = 0;
}

} // namespace tarn
