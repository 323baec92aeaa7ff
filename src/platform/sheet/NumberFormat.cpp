/*
 * Decides whether a number format shows a date, a time, both or neither. Format codes are scanned
 * once for their date and time letters, while built-in ids are matched against fixed ranges. Codes
 * and ids with no sign of either give DateKind::None.
 */
#include "platform/sheet/NumberFormat.h"

namespace tarn::sheet {

namespace {

DateKind Kind(bool hasDate, bool hasTime)
{
    if (hasDate && hasTime)
        return DateKind::DateTime;
    if (hasDate)
        return DateKind::Date;
    return hasTime ? DateKind::Time : DateKind::None;
}

} // namespace

DateKind ClassifyFormatCode(const QString& code)
{
    // The flags are only collected during the scan and weighed after it, since an m can stand
    // before or after the letter that settles its meaning. "mm:ss" sets month and second and ends
    // as a time; "yyyy-mm-dd hh:mm" ends as a date-time.
    bool day = false, month = false, year = false, hour = false, second = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') { // quoted text
            const qsizetype end = code.indexOf(u'"', i + 1);
            // Without a closing quote the rest of the code counts as text, and the scan ends.
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') { // escaped char, padding, fill
            ++i;
        } else if (c == u'[') { // colour, locale, condition or elapsed time
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            // Elapsed time is one letter repeated, so "[hh]" passes and "[red]" does not, which
            // keeps the d of a colour name from counting as a day. "[mm]" sets hour, not month,
            // because elapsed minutes are a time.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size()) {
                if (inside[0] == u'h' || inside[0] == u'm')
                    hour = true;
                else if (inside[0] == u's')
                    second = true;
            }
            i = end < 0 ? code.size() : end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd': day = true; break;
            case u'm': month = true; break;
            case u'y': year = true; break;
            case u'h': hour = true; break;
            case u's': second = true; break;
            default: break;
            }
        }
    }
    const bool hasTime = hour || second;
    // An m next to hours or seconds is minutes; on its own (or with d/y) it is the month.
    const bool hasDate = day || year || (month && !hasTime);
    return Kind(hasDate, hasTime);
}

DateKind ClassifyBuiltinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55
        || id == 56)
        return DateKind::Time;
    return id == 22 ? DateKind::DateTime : DateKind::None;
}

} // namespace tarn::sheet
