/*
 * Pins the conversions between QString and GBK bytes in both directions, then how broken bytes
 * decode and how text of unknown encoding is recognised.
 */
#include "platform/os/TextCodec.h"

#include <gtest/gtest.h>

using namespace tarn::os;

TEST(TextCodec, RoundTripsThroughGbk)
{
    struct Case { QString text; QByteArray gbk; };
    const Case cases[] = {
        {QStringLiteral("参数"), QByteArrayLiteral("\xB2\xCE\xCA\xFD")},
        {QStringLiteral("A1 参数=x"), QByteArrayLiteral("A1 \xB2\xCE\xCA\xFD=x")},
        {QStringLiteral("😀"), QByteArrayLiteral("\x94\x39\xFC\x36")}, // GB18030 four-byte form
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toGbk(c.text), c.gbk) << c.text.toStdString();
        EXPECT_EQ(fromGbk(c.gbk), c.text) << c.text.toStdString();
    }
}

TEST(TextCodec, InvalidGbkBytesAreReplacedNotFatal)
{
    const QChar bad(QChar::ReplacementCharacter);
    struct Case { QByteArray bytes; QString text; };
    // One bad byte becomes one U+FFFD and decoding resumes at the next byte, so the third case
    // still ends in 数. "\xFF" and "abc" are separate literals because a, b and c would otherwise
    // extend the hex escape.
    const Case cases[] = {
        {QByteArrayLiteral("\xFF" "abc"), bad + QStringLiteral("abc")},
        {QByteArrayLiteral("abc\xB2"), QStringLiteral("abc") + bad},          // cut-off pair
        {QByteArrayLiteral("\xB2\xCE\xFF\xCA\xFD"), QStringLiteral("参") + bad + QStringLiteral("数")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromGbk(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(TextCodec, LegacyTextIsUtf8WhenValidElseGbk)
{
    EXPECT_EQ(decodeLegacyText(QStringLiteral("参数").toUtf8()), QStringLiteral("参数"));
    EXPECT_EQ(decodeLegacyText(QByteArrayLiteral("\xEF\xBB\xBF") + QStringLiteral("参数").toUtf8()),
              QStringLiteral("参数"));
    // GBK 参 starts with B2, which cannot begin a UTF-8 character, so this text takes the GBK path.
    EXPECT_EQ(decodeLegacyText(toGbk(QStringLiteral("[系统]\n名称=参数"))),
              QStringLiteral("[系统]\n名称=参数"));
}
