/*
 * Turns requests and replies into JSON text and back, and cuts a byte stream into the
 * length-prefixed frames that carry it. On the way out, EncodeRequest or EncodeReply converts the
 * values with ToJson, and EncodeFrame puts the length in front of the text. On the way in, bytes
 * go into a FrameReader, next() hands out whole payloads, and DecodeRequest or DecodeReply
 * rebuilds the values with FromJson. FrameReader is the one part that keeps state between calls.
 * Unreadable input is reported through return values, not exceptions.
 */
#include "platform/rpc/Protocol.h"
#include "platform/rpc/RpcLog.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtEndian>
#include <cmath>
#include <limits>

namespace tarn::rpc {

Q_LOGGING_CATEGORY(lcRpc, "tarn.rpc", QtInfoMsg)

namespace {

const QString BytesKey = QStringLiteral("$bytes");

// An id of 7 passes; 7.5 and the string "7" do not, so the decoders refuse such an id instead of
// rounding or converting it.
bool IsWireInteger(const QJsonValue& json)
{
    // The JSON reader keeps a number written without fraction or exponent as an integer.
    return json.isDouble() && json.toVariant().typeId() == QMetaType::LongLong;
}

std::optional<QJsonObject> ParseObject(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QByteArray Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject ErrorObject(qint64 id, ErrorCode code, const QString& message)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("error"),
                        QJsonObject{{QStringLiteral("code"), static_cast<int>(code)},
                                    {QStringLiteral("message"), message}}}};
}

} // namespace

Reply Reply::Success(QVariant result, QVariantList out)
{
    Reply reply;
    reply.result = std::move(result);
    reply.out = std::move(out);
    return reply;
}

// The code must not be None: ok() looks at nothing else, so EncodeReply would send such a reply as
// a success and drop the message.
Reply Reply::Failure(ErrorCode code, QString message)
{
    Reply reply;
    reply.code = code;
    reply.message = std::move(message);
    return reply;
}

CallError::CallError(ErrorCode code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code)
{
}

// ---- Framing ----

QByteArray EncodeFrame(const QByteArray& payload)
{
    Q_ASSERT(static_cast<quint64>(payload.size()) <= MaxFrameSize);
    QByteArray frame(4, Qt::Uninitialized);
    // A payload of 300 bytes gets the prefix 00 00 01 2C, and the whole frame is 304 bytes long.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

void FrameReader::append(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // Payloads already handed out are dropped here, in one move for all of them, instead of one by
    // one in next().
    if (offset_ > 0) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes);
}

void FrameReader::clear()
{
    buffer_.clear();
    offset_ = 0;
}

bool FrameReader::hasFrame() const
{
    const qsizetype available = buffered();
    if (available < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + offset_);
    // Must agree with next(): an oversized announcement counts as a frame, so a caller that reads
    // until hasFrame() is true stops and gets Oversized from next().
    return length > limit_ || static_cast<quint64>(available) >= 4u + quint64(length);
}

FrameReader::Status FrameReader::next(QByteArray& payload)
{
    const qsizetype available = buffered();
    if (available < 4)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + offset_);
    // Judged from the four length bytes alone, before waiting for the body. Nothing is consumed,
    // so later calls give Oversized again until clear() or a higher limit.
    if (length > limit_)
        return Status::Oversized;
    // With a length of 10 a frame needs 14 bytes; at 13 nothing is consumed, and the same prefix
    // is read again after the next append().
    if (static_cast<quint64>(available) < 4u + quint64(length))
        return Status::NeedMore;
    payload = buffer_.mid(offset_ + 4, length);
    offset_ += 4 + qsizetype(length);
    if (offset_ == buffer_.size())
        clear();
    return Status::Frame;
}

// ---- Values ----

bool ToJson(const QVariant& value, QJsonValue& json)
{
    // Has to come before the switch, where a typed null would turn into 0, false or an empty text.
    if (!value.isValid() || value.isNull()) { // database NULLs arrive as typed null variants
        json = QJsonValue(QJsonValue::Null);
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        json = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        json = value.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // The wire integer is a qint64; 9223372036854775808 would turn negative in the cast below,
        // so it is refused.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        json = qint64(n);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        // A double without a fraction, such as 2.0, is written as 2 and comes back from FromJson
        // as an int.
        json = d;
        return true;
    }
    case QMetaType::QString:
        json = value.toString();
        return true;
    case QMetaType::QByteArray:
        // The one-key object tells bytes from text: the bytes 01 02 03 travel as
        // {"$bytes":"AQID"}, while a plain string would come back as a QString.
        json = QJsonObject{{BytesKey, QString::fromLatin1(value.toByteArray().toBase64())}};
        return true;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        // Lists may nest through the recursion. A QStringList comes back as a QVariantList of
        // strings.
        for (const QVariant& element : value.toList()) {
            QJsonValue item;
            if (!ToJson(element, item))
                return false;
            array.append(item);
        }
        json = array;
        return true;
    }
    default:
        return false;
    }
}

bool FromJson(const QJsonValue& json, QVariant& value)
{
    switch (json.type()) {
    case QJsonValue::Null:
        value = QVariant();
        return true;
    case QJsonValue::Bool:
        value = json.toBool();
        return true;
    case QJsonValue::Double:
        if (IsWireInteger(json)) {
            const qint64 n = json.toInteger();
            // 2147483647 comes back as int, 2147483648 as qlonglong, so the type a receiver sees
            // depends on the number and not on the sender's type.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                value = int(n);
            else
                value = qlonglong(n);
        } else {
            value = json.toDouble();
        }
        return true;
    case QJsonValue::String:
        value = json.toString();
        return true;
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = json.toArray();
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            QVariant item;
            if (!FromJson(element, item))
                return false;
            list.append(item);
        }
        value = list;
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        const QJsonValue encoded = object.value(BytesKey);
        if (object.size() != 1 || !encoded.isString())
            return false;
        // Without the abort flag Qt skips characters outside the alphabet, and damaged text would
        // decode to wrong bytes instead of failing.
        auto decoded = QByteArray::fromBase64Encoding(
            encoded.toString().toLatin1(),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        value = *decoded;
        return true;
    }
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

// ---- Messages ----

std::optional<QByteArray> EncodeRequest(const Request& request)
{
    QJsonArray args;
    for (const QVariant& arg : request.args) {
        QJsonValue json;
        if (!ToJson(arg, json))
            return std::nullopt;
        args.append(json);
    }
    // args is written even when empty, because DecodeRequest refuses a request without the array.
    // The caller has to check the length of the text before framing it.
    return Compact(QJsonObject{{QStringLiteral("id"), request.id},
                               {QStringLiteral("method"), request.method},
                               {QStringLiteral("args"), args}});
}

bool DecodeRequest(const QByteArray& json, Request& request, Reply& error)
{
    // Clearing first makes the id 0 for text that fails early. The id is read ahead of the other
    // members, so that an error about them is still answered under the right id.
    request = Request();
    const auto object = ParseObject(json);
    if (!object) {
        error = Reply::Failure(ErrorCode::Protocol, QStringLiteral("the request is not a JSON object"));
        return false;
    }
    const QJsonValue id = object->value(QStringLiteral("id"));
    if (!IsWireInteger(id)) {
        error = Reply::Failure(ErrorCode::Protocol, QStringLiteral("the request has no integer id"));
        return false;
    }
    request.id = id.toInteger();
    const QJsonValue method = object->value(QStringLiteral("method"));
    if (!method.isString() || method.toString().isEmpty()) {
        error = Reply::Failure(ErrorCode::Protocol, QStringLiteral("the request names no method"));
        return false;
    }
    request.method = method.toString();
    const QJsonValue args = object->value(QStringLiteral("args"));
    if (!args.isArray()) {
        error = Reply::Failure(ErrorCode::Protocol, QStringLiteral("the request has no argument list"));
        return false;
    }
    const QJsonArray array = args.toArray();
    request.args.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QVariant value;
        if (!FromJson(array.at(i), value)) {
            // The message itself was readable, hence BadArguments and not Protocol. Positions
            // count from 1: a bad array.at(0) is reported as argument 1.
            error = Reply::Failure(ErrorCode::BadArguments,
                                   QStringLiteral("argument %1 has no readable value").arg(i + 1));
            return false;
        }
        request.args.append(value);
    }
    return true;
}

QByteArray EncodeReply(qint64 id, const Reply& reply)
{
    if (!reply.ok())
        return Compact(ErrorObject(id, reply.code, reply.message));

    QJsonValue result;
    QJsonArray out;
    bool encodable = ToJson(reply.result, result);
    for (qsizetype i = 0; encodable && i < reply.out.size(); ++i) {
        QJsonValue json;
        encodable = ToJson(reply.out[i], json);
        out.append(json);
    }
    if (!encodable) {
        qCWarning(lcRpc) << "reply" << id << "holds a value without wire form";
        return Compact(ErrorObject(id, ErrorCode::Internal, QStringLiteral("the reply holds a value without wire form")));
    }
    QByteArray text = Compact(QJsonObject{
        {QStringLiteral("id"), id}, {QStringLiteral("result"), result}, {QStringLiteral("out"), out}});
    // Measured on the finished text because encoding adds length: 13 MiB of bytes grow to over 17
    // MiB as base64 and exceed the 16 MiB limit.
    if (static_cast<quint64>(text.size()) > MaxFrameSize) {
        qCWarning(lcRpc) << "reply" << id << "is too large:" << text.size() << "bytes";
        return Compact(ErrorObject(id, ErrorCode::Internal, QStringLiteral("the reply is too large")));
    }
    return text;
}

bool DecodeReply(const QByteArray& json, qint64& id, Reply& reply)
{
    reply = Reply();
    const auto object = ParseObject(json);
    if (!object)
        return false;
    const QJsonValue idValue = object->value(QStringLiteral("id"));
    if (!IsWireInteger(idValue))
        return false;
    id = idValue.toInteger();

    // An error member decides the outcome, and a result beside it is ignored. If it is not an
    // object, toObject() gives an empty one, which the checks below refuse.
    if (object->contains(QStringLiteral("error"))) {
        const QJsonObject error = object->value(QStringLiteral("error")).toObject();
        const QJsonValue code = error.value(QStringLiteral("code"));
        const QJsonValue message = error.value(QStringLiteral("message"));
        // Code 0 would make ok() true for a failed call, so it is refused. Codes up to 1000 that
        // ErrorCode does not list, such as 42, keep their number.
        if (!IsWireInteger(code) || code.toInteger() <= 0 || code.toInteger() > 1000
            || !message.isString())
            return false;
        reply = Reply::Failure(static_cast<ErrorCode>(code.toInteger()), message.toString());
        return true;
    }

    // A method without result may leave "result" out; "out" is empty when it has no
    // in/out arguments.
    const QJsonValue result = object->value(QStringLiteral("result"));
    if (!result.isUndefined() && !FromJson(result, reply.result))
        return false;
    const QJsonValue out = object->value(QStringLiteral("out"));
    if (out.isUndefined())
        return true;
    if (!out.isArray())
        return false;
    for (const QJsonValue& element : out.toArray()) {
        QVariant value;
        if (!FromJson(element, value))
            return false;
        reply.out.append(value);
    }
    return true;
}

} // namespace tarn::rpc
