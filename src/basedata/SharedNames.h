// Names and small helpers that many base-data sources use alike, defined once here: the
// sources of the library may be compiled together in one batch, where a name at file scope
// may exist only once.
#pragma once
#include <QString>
#include <QStringList>

namespace tarn::basedata {

// The piece unit: what routings and BOM nodes count in when nothing else is given.
inline const QString PcsUnit = QStringLiteral("PCS");
// The key column of most master tables, and the key list that data sets save by.
inline const QString IdColumn = QStringLiteral("ID");
inline const QStringList IdKey{IdColumn};
inline const QString ItemsTable = QStringLiteral("inv_items");
inline const QString ItemTechnicsTable = QStringLiteral("inv_items_Technics");
// How deep a walk down a BOM goes before it stops: no product is built that deep, and a loop
// in PARENT ends there.
inline constexpr int BomDepthGuard = 200;

// "a, b" under alias t: "t.a, t.b".
inline QString AliasedColumns(const QString& columns, const QString& alias)
{
    QStringList out;
    for (const QString& column : columns.split(QLatin1Char(',')))
        out << alias + QLatin1Char('.') + column.trimmed();
    return out.join(QStringLiteral(", "));
}

// An item made in the workshop or subcontracted (source type WIP or SC, in any case and
// padding): its structure goes on below it.
inline bool IsMadeOrSubcontracted(const QString& sourceType)
{
    const QString kind = sourceType.trimmed().toUpper();
    return kind == QLatin1String("WIP") || kind == QLatin1String("SC");
}

// Codes and names with a single quote are refused by the imports.
inline bool HasQuote(const QString& text) { return text.contains(QLatin1Char('\'')); }

} // namespace tarn::basedata
