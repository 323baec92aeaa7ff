#include "platform/os/Operator.h"
#include "platform/os/YesOperator.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Logged;
QList<QtMsgType> LoggedTypes;

void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Logged.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
    LoggedTypes.append(type);
}

} // namespace

// Without a screen every question gets the cautious answer, and a password never reaches the log.
// A caption is a window's title: the log line holds the text alone.
TEST(LogOperator, AnswersCautiouslyAndLogs)
{
    Logged.clear();
    LoggedTypes.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    tarn::LogOperator op;
    op.showMessage(QStringLiteral("保存成功"), QStringLiteral("提示"));
    op.showError(QStringLiteral("连接失败"));
    const bool confirmed = op.confirm(QStringLiteral("删除吗?"));
    const int chosen = op.choose(QStringLiteral("选择"), {QStringLiteral("A"), QStringLiteral("B")});
    const auto text = op.askText(QStringLiteral("密码"), QStringLiteral("s3cret-pw"), true);
    const auto file = op.askFile(QStringLiteral("打开"), QStringLiteral("*.xlsx"), false);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(confirmed);
    EXPECT_EQ(chosen, -1);
    EXPECT_FALSE(text.has_value());
    EXPECT_FALSE(file.has_value());

    ASSERT_EQ(Logged.size(), 6);
    EXPECT_EQ(Logged[0], QStringLiteral("tarn.os: 保存成功"));
    EXPECT_TRUE(Logged[1].contains(QStringLiteral("连接失败")));
    for (const QString& line : Logged)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pw"))) << line.toStdString();
}

// The scripted operators of the tools answer as theirs do, and what they are shown goes to debug
// lines only (TARN_LOG=debug), without its caption.
TEST(LogOperator, TheToolsOperatorsWriteDebugLinesOnly)
{
    Logged.clear();
    LoggedTypes.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    tarn::QuietOperator quiet;
    tarn::YesOperator yes;
    quiet.showMessage(QStringLiteral("已完成入库"), QStringLiteral("Tarn"));
    yes.showError(QStringLiteral("连接失败"), QStringLiteral("Tarn软件"));
    const bool no = quiet.confirm(QStringLiteral("删除吗?"));
    const bool agreed = yes.confirm(QStringLiteral("删除吗?"));
    const int chosen = quiet.choose(QStringLiteral("选择"), {QStringLiteral("A")});
    qInstallMessageHandler(previous);

    EXPECT_FALSE(no);
    EXPECT_TRUE(agreed);
    EXPECT_EQ(chosen, -1);
    ASSERT_EQ(Logged.size(), 5);
    EXPECT_EQ(Logged[0], QStringLiteral("tarn.os: 已完成入库"));
    EXPECT_EQ(Logged[1], QStringLiteral("tarn.os: 连接失败"));
    for (const QtMsgType type : LoggedTypes)
        EXPECT_EQ(type, QtDebugMsg);
}
