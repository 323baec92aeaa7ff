// The system parameters of the company (table syscode_publish), as the parameter load of
// TdmUpdata leaves them: one property per value, named after the parameter id (Sys<id>, with
// On for the switch and Value or Text for the value of a row that yields both). Every field
// starts at zero, false or empty; the defaults for missing rows are the loader's business.
// Base of TGlobalParams.
#pragma once
#include <QString>
#include <array>

// A property with a getter Get<Name> and a setter Set<Name> storing the argument unchanged.
#define TARN_PROPERTY(Type, Name, Init)                                                       \
public:                                                                                       \
    Type Get##Name() const { return Name##_; }                                                \
    void Set##Name(const Type& value) { Name##_ = value; }                                    \
private:                                                                                      \
    Type Name##_ = Init;

// A property that can be read from outside but has no setter. The field is private to the class
// that expands the macro, so only that class and its friends can write it, not classes derived
// from it. Like TARN_PROPERTY it leaves the access at private, so a hand-written public member
// after it needs its own "public:". A type with a comma outside parentheses, such as a
// two-argument template, would be split into two macro arguments.
#define TARN_GETTER_ONLY(Type, Name, Init)                                                    \
public:                                                                                       \
    Type Get##Name() const { return Name##_; }                                                \
private:                                                                                      \
    Type Name##_ = Init;

namespace tarn {

// Properties in load order, grouped by area; the few with more behaviour than storing are
// written out.
class TSysParams {
    // Base data and engineering
    TARN_PROPERTY(bool, Sys55, false)
    TARN_PROPERTY(int, Sys103001, 0)
    TARN_PROPERTY(int, Sys103002, 0)
    TARN_PROPERTY(bool, Sys103010, false)
    TARN_PROPERTY(bool, Sys103015, false)
    TARN_PROPERTY(bool, Sys103020, false)
    TARN_PROPERTY(bool, Sys103025, false)
    TARN_PROPERTY(bool, Sys103027On, false)
    TARN_PROPERTY(int, Sys103027Text, 0) // a length, despite its name
    TARN_PROPERTY(int, Sys103028, 0)
    TARN_PROPERTY(int, Sys103029, 0)
    TARN_PROPERTY(int, ItemCodeLength, 0)
    TARN_PROPERTY(int, ItemCodePrefixLength, 0)
    TARN_PROPERTY(int, Sys103031, 0)
    TARN_PROPERTY(bool, Sys103035, false)
    TARN_PROPERTY(bool, Sys103036, false)
    TARN_PROPERTY(bool, Sys103040, false)
    TARN_PROPERTY(int, Sys103045, 0)
public:
    // The source type proposed for new items: 1 "SC", 2 "WIP", anything else "PO".
    QString GetSys103045SourceType() const
    {
        // Derived on each call from the stored number, so it can't drift from GetSys103045, which
        // still returns the raw value. The initial 0 gives "PO", and so does an unlisted number
        // such as 3.
        return Sys103045_ == 1 ? QStringLiteral("SC") : Sys103045_ == 2 ? QStringLiteral("WIP") : QStringLiteral("PO");
    }
    // The macro opens with "public:" itself, so properties can follow hand-written members without
    // any access label, whatever the access was before.
    TARN_PROPERTY(int, Sys103050, 0)
    TARN_PROPERTY(bool, Sys103055, false)
    TARN_PROPERTY(bool, Sys103060On, false)
    TARN_PROPERTY(QString, Sys103060Text, {})
    TARN_PROPERTY(bool, Sys104001, false)
    TARN_PROPERTY(bool, Sys104005, false)
    TARN_PROPERTY(bool, Sys104010, false)
    TARN_PROPERTY(bool, Sys104015, false)
    TARN_PROPERTY(int, Sys104018Value, 0)
    TARN_PROPERTY(bool, Sys104018On, false)
    TARN_PROPERTY(bool, Sys104020, false)
    TARN_PROPERTY(bool, Sys104025, false)
    TARN_PROPERTY(bool, Sys104035, false)
    TARN_PROPERTY(bool, Sys104130, false)
    TARN_PROPERTY(bool, Sys104135, false)
    TARN_PROPERTY(bool, Sys104140, false)
    TARN_PROPERTY(bool, Sys104155, false)
    TARN_PROPERTY(bool, Sys104160, false)
    TARN_PROPERTY(int, Sys104165, 0)
    TARN_PROPERTY(bool, Sys104170, false)

public:
    // 152001: the interval unit of equipment special inspections, kept as its number and as
    // the matching date part of SQL date functions.
    void SetSys152001(int type)
    {
        // The number is kept as given, even when the switch below doesn't know it. SetSys152001(5)
        // leaves the type at 5 with the text "DAY", so the two getters together still tell an
        // unlisted value from a listed one.
        Sys152001Type_ = type;
        // Each path assigns the text, so a second call leaves nothing of the first: 7 and then 4
        // ends with "HOUR".
        switch (type) {
        case 4: Sys152001_ = QStringLiteral("HOUR"); break;
        case 6: Sys152001_ = QStringLiteral("WEEK"); break;
        // This text and the next are in lower case, unlike the others. C++ code that compares the
        // result must match the case exactly or ignore it.
        case 7: Sys152001_ = QStringLiteral("month"); break;
        case 8: Sys152001_ = QStringLiteral("year"); break;
        // Takes every number not listed above, including 0, 5 and negative values, so after a call
        // the text is never empty.
        default: Sys152001_ = QStringLiteral("DAY"); break;
        }
    }
    // The number as it was passed in, not reduced to the listed ones. It is 0 both before the
    // setter has run and after SetSys152001(0); the text tells these apart.
    int GetSys152001Type() const { return Sys152001Type_; }
    // Empty until SetSys152001 has been called, because the "DAY" fallback lives in the setter and
    // not in the field's initial value. Code that puts the text into an SQL statement depends on
    // the setter having run first.
    QString GetSys152001() const { return Sys152001_; }
private:
    // Written together with Sys152001_ by SetSys152001. A new way to set one of them has to set
    // the other as well, or the number and the text will disagree.
    int Sys152001Type_ = 0;
    // Has no initial value to match the type 0 above: a new object holds 0 and an empty text,
    // while SetSys152001(0) gives 0 and "DAY".
    QString Sys152001_;

    // Sales
    TARN_PROPERTY(bool, Sys200001, false)
    TARN_PROPERTY(int, Sys201001, 0)
    TARN_PROPERTY(int, Sys201003, 0)
    TARN_PROPERTY(int, Sys201004, 0)
    TARN_PROPERTY(int, Sys201025, 0)
    TARN_PROPERTY(int, Sys201026, 0)
    TARN_PROPERTY(bool, Sys201030, false)
    TARN_PROPERTY(bool, Sys201035, false)
    TARN_PROPERTY(bool, Sys201040, false)
    TARN_PROPERTY(bool, Sys201045On, false)
    TARN_PROPERTY(int, Sys201045Value, 0)
    TARN_PROPERTY(bool, Sys201050On, false)
    TARN_PROPERTY(int, Sys201050Value, 0)
    TARN_PROPERTY(bool, Sys201055, false)
    TARN_PROPERTY(int, Sys201060, 0)
    TARN_PROPERTY(bool, Sys201065On, false)
    TARN_PROPERTY(int, Sys201065Value, 0)
    TARN_PROPERTY(bool, Sys201070, false)
    TARN_PROPERTY(bool, Sys201075, false)
    TARN_PROPERTY(bool, Sys201080On, false)
    TARN_PROPERTY(int, Sys201080Value, 0)
    TARN_PROPERTY(bool, Sys201085, false)
    TARN_PROPERTY(bool, Sys201090, false)
    TARN_PROPERTY(bool, Sys201100On, false)
    TARN_PROPERTY(int, Sys201100Value, 0)
    TARN_PROPERTY(bool, Sys201105, false)
    TARN_PROPERTY(bool, Sys201110, false)

public:
    // 201115: captions of the six packing-list fields of sales orders (empty hides a field).
    void SetSys201115(bool on, const QString& text1, const QString& text2, const QString& text3,
                      const QString& text4, const QString& text5, const QString& text6)
    {
        // The switch does not affect the captions: they are stored even when it is off, and
        // turning it off does not clear them.
        Sys201115On_ = on;
        // Replaces all six captions at once. An empty argument therefore erases the caption held
        // before, and a caller that wants to change one must pass the other five again.
        Sys201115Text_ = {text1, text2, text3, text4, text5, text6};
    }
    // Tells the switch alone; the caption getters do not look at it and return their text even
    // when this is false.
    bool GetSys201115On() const { return Sys201115On_; }
    // The getters count from 1 and the array from 0, so Text1 reads element 0. Each is empty until
    // SetSys201115 has stored something there.
    QString GetSys201115Text1() const { return Sys201115Text_[0]; }
    QString GetSys201115Text2() const { return Sys201115Text_[1]; }
    QString GetSys201115Text3() const { return Sys201115Text_[2]; }
    QString GetSys201115Text4() const { return Sys201115Text_[3]; }
    QString GetSys201115Text5() const { return Sys201115Text_[4]; }
    // The last element, index 5. Another caption would need a larger array, a further setter
    // argument and its own getter, as operator[] on the array does not check its index.
    QString GetSys201115Text6() const { return Sys201115Text_[5]; }
    // 201120: a switch and a number, always stored together.
    void SetSys201120(bool on, int value) { Sys201120_ = on; Sys201120Value_ = value; }
    // The switch of the pair. Its name has no "On", unlike the switches of most parameters here
    // that also carry a value, such as GetSys201100On.
    bool GetSys201120() const { return Sys201120_; }
    // Returned whatever the switch says: after SetSys201120(false, 5) this still gives 5, so a
    // caller to whom the switch matters has to ask GetSys201120 as well.
    int GetSys201120Value() const { return Sys201120Value_; }
private:
    bool Sys201115On_ = false;
    // Element n holds caption n + 1, in the order of the setter's arguments. The comma in this
    // type would split it in two as an argument of TARN_PROPERTY.
    std::array<QString, 6> Sys201115Text_;
    bool Sys201120_ = false;
    // Has no setter of its own, so the number can't be changed without also stating the switch.
    int Sys201120Value_ = 0;
    TARN_PROPERTY(bool, Sys201125, false)
    TARN_PROPERTY(bool, Sys201130, false)
    TARN_PROPERTY(bool, Sys201135, false)
    TARN_PROPERTY(bool, Sys201140, false)
    TARN_PROPERTY(bool, Sys202001, false)
    TARN_PROPERTY(bool, Sys202005, false)
    TARN_PROPERTY(int, Sys202010, 0)
    TARN_PROPERTY(int, Sys202015, 0)
    TARN_PROPERTY(int, Sys202020, 0)
    TARN_PROPERTY(bool, Sys203001, false)
    TARN_PROPERTY(bool, Sys209001, false)
    TARN_PROPERTY(bool, Sys209005, false)
    TARN_PROPERTY(int, Sys209010, 0)

    // Planning and scheduling
    TARN_PROPERTY(bool, Sys301080, false)
    TARN_PROPERTY(int, Sys302001, 0)
    TARN_PROPERTY(bool, Sys302002On, false)
public:
    // The hour of the automatic MRP run: 0..23, anything else gives 21.
    void SetSys302002Value(int hour) { Sys302002Value_ = hour >= 0 && hour <= 23 ? hour : 21; }
    // Gives 0 until the setter has run, since the fallback to 21 is applied there and not here.
    // Afterwards the result is within 0..23: 0 stays 0 and means midnight, while -1 and 24 both
    // come back as 21. A result of 0 alone therefore doesn't show whether an hour was ever set.
    int GetSys302002Value() const { return Sys302002Value_; }
private:
    // Written out because its setter limits the range; the matching switch Sys302002On is an
    // ordinary property with a separate setter. Setting one does not touch the other, so an hour
    // can be held while the switch is off. The initial 0 is itself a valid hour.
    int Sys302002Value_ = 0;
    // From here on the properties are plain again: their setters check no range and touch no other
    // field, so any limit on a value has to be applied by the code that sets or reads it.
    TARN_PROPERTY(bool, Sys302003, false)
    TARN_PROPERTY(int, Sys302008, 0)
    TARN_PROPERTY(bool, Sys302010, false)
    TARN_PROPERTY(bool, Sys302015, false)
    TARN_PROPERTY(bool, Sys302017, false)
    TARN_PROPERTY(int, Sys302020, 0)
    TARN_PROPERTY(bool, Sys302025, false)
    TARN_PROPERTY(bool, Sys302030, false)
    TARN_PROPERTY(bool, Sys302035, false)
    TARN_PROPERTY(bool, Sys302040, false)
    TARN_PROPERTY(bool, Sys302045, false)
    TARN_PROPERTY(bool, Sys302601, false)
    TARN_PROPERTY(bool, Sys302625, false)
    TARN_PROPERTY(int, Sys302630, 0)
    TARN_PROPERTY(bool, Sys302635, false)
    TARN_PROPERTY(bool, Sys302640, false)
    TARN_PROPERTY(double, Sys302645, 0.0)
    TARN_PROPERTY(bool, Sys302650, false)
    TARN_PROPERTY(bool, Sys302660, false)
    TARN_PROPERTY(int, Sys303001, 0)
    TARN_PROPERTY(bool, Sys303002, false)
    TARN_PROPERTY(bool, Sys303005, false)
    TARN_PROPERTY(bool, Sys303040, false)

    // Purchasing and subcontracting
    TARN_PROPERTY(bool, Sys400001, false)
    TARN_PROPERTY(bool, Sys401001, false)
    TARN_PROPERTY(int, Sys401010, 0)
    TARN_PROPERTY(QString, Sys401020Text, {})
    TARN_PROPERTY(bool, Sys401025, false)
    TARN_PROPERTY(QString, Sys402001Text, {})
    TARN_PROPERTY(bool, Sys409001, false)
    TARN_PROPERTY(bool, Sys409010, false)

    // Production and shop floor
    TARN_PROPERTY(bool, Sys500001, false)
    TARN_PROPERTY(QString, Sys511005Text, {})
    TARN_PROPERTY(bool, Sys512001, false)
    TARN_PROPERTY(bool, Sys512002, false)
    TARN_PROPERTY(bool, Sys512003, false)
    TARN_PROPERTY(bool, Sys513005, false)
    TARN_PROPERTY(bool, Sys513010On, false)
    TARN_PROPERTY(int, Sys513010Value, 0)
    TARN_PROPERTY(bool, Sys513050, false)
    TARN_PROPERTY(bool, Sys513055, false)
    TARN_PROPERTY(bool, Sys513060, false)
    TARN_PROPERTY(bool, Sys513065On, false)
    TARN_PROPERTY(int, Sys513065Value, 0)
    TARN_PROPERTY(bool, Sys513070On, false)
    TARN_PROPERTY(int, Sys513070Value, 0)

    // Quality, traceability and client version
    TARN_PROPERTY(bool, Sys613003, false)
    TARN_PROPERTY(bool, Sys613005On, false)
    TARN_PROPERTY(int, Sys613005Value, 0)
    TARN_PROPERTY(bool, Sys613010On, false)
    TARN_PROPERTY(int, Sys613010Value, 0)
    TARN_PROPERTY(bool, Sys613015, false)
    TARN_PROPERTY(bool, Sys613020, false)
    TARN_PROPERTY(int, Sys613030, 0)
    TARN_PROPERTY(int, Sys613035, 0)
    TARN_PROPERTY(int, Sys613040, 0)
    TARN_PROPERTY(bool, Sys651001, false)
    TARN_PROPERTY(bool, Sys651010, false)
    TARN_PROPERTY(bool, Sys651020, false)
    TARN_PROPERTY(QString, Sys613001Text, {})
    TARN_PROPERTY(bool, Sys613001On, false)
    TARN_PROPERTY(bool, Sys613025, false)
    TARN_PROPERTY(bool, Sys613050, false)
    TARN_PROPERTY(bool, Sys613051, false)
    TARN_PROPERTY(bool, Sys613052, false)

    // Inventory and document codes
    TARN_PROPERTY(bool, Sys710001, false)
    TARN_PROPERTY(bool, Sys711001, false)
    TARN_PROPERTY(bool, Sys711020, false)
    TARN_PROPERTY(bool, Sys711021, false)
    TARN_PROPERTY(bool, Sys711022, false)
    TARN_PROPERTY(bool, Sys711023, false)
    TARN_PROPERTY(bool, Sys711024, false)
    TARN_PROPERTY(bool, Sys711025, false)
    TARN_PROPERTY(bool, Sys711026, false)
    TARN_PROPERTY(bool, Sys711030On, false)
    TARN_PROPERTY(int, Sys711030Value, 0)
    TARN_PROPERTY(bool, Sys711035, false)
    TARN_PROPERTY(int, Sys711045, 0)
    TARN_PROPERTY(int, Sys711050, 0)
    TARN_PROPERTY(int, Sys711055, 0)
    TARN_PROPERTY(int, Sys711060, 0)
    TARN_PROPERTY(bool, Sys711065On, false)
    TARN_PROPERTY(int, Sys711065Value, 0)
    TARN_PROPERTY(bool, Sys711075, false)
    TARN_PROPERTY(bool, Sys711080, false)
    TARN_PROPERTY(bool, Sys711085, false)
    TARN_PROPERTY(bool, Sys711090, false)
    TARN_PROPERTY(bool, Sys711095, false)
    TARN_PROPERTY(bool, Sys711101, false)
    TARN_PROPERTY(int, Sys711901, 0)
    TARN_PROPERTY(bool, Sys712001, false)
    TARN_PROPERTY(bool, Sys712005, false)
    TARN_PROPERTY(bool, Sys712020, false)
    TARN_PROPERTY(bool, Sys712030, false)
    TARN_PROPERTY(bool, Sys712035, false)
    TARN_PROPERTY(bool, Sys712040, false)
    TARN_PROPERTY(bool, Sys712045On, false)
    TARN_PROPERTY(int, Sys712045Value, 0)
    TARN_PROPERTY(bool, Sys712050, false)
    TARN_PROPERTY(bool, Sys712055, false)
    TARN_PROPERTY(bool, Sys712060, false)
    TARN_PROPERTY(bool, Sys712065, false)
    TARN_PROPERTY(bool, Sys712066, false)
    TARN_PROPERTY(int, Sys712067, 0)
    TARN_PROPERTY(bool, Sys712075, false)
    TARN_PROPERTY(bool, LotRequiredWip, false)
    TARN_PROPERTY(bool, LotRequiredSc, false)
    TARN_PROPERTY(bool, LotRequiredSo, false)
    TARN_PROPERTY(bool, LotRequiredOther, false)
    TARN_PROPERTY(bool, Sys712085, false)
    TARN_PROPERTY(bool, Sys761001, false)

    // Finance
    TARN_PROPERTY(bool, Sys800001On, false)
    TARN_PROPERTY(int, Sys800001Value, 0)
    TARN_PROPERTY(bool, Sys801003, false)
    TARN_PROPERTY(bool, Sys801005, false)
    TARN_PROPERTY(bool, Sys801010, false)
    TARN_PROPERTY(bool, Sys801015, false)
    TARN_PROPERTY(bool, Sys801025, false)
    TARN_PROPERTY(bool, Sys801030, false)
    TARN_PROPERTY(bool, Sys801035, false)
    TARN_PROPERTY(bool, Sys801040, false)
    TARN_PROPERTY(bool, Sys801045, false)
    TARN_PROPERTY(bool, Sys801050, false)
    TARN_PROPERTY(bool, Sys801055, false)
    TARN_PROPERTY(QString, Sys801060, {})
    TARN_PROPERTY(QString, Sys801070, {})

    // System
    TARN_PROPERTY(QString, Sys990005Text, {})
    TARN_PROPERTY(bool, Sys990010, false)
    TARN_PROPERTY(bool, Sys990020, false)
    TARN_PROPERTY(bool, ImEnabled, false)
    TARN_PROPERTY(int, ImPort, 0)
    TARN_PROPERTY(bool, Sys990035, false)
    TARN_PROPERTY(int, Sys1048, 0)
    TARN_PROPERTY(bool, Sys1049, false)
    TARN_PROPERTY(bool, Sys2018, false)
    TARN_PROPERTY(bool, Sys7121, false)
};

} // namespace tarn
