// Pinyin initials of Chinese text: the search mnemonics the system stores next to names
// (an item named "参数表" is found by "SSB"). Works on the bytes of the GB2312 code page:
// level-1 characters are ordered by pronunciation, so their initial follows from the
// character's code; level-2 characters are ordered by radical and come from a table.
#pragma once
#include <QByteArray>
#include <QString>

namespace tarn {

// The initial (an upper-case letter, or a blank for a level-2 character without a reading)
// of the two-byte GB2312 character hi, lo; 0 when the character has none.
char PinyinInitialOf(unsigned char hi, unsigned char lo);

// Over GBK bytes: a byte below 0x80 is copied unchanged; a two-byte character becomes its
// initial or is dropped when it has none (four-byte GB18030 sequences are dropped whole);
// a lead byte left alone at the end is copied unchanged.
QByteArray PinyinInitialsGbk(const QByteArray& gbk);

// The same over text: ASCII stays as it is (case kept), Chinese characters become their
// initials, other characters are dropped.
QString PinyinInitials(const QString& text);

} // namespace tarn
