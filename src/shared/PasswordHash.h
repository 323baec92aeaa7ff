// Stored form of operator passwords: a salted, slow hash (PBKDF2-HMAC-SHA256).
//
// `Detail.Password` holds "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". A value
// in any other form is a password stored by an older installation in the credential
// cipher's text form; the login accepts it once and replaces it by a hash.
#pragma once
#include <QByteArray>
#include <QString>

namespace tarn {

inline constexpr int DefaultPbkdf2Iterations = 120000;

// A new stored form of `plain`, with a fresh random 16-byte salt.
QString HashPassword(const QString& plain, int iterations = DefaultPbkdf2Iterations);

// True when `stored` is in the hash form (well formed, not necessarily matching anything).
bool IsPasswordHash(const QString& stored);

// True when `plain` is the password of the stored hash; the comparison takes the same time
// wherever the first difference lies. `needsRehash` (optional) tells whether a matching
// password should be stored anew: its hash has fewer than `wantedIterations` iterations.
// A stored value that is not a hash never matches here: the caller compares the old form.
bool VerifyPassword(const QString& plain, const QString& stored, bool* needsRehash = nullptr,
                    int wantedIterations = DefaultPbkdf2Iterations);

// PBKDF2-HMAC-SHA256 (RFC 8018) of `password` and `salt`: `length` bytes of key. Computed by
// OpenSSL's libcrypto. Throws std::runtime_error when iterations or length are below 1.
QByteArray DerivePbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Byte strings compared in constant time for equal lengths.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace tarn
