#include "DmTest.h"
#include "platform/db/DayNumber.h"
#include "shared/TLanguageFile.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarn::test {

namespace {

// A window built after its function opened (on a click) must not take the session's rights: by
// then they are another function's, or none. Every test with a data module fails there.
void FailRightsReadOutsideOpening(const char* what)
{
    ADD_FAILURE() << "the session's function rights (" << what
                  << ") were read after the function's form was built; take the opener's rights instead";
}

} // namespace

QString SourcePath(const QString& relative)
{
    const QString root = qEnvironmentVariable("TARN_SOURCE_DIR", QStringLiteral(TARN_SOURCE_DIR_FALLBACK));
    return QDir(root).filePath(relative);
}

void SetSessionTime(TdmUpdata& dm, const QDateTime& when)
{
    dm.GlobalParams().SetToday(db::ToDayNumber(when));
}

QString DmTest::programDir() const
{
    // A folder of this test process: what a program keeps beside itself (the operators' grid
    // layouts in Brisken.INI) is not shared with the test programs running beside it.
    static const QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("tarn-program-XXXXXX")));
    return dir.isValid() ? dir.path() : QDir::tempPath();
}

void DmTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    TGlobalParams::SetRightsReadOutsideOpening(&FailRightsReadOutsideOpening);
    dm = std::make_unique<TdmUpdata>(op, programDir());
    dm->AttachConnection(db->connect());
    dm->LanguageFile().SetMessageFile(SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
}

void DmTest::TearDown()
{
    dm.reset();
    DbTest::TearDown();
}

} // namespace tarn::test
