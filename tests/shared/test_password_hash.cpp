// Stored password hashes: PBKDF2-HMAC-SHA256 by libcrypto, in the stored form the server
// has always written.
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include <gtest/gtest.h>

namespace tarn {
namespace {

// Hashes written by the earlier digest code (Qt's QPasswordDigestor); every one of them must
// still verify, and nothing else may.
TEST(PasswordHash, HashesStoredByEarlierReleasesStillVerify)
{
    struct Case { const char* plain; const char* stored; };
    const Case cases[] = {
        {"admin", "pbkdf2-sha256$120000$kZpeTvw4Ws8+9VB/RXDKwA==$0kuCcqWqPeI+4hXPq5KXju9UBSNRhgo7XsAOQfWtpJE="},
        {"1234", "pbkdf2-sha256$120000$0SIPZyvicBBjPeoUlmu7Yw==$/BlXrY1Wt+LiskR6MDT/qnmx8w9cSqLFAbonfNQdGIE="},
        {"口令 with blanks ", "pbkdf2-sha256$1000$KyI+42Fvtj3KEPUQpeUfDw==$cLFE5RL5MRb4+a5P7gEbqr4ztC7qX4KQgID9fpyZEC8="},
        {"", "pbkdf2-sha256$1000$dv7KiJ4R+L+Vn93M2BiJ7g==$3UChwTJhqxMWPZAir+3SrwFnPi0G2pGG5gxdltlmNvA="},
        {"p@ss$word", "pbkdf2-sha256$1$5U7juHDaLNRXEQzfFo9VnA==$Kxli3CQ60ZJgJoSu79eSrmG4D1uMecOXSe2ZHJXQPBw="},
    };
    for (const Case& c : cases) {
        // The plain texts contain non-ASCII characters, so they are read as UTF-8, while the
        // stored forms are plain ASCII. The trailing blank of the third case belongs to the
        // password and has to reach VerifyPassword untrimmed.
        const QString plain = QString::fromUtf8(c.plain);
        const QString stored = QString::fromLatin1(c.stored);
        SCOPED_TRACE(c.stored);
        EXPECT_TRUE(IsPasswordHash(stored));
        // Starting from true shows that VerifyPassword writes the flag itself. The wanted count of
        // 1 is not above any stored count, so even the case stored with one iteration asks for no
        // rehash.
        bool rehash = true;
        EXPECT_TRUE(VerifyPassword(plain, stored, &rehash, 1));
        EXPECT_FALSE(rehash);
        // Near misses built from the right password: for "admin" they are "admin " with a blank
        // added, "admix" with the last character replaced, and the upper-case "ADMIN". An empty
        // password has nothing to chop, so its second variant is just "x".
        for (const QString& wrong : QStringList{plain + u' ', plain.chopped(plain.isEmpty() ? 0 : 1) + u'x', QStringLiteral("ADMIN")})
            EXPECT_FALSE(VerifyPassword(wrong, stored)) << wrong.toStdString();
    }
}

// The published PBKDF2-HMAC-SHA256 test vectors (RFC 7914 section 11 and the vectors that
// go with RFC 6070's for SHA-1).
TEST(PasswordHash, PublishedVectors)
{
    // Password and salt are QByteArray because one case has a zero byte inside each. The explicit
    // lengths 9 and 5 keep what follows that byte, which a plain C string would cut off.
    struct Case { QByteArray password; QByteArray salt; int iterations; const char* hex; };
    const Case cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, "89b69d0516f829893c696226650a8687"},
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        const QByteArray expected = QByteArray::fromHex(c.hex);
        // The length of the expected value is also the length asked for, so the cases cover 16,
        // 32, 40 and 64 bytes: less than one SHA-256 output, exactly one, one and a part, and two.
        // Comparing hex text keeps a failure message readable.
        EXPECT_EQ(expected.toHex(), DerivePbkdf2Sha256(c.password, c.salt, c.iterations, int(expected.size())).toHex())
            << c.password.toStdString() << " " << c.iterations;
    }
    // An iteration count of 0 must throw instead of returning some key.
    EXPECT_THROW(DerivePbkdf2Sha256("p", "s", 0, 32), std::runtime_error);
}

TEST(PasswordHash, HashAndVerify)
{
    // The count passed here becomes the second field of the stored text, and later verification
    // takes it from there.
    const QString stored = HashPassword(QStringLiteral("口令 1234"), 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_LE(stored.size(), 200); // Detail.Password
    EXPECT_TRUE(IsPasswordHash(stored));
    bool rehash = true;
    // The wanted count equals the stored 1000, so the password matches and no rehash is due. The
    // next call leaves the wanted count to its default, which is higher: the password still
    // verifies, and only the flag changes.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("口令 1234"), stored, &rehash, 1000));
    EXPECT_FALSE(rehash);
    EXPECT_TRUE(VerifyPassword(QStringLiteral("口令 1234"), stored, &rehash));
    EXPECT_TRUE(rehash); // fewer iterations than wanted now
    for (const char* wrong : {"口令 1235", "口令 1234 ", "", "口令"})
        EXPECT_FALSE(VerifyPassword(QString::fromUtf8(wrong), stored)) << wrong;
    EXPECT_NE(stored, HashPassword(QStringLiteral("口令 1234"), 1000)); // a new salt each time
    EXPECT_TRUE(HashPassword(QStringLiteral("x")).startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
}

TEST(PasswordHash, OtherStoredFormsAreNoHash)
{
    // A valid hash supplies the salt and digest for the malformed variants below, so each of them
    // differs from the accepted form in a known place.
    const QString good = HashPassword(QStringLiteral("x"), 10);
    // Base64 has no '$', so the split gives scheme, count, salt and digest, and parts[2] and
    // parts[3] are the last two.
    const QStringList parts = good.split(u'$');
    // In order: a null string, the output of EncryptPassword, an iteration count of 0, a count
    // beyond the 32-bit int range, another scheme name, a digest of only three bytes, and a salt
    // that is not Base64.
    for (const QString& s : QStringList{QString(), EncryptPassword(QStringLiteral("1234"), 8378),
                             QStringLiteral("pbkdf2-sha256$0$") + parts[2] + u'$' + parts[3],
                             QStringLiteral("pbkdf2-sha256$99999999999$") + parts[2] + u'$' + parts[3],
                             QStringLiteral("pbkdf2-sha1$10$") + parts[2] + u'$' + parts[3],
                             QStringLiteral("pbkdf2-sha256$10$") + parts[2] + QStringLiteral("$AAAA"),
                             QStringLiteral("pbkdf2-sha256$10$!!$") + parts[3]}) {
        EXPECT_FALSE(IsPasswordHash(s)) << s.toStdString();
        // "x" is the password behind good. The pbkdf2-sha1 variant keeps its count, salt and
        // digest, so there the scheme name alone must cause the refusal.
        EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), s)) << s.toStdString();
    }
}

} // namespace
} // namespace tarn
