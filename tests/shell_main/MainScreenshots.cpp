// Renders the screens of the demo company (tarn_admin create-demo) for docs/screenshots:
//   main_screenshots <database> <output folder>
// - report_sample.png: the user audit list printed from the report folder's template, as the
//   print preview shows its first page (the company's reporting day, 2024-05-20);
// - main_admin.png: the administrator's (admin/admin) main window with a few branches open;
// - user_admin.png, user_rights.png, user_audit.png: the user administration (every operator;
//   the rights of 机加车间, which has rights of its own) and the user audit (zhangsan's
//   sessions and what he did), opened by their menu codes as the administrator, each as its
//   tab of the main window at the toolbar's default size;
// - main_dept.png, worklist.png: the window of a department operator (zhangsan/1234, 生产部),
//   its menu branches, and its work list under the tree;
// - im_chat.png: zhangsan's messaging page, today's conversation with lisi.
// Not a test. The sessions of the run stay in the database's logs, so each run wants a fresh
// demo company (scripts/screenshots.sh makes one).
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Export.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellForms.h"
#include "shell/TClientProgram.h"
#include "shell/TFrmUserMgnTV_New.h"
#include "shell/TMenuRights.h"
#include "shell/TPrintControl.h"
#include "shell/TUserAdmin.h"
#include "shell/TfrmLogin.h"
#include "shell/TImPage.h"
#include "shell/TThreadQuery.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmUserAudit.h"
#include "ScreenshotSupport.h"
#include "MessagingSettle.h"
#include "ClientForms.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;
using test::Settle;

namespace {

// Opens the branch with that caption and the groups with these captions below it.
void OpenBranch(TfrmMain& main, const QString& branch, const QStringList& groups)
{
    for (int i = 0; i < main.tv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = main.tv1->topLevelItem(i);
        if (root->text(0) != branch)
            continue;
        main.MenuNodeClick(root);
        for (int g = 0; g < root->childCount(); ++g)
            if (groups.contains(root->child(g)->text(0)))
                main.MenuNodeClick(root->child(g));
    }
}

// Opens a function by its code as the menu would, its branch and group open in the tree; its
// form, a tab of the main window at the toolbar's size.
QWidget* OpenFunction(TfrmMain& main, TdmUpdata& dm, const char* code, const char* className)
{
    const QString bh = TMenuRights(dm.Data_01()).BhOfCode(QString::fromLatin1(code));
    main.tv1->collapseAll();
    for (const QString& level : {bh.left(2), bh.left(4)})
        if (QTreeWidgetItem* node = main.FindNode(level))
            main.MenuNodeClick(node);
    main.SetFunctionCaption(dm.Data_01().scalar(QStringLiteral("SELECT mc FROM Menu WHERE bh = ?"), {bh}).toString());
    main.DispatchMenuCode(bh, QString::fromLatin1(code));
    Settle();
    QWidget* form = main.FormInstance(QString::fromLatin1(className));
    if (form)
        form->setFocus();
    if (!form)
        std::fprintf(stderr, "main_screenshots: %s did not open\n", code);
    return form;
}

// Logs in as the operator and runs the shots in their main window; false when the login
// did not reach the main window or a shot failed. tabbed: the login's "多文档界面（选）", function
// forms as tabs of the main window; otherwise each in a window of its own.
bool AsOperator(const QString& database, const QString& programDir, const QString& user, const QString& password,
                bool tabbed, const std::function<bool(TfrmMain&, TdmUpdata&)>& shots)
{
    TfrmLogin::SetShowHook([user, password, tabbed](TfrmLogin& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, user, password, tabbed] {
            dialog.eUserName->setEditText(user);
            dialog.Edit1->setText(password);
            dialog.chk_Mdoc->setChecked(tabbed);
            dialog.BitBtn1->click();
            if (dialog.isVisible())
                dialog.reject();
        });
    });
    FormRegistry forms;
    RegisterClientForms(forms);
    test::YesOperator op;
    TClientOptions options;
    options.database = database;
    options.server = QStringLiteral("127.0.0.1:1");
    options.programDir = programDir;
    TClientProgram program(op, options);
    program.SetFormRegistry(forms);
    const bool started = program.Start() == TClientProgram::State::Running;
    TfrmLogin::SetShowHook({});
    if (!started) {
        std::fprintf(stderr, "main_screenshots: %s did not reach the main window\n", qPrintable(user));
        return false;
    }
    TfrmMain& main = *program.MainWindow();
    main.showNormal();
    main.resize(1366, 768);
    if (!test::AwaitMessagingLists(main)) {
        std::fprintf(stderr, "main_screenshots: the messaging lists of %s did not load\n", qPrintable(user));
        return false;
    }
    Settle();
    const bool shot = shots(main, *program.DataModule());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && w->isWindow())
            w->close();
    main.close();
    Settle();
    return shot;
}

bool MainWindowShot(TfrmMain& main, const QString& out, const QString& name)
{
    main.tv1->scrollToTop();
    return SavePicture(main, out, name);
}

// Lets the window work until done() holds (10 seconds at most).
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return done();
}

// The messaging page with the conversation of today with a colleague.
bool MessagingShot(TfrmMain& main, const QString& colleague, const QString& out)
{
    TImPage& im = *main.ImPage();
    if (!main.ImThread())
        return false;
    main.ImThread()->SetPeriod(100);
    main.pageMain->setCurrentWidget(main.tabIM_local);
    main.ImThread()->Poke();
    // The list as it stands once the poll has seen this operator's own session (zhangsan, on
    // line since his login): an earlier poll may still show his stamp of yesterday.
    int row = -1;
    WaitFor([&] {
        bool selfOnLine = false;
        for (int i = 0; i < im.ColleagueRows().size(); ++i) {
            const ImColleague& c = im.ColleagueRows().at(i);
            if (c.name == colleague)
                row = i;
            if (c.name == QLatin1String("zhangsan") && c.lastOnline == 0)
                selfOnLine = true;
        }
        return row >= 0 && selfOnLine;
    });
    if (row < 0) {
        std::fprintf(stderr, "main_screenshots: no colleague %s\n", qPrintable(colleague));
        return false;
    }
    im.dbgImcur->selectRow(row);
    im.ChooseColleagueRow(row);
    if (!WaitFor([&] { return !im.edtChat->toPlainText().isEmpty(); })) {
        std::fprintf(stderr, "main_screenshots: no conversation with %s\n", qPrintable(colleague));
        return false;
    }
    im.memSend->setPlainText(QStringLiteral("收到,谢谢!"));
    return SavePicture(main, out, QStringLiteral("im_chat.png"));
}

// The audit list of the demo sessions as the print control lays it out, page 1 at 80 dpi.
bool ReportShot(const QString& database, const QString& programDir, const QString& out)
{
    QuietOperator op;
    TdmUpdata dm(op, programDir);
    dm.AttachConnection(db::Connection::open(db::ConnectionParams::fromUrl(database)));
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetReportDir(QDir(programDir).filePath(QStringLiteral("Report")) + u'/');
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("admin"));
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 30))));
    dm.LoadSysParams(); // the size limit of the templates read from the report folder
    db::DataSet sessions;
    sessions.load(dm.Data_01(),
                  QStringLiteral("SELECT l.USER_NAME, d.English_NAME AS FULL_NAME, p.NAME AS DEPT_NAME, l.COMPUTER_NAME, "
                                 "l.START_TIME, l.END_TIME FROM LoginLog l LEFT JOIN Detail d ON d.ID = l.USER_ID "
                                 "LEFT JOIN dept p ON p.ID = l.DEPT_ID ORDER BY l.START_TIME"));
    TPrintControl print(dm);
    const report::DbDataset main(sessions);
    const auto prepared = print.Prepare(print.MakeDataSource(main), QStringLiteral("Sys_UserAuditList.rmf"),
                                        TPrintControl::BandReport);
    if (!prepared || prepared->pageCount() == 0) {
        std::fprintf(stderr, "main_screenshots: the user audit list was not prepared\n");
        return false;
    }
    return report::RenderPage(*prepared, 0, 80).save(QDir(out).filePath(QStringLiteral("report_sample.png")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromLatin1(TClientProgram::Title));
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: main_screenshots <database> <output folder>\n");
        return 2;
    }
    const QString database = args[1];
    const QString out = test::OutputFolder(args[2]);
    test::ScreenshotHome home;
    if (!home.ok()) {
        std::fprintf(stderr, "main_screenshots: cannot copy the resources\n");
        return 1;
    }
    const QString programDir = home.programDir();

    // Before any login of this run, so that the list holds the demo's sessions only.
    bool ok = ReportShot(database, programDir, out);

    ok = AsOperator(database, programDir, QStringLiteral("admin"), QStringLiteral("admin"), true,
                    [&](TfrmMain& main, TdmUpdata&) {
                        OpenBranch(main, QStringLiteral("基础数据"), {QStringLiteral("基础设置")});
                        OpenBranch(main, QStringLiteral("系统管理"), {QStringLiteral("用户与权限"), QStringLiteral("帮助")});
                        return MainWindowShot(main, out, QStringLiteral("main_admin.png"));
                    })
         && ok;

    // The administration forms, each as its tab.
    ok = AsOperator(database, programDir, QStringLiteral("admin"), QStringLiteral("admin"), true,
                    [&](TfrmMain& main, TdmUpdata& dm) {
                        main.edit_subFormWidth->setText(QString::number(main.Ini().SubWidth()));
                        main.edtSubFormHigh->setText(QString::number(main.Ini().SubHigh()));
                        auto* users = static_cast<TFrmUserMgnTV_New*>(OpenFunction(main, dm, "FUSERMGR", "TFrmUserMgnTV_New"));
                        if (!users)
                            return false;
                        users->SelectDept(2); // 生产部
                        users->pages->setCurrentWidget(users->tabOperaor);
                        users->ckbShowAll->click();
                        users->SelectOperatorRow(users->Admin().OperatorRowOf(2)); // zhangsan
                        bool shot = SavePicture(main, out, QStringLiteral("user_admin.png"));
                        users->SelectDept(8); // 机加车间, loaded under 生产部
                        users->pages->setCurrentWidget(users->TabMenu);
                        shot = SavePicture(main, out, QStringLiteral("user_rights.png")) && shot;
                        main.CloseTab(main.pgcMDoc->currentIndex());

                        auto* audit = static_cast<TfrmUserAudit*>(OpenFunction(main, dm, "USERAUDIT", "TfrmUserAudit"));
                        if (!audit)
                            return false;
                        QAbstractItemModel* operators = audit->Grid1->model();
                        for (int r = 0; r < operators->rowCount(); ++r)
                            if (operators->index(r, 2).data().toString() == QLatin1String("zhangsan"))
                                audit->Grid1->setCurrentIndex(operators->index(r, 0));
                        audit->gridLogM->setCurrentIndex(audit->gridLogM->model()->index(0, 0));
                        shot = SavePicture(main, out, QStringLiteral("user_audit.png")) && shot;
                        return shot;
                    })
         && ok;

    ok = AsOperator(database, programDir, QStringLiteral("zhangsan"), QStringLiteral("1234"), true,
                    [&](TfrmMain& main, TdmUpdata&) {
                        OpenBranch(main, QStringLiteral("生产管理"), {QStringLiteral("生产任务令")});
                        OpenBranch(main, QStringLiteral("系统管理"), {QStringLiteral("用户与权限"), QStringLiteral("帮助")});
                        const bool dept = MainWindowShot(main, out, QStringLiteral("main_dept.png"));
                        // The work list as the operator finds it: the counters the demo's
                        // documents left, under the branch of the work they stand for.
                        main.tv1->collapseAll();
                        OpenBranch(main, QStringLiteral("生产管理"), {QStringLiteral("生产任务令")});
                        main.FormActivate();
                        const bool worklist = MainWindowShot(main, out, QStringLiteral("worklist.png"));
                        return MessagingShot(main, QStringLiteral("lisi"), out) && worklist && dept;
                    })
         && ok;

    if (ok)
        std::printf("main_screenshots: report_sample, main_admin, user_admin, user_rights, user_audit, main_dept, "
                    "worklist, im_chat (.png) in %s\n", qPrintable(out));
    return ok ? 0 : 1;
}
