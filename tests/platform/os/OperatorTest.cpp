#include "platform/os/Operator.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Logged;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    Logged.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
}

} // namespace

// Without a screen every question gets the cautious answer, and a password never reaches the log.
TEST(LogOperator, AnswersCautiouslyAndLogs)
{
    Logged.clear();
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
    EXPECT_EQ(Logged[0], QStringLiteral("tarn.os: 提示: 保存成功"));
    EXPECT_TRUE(Logged[1].contains(QStringLiteral("连接失败")));
    for (const QString& line : Logged)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pw"))) << line.toStdString();
}
