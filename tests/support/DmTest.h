// Fixture of the shared-services tests: a fresh company database, a scripted operator and a
// TdmUpdata connected to the database with the shipped Chinese message file.
#pragma once
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <memory>

namespace tarn::test {

// A file of the source tree (TARN_SOURCE_DIR, set by ctest; else the configured source dir).
QString SourcePath(const QString& relative);
// Sets the session date-time of the module (the server time taken at login).
void SetSessionTime(TdmUpdata& dm, const QDateTime& when);

class DmTest : public DbTest {
public:
    DmTest();
    ~DmTest() override;

protected:
    void SetUp() override;
    void TearDown() override;
    // The program folder the module works in; a temporary folder unless a test sets another
    // before SetUp (its syslog.ini and Report\ live there).
    virtual QString programDir() const;
    db::Connection& c() { return dm->Data_01(); }
    QString msg(const QString& section, const QString& key) const { return dm->GetMsg(section, key); }

    ScriptedOperator op;
    std::unique_ptr<TdmUpdata> dm;

private:
    class OpeningEndsAtAnAct;
    std::unique_ptr<OpeningEndsAtAnAct> actEnds_;
};

} // namespace tarn::test
