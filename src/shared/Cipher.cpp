/*
 * Turns a text into printable scrambled characters and back. EncryptPassword runs GBK encoding,
 * ScrambleText and PackText in that order, and DecryptPassword undoes them in reverse. The key
 * changes after each byte, so both directions must start from the same key and go through the
 * bytes from the first.
 */
#include "shared/Cipher.h"

#include "platform/os/System.h"
#include "platform/os/TextCodec.h"

#include <array>

namespace tarn {
namespace {

// Client and server must use exactly this table: it is part of the stored form.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 64 characters and the terminating null, so a six-bit value always has a character.
static_assert(sizeof(Alphabet) == 65);

constexpr std::array<quint8, 256> MakeInverse()
{
    std::array<quint8, 256> t{}; // characters outside the alphabet read as 0
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(Alphabet[i])] = static_cast<quint8>(i);
    return t;
}
constexpr std::array<quint8, 256> Inverse = MakeInverse();

// Widening to unsigned 32 bits avoids signed overflow; the largest case, (65535 + 255) * 52845 +
// 22719, still fits.
quint16 NextKey(quint16 key, quint8 cipherByte)
{
    // Arithmetic modulo 65536, carried out by the 16-bit result.
    return static_cast<quint16>((quint32(key) + cipherByte) * 52845u + 22719u);
}

quint32 SixBits(QChar c)
{
    // The test keeps the index inside the 256 entries of the table.
    return c.unicode() < 256 ? Inverse[c.unicode()] : 0;
}

} // namespace

int ConfiguredScramblingKey(const tarn::os::SettingsStore& store)
{
    bool ok = false;
    const int key = store.value(QStringLiteral("Cipher"), QStringLiteral("StartKey"),
                                DefaultScramblingKeyValue)
                        .toInt(&ok);
    // Only text that is not a whole number falls back to the default; a stored 0 is used as it is.
    return ok ? key : DefaultScramblingKeyValue;
}

QByteArray ScrambleText(const QByteArray& plain, quint16 key)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the key's high byte is applied. With key 0x1234 the byte 0x41 becomes 0x53, and
        // NextKey then gives 0xDE3A, so the next byte meets 0xDE.
        const auto c = static_cast<quint8>(static_cast<quint8>(plain[i]) ^ (key >> 8));
        out[i] = static_cast<char>(c);
        key = NextKey(key, c);
    }
    return out;
}

QByteArray UnscrambleText(const QByteArray& scrambled, quint16 key)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        const auto c = static_cast<quint8>(scrambled[i]);
        out[i] = static_cast<char>(c ^ (key >> 8));
        key = NextKey(key, c); // the cipher byte drives the key in both directions
    }
    return out;
}

QString PackText(const QByteArray& bytes)
{
    QString out;
    // One character per byte and one more per group begun: 5 bytes need 5 + 2 = 7.
    out.reserve(bytes.size() + (bytes.size() + 2) / 3);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, bytes.size() - i);
        quint32 v = 0;
        // The first byte takes the lowest bits, unlike Base64, so a Base64 decoder cannot read the
        // result. The single byte 77 gives 13 and 1, "NB".
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(static_cast<quint8>(bytes[i + j])) << (8 * j);
        for (qsizetype j = 0; j <= n; ++j) // n bytes give n + 1 characters
            out.append(QLatin1Char(Alphabet[(v >> (6 * j)) & 63]));
    }
    return out;
}

QByteArray UnpackText(const QString& packed)
{
    QByteArray out;
    out.reserve(packed.size() * 3 / 4);
    for (qsizetype i = 0; i < packed.size(); i += 4) {
        const qsizetype n = qMin<qsizetype>(4, packed.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= SixBits(packed[i + j]) << (6 * j);
        // "NB" gives 13 | 1 << 6 = 77 again.
        for (qsizetype j = 0; j + 1 < n; ++j) // n characters give n - 1 bytes
            out.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }
    return out;
}

QString EncryptPassword(const QString& plain, quint16 key)
{
    return PackText(ScrambleText(tarn::os::toGbk(plain), key));
}

QString DecryptPassword(const QString& packed, quint16 key)
{
    // A wrong key raises no error here; it just yields a different text.
    return tarn::os::fromGbk(UnscrambleText(UnpackText(packed), key));
}

} // namespace tarn
