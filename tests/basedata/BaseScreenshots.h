// What the screenshot programs of the business forms share (each is called as
//   <program> <database> <output folder>
// by scripts/screenshots.sh on a fresh demo company): the data module on that database, with
// the shipped Chinese messages in a program folder of its own and the administrator holding
// every right of the functions, the output folder, and the main window whose tab each function
// form is drawn in, at the toolbar's default size, as an operator opens it.
#pragma once
#include "ClientForms.h"
#include "FormFit.h"
#include "MessagingSettle.h"
#include "ScreenshotSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "shared/PasswordHash.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/FormRegistry.h"
#include "shell/TDispatchTable.h"
#include "shell/TDispatcher.h"
#include "shell/TMenuRights.h"
#include "shell/TSessionCheck.h"
#include "shell/TfrmMain.h"
#include <QTreeWidget>
#include <QTabWidget>
#include <cstdio>
#include <memory>

namespace tarn::test {

// The main window of a session of the data module's operator (made at the first picture, so
// that the program has set the session up by then). A function form is moved onto a tab of
// its class, placed as the dispatcher places it, and stays there until it goes; the menu tree
// shows the function's branch and group open.
class MainWindowHost : public PictureHost {
public:
    explicit MainWindowHost(TdmUpdata& dm) : dm_(dm) { CurrentPictureHost() = this; }
    ~MainWindowHost() override
    {
        if (CurrentPictureHost() == this)
            CurrentPictureHost() = nullptr;
    }

    QWidget* Host(QWidget& form) override
    {
        QString className = QString::fromLatin1(form.metaObject()->className());
        className = className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
        const QString code = CodeOfClass(className);
        const bool hosted = main_ && !form.isWindow() && main_->FormInstance(className) == &form;
        if (code.isEmpty() || (!form.isWindow() && !hosted))
            return nullptr;
        TfrmMain* main = Main();
        const QString bh = TMenuRights(dm_.Data_01()).BhOfCode(code);
        if (!hosted) {
            main->SetFunctionCaption(
                dm_.Data_01().scalar(QStringLiteral("SELECT mc FROM Menu WHERE bh = ?"), {bh}).toString().trimmed());
            if (!main->HostTab(&form, className, code))
                return nullptr;
        }
        for (int i = 1; i < main->pgcMDoc->count(); ++i)
            if (main->pgcMDoc->widget(i)->objectName() == TDispatcher::TabName(className))
                main->pgcMDoc->setCurrentIndex(i);
        main->tv1->collapseAll();
        for (const QString& level : {bh.left(2), bh.left(4)})
            if (QTreeWidgetItem* node = main->FindNode(level))
                main->MenuNodeClick(node);
        if (QTreeWidgetItem* node = main->FindNode(bh))
            main->tv1->scrollToItem(node);
        form.setFocus(); // the form has the keyboard, as after a click in the menu
        return main;
    }

    // What does not fit on the tab is said, for the form to be mended.
    void Shown(QWidget& form) override
    {
        for (const QString& misfit : Misfits(form))
            std::fprintf(stderr, "screenshots: %s does not fit its tab: %s\n", form.metaObject()->className(),
                         qPrintable(misfit));
    }

private:
    TfrmMain* Main()
    {
        if (main_)
            return main_.get();
        TGlobalParams& gp = dm_.GlobalParams();
        gp.SetComputerName(TSessionCheck::GetComputerName());
        if (gp.GetLoginLogID() <= 0) {
            const int dept = dm_.Data_01()
                                 .scalar(QStringLiteral("SELECT PARENT FROM Detail WHERE ID = ?"), {gp.GetUserID()})
                                 .toInt();
            gp.SetDeptID(dept);
            gp.SetLoginLogID(dm_.BeginLoginLog(gp.GetUserID(), gp.GetUserName(), dept));
        }
        if (gp.GetToday() <= 0) // the session's date, as a login takes it
            gp.SetToday(db::ToDayNumber(os::now()));
        gp.SetTabbedDocuments(true);
        RegisterClientForms(forms_);
        main_ = std::make_unique<TfrmMain>(dm_, TLoginOptions{});
        main_->SetFormRegistry(forms_);
        main_->edit_subFormWidth->setText(QString::number(main_->Ini().SubWidth()));
        main_->edtSubFormHigh->setText(QString::number(main_->Ini().SubHigh()));
        main_->PostLoginSetup();
        main_->showNormal();
        main_->resize(1366, 768);
        if (!AwaitMessagingLists(*main_))
            std::fprintf(stderr, "screenshots: the messaging lists did not load\n");
        return main_.get();
    }

    TdmUpdata& dm_;
    FormRegistry forms_;
    std::unique_ptr<TfrmMain> main_;
};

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
        host_ = std::make_unique<MainWindowHost>(*dm_);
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

    // The session of `login` as the login dialog opens it with `password` (refused, with the
    // reason printed, for a person who may not log in), holding the rights its departments have
    // on the function `code`, as the menu gives them when the function opens. Before the first
    // picture: the main window is that operator's.
    bool signIn(const QString& login, const QString& password, const char* code)
    {
        db::Connection& c = dm_->Data_01();
        db::Query q = c.query(QStringLiteral("SELECT ID, PARENT, CODE, English_NAME, Password, IsOperator FROM Detail "
                                             "WHERE NAME = ?"),
                              {login});
        if (!q.next() || q.text(QStringLiteral("IsOperator")).trimmed() != QLatin1String("Y")
            || !VerifyPassword(password, q.text(QStringLiteral("Password")))) {
            std::fprintf(stderr, "screenshots: %s may not log in\n", qPrintable(login));
            return false;
        }
        TGlobalParams& gp = dm_->GlobalParams();
        gp.SetUserID(q.integer(QStringLiteral("ID")));
        gp.SetUserName(login);
        gp.SetUserCode(q.text(QStringLiteral("CODE")).trimmed());
        gp.SetEnglishName(q.text(QStringLiteral("English_NAME")).trimmed());
        gp.SetDeptID(q.integer(QStringLiteral("PARENT")));
        gp.SetDeptCode(c.scalar(QStringLiteral("SELECT CODE FROM dept WHERE ID = ?"), {gp.GetDeptID()}).toString().trimmed());
        return useFunction(code);
    }
    // The signed-in operator's rights on the function `code`; false when it may not open it.
    bool useFunction(const char* code)
    {
        TGlobalParams& gp = dm_->GlobalParams();
        TMenuRights rights(dm_->Data_01());
        const FunctionRights r =
            rights.Load(gp.GetUserName(), gp.GetUserID(), gp.GetDeptID(), rights.BhOfCode(QString::fromLatin1(code)));
        gp.SetCanEdit(r.canEdit);
        gp.SetCanAdd(r.canAdd);
        gp.SetCanPrint(r.canPrint);
        if (!r.canRead)
            std::fprintf(stderr, "screenshots: %s may not open %s\n", qPrintable(gp.GetUserName()), code);
        return r.canRead;
    }

private:
    ScreenshotHome home_;
    YesOperator op_;
    std::unique_ptr<TdmUpdata> dm_;
    // Goes before the data module: its window serves the module.
    std::unique_ptr<MainWindowHost> host_;
    QString out_;
    int status_ = 1;
};

} // namespace tarn::test
