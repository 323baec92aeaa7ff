// A company database, a TdmUpdata with the Chinese messages, an administrator session and a
// program folder of its own (Report\ and help\ inside), for the print, export and media tests.
// Files the services would open are recorded instead.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarn::test {

class PrintTest : public DmTest {
protected:
    QString programDir() const override { return home_.path(); }

    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        reportDir = QDir(home_.path()).filePath(QStringLiteral("Report"));
        QDir().mkpath(reportDir);
        auto& gp = dm->GlobalParams();
        gp.SetReportDir(reportDir + QLatin1Char('/')); // kept with a trailing separator, as the shell sets it
        gp.SetUserID(1);
        gp.SetUserName(QStringLiteral("admin"));
        gp.SetSys103001(100);
        gp.SetSys103002(150);
        SetSessionTime(*dm, QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        dm->Media().showHelp = [this](const QString& path) { helpShown << path; };
        dm->Media().beep = [] {};
    }

    QString Msg(const char* section, const char* key) const
    {
        return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    QString ReportFile(const QString& name) const { return QDir(reportDir).filePath(name); }
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The report template shipped with the program, copied into this program folder.
    void CopyShippedTemplate(const QString& name)
    {
        QFile::remove(ReportFile(name));
        ASSERT_TRUE(QFile::copy(SourcePath(QStringLiteral("resources/Report/") + name), ReportFile(name)));
    }
    // Departments, operators and their sessions, as in the demo company.
    void AddDemoSessions()
    {
        db::Connection& c = dm->Data_01();
        c.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (2, 1, '101', '生产部'), "
                              "(3, 1, '102', '采购部')"));
        c.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, English_NAME, IsOperator) VALUES "
                              "(2, 2, 'zhangsan', 'zhangsan', '张三', 'Y'), (3, 3, 'lisi', 'lisi', '李四', 'Y')"));
        const char* pcs[] = {"生产计划-01", "采购办公室", "车间终端"};
        for (int i = 0; i < 12; ++i)
            c.exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, DEPT_ID, START_TIME, COMPUTER_NAME, "
                                  "END_TIME) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {i + 1, 2 + i % 2, i % 2 ? QStringLiteral("lisi") : QStringLiteral("zhangsan"), 2 + i % 2,
                    QStringLiteral("2024-05-%1 08:%2:00").arg(10 + i / 2).arg(10 + i, 2, 10, QLatin1Char('0')),
                    QString::fromUtf8(pcs[i % 3]),
                    QStringLiteral("2024-05-%1 17:%2:00").arg(10 + i / 2).arg(20 + i, 2, 10, QLatin1Char('0'))});
    }
    static QString UserAuditSql()
    {
        return QStringLiteral("SELECT l.USER_NAME, d.English_NAME AS FULL_NAME, p.NAME AS DEPT_NAME, l.COMPUTER_NAME, "
                              "l.START_TIME, l.END_TIME FROM LoginLog l LEFT JOIN Detail d ON d.ID = l.USER_ID "
                              "LEFT JOIN dept p ON p.ID = l.DEPT_ID ORDER BY l.START_TIME");
    }

    QTemporaryDir home_;
    QString reportDir;
    QStringList opened;
    QStringList helpShown;
};

} // namespace tarn::test
