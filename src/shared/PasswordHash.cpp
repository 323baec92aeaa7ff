/*
 * Turns a password into a text of four fields joined by "$" and checks a typed password against
 * such a text. Hashing and checking both go through Derive; the check takes salt and iteration
 * count from the stored text, so hashes made with another count still verify. Nothing is derived
 * from a text that Parse refuses. No state is kept between calls.
 */
#include "shared/PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>
#include <stdexcept>

namespace tarn {
namespace {

constexpr auto Scheme = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// Above this a stored value is refused rather than making a login hang.
constexpr int MaxIterations = 10'000'000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// On false, `out` may already hold the iteration count, so it is used only after true.
bool Parse(const QString& stored, Parsed& out)
{
    // Base64 has no "$" in its alphabet, so the separator cannot occur inside salt or hash.
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String(Scheme))
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

QByteArray Derive(const QString& plain, const QByteArray& salt, int iterations)
{
    return DerivePbkdf2Sha256(plain.toUtf8(), salt, iterations, HashBytes);
}

} // namespace

QByteArray DerivePbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray key(qMax(0, length), Qt::Uninitialized);
    // libcrypto reads the password and salt as bytes with their lengths: a zero byte inside
    // either is part of it.
    if (iterations < 1 || length < 1
        || PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                             EVP_sha256(), length, reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 failed");
    return key;
}

QString HashPassword(const QString& plain, int iterations)
{
    // Kept within the range Parse accepts, so the result can be read back: 0 becomes 1, 20,000,000
    // becomes 10,000,000.
    iterations = qBound(1, iterations, MaxIterations);
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words: 16 / 4 = 4 words fill the salt, so SaltBytes must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    const QByteArray hash = Derive(plain, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsPasswordHash(const QString& stored)
{
    Parsed p;
    return Parse(stored, p);
}

bool VerifyPassword(const QString& plain, const QString& stored, bool* needsRehash, int wantedIterations)
{
    // Cleared first, so every failing return leaves it false.
    if (needsRehash)
        *needsRehash = false;
    Parsed p;
    if (!Parse(stored, p))
        return false;
    if (!ConstantTimeEquals(Derive(plain, p.salt, p.iterations), p.hash))
        return false;
    if (needsRehash)
        *needsRehash = p.iterations < wantedIterations;
    return true;
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length; leaving the loop at the first one would show
    // its position in the time taken.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace tarn
