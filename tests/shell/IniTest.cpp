// The rules of the client INI file: fallbacks for texts that are not numbers, the recent
// hosts, the operator name list and the update receiver's port.
#include "ShellFixture.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

using IniRules = test::ShellTest;

TEST_F(IniRules, TextsThatAreNotNumbersFallBack)
{
    struct Case { const char* key; const char* text; int expected; };
    // A nullptr text means the key is not written at all. The third row expects 860 right after
    // the row that wrote 900: each pass opens its own TClientIni and does not call Save, so one
    // row's value must not reach the next.
    const Case sizes[] = {
        {"subWidth", "abc", 860}, {"subWidth", "900", 900}, {"subWidth", nullptr, 860},
        {"subHigh", "", 580}, {"subHigh", nullptr, 580}, {"subHigh", "650", 650},
    };
    for (const Case& c : sizes) {
        TClientIni file(IniPath());
        if (c.text)
            file.WriteString(QStringLiteral("USERINFO"), QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        const int value = QLatin1String(c.key) == QLatin1String("subWidth") ? file.SubWidth() : file.SubHigh();
        EXPECT_EQ(c.expected, value) << c.key << " = " << (c.text ? c.text : "(missing)");
    }
    struct Port { const char* text; const char* expected; };
    // Spaces around a number are dropped, so " 2110 " gives 2110. 0 and 70000 are numbers but lie
    // outside the usable ports 1 to 65535, so they fall back to 211 just like "21a".
    const Port ports[] = {{"21a", "211"}, {"", "211"}, {"2110", "2110"}, {" 2110 ", "2110"}, {"0", "211"}, {"70000", "211"}};
    for (const Port& p : ports)
        EXPECT_EQ(QString::fromLatin1(p.expected), TClientIni::PortText(QString::fromLatin1(p.text))) << p.text;

    ini->WriteString(QStringLiteral("APPServer"), QStringLiteral("SckPort"), QStringLiteral("21a"));
    ini->Save();
    EXPECT_EQ(QStringLiteral("211"), NewService(DirectOptions())->FormCreate().port);
}

TEST_F(IniRules, ANewHostShiftsTheRecentHostsAndAKnownOneChangesNothing)
{
    const TClientIni::RecentHosts recent{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                         QStringLiteral("h4"), QStringLiteral("h5")};
    auto slotTexts = [&] {
        QStringList list;
        for (int n = 1; n <= 5; ++n)
            list << ini->ReadString(QStringLiteral("APPServer"), QStringLiteral("APPSVR_%1").arg(n));
        return list;
    };
    for (int n = 1; n <= 5; ++n)
        ini->WriteString(QStringLiteral("APPServer"), QStringLiteral("APPSVR_%1").arg(n), recent[size_t(n - 1)]);

    // The name is compared without its surrounding spaces, so " h3 " counts as the known h3 and
    // the order stays as it was.
    ini->RememberHost(QStringLiteral(" h3 "), recent);
    EXPECT_EQ((QStringList{"h1", "h2", "h3", "h4", "h5"}), slotTexts());
    // h6 takes slot 1, h1 to h4 each move down one slot, and h5 drops out because there are only
    // five recent slots.
    ini->RememberHost(QStringLiteral("h6"), recent);
    EXPECT_EQ((QStringList{"h6", "h1", "h2", "h3", "h4"}), slotTexts());

    // The host list offers the ten slotTexts that are set.
    ini->WriteString(QStringLiteral("APPServer"), QStringLiteral("APPSVR_9"), QStringLiteral("h9"));
    // Slot 3 holds h2 after the shift. Emptying it removes h2 from the offered hosts, while recent
    // keeps its positions, so recent[2] is an empty text and later hosts do not move up.
    ini->WriteString(QStringLiteral("APPServer"), QStringLiteral("APPSVR_3"), QString());
    const TClientIni::HostList list = ini->ReadHostList();
    EXPECT_EQ((QStringList{"h6", "h1", "h3", "h4", "h9"}), list.hosts);
    EXPECT_EQ(QString(), list.recent[2]);
}

TEST_F(IniRules, UserListHoldsTheOperatorsSortedByName)
{
    TARN_REQUIRE_DB();
    test::AddOperator(*conn, 6, QStringLiteral("chenqi"), 2, test::Hash1234(), QStringLiteral("Y"));
    // Four names are expected below, so key 7 lies beyond the new list. It disappears only if the
    // save clears the old section instead of just overwriting the first keys.
    ini->WriteString(QStringLiteral("USERLIST"), QStringLiteral("7"), QStringLiteral("stale"));
    ini->SaveUserList(*conn);
    ASSERT_TRUE(ini->Save());

    TClientIni read(IniPath());
    EXPECT_EQ((QStringList{"admin", "chenqi", "lisi", "zhangsan"}), read.ReadUserList());
    // Key 0 holds the number of names.
    EXPECT_EQ(QStringLiteral("4"), read.ReadString(QStringLiteral("USERLIST"), QStringLiteral("0")));
    EXPECT_FALSE(read.File().valueExists(QStringLiteral("USERLIST"), QStringLiteral("7")));

    // An empty list offers "admin".
    read.WriteUserList({});
    read.Save();
    EXPECT_EQ(QStringList{QStringLiteral("admin")}, NewService(DirectOptions())->FormCreate().userList);
}

TEST_F(IniRules, ReceiverPort)
{
    // Without a setting the call returns the default and also writes it to the INI object, as the
    // next check shows.
    EXPECT_EQ(61618, ini->ReceiverPort());
    EXPECT_EQ(QStringLiteral("61618"), ini->ReadString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV")));
    // A text that is not a number gives the default too, but here the stored text is left alone.
    ini->WriteString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV"), QStringLiteral("abc"));
    EXPECT_EQ(61618, ini->ReceiverPort());
    EXPECT_EQ(QStringLiteral("abc"), ini->ReadString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV")));
    ini->WriteString(QStringLiteral("CLIENT"), QStringLiteral("IpPortREV"), QStringLiteral("7001"));
    EXPECT_EQ(7001, ini->ReceiverPort());
}

} // namespace
