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

Q_LOGGING_CATEGORY(lcRpc, "tarn.rpc")

namespace {

const QString BytesKey = QStringLiteral("$bytes");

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

// ---- ArgReader ----

void ArgReader::requireCount(qsizetype count) const
{
    if (args_.size() != count)
        throw CallError(ErrorCode::BadArguments,
                        QStringLiteral("expected %1 arguments, got %2").arg(count).arg(args_.size()));
}

const QVariant& ArgReader::at(qsizetype index) const
{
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

// ---- Framing ----

QByteArray EncodeFrame(const QByteArray& payload)
{
    Q_ASSERT(static_cast<quint64>(payload.size()) <= MaxFrameSize);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

FrameReader::Status FrameReader::next(QByteArray& payload)
{
    if (buffer_.size() < 4)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    if (length > MaxFrameSize)
        return Status::Oversized;
    if (static_cast<quint64>(buffer_.size()) < 4u + quint64(length))
        return Status::NeedMore;
    payload = buffer_.mid(4, length);
    buffer_.remove(0, 4 + qsizetype(length));
    return Status::Frame;
}

// ---- Values ----

bool ToJson(const QVariant& value, QJsonValue& json)
{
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
        json = d;
        return true;
    }
    case QMetaType::QString:
        json = value.toString();
        return true;
    case QMetaType::QByteArray:
        json = QJsonObject{{BytesKey, QString::fromLatin1(value.toByteArray().toBase64())}};
        return true;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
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
    return Compact(QJsonObject{{QStringLiteral("id"), request.id},
                               {QStringLiteral("method"), request.method},
                               {QStringLiteral("args"), args}});
}

bool DecodeRequest(const QByteArray& json, Request& request, Reply& error)
{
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

    if (object->contains(QStringLiteral("error"))) {
        const QJsonObject error = object->value(QStringLiteral("error")).toObject();
        const QJsonValue code = error.value(QStringLiteral("code"));
        const QJsonValue message = error.value(QStringLiteral("message"));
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
