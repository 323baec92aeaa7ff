// A company database with a logged-in administrator session, the message files of the
// source tree and a scripted operator, for the tests of the administration forms.
#pragma once
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/DayNumber.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

namespace tarn::test {

// Remembers the proposal of every text question as well.
class RecordingOperator : public ScriptedOperator {
public:
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}, bool password = false,
                                   int maxLength = 0) override
    {
        initials << initial;
        return ScriptedOperator::askText(prompt, initial, password, maxLength);
    }
    QStringList initials;
    // The texts shown as a kind ("message", "error", "confirm", "askText").
    QStringList textsOf(const QString& kind) const
    {
        QStringList list;
        for (const auto& s : shown())
            if (s.kind == kind)
                list << s.text;
        return list;
    }
};

class AdminTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const QString source = qEnvironmentVariable("TARN_SOURCE_DIR");
        dm = std::make_unique<TdmUpdata>(op, QDir::tempPath());
        dm->AttachConnection(db->connect());
        dm->Data_01().exec(QStringLiteral("DELETE FROM Menu")); // these tests bring their own menu rows
        dm->LanguageFile().SetMessageFile(source + QStringLiteral("/resources/Multi_lang/GB2312/sys_Message.ini"));
        auto& gp = dm->GlobalParams();
        gp.SetReportDir(source + QStringLiteral("/resources/Report"));
        gp.SetUserID(1);
        gp.SetUserName(QStringLiteral("admin"));
        gp.SetDeptID(1);
        gp.SetLoginLogID(77);
        gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 30, 0))));
        gp.SetCanEdit(true);
        gp.SetCanAdd(true);
    }

    db::Connection& c() { return dm->Data_01(); }
    QString Msg(const char* section, const char* key) const
    {
        return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    // The text LogOperation writes for a code and a detail.
    QString LogText(int code, const QString& detail) const
    {
        return ReadMessage(dm->GlobalParams().GetReportDir() + QStringLiteral("/sys_Message.ini"),
                           QStringLiteral("OLD_INFO"), QString::number(code))
               + QLatin1Char('_') + detail;
    }
    QStringList LogComments()
    {
        QStringList list;
        db::Query q = c().query(QStringLiteral("SELECT COMMENT FROM LoginLogDetail ORDER BY OP_TIME, COMMENT"));
        while (q.next())
            list << q.value(0).toString();
        return list;
    }
    int Count(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toInt();
    }
    void AddDept(int id, int parent, const QString& code, const QString& name)
    {
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, ?, ?, ?)"), {id, parent, code, name});
    }
    void AddOperator(int id, int dept, const QString& code, const QString& name, const QString& password = {})
    {
        c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, CODE, NAME, Password, IsOperator) VALUES (?, ?, ?, ?, ?, 'Y')"),
                 {id, dept, code, name, password});
    }
    void AddMenu(const QString& bh, const QString& mc, const QString& lx, const QString& code = {})
    {
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab) VALUES (?, ?, ?, ?, ?)"),
                 {bh, mc, lx, bh, code});
    }

    RecordingOperator op;
    std::unique_ptr<TdmUpdata> dm;
};

// The administrator's session on a company with 生产部 (ID 2, code 101) and its operator
// zhangsan (ID 7).
class AdminProductionTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        if (IsSkipped())
            return;
        AddDept(2, 1, QStringLiteral("101"), QStringLiteral("生产部"));
        AddOperator(7, 2, QStringLiteral("zhangsan"), QStringLiteral("zhangsan"));
    }
};

} // namespace tarn::test
