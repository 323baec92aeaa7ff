// System parameters: the load of syscode_publish into the holder and the single-row readers.
//
// The load order and the rule of every id stand in one table (LoadOrder). Most ids follow a
// handful of common rules; the few with a rule of their own name a function.
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarn {

namespace {

using P = TSysParams;
using FlagSetter = void (P::*)(const bool&);
using IntSetter = void (P::*)(const int&);
using TextSetter = void (P::*)(const QString&);

// Strips only plain spaces and only at the end: "  AB  " becomes "  AB", and a tab at the end
// stays. Callers that must ignore leading blanks too, such as the mode test of 103027, call
// trimmed() on the result themselves. A text of blanks only comes out empty.
QString TrimTrailingBlanks(QString s)
{
    // The end is searched first and the string cut once. The n > 0 test ends the loop for an empty
    // or all-blank text before s.at(n - 1) could index below zero.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// Narrows a value that the caller has already rounded; the cast itself would cut off a fraction.
// Both rounding helpers below go through here, so every converted float_value ends up inside the
// int range.
int ToInt(double v)
{
    // Must come before the clamp, since NaN passes through std::clamp unchanged. NaN and both
    // infinities give 0.
    if (!std::isfinite(v))
        return 0;
    // Casting a double outside the int range is undefined in C++, so the value is pinned to the
    // limits first: 3000000000 gives 2147483647.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// float_value to a whole number, ties to the even neighbour.
int Rounded(double v) { return ToInt(std::nearbyint(v)); }
// Rounds towards positive infinity, so a fraction counts as a whole unit: 2.1 gives 3, 2.0 stays 2
// and -2.5 gives -2.
int RoundedUp(double v) { return ToInt(std::ceil(v)); }

// One row of syscode_publish. Text columns come without trailing blanks (the columns were
// fixed-width once); a column the table lacks is the field-not-found error.
class SysRow {
public:
    // Takes the record by value and moves it in, so the row stays readable after the query has
    // stepped on to the next one.
    explicit SysRow(QSqlRecord rec) : rec_(std::move(rec)) {}
    // A NULL column reads as an empty text, the same as a blank one; rules that care about blanks
    // test for emptiness, not for NULL.
    QString text(const char* column) const { return TrimTrailingBlanks(value(column).toString()); }
    // NULL or a text that is no number reads as 0. The row still counts as present, so a rule then
    // stores its conversion of 0 and not the entry's missing value.
    double number() const { return value("float_value").toDouble(); }
    // A switch is on only for exactly "Y".
    bool flag() const { return text("char_Value") == QLatin1String("Y"); }
private:
    // Single access point to the columns. They are looked up only when a rule asks for them, so a
    // column absent from the table raises the error only if some rule reads it.
    QVariant value(const char* column) const
    {
        // Qt compares field names without regard to case, so the mixed spellings used here match
        // however the database reports them. Without the check on -1, an absent column would give
        // an invalid QVariant and pass for an empty text, 0 or "off".
        const int i = rec_.indexOf(QLatin1String(column));
        if (i < 0)
            throw db::DbError(QStringLiteral("field not found: %1").arg(QLatin1String(column)));
        return rec_.value(i);
    }
    QSqlRecord rec_;
};

// What a rule function may touch: the holder it writes to and the data module, which Load990030
// needs for its message. Both are references, so a Loader must not outlive the load that built it.
struct Loader {
    TSysParams& p;
    TdmUpdata& dm;
};

using Convert = int (*)(double);
using Special = void (*)(Loader&, const SysRow*);

enum class ParamRule {
    Flag,       // flag; the missing value, if any, when the row is missing
    Number,     // converted float_value; the missing value, if any, when the row is missing
    Text,       // charField1
    OnNumber,   // "Y": on and the converted number; otherwise off, the number kept
    FlagNumber, // flag, and the converted number whatever the flag; missing: the number only
    Special,
};

// One line of LoadOrder. The rule decides which of the pointers are used, and Apply calls them
// without a null check, so entries are best built with the helpers below, which fill in what their
// rule needs.
struct Entry {
    int id;
    ParamRule rule;
    FlagSetter flag = nullptr;
    IntSetter number = nullptr;
    TextSetter text = nullptr;
    Convert convert = Rounded;
    // Empty means that an absent row leaves the holder's value as it was. That differs from a
    // missing value of 0, which is written: 103045 is set to 0 and 302640 is switched off when
    // their rows are absent. Flags take any value but 0 as on.
    std::optional<int> missing;
    Special special = nullptr;
};

constexpr Entry Flag(int id, FlagSetter f, std::optional<int> missing = {})
{
    return {id, ParamRule::Flag, f, nullptr, nullptr, Rounded, missing, nullptr};
}
constexpr Entry Num(int id, IntSetter n, std::optional<int> missing = {})
{
    return {id, ParamRule::Number, nullptr, n, nullptr, Rounded, missing, nullptr};
}
// Has no missing value: without a row the conversion is not run and the holder keeps its number.
constexpr Entry NumBy(int id, IntSetter n, Convert convert)
{
    return {id, ParamRule::Number, nullptr, n, nullptr, convert, {}, nullptr};
}
constexpr Entry NumUp(int id, IntSetter n) { return NumBy(id, n, RoundedUp); }
constexpr Entry Text(int id, TextSetter t)
{
    return {id, ParamRule::Text, nullptr, nullptr, t, Rounded, {}, nullptr};
}
// For numbers that matter only while the switch is on; use FlagNum when the number has to be taken
// in either state.
constexpr Entry OnNum(int id, FlagSetter f, IntSetter n, Convert convert = Rounded)
{
    return {id, ParamRule::OnNumber, f, n, nullptr, convert, {}, nullptr};
}
// The missing value comes after the conversion, so an entry that needs one must name its
// conversion too, as 613005 does with Rounded and 5.
constexpr Entry FlagNum(int id, FlagSetter f, IntSetter n, Convert convert = Rounded,
                        std::optional<int> missing = {})
{
    return {id, ParamRule::FlagNumber, f, n, nullptr, convert, missing, nullptr};
}
// The conversion is only a filler here; Apply hands the whole row to the function, which does its
// own rounding and its own handling of an absent row.
constexpr Entry Spec(int id, Special s)
{
    return {id, ParamRule::Special, nullptr, nullptr, nullptr, Rounded, {}, s};
}

// --- Conversions of float_value --------------------------------------------------------------

// 103031: digits of the item-code sequence.
int SequenceDigits(double v)
{
    // The result stays within 2 to 4: 9 gives 4, 3 gives 3, and 0 or a negative number gives 2.
    const int n = Rounded(v);
    return n >= 4 ? 4 : n == 3 ? 3 : 2;
}

// 201004: rounded up, only 0 or 1.
int ZeroOrOne(double v)
{
    // The test follows the rounding, so 0.2 becomes 1, while 1.1 becomes 2 and therefore falls
    // back to 0.
    const int n = RoundedUp(v);
    return n == 0 || n == 1 ? n : 0;
}

// 201080: an hour of the day (the remainder, so 25 gives 1).
int HourOfDay(double v) { return Rounded(v) % 24; }

// 401010: decimals of purchase prices to their rounding factor.
int PriceFactor(double v)
{
    // The index is the number of decimals: 2 gives 100 and 4 gives 10000. Zero decimals give the
    // factor 0, not 1. Numbers outside 0 to 6 take the factor of four decimals, so the range test
    // must stay in front of the array access.
    static constexpr int Factors[] = {0, 10, 100, 1000, 10000, 100000, 1000000};
    const int n = Rounded(v);
    return n >= 0 && n <= 6 ? Factors[n] : 10000;
}

// 711901: decimals of component quantities, 3 for 6 or more.
int ComponentDecimals(double v)
{
    // Values below 6 pass through unchanged, so 5 gives 5 while 6 and 8 both give 3.
    const int n = Rounded(v);
    return n >= 6 ? 3 : n;
}

// --- Ids with a rule of their own ------------------------------------------------------------

// 55: only ever switched on by the load.
void Load55(Loader& l, const SysRow* r)
{
    if (r && r->flag())
        l.p.SetSys55(true);
}

// 103001, 103002: size limits in KB, capped; 0 when off.
template <int Cap, IntSetter Set>
void LoadSizeLimit(Loader& l, const SysRow* r)
{
    // With a cap of 100, a row of 250 gives 100 and a row of 80 gives 80. An absent row is not the
    // same as "off": it leaves the earlier limit in force.
    if (r)
        (l.p.*Set)(r->flag() ? std::min(Rounded(r->number()), Cap) : 0);
}

// 103027: mode "C" (three labels) switches the flag off; the number is the first length.
void Load103027(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    // The comparison is case-sensitive and ignores blanks on both sides; an empty mode leaves the
    // flag on. Load103030 reads this flag and the number below, so both must be set before it
    // runs.
    l.p.SetSys103027On(r->text("charField1").trimmed() != QLatin1String("C"));
    // Despite its name, this setter takes the length as a number. It is stored in both modes,
    // though Load103030 adds it only when the flag is off.
    l.p.SetSys103027Text(Rounded(r->number()));
}

// 103030: the item-code lengths from 103027..103029, only when switched on.
void Load103030(Loader& l, const SysRow* r)
{
    if (!r || !r->flag())
        return;
    // Reads what the three entries before it have just stored; placed earlier in LoadOrder it
    // would work with the values of the previous load. With lengths 2, 3 and 4 and the flag on,
    // the prefix is 3 and the code 7 long; with the flag off, the prefix is 5 and the code 9.
    const int prefix = l.p.GetSys103027On() ? l.p.GetSys103028()
                                            : l.p.GetSys103027Text() + l.p.GetSys103028();
    l.p.SetItemCodePrefixLength(prefix);
    l.p.SetItemCodeLength(prefix + l.p.GetSys103029());
}

// 103060: the unit of the scheduling run, empty when off.
void Load103060(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    // charField1 is read only when the switch is on, so a unit left in a switched-off row does not
    // reach the holder.
    const bool on = r->flag();
    l.p.SetSys103060On(on);
    l.p.SetSys103060Text(on ? r->text("charField1") : QString());
}

// Same effect as a Num entry without a missing value: the rounded number, or no change when there
// is no row.
void Load152001(Loader& l, const SysRow* r)
{
    if (r)
        l.p.SetSys152001(Rounded(r->number()));
}

// 201115: the switch is on either way; off only empties the six captions.
void Load201115(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    if (r->flag())
        l.p.SetSys201115(true, r->text("charField1"), r->text("charField2"), r->text("charField3"),
                         r->text("charField4"), r->text("charField5"), r->text("charField6"));
    else
        l.p.SetSys201115(true, {}, {}, {}, {}, {}, {});
}

// Flag and number go to the holder in a single call, and the number is passed on even when the
// flag is off.
void Load201120(Loader& l, const SysRow* r)
{
    if (r)
        l.p.SetSys201120(r->flag(), Rounded(r->number()));
}

// Off leaves the number from before in the holder, so readers have to check the flag before they
// use the value.
void Load302002(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    const bool on = r->flag();
    l.p.SetSys302002On(on);
    if (on)
        l.p.SetSys302002Value(Rounded(r->number()));
}

// 302630: the scheduling horizon stays inside the MRP horizon (302001, loaded before).
void Load302630(Loader& l, const SysRow* r)
{
    // With 302001 at 100, a row of 120 gives 99 and a row of 30 stays 30. The 7 for an absent row
    // is not compared with the horizon.
    l.p.SetSys302630(r ? std::min(Rounded(r->number()), l.p.GetSys302001() - 1) : 7);
}

// Here an absent row and a switched-off one both give 0.0, so an earlier value never survives a
// load. The number is rounded to a whole one before it becomes a double: 2.5 gives 2.0.
void Load302645(Loader& l, const SysRow* r)
{
    l.p.SetSys302645(r && r->flag() ? double(Rounded(r->number())) : 0.0);
}

// Ignores the row altogether: whatever syscode_publish holds for this id, the switch is on after
// the load.
void Load302650(Loader& l, const SysRow*)
{
    l.p.SetSys302650(true);
}

// The 3 stands for "off" only; without a row the earlier number stays.
void Load303001(Loader& l, const SysRow* r)
{
    if (r)
        l.p.SetSys303001(r->flag() ? Rounded(r->number()) : 3);
}

// 613001: sysTag is the client version the database expects, whatever the flag.
void Load613001(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    l.p.SetSys613001Text(r->text("sysTag"));
    l.p.SetSys613001On(r->flag());
}

// 712075: every stock-out picks a lot, with or without the row.
void Load712075(Loader& l, const SysRow* r)
{
    if (r)
        l.p.SetSys712075(r->flag());
    // These four stand outside the test above on purpose of the rule: each load sets them to true
    // again, even when 712075 itself is off.
    l.p.SetLotRequiredWip(true);
    l.p.SetLotRequiredSc(true);
    l.p.SetLotRequiredSo(true);
    l.p.SetLotRequiredOther(true);
}

// 801060, 801070: a blank text keeps the name there was.
template <TextSetter Set>
void LoadNonBlankText(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    // Blankness is judged on a trimmed copy, but the text itself is stored with its leading
    // blanks: "  X " is kept as "  X".
    const QString t = r->text("charField1");
    if (!t.trimmed().isEmpty())
        (l.p.*Set)(t);
}

// 990030: instant messaging; a port that is not a whole number is reported and not taken.
void Load990030(Loader& l, const SysRow* r)
{
    if (!r)
        return;
    // The switch is stored before the port is looked at, so messaging stays enabled when the port
    // is rejected, and the port in the holder remains the earlier one. When off, charField2 is not
    // read and no message appears.
    const bool on = r->flag();
    l.p.SetImEnabled(on);
    if (!on)
        return;
    bool ok = false;
    // An empty text fails the conversion as well, so an enabled row without a port also leads to
    // the message.
    const int port = r->text("charField2").trimmed().toInt(&ok);
    if (ok)
        l.p.SetImPort(port);
    else
        l.dm.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err023"));
}

// Every id in load order. Ids whose rule reads another id's value come after it.
const Entry LoadOrder[] = {
    // Base data and engineering
    Spec(55, Load55),
    Spec(103001, LoadSizeLimit<100, &P::SetSys103001>),
    Spec(103002, LoadSizeLimit<150, &P::SetSys103002>),
    Flag(103010, &P::SetSys103010, 1),
    Flag(103015, &P::SetSys103015),
    Flag(103020, &P::SetSys103020),
    Flag(103025, &P::SetSys103025),
    Spec(103027, Load103027),
    Num(103028, &P::SetSys103028),
    Num(103029, &P::SetSys103029),
    Spec(103030, Load103030),
    NumBy(103031, &P::SetSys103031, SequenceDigits),
    Flag(103035, &P::SetSys103035),
    Flag(103036, &P::SetSys103036),
    Flag(103040, &P::SetSys103040),
    Num(103045, &P::SetSys103045, 0),
    Num(103050, &P::SetSys103050),
    Flag(103055, &P::SetSys103055),
    Spec(103060, Load103060),
    Flag(104001, &P::SetSys104001),
    Flag(104005, &P::SetSys104005),
    Flag(104010, &P::SetSys104010),
    Flag(104015, &P::SetSys104015),
    FlagNum(104018, &P::SetSys104018On, &P::SetSys104018Value),
    Flag(104020, &P::SetSys104020),
    Flag(104025, &P::SetSys104025),
    Flag(104035, &P::SetSys104035),
    Flag(104130, &P::SetSys104130),
    Flag(104135, &P::SetSys104135),
    Flag(104140, &P::SetSys104140),
    Flag(104155, &P::SetSys104155),
    Flag(104160, &P::SetSys104160),
    Num(104165, &P::SetSys104165, 15),
    Flag(104170, &P::SetSys104170),
    Spec(152001, Load152001),
    // Sales
    Flag(200001, &P::SetSys200001),
    Num(201001, &P::SetSys201001),
    NumUp(201003, &P::SetSys201003),
    NumBy(201004, &P::SetSys201004, ZeroOrOne),
    Num(201025, &P::SetSys201025),
    Num(201026, &P::SetSys201026),
    Flag(201030, &P::SetSys201030),
    Flag(201035, &P::SetSys201035),
    Flag(201040, &P::SetSys201040),
    OnNum(201045, &P::SetSys201045On, &P::SetSys201045Value, RoundedUp),
    OnNum(201050, &P::SetSys201050On, &P::SetSys201050Value, RoundedUp),
    Flag(201055, &P::SetSys201055),
    NumUp(201060, &P::SetSys201060),
    OnNum(201065, &P::SetSys201065On, &P::SetSys201065Value, RoundedUp),
    Flag(201070, &P::SetSys201070),
    Flag(201075, &P::SetSys201075),
    FlagNum(201080, &P::SetSys201080On, &P::SetSys201080Value, HourOfDay, 15),
    Flag(201085, &P::SetSys201085),
    Flag(201090, &P::SetSys201090),
    FlagNum(201100, &P::SetSys201100On, &P::SetSys201100Value),
    Flag(201105, &P::SetSys201105),
    Flag(201110, &P::SetSys201110),
    Spec(201115, Load201115),
    Spec(201120, Load201120),
    Flag(201125, &P::SetSys201125),
    Flag(201130, &P::SetSys201130),
    Flag(201135, &P::SetSys201135),
    Flag(201140, &P::SetSys201140),
    Flag(202001, &P::SetSys202001),
    Flag(202005, &P::SetSys202005),
    Num(202010, &P::SetSys202010, 8),
    Num(202015, &P::SetSys202015, 24),
    Num(202020, &P::SetSys202020, 72),
    Flag(203001, &P::SetSys203001),
    Flag(209001, &P::SetSys209001),
    Flag(209005, &P::SetSys209005),
    NumUp(209010, &P::SetSys209010),
    // Planning and scheduling
    Flag(301080, &P::SetSys301080),
    Num(302001, &P::SetSys302001, 100),
    Spec(302002, Load302002),
    Flag(302003, &P::SetSys302003),
    Num(302008, &P::SetSys302008, 24),
    Flag(302010, &P::SetSys302010),
    Flag(302015, &P::SetSys302015),
    Flag(302017, &P::SetSys302017),
    Num(302020, &P::SetSys302020, 5),
    Flag(302025, &P::SetSys302025),
    Flag(302030, &P::SetSys302030),
    Flag(302035, &P::SetSys302035),
    Flag(302040, &P::SetSys302040),
    Flag(302045, &P::SetSys302045),
    Flag(302601, &P::SetSys302601),
    Flag(302625, &P::SetSys302625),
    Spec(302630, Load302630),
    Flag(302635, &P::SetSys302635),
    Flag(302640, &P::SetSys302640, 0),
    Spec(302645, Load302645),
    Spec(302650, Load302650),
    Flag(302660, &P::SetSys302660),
    Spec(303001, Load303001),
    Flag(303002, &P::SetSys303002),
    Flag(303005, &P::SetSys303005),
    Flag(303040, &P::SetSys303040),
    // Purchasing and subcontracting
    Flag(400001, &P::SetSys400001),
    Flag(401001, &P::SetSys401001),
    NumBy(401010, &P::SetSys401010, PriceFactor),
    Text(401020, &P::SetSys401020Text),
    Flag(401025, &P::SetSys401025),
    Text(402001, &P::SetSys402001Text),
    Flag(409001, &P::SetSys409001),
    Flag(409010, &P::SetSys409010),
    // Production and shop floor
    Flag(500001, &P::SetSys500001),
    Text(511005, &P::SetSys511005Text),
    Flag(512001, &P::SetSys512001),
    Flag(512002, &P::SetSys512002),
    Flag(512003, &P::SetSys512003),
    Flag(513005, &P::SetSys513005),
    OnNum(513010, &P::SetSys513010On, &P::SetSys513010Value),
    Flag(513050, &P::SetSys513050),
    Flag(513055, &P::SetSys513055),
    Flag(513060, &P::SetSys513060),
    OnNum(513065, &P::SetSys513065On, &P::SetSys513065Value),
    OnNum(513070, &P::SetSys513070On, &P::SetSys513070Value),
    // Quality, traceability and client version
    Flag(613003, &P::SetSys613003),
    FlagNum(613005, &P::SetSys613005On, &P::SetSys613005Value, Rounded, 5),
    FlagNum(613010, &P::SetSys613010On, &P::SetSys613010Value, Rounded, 5),
    Flag(613015, &P::SetSys613015),
    Flag(613020, &P::SetSys613020),
    NumUp(613030, &P::SetSys613030),
    NumUp(613035, &P::SetSys613035),
    NumUp(613040, &P::SetSys613040),
    Flag(651001, &P::SetSys651001),
    Flag(651010, &P::SetSys651010),
    Flag(651020, &P::SetSys651020),
    Spec(613001, Load613001),
    Flag(613025, &P::SetSys613025),
    Flag(613050, &P::SetSys613050),
    Flag(613051, &P::SetSys613051),
    Flag(613052, &P::SetSys613052),
    // Inventory and document codes
    Flag(710001, &P::SetSys710001),
    Flag(711001, &P::SetSys711001),
    Flag(711020, &P::SetSys711020),
    Flag(711021, &P::SetSys711021),
    Flag(711022, &P::SetSys711022),
    Flag(711023, &P::SetSys711023),
    Flag(711024, &P::SetSys711024),
    Flag(711025, &P::SetSys711025),
    Flag(711026, &P::SetSys711026),
    OnNum(711030, &P::SetSys711030On, &P::SetSys711030Value),
    Flag(711035, &P::SetSys711035),
    Num(711045, &P::SetSys711045),
    Num(711050, &P::SetSys711050),
    Num(711055, &P::SetSys711055),
    Num(711060, &P::SetSys711060),
    OnNum(711065, &P::SetSys711065On, &P::SetSys711065Value, RoundedUp),
    Flag(711075, &P::SetSys711075),
    Flag(711080, &P::SetSys711080),
    Flag(711085, &P::SetSys711085),
    Flag(711090, &P::SetSys711090),
    Flag(711095, &P::SetSys711095),
    Flag(711101, &P::SetSys711101),
    NumBy(711901, &P::SetSys711901, ComponentDecimals),
    Flag(712001, &P::SetSys712001),
    Flag(712005, &P::SetSys712005),
    Flag(712020, &P::SetSys712020),
    Flag(712030, &P::SetSys712030),
    Flag(712035, &P::SetSys712035),
    Flag(712040, &P::SetSys712040),
    OnNum(712045, &P::SetSys712045On, &P::SetSys712045Value),
    Flag(712050, &P::SetSys712050),
    Flag(712055, &P::SetSys712055),
    Flag(712060, &P::SetSys712060),
    Flag(712065, &P::SetSys712065),
    Flag(712066, &P::SetSys712066),
    NumUp(712067, &P::SetSys712067),
    Spec(712075, Load712075),
    Flag(712085, &P::SetSys712085),
    Flag(761001, &P::SetSys761001),
    // Finance
    FlagNum(800001, &P::SetSys800001On, &P::SetSys800001Value, RoundedUp),
    Flag(801003, &P::SetSys801003),
    Flag(801005, &P::SetSys801005),
    Flag(801010, &P::SetSys801010),
    Flag(801015, &P::SetSys801015),
    Flag(801025, &P::SetSys801025),
    Flag(801030, &P::SetSys801030),
    Flag(801035, &P::SetSys801035),
    Flag(801040, &P::SetSys801040),
    Flag(801045, &P::SetSys801045),
    Flag(801050, &P::SetSys801050),
    Flag(801055, &P::SetSys801055),
    Spec(801060, LoadNonBlankText<&P::SetSys801060>),
    Spec(801070, LoadNonBlankText<&P::SetSys801070>),
    // System
    Text(990005, &P::SetSys990005Text),
    Flag(990010, &P::SetSys990010),
    Flag(990020, &P::SetSys990020),
    Spec(990030, Load990030),
    Flag(990035, &P::SetSys990035),
    NumUp(1048, &P::SetSys1048),
    Flag(1049, &P::SetSys1049),
    Flag(2018, &P::SetSys2018),
    Flag(401025, &P::SetSys401025),
    Flag(7121, &P::SetSys7121, 1),
};

// Carries out one entry; r is null when the table has no row for the id. Apart from the special
// rules, an absent row changes something only if the entry has a missing value.
void Apply(const Entry& e, Loader& l, const SysRow* r)
{
    TSysParams& p = l.p;
    switch (e.rule) {
    case ParamRule::Flag:
        if (r)
            (p.*e.flag)(r->flag());
        else if (e.missing)
            (p.*e.flag)(*e.missing != 0);
        break;
    case ParamRule::Number:
        if (r)
            (p.*e.number)(e.convert(r->number()));
        else if (e.missing)
            (p.*e.number)(*e.missing);
        break;
    case ParamRule::Text:
        if (r)
            (p.*e.text)(r->text("charField1"));
        break;
    // The number is converted only when on: 201045 with 3.2 stores 4, but switched off it keeps
    // the number there was. An absent row changes neither.
    case ParamRule::OnNumber:
        if (r) {
            const bool on = r->flag();
            (p.*e.flag)(on);
            if (on)
                (p.*e.number)(e.convert(r->number()));
        }
        break;
    case ParamRule::FlagNumber:
        if (r) {
            // Both values are read before either is stored, so a field-not-found error cannot
            // leave a new flag beside an old number. For 201080, a switched-off row with 25 stores
            // "off" and hour 1; without a row the hour becomes 15 and the flag is left alone.
            const bool on = r->flag();
            const int value = e.convert(r->number());
            (p.*e.flag)(on);
            (p.*e.number)(value);
        } else if (e.missing) {
            (p.*e.number)(*e.missing);
        }
        break;
    // The function is called even when r is null, because some of these rules act without a row;
    // each one that reads the row has to test the pointer first.
    case ParamRule::Special:
        e.special(l, r);
        break;
    }
}

} // namespace

void TdmUpdata::LoadSysParams()
{
    // The whole table is read before any rule runs, so the rules follow the order of LoadOrder and
    // not that of the query. If an id occurs twice, the row read last replaces the earlier one.
    QHash<int, SysRow> rows;
    db::Query q = Data_01().query(QStringLiteral("SELECT * FROM syscode_publish"));
    while (q.next())
        rows.insert(q.value(QStringLiteral("id")).toInt(), SysRow(q.record()));
    // Returns before anything is written, so with an empty table the holder keeps its values, the
    // missing values are not applied and the company name is not read.
    if (rows.isEmpty()) {
        op_.showMessage(QStringLiteral("系统设置参数不正确，请与软件供应商联系！"), ProgramTitle());
        return;
    }
    Loader loader{GlobalParams(), *this};
    // Rows whose id is not in LoadOrder are ignored. An error thrown by a rule ends the load here,
    // with the entries before it already in the holder.
    for (const Entry& e : LoadOrder) {
        const auto it = rows.constFind(e.id);
        // The pointer leads into the hash itself, which stays valid because nothing is inserted or
        // removed during the loop.
        Apply(e, loader, it == rows.constEnd() ? nullptr : &*it);
    }
    // The name comes from a department without a parent; with several of them, the ordering puts
    // the lowest ID first.
    GlobalParams().SetCompanyName(
        Data_01().scalar(QStringLiteral("SELECT NAME FROM dept WHERE PARENT = 0 ORDER BY ID")).toString().trimmed());
}

// Queries the table on each call, as the load puts only the flag of 990020 into the holder. True
// means that the row exists, not that its switch is on; callers that need the switch must ask the
// holder.
bool TdmUpdata::GetSysRow990020(QString& host, QString& user, QString& folder, QString& password)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT charField1, charField2, charField3, charField4 FROM syscode_publish WHERE id = ?"),
        {990020});
    // Without a row the four output arguments keep what the caller had in them, so they are
    // meaningful only after a true result.
    if (!q.next())
        return false;
    host = q.text(QStringLiteral("charField1"));
    user = q.text(QStringLiteral("charField2"));
    folder = q.text(QStringLiteral("charField3"));
    // The fourth column is stored enciphered, unlike the other three, and is turned back into its
    // usable form before it is handed out.
    password = DecipherSysSecret(q.text(QStringLiteral("charField4")));
    return true;
}

// Answers from the holder without a query, so a change in the table shows only after the next
// LoadSysParams.
bool TdmUpdata::IsSys201040On() const
{
    return GlobalParams().GetSys201040();
}

} // namespace tarn
