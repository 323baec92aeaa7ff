/*
 * Turns the login parameters and a category's labels into a code prefix, and the codes already in
 * use into the next running number. FromParams fills the rule and Prefix cuts the labels. NextCode
 * reads the largest number in use from the database and leaves the arithmetic to NextAfter, which
 * also serves callers that track that number in memory.
 */
#include "basedata/items/TItemCodeRule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::basedata {

TItemCodeRule TItemCodeRule::FromParams(const TGlobalParams& params)
{
    TItemCodeRule r;
    r.threeLabels = !params.GetSys103027On();
    r.x = params.GetSys103027Text();
    r.y = params.GetSys103028();
    r.z = params.GetSys103029();
    r.p = params.GetItemCodePrefixLength();
    r.t = params.GetItemCodeLength();
    // At most four digits are taken, so running numbers end at 9999.
    r.width = qMin(params.GetSys103031(), 4);
    return r;
}

std::optional<QString> TItemCodeRule::Prefix(const QStringList& labels) const
{
    if (labels.isEmpty())
        return std::nullopt;
    const QString& own = labels.last();
    if (threeLabels) {
        if (labels.size() < 3)
            return std::nullopt;
        // With x, y, z of 1, 2, 3 the labels 1_A, 02_B, 003_C give 102003.
        const QString text = labels.at(labels.size() - 3).left(qMax(x, 0)) + labels.at(labels.size() - 2).left(qMax(y, 0))
                             + own.left(qMax(z, 0));
        return text.trimmed();
    }
    if (t <= 0)
        return std::nullopt;
    const QString part1 = p > 0 && labels.size() >= 2 ? labels.at(labels.size() - 2).left(p).trimmed() : QString();
    const QString part2 = t - p > 0 ? own.left(t - p).trimmed() : QString();
    return part1 + part2;
}

QString TItemCodeRule::NextCode(db::Connection& conn, const QString& prefix) const
{
    if (width <= 0)
        return prefix;
    const int n = int(prefix.size());
    // SUBSTR counts from 1, so the number starts at n + 1; when no code matches, the text is empty
    // and NextAfter counts from 0.
    return NextAfter(prefix, db::TrimmedText(conn.scalar(
                                 QStringLiteral("SELECT MAX(SUBSTR(CODE, ?, ?)) FROM inv_items WHERE SUBSTR(CODE, 1, ?) = ?"),
                                 {n + 1, width, n, prefix})));
}

QString TItemCodeRule::NumberPart(const QString& code, const QString& prefix) const
{
    return code.mid(prefix.size(), qMax(width, 0));
}

QString TItemCodeRule::NextAfter(const QString& prefix, const QString& maxNum) const
{
    if (width <= 0)
        return prefix;
    bool ok = true;
    const qint64 used = maxNum.isEmpty() ? 0 : maxNum.toLongLong(&ok);
    if (!ok || used < 0)
        return prefix;
    // With width 3, 041 becomes 042, while 999 would need four digits and leaves the bare prefix.
    const QString next = QString::number(used + 1);
    if (next.size() > width)
        return prefix;
    return prefix + next.rightJustified(width, QLatin1Char('0'));
}

QString TItemCodeRule::CodePart(const QString& label)
{
    // An underscore wins wherever it stands: 01-A_x gives 01-A.
    int at = label.indexOf(QLatin1Char('_'));
    if (at < 0)
        at = label.indexOf(QLatin1Char('-'));
    return at < 0 ? QString() : label.left(at);
}

int TItemCodeRule::RequiredLength(int level) const
{
    switch (level) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return -1;
    }
}

} // namespace tarn::basedata
