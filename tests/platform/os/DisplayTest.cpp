// Whether a program's windows have a display to open on: Qt's X11 platform aborts on a DISPLAY
// that does not answer, so the client checks first.
#include "platform/os/Display.h"
#include <QTcpServer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets the environment variables for the test and puts the old values back.
class DisplayEnvironment {
public:
    DisplayEnvironment()
    {
        for (const char* name : Names)
            if (qEnvironmentVariableIsSet(name))
                saved_.push_back({name, qgetenv(name)});
            else
                saved_.push_back({name, std::nullopt});
        for (const char* name : Names)
            qunsetenv(name);
    }
    ~DisplayEnvironment()
    {
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }

private:
    static constexpr const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST(DisplayProblem, NamesADisplayThatDoesNotAnswer)
{
    DisplayEnvironment env;
    // An X server on TCP listens on 6000 + the display's number.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_GT(server.serverPort(), 6000);
    const QByteArray display = "127.0.0.1:" + QByteArray::number(server.serverPort() - 6000) + ".0";
    qputenv("DISPLAY", display);
    EXPECT_EQ(tarn::os::DisplayProblem(), QString());

    server.close();
    const QString problem = tarn::os::DisplayProblem();
    EXPECT_TRUE(problem.contains(QStringLiteral("DISPLAY=") + QString::fromLatin1(display))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("ssh -X"))) << problem.toStdString();

    qputenv("DISPLAY", ":9876"); // no local X server of that number
    EXPECT_TRUE(tarn::os::DisplayProblem().contains(QStringLiteral("DISPLAY=:9876")));
    qunsetenv("DISPLAY");
    EXPECT_TRUE(tarn::os::DisplayProblem().contains(QStringLiteral("DISPLAY is not set")));

    // Another platform, or a Wayland desktop, needs no X server.
    qputenv("DISPLAY", ":9876");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(tarn::os::DisplayProblem(), QString());
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(tarn::os::DisplayProblem(), QString());
}

} // namespace
