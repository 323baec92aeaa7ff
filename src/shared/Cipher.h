// The credential cipher shared by the client and the application server.
//
// Operator passwords in `Detail` and the database parameters that the server hands to the
// client are kept in this scrambled form so that they are never stored or sent as plain
// text. It is a 16-bit running-key exclusive-or over the GBK bytes of the text, packed into
// printable characters, six bits per character. It hides, it does not protect: the key is
// a setting shared by both programs, not a secret.
#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tarn::os {
class SettingsStore;
}

namespace tarn {

// Start key of the programs as delivered; only its low 16 bits take part.
inline constexpr int DefaultScramblingKeyValue = 73914;

// The start key configured in a program's settings store (path "Cipher", value "StartKey"),
// DefaultScramblingKeyValue when missing or not a whole number. Client and server must be
// configured alike, or neither reads what the other scrambled.
int ConfiguredScramblingKey(const tarn::os::SettingsStore& store);

// Byte streams of equal length; every call starts again from `key`.
QByteArray ScrambleText(const QByteArray& plain, quint16 key);
QByteArray UnscrambleText(const QByteArray& scrambled, quint16 key);

// Three bytes become four characters, a trailing one byte two and two bytes three; no
// padding. The alphabet is A-Z a-z 0-9 + / and holds no quote character.
QString PackText(const QByteArray& bytes);
// The reverse of PackText. Text that PackText did not produce is read leniently: a
// character outside the alphabet counts as 0, and a trailing group of one character
// (too short to carry a byte) is dropped.
QByteArray UnpackText(const QString& packed);

// Scramble and pack the GBK bytes of a text, and the way back. Characters that GBK cannot
// hold become '?' on the way in; bytes that do not decode come back as U+FFFD.
QString EncryptPassword(const QString& plain, quint16 key);
QString DecryptPassword(const QString& packed, quint16 key);

} // namespace tarn
