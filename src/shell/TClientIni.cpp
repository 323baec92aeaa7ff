/*
 * Reads and writes the client's settings through one IniFile that the methods share. Sizes and
 * ports are stored as text and checked on reading, so a mistyped value leads to a default and not
 * to an error. ReadHostList delivers the recent slots that the caller hands back to RememberHost.
 * SaveUserList copies operator names from the database into the section that ReadUserList later
 * reads without a database.
 */
#include "shell/TClientIni.h"
#include "platform/db/Connection.h"
#include "shell/ShellLog.h"
#include <QDir>
#include <algorithm>

namespace tarn {

// Defines the category that ShellLog.h declares; by default debug messages are off, and
// information and above are written.
Q_LOGGING_CATEGORY(lcShell, "tarn.shell", QtInfoMsg)

namespace {

const QString UserInfo = QStringLiteral("USERINFO");
const QString AppServer = QStringLiteral("APPServer");
const QString UserList = QStringLiteral("USERLIST");

} // namespace

TClientIni::TClientIni(const QString& path) : ini_(path) {}

QString TClientIni::PathIn(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("Brisken.INI"));
}

bool TClientIni::Save()
{
    if (ini_.save())
        return true;
    qCWarning(lcShell).noquote() << "cannot write" << ini_.path();
    return false;
}

int TClientIni::IntOr(const QString& text, int fallback)
{
    bool ok = false;
    // Spaces around the number are allowed: " 860 " gives 860, while "86x" or an empty text gives
    // the fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString TClientIni::Language() const
{
    return ini_.readString(QStringLiteral("LANGUGE"), QStringLiteral("curLanguge"), QStringLiteral("GB2312"));
}

bool TClientIni::UseAppServer() const
{
    return ini_.readBool(UserInfo, QStringLiteral("USEAPP"), true);
}

int TClientIni::SubWidth() const
{
    return IntOr(ini_.readString(UserInfo, QStringLiteral("subWidth"), QStringLiteral("860")), DefaultSubWidth);
}

int TClientIni::SubHigh() const
{
    return IntOr(ini_.readString(UserInfo, QStringLiteral("subHigh"), QStringLiteral("580")), DefaultSubHigh);
}

bool TClientIni::ChangeScreen() const
{
    return ini_.readBool(UserInfo, QStringLiteral("CHGESCREEN"), false);
}

void TClientIni::WriteCloseValues(const QString& subWidthText, const QString& subHighText, bool changeScreen)
{
    // The texts are stored unchecked; SubWidth and SubHigh deal with a bad one on the next
    // reading.
    ini_.writeString(UserInfo, QStringLiteral("subWidth"), subWidthText);
    ini_.writeString(UserInfo, QStringLiteral("subHigh"), subHighText);
    ini_.writeBool(UserInfo, QStringLiteral("CHGESCREEN"), changeScreen);
}

QStringList TClientIni::ReadUserList() const
{
    QStringList names;
    const int count = ini_.readInteger(UserList, QStringLiteral("0"), 0);
    // Names are numbered from 1 because key "0" holds the count. A count of 3 reads keys 1 to 3; a
    // count of zero or less gives an empty list.
    for (int i = 1; i <= count; ++i)
        names << ini_.readString(UserList, QString::number(i));
    return names;
}

void TClientIni::WriteUserList(const QStringList& names)
{
    // Without this, a shorter list would leave the surplus names of the longer one before it in
    // the section.
    ini_.eraseSection(UserList);
    ini_.writeInteger(UserList, QStringLiteral("0"), int(names.size()));
    int written = 0;
    for (const QString& name : names)
        ini_.writeString(UserList, QString::number(++written), name);
    ini_.writeInteger(UserList, QStringLiteral("0"), written);
}

void TClientIni::SaveUserList(db::Connection& conn)
{
    QStringList names;
    db::Query q = conn.query(QStringLiteral("SELECT NAME FROM Detail WHERE IsOperator = 'Y' ORDER BY NAME"));
    while (q.next())
        names << q.text(QStringLiteral("NAME"));
    // Written only after the whole result has been read, so an exception during the query leaves
    // the old list in place.
    WriteUserList(names);
}

TClientIni::HostList TClientIni::ReadHostList() const
{
    HostList list;
    for (int n = 1; n <= HostListSize; ++n) {
        const QString host = ini_.readString(AppServer, QStringLiteral("APPSVR_%1").arg(n));
        if (!host.isEmpty())
            list.hosts << host;
        // Empty slots are kept here so that index n - 1 still matches key n. With only slots 1 and
        // 3 filled, hosts has two entries, while recent has texts at indexes 0 and 2.
        if (n <= RecentHostSlots)
            list.recent[size_t(n - 1)] = host;
    }
    return list;
}

void TClientIni::RememberHost(const QString& host, const RecentHosts& recent)
{
    const QString h = host.trimmed();
    if (std::find(recent.begin(), recent.end(), h) != recent.end())
        return;
    ini_.writeString(AppServer, QStringLiteral("APPSVR_1"), host);
    // Slot n takes the former slot n - 1, which is index n - 2. With A, B, C, D, E remembered and
    // X new, the slots become X, A, B, C, D. The values come from the recent array, not from the
    // file, so the write to slot 1 above does not disturb them.
    for (int n = 2; n <= RecentHostSlots; ++n)
        ini_.writeString(AppServer, QStringLiteral("APPSVR_%1").arg(n), recent[size_t(n - 2)]);
}

QString TClientIni::PortText(const QString& text)
{
    // The fallback 0 lies below the valid range, so one test catches both texts that are no number
    // and ports out of range: "8080" stays, "abc" and "70000" become "211".
    const int port = IntOr(text, 0);
    if (port < 1 || port > 65535)
        return QString::number(DefaultPort);
    return text.trimmed();
}

QString TClientIni::SavedPortText() const
{
    return PortText(ini_.readString(AppServer, QStringLiteral("SckPort"), QString::number(DefaultPort)));
}

int TClientIni::ReceiverPort()
{
    const QString section = QStringLiteral("CLIENT");
    const QString key = QStringLiteral("IpPortREV");
    const QString text = ini_.readString(section, key).trimmed();
    // A text that is not a number gives the default but stays in the file; only an empty or
    // missing key is filled in below.
    if (!text.isEmpty())
        return IntOr(text, DefaultReceiverPort);
    ini_.writeInteger(section, key, DefaultReceiverPort);
    return DefaultReceiverPort;
}

QString TClientIni::ReadFormSetting(const QString& key) const
{
    return ini_.readString(QStringLiteral("FRMSTR"), key);
}

void TClientIni::WriteFormSetting(const QString& key, const QString& value)
{
    ini_.writeString(QStringLiteral("FRMSTR"), key, value);
}

} // namespace tarn
