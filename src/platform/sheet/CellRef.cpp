/*
 * Translates between cell references written as text and zero-based row and column numbers. Column
 * letters act as a base-26 number whose digits run from 1 to 26 with no zero, which is why both
 * directions shift by one. The functions for whole references leave the letters to the column
 * functions and handle the row themselves.
 */
#include "platform/sheet/CellRef.h"

namespace tarn::sheet {

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

int ParseColumnName(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int col = 0;
    for (QChar c : letters) {
        if (!IsAsciiLetter(c))
            return -1;
        // "AB" gives 1, then 1 * 26 + 2 = 28, returned as column 27. Three letters reach 18278 at
        // most, so col cannot overflow before the limit is checked.
        col = col * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return col <= MaxColumns ? col - 1 : -1;
}

bool ParseCellRef(QStringView ref, int* row, int* col)
{
    qsizetype i = 0;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < ref.size() && IsAsciiLetter(ref[i]))
        ++i;
    const int c = ParseColumnName(ref.mid(lettersStart, i - lettersStart));
    if (c < 0)
        return false;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    if (i >= ref.size() || ref[i] == u'0') // no row, or a leading zero
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        const QChar d = ref[i];
        if (d < u'0' || d > u'9')
            return false;
        r = r * 10 + (d.unicode() - u'0');
        // Tested after each digit, so r cannot overflow however many digits follow.
        if (r > MaxRows)
            return false;
    }
    *row = int(r - 1);
    *col = c;
    return true;
}

QString ColumnName(int col)
{
    if (col < 0 || col >= MaxColumns)
        return {};
    QString name;
    // Column 27 starts with n = 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A, so "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString CellRefName(int row, int col)
{
    if (row < 0 || row >= MaxRows || col < 0 || col >= MaxColumns)
        return {};
    return ColumnName(col) + QString::number(row + 1);
}

} // namespace tarn::sheet
