// The wire protocol between the client and the application server: length-prefixed JSON
// frames carrying one request or one reply each (see docs/protocol.md).
#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <stdexcept>

class QJsonValue;

namespace tarn::rpc {

// Largest payload a frame may announce; a longer one ends the connection.
inline constexpr quint32 MaxFrameSize = 16u * 1024u * 1024u;
// Largest payload the server reads from a connection that has not logged in: a login is a
// few short texts.
inline constexpr quint32 MaxLoginFrameSize = 64u * 1024u;
// The port the login dialog offers when nothing else is configured.
inline constexpr quint16 DefaultPort = 211;
inline constexpr int DefaultConnectTimeoutMs = 5000;
inline constexpr int DefaultCallTimeoutMs = 30000;

// Codes of a failed call. 1..5 travel on the wire; Timeout and ConnectionLost are made by
// the client itself and are never sent.
enum class ErrorCode : int {
    None = 0,
    UnknownMethod = 1,  // no method of that name
    BadArguments = 2,   // wrong number or types of arguments, or a value without wire form
    Refused = 3,        // the session may not do this (not logged in, not allowed), or the server stops
    Internal = 4,       // the method failed inside the server (database error ...)
    Protocol = 5,       // the message could not be read
    Timeout = 6,        // client: no reply within the call's time limit
    ConnectionLost = 7, // client: not connected, or the connection broke during the call
};

// What a call returns: a result and the final values of its in/out arguments (in argument
// order), or an error.
struct Reply {
    QVariant result;
    QVariantList out;
    ErrorCode code = ErrorCode::None;
    QString message;
    // The server writes the reply this many milliseconds after the call returned, on the
    // connection's own timer: a wait the method promises its caller holds no worker. Never
    // sent; the connection takes no further request meanwhile.
    int delayMs = 0;

    bool ok() const { return code == ErrorCode::None; }
    static Reply Success(QVariant result = {}, QVariantList out = {});
    static Reply Failure(ErrorCode code, QString message);
};

// Thrown by a method (or by ArgReader) to end the call with a given error code; the server
// answers it as an error reply.
class CallError : public std::runtime_error {
public:
    CallError(ErrorCode code, const QString& message);
    ErrorCode code() const { return code_; }
private:
    ErrorCode code_;
};

struct Request {
    qint64 id = 0;
    QString method;
    QVariantList args;
};

// ---- Framing ----

// The payload with its 4-byte big-endian length in front. The payload must not exceed
// MaxFrameSize.
QByteArray EncodeFrame(const QByteArray& payload);

// Collects bytes from a stream and cuts them into frames.
class FrameReader {
public:
    enum class Status { NeedMore, Frame, Oversized };
    void append(const QByteArray& bytes);
    // The next complete payload, if any. Oversized: the stream announced a frame longer
    // than the limit and cannot be trusted any further.
    Status next(QByteArray& payload);
    // Whether next() would give a frame (or Oversized) now.
    bool hasFrame() const;
    void clear();
    // Bytes held and not yet handed out.
    qsizetype buffered() const { return buffer_.size() - offset_; }
    // Longest payload accepted; MaxFrameSize unless lowered.
    void setLimit(quint32 limit) { limit_ = qMin(limit, MaxFrameSize); }
private:
    QByteArray buffer_;
    qsizetype offset_ = 0; // start of the unread part; many small frames cost no copying
    quint32 limit_ = MaxFrameSize;
};

// ---- Values ----

// null, bool, integers, double, string, bytes ({"$bytes": base64}) and lists of those.
// False when the value (or an element) has no wire form.
bool ToJson(const QVariant& value, QJsonValue& json);
// Integers come back as int when they fit, else qlonglong; fractions as double. False for
// an object other than {"$bytes": valid base64}.
bool FromJson(const QJsonValue& json, QVariant& value);

// ---- Messages (the JSON text of one frame) ----

// Nothing when an argument has no wire form.
std::optional<QByteArray> EncodeRequest(const Request& request);
// False with the error reply to send when the text is not a well-formed request;
// request.id is then whatever could be read (0 if nothing).
bool DecodeRequest(const QByteArray& json, Request& request, Reply& error);
// Always a valid reply: a result without wire form, or one too large for a frame, is
// replaced by an Internal error.
QByteArray EncodeReply(qint64 id, const Reply& reply);
// False when the text is not a well-formed reply.
bool DecodeReply(const QByteArray& json, qint64& id, Reply& reply);

} // namespace tarn::rpc
