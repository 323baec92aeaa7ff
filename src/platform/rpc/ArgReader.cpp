/*
 * Checks and converts the arguments of one call, read in place from the caller's list. The typed
 * getters fetch through at(), which refuses a missing position, and test the stored type before
 * converting, so QVariant's own conversions, such as text "5" to a number, do not slip in.
 * integer() builds on int64() and adds a range check.
 */
#include "platform/rpc/ArgReader.h"
#include <cmath>
#include <limits>

namespace tarn::rpc {

void ArgReader::requireCount(qsizetype count) const
{
    // The count must match exactly, so surplus arguments are refused too.
    if (args_.size() != count)
        throw CallError(ErrorCode::BadArguments,
                        QStringLiteral("expected %1 arguments, got %2").arg(count).arg(args_.size()));
}

const QVariant& ArgReader::at(qsizetype index) const
{
    // Messages count positions from 1, so index 0 is reported as argument 1.
    if (index < 0 || index >= args_.size())
        throw CallError(ErrorCode::BadArguments, QStringLiteral("argument %1 is missing").arg(index + 1));
    return args_[index];
}

static CallError WrongType(qsizetype index, const char* expected)
{
    return CallError(ErrorCode::BadArguments, QStringLiteral("argument %1 is not %2")
                                                  .arg(index + 1)
                                                  .arg(QLatin1StringView(expected)));
}

QString ArgReader::string(qsizetype index) const
{
    const QVariant& v = at(index);
    if (v.typeId() != QMetaType::QString)
        throw WrongType(index, "a string");
    return v.toString();
}

qint64 ArgReader::int64(qsizetype index) const
{
    const QVariant& v = at(index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        // Another writer may send 5.0 for 5.
        const double d = v.toDouble();
        // 5.0 passes as 5 and 5.5 is refused. The limit lies below 2^53 (about 9.007e15), up to
        // which a double holds each integer exactly, so the cast is exact. NaN fails the first
        // test and infinity the second.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return static_cast<qint64>(d);
        break;
    }
    default:
        break;
    }
    throw WrongType(index, "an integer");
}

int ArgReader::integer(qsizetype index) const
{
    const qint64 n = int64(index);
    // Checked while still 64 bits wide: 3000000000 is refused here instead of being changed by the
    // cast.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw WrongType(index, "a 32-bit integer");
    return static_cast<int>(n);
}

double ArgReader::number(qsizetype index) const
{
    const QVariant& v = at(index);
    const int type = v.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Double)
        throw WrongType(index, "a number");
    // Integers are accepted as well; beyond 2^53 they may be rounded to the nearest double.
    return v.toDouble();
}

bool ArgReader::boolean(qsizetype index) const
{
    const QVariant& v = at(index);
    if (v.typeId() != QMetaType::Bool)
        throw WrongType(index, "a boolean");
    return v.toBool();
}

QByteArray ArgReader::bytes(qsizetype index) const
{
    const QVariant& v = at(index);
    if (v.typeId() != QMetaType::QByteArray)
        throw WrongType(index, "binary data");
    return v.toByteArray();
}

} // namespace tarn::rpc
