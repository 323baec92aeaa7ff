/*
 * Checks the wire format of the remote calls from both ends. Requests and replies are encoded and
 * decoded in memory, so no connection is needed: values must keep their type, and bad input must
 * end in an error that still names its call where the id could be read. FrameReader is then fed
 * raw bytes to test how a stream is cut into messages, and ArgReader is tested on how strictly it
 * hands out the decoded arguments.
 */
#include "PrintQt.h"
#include "platform/rpc/ArgReader.h"
#include "platform/rpc/Protocol.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace tarn::rpc;

namespace {

// Uses EXPECT because ASSERT needs a function returning void. If encoding fails, the empty bytes
// make the decoding fail too, so the caller gets a default request instead of a crash.
Request RoundTrip(const QVariantList& args)
{
    const auto json = EncodeRequest(Request{7, QStringLiteral("Echo"), args});
    EXPECT_TRUE(json.has_value());
    Request decoded;
    Reply error;
    EXPECT_TRUE(DecodeRequest(json.value_or(QByteArray()), decoded, error)) << error.message.toStdString();
    return decoded;
}

} // namespace

TEST(RpcValues, RoundTripKeepsValueAndType)
{
    // The length is given because the first byte is zero; without it the array would end up empty.
    const QByteArray binary("\x00\xff\x10\r\n", 5);
    struct Case { QVariant value; int expectedType; };
    // Null values lose their declared type, whereas a null QString stays a string. The 64-bit
    // values lie beyond what a double holds exactly in general, so type and value are both
    // checked.
    const Case cases[] = {
        {QVariant(), QMetaType::UnknownType},
        {QVariant(QMetaType::fromType<int>()), QMetaType::UnknownType}, // a database NULL
        {true, QMetaType::Bool},
        {0, QMetaType::Int},
        {-11, QMetaType::Int},
        {std::numeric_limits<int>::max(), QMetaType::Int},
        {qlonglong(1) << 62, QMetaType::LongLong},
        {std::numeric_limits<qlonglong>::min(), QMetaType::LongLong},
        {1.25, QMetaType::Double},
        {QString(), QMetaType::QString},
        {QStringLiteral("错误，不能与服务器建立连接！\"quoted\" \\ \t"), QMetaType::QString},
        {binary, QMetaType::QByteArray},
        {QVariantList{QStringLiteral("在"), 3, QVariantList{binary}}, QMetaType::QVariantList},
    };
    for (const Case& c : cases) {
        const Request decoded = RoundTrip({c.value});
        ASSERT_EQ(decoded.args.size(), 1);
        const QVariant& got = decoded.args[0];
        EXPECT_EQ(got.typeId(), c.expectedType) << got.typeName();
        // A typed null comes back untyped, so for nulls the type check has to be enough.
        if (c.expectedType != QMetaType::UnknownType) {
            EXPECT_EQ(got, c.value);
        }
    }
    EXPECT_EQ(RoundTrip({}).args.size(), 0);
}

TEST(RpcValues, ValuesWithoutWireFormAreRefused)
{
    // JSON has no form for NaN or infinity, and the largest unsigned 64-bit number doesn't fit a
    // signed one. The list shows that a value is also found when nested.
    const QVariant cases[] = {
        QDateTime::currentDateTime(),
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        QVariantList{1, QDateTime::currentDateTime()},
        QVariant::fromValue(std::numeric_limits<qulonglong>::max()),
    };
    for (const QVariant& value : cases) {
        EXPECT_FALSE(EncodeRequest(Request{1, QStringLiteral("m"), {value}}).has_value()) << value.typeName();

        // The server turns such a result into an error instead of a broken reply.
        qint64 id = 0;
        Reply reply;
        // EncodeReply still yields a message for such a value, with the id kept, so the waiting
        // caller gets an answer to its own call.
        ASSERT_TRUE(DecodeReply(EncodeReply(5, Reply::Success(0, {value})), id, reply));
        EXPECT_EQ(id, 5);
        EXPECT_EQ(reply.code, ErrorCode::Internal);
    }
}

TEST(RpcMessages, MalformedRequestsGetErrorReplies)
{
    struct Case { const char* json; ErrorCode code; qint64 id; };
    // The id is 0 until a whole-number id has been read from a complete JSON object; the cut-off
    // text with id 1 therefore reports 0. After that the real id is kept. A faulty envelope gives
    // Protocol, and a sound one with an argument that can't be decoded gives BadArguments, as with
    // a $bytes object that has a second member.
    const Case cases[] = {
        {"", ErrorCode::Protocol, 0},
        {"not json at all", ErrorCode::Protocol, 0},
        {"{\"id\":1,\"method\":\"m\",\"args\":[", ErrorCode::Protocol, 0},
        {"[1,2,3]", ErrorCode::Protocol, 0},
        {"{\"method\":\"m\",\"args\":[]}", ErrorCode::Protocol, 0},
        {"{\"id\":\"1\",\"method\":\"m\",\"args\":[]}", ErrorCode::Protocol, 0},
        {"{\"id\":1.5,\"method\":\"m\",\"args\":[]}", ErrorCode::Protocol, 0},
        {"{\"id\":3,\"method\":\"\",\"args\":[]}", ErrorCode::Protocol, 3},
        {"{\"id\":3,\"method\":42,\"args\":[]}", ErrorCode::Protocol, 3},
        {"{\"id\":3,\"method\":\"m\"}", ErrorCode::Protocol, 3},
        {"{\"id\":3,\"method\":\"m\",\"args\":{\"a\":1}}", ErrorCode::Protocol, 3},
        {"{\"id\":4,\"method\":\"m\",\"args\":[{\"a\":1}]}", ErrorCode::BadArguments, 4},
        {"{\"id\":4,\"method\":\"m\",\"args\":[{\"$bytes\":\"@@not base64@@\"}]}", ErrorCode::BadArguments, 4},
        {"{\"id\":4,\"method\":\"m\",\"args\":[{\"$bytes\":\"AA==\",\"x\":1}]}", ErrorCode::BadArguments, 4},
        {"{\"id\":4,\"method\":\"m\",\"args\":[[1,[{\"$bytes\":7}]]]}", ErrorCode::BadArguments, 4},
        {"{\"id\":5,\"method\":\"m\",\"args\":[\"\xff\xfe\"]}", ErrorCode::Protocol, 0}, // not UTF-8
    };
    for (const Case& c : cases) {
        Request request;
        Reply error;
        EXPECT_FALSE(DecodeRequest(QByteArray(c.json), request, error)) << c.json;
        EXPECT_EQ(error.code, c.code) << c.json;
        // The request's id is filled in even though decoding failed, so that the error can be sent
        // back to the right call.
        EXPECT_EQ(request.id, c.id) << c.json;
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(RpcMessages, RepliesCarryResultOutOrError)
{
    qint64 id = 0;
    Reply reply;
    ASSERT_TRUE(DecodeReply(EncodeReply(9, Reply::Success(-3, {7, QStringLiteral("密文")})), id, reply));
    EXPECT_EQ(id, 9);
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(reply.result, QVariant(-3));
    EXPECT_EQ(reply.out, (QVariantList{7, QStringLiteral("密文")}));

    ASSERT_TRUE(DecodeReply(EncodeReply(10, Reply::Failure(ErrorCode::Refused, QStringLiteral("未登录"))), id, reply));
    EXPECT_EQ(id, 10);
    EXPECT_EQ(reply.code, ErrorCode::Refused);
    EXPECT_EQ(reply.message, QStringLiteral("未登录"));

    // A method without result may leave both members out.
    ASSERT_TRUE(DecodeReply("{\"id\":11}", id, reply));
    EXPECT_TRUE(reply.ok());
    EXPECT_FALSE(reply.result.isValid());

    // An error with code 0 is refused because it would read as success; the others lack the id or
    // have a member of the wrong kind.
    const char* broken[] = {
        "{\"result\":1}",
        "{\"id\":1,\"out\":3}",
        "{\"id\":1,\"error\":{\"code\":0,\"message\":\"looks like success\"}}",
        "{\"id\":1,\"error\":{\"code\":\"4\",\"message\":\"x\"}}",
        "{\"id\":1,\"error\":\"x\"}",
        "{\"id\":1,\"result\":{\"k\":1}}",
    };
    for (const char* json : broken)
        EXPECT_FALSE(DecodeReply(QByteArray(json), id, reply)) << json;
}

TEST(RpcFraming, FramesAreCutFromAnyChunking)
{
    // A frame is a 4-byte length followed by the payload, so the three take 9, 4 and 70004 bytes.
    const QByteArray stream = EncodeFrame("first") + EncodeFrame("") + EncodeFrame(QByteArray(70000, 'x'));
    FrameReader reader;
    QList<QByteArray> frames;
    QByteArray payload;
    for (qsizetype i = 0; i < stream.size(); i += 7) { // chunks that split headers too
        reader.append(stream.mid(i, 7));
        // One chunk can finish several frames: bytes 7 to 13 complete "first" and the empty frame,
        // and also bring the first header byte of the third. Hence a loop and not a single call.
        while (reader.next(payload) == FrameReader::Status::Frame)
            frames.append(payload);
    }
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0], QByteArray("first"));
    // An empty payload still counts as a frame, not as a lack of data.
    EXPECT_TRUE(frames[1].isEmpty());
    EXPECT_EQ(frames[2].size(), 70000);
    EXPECT_EQ(stream.left(4), QByteArray("\0\0\0\5", 4)); // big-endian length
}

TEST(RpcFraming, OversizedLengthIsReportedBeforeAnyPayload)
{
    // Nothing but the header is supplied, so the length alone must decide, before a payload is
    // waited for.
    for (quint32 length : {MaxFrameSize + 1, 0xFFFFFFFFu}) {
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian(length, header.data());
        FrameReader reader;
        reader.append(header);
        QByteArray payload;
        EXPECT_EQ(reader.next(payload), FrameReader::Status::Oversized) << length;
    }
    QByteArray header(4, Qt::Uninitialized);
    // The limit itself is allowed: the reader goes on to wait for the payload.
    qToBigEndian(MaxFrameSize, header.data());
    FrameReader reader;
    reader.append(header);
    QByteArray payload;
    EXPECT_EQ(reader.next(payload), FrameReader::Status::NeedMore);
}

TEST(RpcArgReader, ChecksCountAndTypes)
{
    const QVariantList args{QStringLiteral("张三"), 7, qlonglong(1) << 40, 2.0, true, QByteArray("ab"), QVariant()};
    ArgReader reader(args);
    EXPECT_NO_THROW(reader.requireCount(7));
    EXPECT_EQ(reader.string(0), QStringLiteral("张三"));
    EXPECT_EQ(reader.integer(1), 7);
    EXPECT_EQ(reader.int64(2), qlonglong(1) << 40);
    EXPECT_EQ(reader.integer(3), 2); // another writer may send 2.0 for 2
    EXPECT_EQ(reader.number(1), 7.0);
    EXPECT_TRUE(reader.boolean(4));
    EXPECT_EQ(reader.bytes(5), QByteArray("ab"));

    // Types are not converted freely: a bool is no integer and 7 is no bool. The count must match
    // exactly, and an index outside the list, negative ones included, is an error of the call.
    const std::function<void()> wrong[] = {
        [&] { reader.requireCount(6); },
        [&] { reader.string(1); },
        [&] { reader.string(6); },     // null is not a string
        [&] { reader.integer(0); },
        [&] { reader.integer(2); },    // does not fit 32 bits
        [&] { reader.int64(4); },
        [&] { reader.boolean(1); },
        [&] { reader.bytes(0); },
        [&] { reader.string(7); },     // missing
        [&] { reader.integer(-1); },
    };
    for (const auto& f : wrong) {
        // Caught by hand because the error code matters as well as the type; EXPECT_THROW would
        // check the type alone.
        try {
            f();
            ADD_FAILURE() << "no CallError";
        } catch (const CallError& e) {
            EXPECT_EQ(e.code(), ErrorCode::BadArguments);
        }
    }
}
