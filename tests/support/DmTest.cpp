#include "DmTest.h"
#include "platform/db/TransactionEnd.h"
#include "platform/db/DayNumber.h"
#include "shared/TLanguageFile.h"
#include "shared/TGlobalParams.h"
#include "OperatorActs.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarn::test {

namespace {

// A window built after its function opened (on a click) must not take the session's rights: by
// then they are another function's, or none. Every test with a data module fails there.
void FailRightsReadOutsideOpening(const char* what, const tarn::CodePlace& where)
{
    if (QLatin1String(what).startsWith(QLatin1String("ShellServices::")))
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << what << " outside a function's opening: the form gets no rights; open it inside the "
            << "opener's FunctionOpening (ShowFormWithRights, openForm)";
    else
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "the session's function rights (" << what << ") were read after the function's form was built, in "
            << where.function_name() << "; take the opener's rights instead";
}

} // namespace

// In the client a function's opening ends once its form is built, before the operator can act on
// anything (TfrmMain::DispatchMenuCode). The tests build their forms directly or through a fake
// shell: here every act the program runs on (a click, a key, a shortcut, and a timer or queued
// call it runs later; OperatorActs.h) runs with the opening ended, whatever rights the test set
// before, so that what a form does then proves it took no right from the session. An opening
// begun inside the act (a form opening a window of its function) is its own. Afterwards the
// session is as the test left it: the rights it set and its opening, if it had one (its forms
// still to be built).
class DmTest::OpeningEndsAtAnAct final : public OperatorActWatcher {
public:
    explicit OpeningEndsAtAnAct(const std::unique_ptr<TdmUpdata>& dm) : dm_(dm) {}

    void actBegins() override
    {
        if (!dm_)
            return;
        TGlobalParams& gp = dm_->GlobalParams();
        testsRights_ = gp.SavedRights();
        gp.EndFunctionOpening();
    }
    void actEnds() override
    {
        if (dm_)
            dm_->GlobalParams().PutBackRights(testsRights_);
    }

private:
    const std::unique_ptr<TdmUpdata>& dm_;
    TGlobalParams::RightsState testsRights_;
};

DmTest::DmTest() = default;
DmTest::~DmTest() = default;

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
    // Nothing is said or asked while the program holds a transaction, on whichever connection:
    // another client would wait on its rows for as long as the box stays open.
    op.watchTransactions([] { return db::OpenTransactions() > 0; });
    actEnds_ = std::make_unique<OpeningEndsAtAnAct>(dm);
    SetOperatorActWatcher(actEnds_.get());
}

void DmTest::TearDown()
{
    op.watchTransactions({});
    SetOperatorActWatcher(nullptr);
    actEnds_.reset();
    dm.reset();
    DbTest::TearDown();
}

} // namespace tarn::test
