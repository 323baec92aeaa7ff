// The cells of one worksheet as read, kept compact: a workbook of a hundred thousand rows
// should not cost a QVariant per cell. Internal to the workbook layer.
#pragma once
#include "platform/sheet/NumberFormat.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tarn::sheet::detail {

enum class CellKind : quint8 { Shared, Inline, Number, Bool, Error };

struct CellData {
    quint32 row = 0;
    quint32 col = 0;
    CellKind kind = CellKind::Number;
    DateKind date = DateKind::None; // for numbers shown in a date or time format
    qint32 str = 0;                 // Shared/Inline/Error: index into the string lists
    double number = 0;              // Number: the value; Bool: 0 or 1
};

struct SheetData {
    QString name;
    bool date1904 = false;
    std::shared_ptr<const QStringList> sharedStrings; // the workbook's string table
    QStringList inlineStrings;  // inline strings, formula texts and error values
    std::vector<CellData> cells; // sorted by (row, col), one per cell that holds a value
    int rowCount = 0;
    int columnCount = 0;

    const CellData* find(int row, int col) const;
};

} // namespace tarn::sheet::detail
