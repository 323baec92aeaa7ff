// Fixtures of the client shell tests: a company database with departments and operators,
// a program folder of its own (INI file, message file), a settings store and an instance
// lock in a temporary folder, and the shared data module over the database.
#pragma once
#include "ScriptedOperator.h"
#include "Operators.h"
#include "TestDb.h"
#include "shared/TdmUpdata.h"
#include "shell/TAppServerLink.h"
#include "shell/TClientIni.h"
#include "shell/TLoginService.h"
#include <QTemporaryDir>
#include <memory>

namespace tarn::test {

// Departments 2 "生产部" (code 101) and 3 "采购部" (code 102); zhangsan (ID 2, dept 2) and
// lisi (ID 3, dept 3) log in with "1234"; wangwu (ID 4) is no operator; zhaoliu (ID 5)
// has the flag 'X'.
void AddCompany(db::Connection& conn);

class ShellTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString ProgramDir() const { return dir.filePath(QStringLiteral("prog")); }
    QString IniPath() const { return TClientIni::PathIn(ProgramDir()); }
    QString Msg(const char* section, const char* key) const;
    // The direct login's options and a filled-in form for it.
    TLoginOptions DirectOptions() const { return {QString(), db->params().url()}; }
    TLoginForm DirectForm(const QString& name, const QString& password) const;
    // A login service over a fresh INI object (read from the file).
    std::unique_ptr<TLoginService> NewService(TLoginOptions options);

    QTemporaryDir dir;
    ScriptedOperator op;
    std::unique_ptr<TdmUpdata> dm;
    std::unique_ptr<TClientIni> ini;
    TAppServerLink link;
    quint16 closedPort = 0;

private:
    QByteArray oldTmp_;
};

} // namespace tarn::test
