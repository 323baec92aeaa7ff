// The credential cipher: the stored form must stay readable by client and server alike.
#include "platform/os/System.h"
#include "platform/os/TextCodec.h"
#include "shared/Cipher.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

constexpr quint16 StartKey = quint16(DefaultScramblingKeyValue); // its low 16 bits

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

TEST(Cipher, EmptyTextStaysEmpty)
{
    EXPECT_TRUE(ScrambleText({}, StartKey).isEmpty());
    EXPECT_TRUE(PackText({}).isEmpty());
    EXPECT_TRUE(UnpackText({}).isEmpty());
    EXPECT_TRUE(EncryptPassword({}, StartKey).isEmpty());
    EXPECT_TRUE(DecryptPassword({}, StartKey).isEmpty());
}

TEST(Cipher, PackedLengthIsBytesPlusOneCharPerStartedGroup)
{
    const struct { int bytes; int chars; } cases[] = {
        {1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 7}, {6, 8}, {7, 10}, {300, 400}};
    for (const auto& c : cases) {
        const QByteArray bytes(c.bytes, 'x');
        const QString packed = PackText(bytes);
        EXPECT_EQ(packed.size(), c.chars) << c.bytes << " bytes";
        EXPECT_EQ(UnpackText(packed), bytes) << c.bytes << " bytes";
    }
}

// Fixed outputs: a stored password written by an older run must still match, and a
// change in key feeding, bit order or alphabet shows here first.
TEST(Cipher, KnownCipherTexts)
{
    const struct { QString plain; quint16 key; const char* packed; } cases[] = {
        {QStringLiteral("A"), StartKey, "hB"},
        {QStringLiteral("admin"), StartKey, "BljI4xE"},
        {QStringLiteral("sa"), StartKey, "TBI"},
        {QStringLiteral("张三密码"), StartKey, "1f04vs5sSbP"},
        {QStringLiteral("admin"), 12345, "RtWZtOH"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptPassword(c.plain, c.key), QLatin1String(c.packed)) << c.plain.toStdString();
        EXPECT_EQ(DecryptPassword(QLatin1String(c.packed), c.key), c.plain);
    }
}

TEST(Cipher, OnlyTheLow16BitsOfTheStartKeyCount)
{
    EXPECT_EQ(EncryptPassword(QStringLiteral("secret"), quint16(73914)),
              EncryptPassword(QStringLiteral("secret"), quint16(73914 - 65536)));
}

TEST(Cipher, RoundTripWithSameKeyOnly)
{
    const QString texts[] = {QStringLiteral("x"), QStringLiteral("sa"), QStringLiteral("p@ss w0rd!"),
                             QStringLiteral("张三密码"), QStringLiteral("混合 mixed 123"),
                             QString(97, u'z')};
    for (const QString& text : texts) {
        const QString packed = EncryptPassword(text, StartKey);
        EXPECT_EQ(DecryptPassword(packed, StartKey), text);
        // The first byte depends on the key's high byte only, so take one that differs there.
        EXPECT_NE(DecryptPassword(packed, 12345), text) << text.toStdString();
        EXPECT_NE(packed, EncryptPassword(text, 1)) << text.toStdString();
    }
}

TEST(Cipher, ChineseTextIsScrambledAsGbkBytes)
{
    const QString text = QStringLiteral("张三密码");
    const QByteArray gbk = os::toGbk(text);
    ASSERT_EQ(gbk.size(), 8); // two bytes per character
    const QString packed = EncryptPassword(text, StartKey);
    EXPECT_EQ(packed.size(), 11);
    EXPECT_EQ(packed, PackText(ScrambleText(gbk, StartKey)));
    EXPECT_EQ(UnscrambleText(UnpackText(packed), StartKey), gbk);
}

// The key advances with the cipher bytes only, so a change in the last byte cannot spread.
TEST(Cipher, TextsDifferingInLastByteDifferOnlyInLastByte)
{
    for (quint16 key : {StartKey, quint16(0), quint16(0xFFFF)}) {
        const QByteArray a = ScrambleText("password1", key);
        const QByteArray b = ScrambleText("password2", key);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(a.left(a.size() - 1), b.left(b.size() - 1));
        EXPECT_NE(a.back(), b.back());
    }
}

TEST(Cipher, ScrambleKeepsLengthAndUnscrambleRestoresEveryByte)
{
    const QByteArray bytes = AllByteValues();
    const QByteArray scrambled = ScrambleText(bytes, StartKey);
    EXPECT_EQ(scrambled.size(), bytes.size());
    EXPECT_NE(scrambled, bytes);
    EXPECT_EQ(UnscrambleText(scrambled, StartKey), bytes);
}

TEST(Cipher, PackedTextUsesSixtyFourPrintableCharsAndNoQuote)
{
    // Every 6-bit value occurs in the packing of all byte values, three times over.
    const QByteArray bytes = AllByteValues() + AllByteValues() + AllByteValues();
    const QString packed = PackText(bytes);
    QSet<QChar> used(packed.begin(), packed.end());
    EXPECT_EQ(used.size(), 64);
    for (QChar c : used) {
        EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << int(c.unicode());
        EXPECT_NE(c, u'\'');
        EXPECT_NE(c, u'"');
    }
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(UnpackText(PackText(bytes.left(n))), bytes.left(n)) << n;
}

TEST(Cipher, UnpackingForeignTextDoesNotFail)
{
    // A trailing single character carries no whole byte and is dropped.
    EXPECT_EQ(UnpackText(PackText("abc") + u'Q'), QByteArray("abc"));
    EXPECT_TRUE(UnpackText(QStringLiteral("Q")).isEmpty());
    // Characters outside the alphabet read as 0.
    EXPECT_EQ(UnpackText(QStringLiteral("'A")), QByteArray(1, '\0'));
    EXPECT_EQ(UnpackText(QStringLiteral("中文字")), QByteArray(2, '\0'));
    EXPECT_EQ(DecryptPassword(QStringLiteral("!!"), StartKey).size(), 1);
}

TEST(Cipher, StartKeyComesFromSettingsWithBuiltInDefault)
{
    QTemporaryDir settingsDir;
    const QByteArray previous = qgetenv("TARN_SETTINGS_DIR");
    qputenv("TARN_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
    os::SettingsStore store(QStringLiteral("Brisken"));

    EXPECT_EQ(ConfiguredScramblingKey(store), 73914);
    store.setValue(QStringLiteral("Cipher"), QStringLiteral("StartKey"), 4242);
    EXPECT_EQ(ConfiguredScramblingKey(store), 4242);
    store.setValue(QStringLiteral("Cipher"), QStringLiteral("StartKey"), QStringLiteral("abc"));
    EXPECT_EQ(ConfiguredScramblingKey(store), 73914);

    if (previous.isNull())
        qunsetenv("TARN_SETTINGS_DIR");
    else
        qputenv("TARN_SETTINGS_DIR", previous);
}
