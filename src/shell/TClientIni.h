// The client's INI file "Brisken.INI" in the program folder, with the rules the shell applies
// to its keys: defaults, fallbacks for texts that are not numbers, the recent-host slots
// and the operator name list. Sections: USERINFO, APPServer, CLIENT, LANGUGE, USERLIST,
// FRMSTR. Changes stay in memory until Save().
#pragma once
#include "platform/os/IniFile.h"
#include <QString>
#include <QStringList>
#include <array>

namespace tarn {

namespace db { class Connection; }

class TClientIni {
public:
    static constexpr int DefaultSubWidth = 860;
    static constexpr int DefaultSubHigh = 580;
    static constexpr int DefaultPort = 211;
    static constexpr int DefaultReceiverPort = 61618;
    static constexpr int RecentHostSlots = 5;   // APPSVR_1 .. APPSVR_5 are remembered
    static constexpr int HostListSize = 10;     // APPSVR_1 .. APPSVR_10 fill the host list
    using RecentHosts = std::array<QString, RecentHostSlots>;

    explicit TClientIni(const QString& path);   // reads the file when it exists
    // "<programDir>/Brisken.INI".
    static QString PathIn(const QString& programDir);

    os::IniFile& File() { return ini_; }
    const os::IniFile& File() const { return ini_; }
    QString Path() const { return ini_.path(); }
    bool Save();

    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const
    {
        return ini_.readString(section, key, def);
    }
    void WriteString(const QString& section, const QString& key, const QString& value)
    {
        ini_.writeString(section, key, value);
    }

    // The integer of a text, or the fallback when the text is not one.
    static int IntOr(const QString& text, int fallback);

    // --- Main window --------------------------------------------------------------------
    QString Language() const;                 // [LANGUGE] curLanguge, "GB2312"
    bool UseAppServer() const;                // [USERINFO] USEAPP, true
    int SubWidth() const;                     // [USERINFO] subWidth, 860 unless an integer
    int SubHigh() const;                      // [USERINFO] subHigh, 580 unless an integer
    bool ChangeScreen() const;                // [USERINFO] CHGESCREEN, false
    // At close: the two size edits as typed, and the display-mode switch.
    void WriteCloseValues(const QString& subWidthText, const QString& subHighText, bool changeScreen);
    // [USERLIST]: "0" = count, then "1" .. count.
    QStringList ReadUserList() const;
    void WriteUserList(const QStringList& names);
    // The names of every operator (IsOperator 'Y'), sorted by name, into [USERLIST].
    void SaveUserList(db::Connection& conn);

    // --- Login dialog -------------------------------------------------------------------
    struct HostList {
        QStringList hosts;   // the non-empty APPSVR_1 .. APPSVR_10, in order
        RecentHosts recent;  // APPSVR_1 .. APPSVR_5, empty or not
    };
    HostList ReadHostList() const;
    // After a login: a host that is none of the recent slots goes to APPSVR_1 and the
    // slots move down by one, dropping the fifth; a known host changes nothing.
    void RememberHost(const QString& host, const RecentHosts& recent);
    // The port text to show for a text read or typed: an empty text, a text that is not
    // an integer, or one that is no port gives "211".
    static QString PortText(const QString& text);
    QString SavedPortText() const;            // [APPServer] SckPort through PortText

    // --- Update check -------------------------------------------------------------------
    // [CLIENT] IpPortREV: its integer (61618 when it is not one); a missing or empty key
    // gives 61618 and is written so.
    int ReceiverPort();

    // --- Form settings ------------------------------------------------------------------
    QString ReadFormSetting(const QString& key) const;     // [FRMSTR], empty when missing
    void WriteFormSetting(const QString& key, const QString& value);

private:
    os::IniFile ini_;
};

} // namespace tarn
