/*
 * Prepares the data module, a temporary program folder and the database rows that the main-window
 * tests start from. SetUp builds the folder first and the data module on top of it; a test then
 * adds rows, or the whole demo company, and LoginAs copies an operator's row into the global
 * parameters without any login dialog. TestForms replaces business forms with plain widgets, and
 * each of these leaves an entry in the list behind CreatedForms, which is shared by all tests of
 * the process.
 */
#include "MainFixture.h"
#include "DemoCompany.h"
#include "platform/db/Connection.h"
#include "shell/TDispatchTable.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QWidget>

namespace tarn::test {

void MainTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // QFile::copy does not create missing folders, so Report has to exist first.
    QDir(dir_.path()).mkpath(QStringLiteral("Report"));
    // The operation texts of the log live in the report folder of the installation.
    QFile::copy(SourcePath(QStringLiteral("resources/Report/sys_Message.ini")),
                QDir(dir_.path()).filePath(QStringLiteral("Report/sys_Message.ini")));
    DmTest::SetUp();
    if (IsSkipped())
        return;
    dm->GlobalParams().SetReportDir(QDir(dir_.path()).filePath(QStringLiteral("Report")) + u'/');
    // The list is static and survives the previous test, so it is emptied here.
    CreatedForms().clear();
}

void MainTest::Demo()
{
    CreateDemoCompany(c());
}

void MainTest::LoginAs(int operatorId)
{
    // The left join keeps an operator whose department is missing; an inner join would report him
    // as not found.
    db::Query q = c().query(QStringLiteral("SELECT d.NAME, d.PARENT, p.CODE FROM Detail d LEFT JOIN dept p ON p.ID = d.PARENT "
                                           "WHERE d.ID = ?"),
                            {operatorId});
    // A failed ASSERT leaves only this function, so the calling test would go on without a
    // session.
    ASSERT_TRUE(q.next()) << "no operator " << operatorId;
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetUserID(operatorId);
    gp.SetUserName(q.text(QStringLiteral("NAME")));
    gp.SetDeptID(q.integer(QStringLiteral("PARENT")));
    gp.SetDeptCode(q.text(QStringLiteral("CODE")));
    gp.SetComputerName(QStringLiteral("TESTPC"));
    gp.SetLoginLogID(1);
    gp.SetMenuType(QString());
}

void MainTest::AddDept(int id, int parent, const QString& code)
{
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (?, ?, ?, ?)"),
             {id, parent, QString(QStringLiteral("部门") + code), code});
}

void MainTest::AddOperator(int id, const QString& name, int dept)
{
    // The name also serves as the operator's code.
    c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, IsOperator) VALUES (?, ?, ?, ?, 'Y')"),
             {id, dept, name, name});
}

void MainTest::Right(int dept, const QString& workNum, const QString& flags)
{
    // Each letter found gives Y, the others N: "RE" grants read and edit and refuses add and
    // print.
    const auto flag = [&flags](char f) { return flags.contains(QLatin1Char(f)) ? QStringLiteral("Y") : QStringLiteral("N"); };
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, workComment, can_read, can_edit, can_add, "
                            "can_print) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {dept, workNum, QString(QStringLiteral("权限") + workNum), flag('R'), flag('E'), flag('A'), flag('P')});
}

QString MainTest::BhOf(const QString& code)
{
    return c().scalar(QStringLiteral("SELECT bh FROM Menu WHERE Btn_lab = ?"), {code}).toString();
}

std::vector<MainTest::Created>& MainTest::CreatedForms()
{
    static std::vector<Created> created;
    return created;
}

FormRegistry MainTest::TestForms()
{
    FormRegistry forms;
    RegisterShellForms(forms);
    const auto standIn = [](const QString& className) {
        return [className](TdmUpdata& dm, QWidget* parent) -> QWidget* {
            // The rights are read when the form is created, so the record shows what the caller
            // had set by then.
            const TGlobalParams& gp = dm.GlobalParams();
            CreatedForms().push_back({className, gp.GetCanEdit(), gp.GetCanAdd(), gp.GetCanPrint()});
            auto* form = new QWidget(parent);
            // Drops the leading T, so TfrmOm_OrderInput gives the object name frmOm_OrderInput.
            form->setObjectName(className.mid(1));
            form->resize(300, 200);
            return form;
        };
    };
    for (const char* code : {"ORDERAUDIT", "CSTITEMQRY", "MRPPLAN", "ORDERINPUT", "TECHADD", "WIPPREPARE", "POPREPARE"}) {
        // Each code in the list must have a dispatch entry, as the result is dereferenced at once.
        const QString className = QString::fromLatin1(FindDispatchEntry(QString::fromLatin1(code))->className);
        forms.Register(QString::fromLatin1(code), FormOf(className, standIn(className)));
    }
    // Registered by its class alone, without a menu code.
    forms.RegisterClass(FormOf(QStringLiteral("TfrmOm_OrderInput"), standIn(QStringLiteral("TfrmOm_OrderInput"))));
    return forms;
}

} // namespace tarn::test
