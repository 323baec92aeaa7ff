// What the screenshot programs of base data share (each is called as
//   <program> <database> <output folder>
// by scripts/screenshots.sh on a fresh demo company): the data module on that database, with
// the shipped Chinese messages in a program folder of its own and the administrator holding
// every right of the functions, and the output folder.
#pragma once
#include "ScreenshotSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <cstdio>
#include <memory>

namespace tarn::test {

class DemoScreenshots {
public:
    // What is wrong (the arguments, the resources, the database) is printed, and ok() is false.
    DemoScreenshots(const char* program, const QStringList& args)
    {
        if (args.size() != 3) {
            std::fprintf(stderr, "usage: %s <database> <output folder>\n", program);
            status_ = 2;
            return;
        }
        if (!home_.ok()) {
            std::fprintf(stderr, "%s: cannot copy the resources\n", program);
            return;
        }
        out_ = OutputFolder(args[2]);
        auto dm = std::make_unique<TdmUpdata>(op_, home_.programDir());
        try {
            dm->AttachConnection(db::Connection::open(db::ConnectionParams::fromUrl(args[1])));
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.message()));
            return;
        }
        dm->LanguageFile().SetMessageFile(QDir(home_.programDir()).filePath(QStringLiteral("Multi_lang/GB2312/sys_Message.ini")));
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserID(1);
        gp.SetUserName(QStringLiteral("admin"));
        gp.SetCanEdit(true);
        gp.SetCanAdd(true);
        dm_ = std::move(dm);
    }
    bool ok() const { return dm_ != nullptr; }
    // The exit status of a program that could not start: 2 for wrong arguments, else 1.
    int failure() const { return status_; }
    TdmUpdata& dm() { return *dm_; }
    // The data module with the company's parameters loaded, as after a login. A picture whose
    // colours or periods count from the session date (`clockToday`) gets the clock's date, the
    // pinned one of scripts/screenshots.sh.
    TdmUpdata& company(bool clockToday = false)
    {
        dm_->LoadSysParams();
        if (clockToday)
            dm_->GlobalParams().SetToday(db::ToDayNumber(os::now()));
        return *dm_;
    }
    const QString& out() const { return out_; }

private:
    ScreenshotHome home_;
    YesOperator op_;
    std::unique_ptr<TdmUpdata> dm_;
    QString out_;
    int status_ = 1;
};

} // namespace tarn::test
