// The code proposed for a new item: the leading characters of the labels of its category and of
// the category's ancestors form a prefix, a zero-padded running number follows it; and the check
// that every category label starts with a code part of the configured length.
//
// The rule reads parameters 103027 to 103031 as the login's loader left them: the three-label
// mode takes X, Y, Z characters of the grandparent, parent and chosen labels; the two-label mode
// takes P characters of the parent's label and T - P of the chosen one (both 0 without 103030).
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

class TGlobalParams;
namespace db { class Connection; }

namespace basedata {

struct TItemCodeRule {
    bool threeLabels = false; // 103027 charField1 "C"
    int x = 0, y = 0, z = 0;  // 103027..103029: code-part lengths per level
    int p = 0, t = 0;         // two-label mode: parent characters, parent + own characters
    int width = 0;            // 103031: digits of the running number (0: none)

    static TItemCodeRule FromParams(const TGlobalParams& params);

    // The prefix of a category whose labels are given from the top down (the chosen category
    // last). Nothing when the rule proposes nothing (two-label mode without lengths, three-label
    // mode below fewer than two ancestors).
    std::optional<QString> Prefix(const QStringList& labelsTopDown) const;
    // The prefix followed by the next free running number among the codes that begin with it;
    // the prefix alone when the width is 0, the number in use is no number, or the next one has
    // more than `width` digits.
    QString NextCode(db::Connection& conn, const QString& prefix) const;
    // The same from the largest running number in use after the prefix (`used`: the largest
    // of the `width` characters after the prefix among those codes; empty: none).
    QString NextAfter(const QString& prefix, const QString& used) const;
    // The running-number part of a code that begins with the prefix (what NextAfter compares).
    QString NumberPart(const QString& code, const QString& prefix) const;

    // The code part of a label: the text before the first "_", else before the first "-", else
    // nothing.
    static QString CodePart(const QString& label);
    // The length the code part must have on a level (0 the top), -1 below the third level.
    int RequiredLength(int level) const;
};

} // namespace basedata
} // namespace tarn
