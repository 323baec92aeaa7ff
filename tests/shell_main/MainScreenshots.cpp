// Renders the main window of the demo company as the administrator (admin/admin) and as a
// department operator (zhangsan/1234, 生产部) sees it after the login, with a few branches of
// the menu tree opened; then zhangsan's window again after a few to-do counters were raised,
// with the work list under the tree. Run on a demo company database (tarn_admin create-demo):
//   main_screenshots <database> <output folder>
// Writes main_admin.png, main_dept.png and worklist.png. Not a test; the pictures go to
// docs/screenshots. The counters stay raised in the database.
#include "shared/TdmUpdata.h"
#include "shell/FormRegistry.h"
#include "shell/TClientProgram.h"
#include "shell/TMenuTree.h"
#include "shell/TfrmLogin.h"
#include "shell/TfrmMain.h"
#include "ScreenshotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace tarn;
using test::CopyFolder;
using test::Settle;
using test::YesOperator;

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

bool Shoot(const QString& database, const QString& programDir, const QString& user, const QString& password,
           const std::function<void(TfrmMain&, TdmUpdata&)>& open, const QString& file)
{
    TfrmLogin::SetShowHook([user, password](TfrmLogin& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, user, password] {
            dialog.eUserName->setEditText(user);
            dialog.Edit1->setText(password);
            dialog.BitBtn1->click();
            if (dialog.isVisible())
                dialog.reject();
        });
    });
    FormRegistry forms;
    RegisterShellForms(forms);
    YesOperator op;
    TClientOptions options;
    options.database = database;
    options.server = QStringLiteral("127.0.0.1:1");
    options.programDir = programDir;
    TClientProgram program(op, options);
    program.SetFormRegistry(forms);
    if (program.Start() != TClientProgram::State::Running) {
        std::fprintf(stderr, "main_screenshots: %s did not reach the main window\n", qPrintable(user));
        return false;
    }
    TfrmMain& main = *program.MainWindow();
    main.showNormal();
    main.resize(1366, 768);
    open(main, *program.DataModule());
    main.tv1->scrollToTop();
    Settle();
    const bool saved = main.grab().save(file);
    main.close();
    Settle();
    return saved;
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
    const QString out = QDir(args[2]).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir dir;
    qputenv("TARN_SETTINGS_DIR", dir.filePath(QStringLiteral("settings")).toLocal8Bit());
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    const QString programDir = dir.filePath(QStringLiteral("prog"));
    if (!CopyFolder(QStringLiteral(TARN_SOURCE_DIR "/resources"), programDir)) {
        std::fprintf(stderr, "main_screenshots: cannot copy the resources\n");
        return 1;
    }
    const bool admin = Shoot(
        args[1], programDir, QStringLiteral("admin"), QStringLiteral("admin"),
        [](TfrmMain& main, TdmUpdata&) {
            OpenBranch(main, QStringLiteral("基础数据"), {QStringLiteral("基础设置")});
            OpenBranch(main, QStringLiteral("系统管理"), {QStringLiteral("用户与权限"), QStringLiteral("帮助")});
        },
        QDir(out).filePath(QStringLiteral("main_admin.png")));
    const bool dept = Shoot(
        args[1], programDir, QStringLiteral("zhangsan"), QStringLiteral("1234"),
        [](TfrmMain& main, TdmUpdata&) {
            OpenBranch(main, QStringLiteral("生产管理"), {QStringLiteral("生产任务令")});
            OpenBranch(main, QStringLiteral("系统管理"), {QStringLiteral("用户与权限"), QStringLiteral("帮助")});
        },
        QDir(out).filePath(QStringLiteral("main_dept.png")));
    // Work for production, as the document forms raise it: three work orders to prepare for
    // everyone and two of them for 生产部, two to approve, one to firm; and one purchase order
    // to prepare, which 生产部 may not read and so does not see.
    const bool worklist = Shoot(
        args[1], programDir, QStringLiteral("zhangsan"), QStringLiteral("1234"),
        [](TfrmMain& main, TdmUpdata& dm) {
            const auto raise = [&dm](const char* code, int times, const char* dept = nullptr) {
                for (int i = 0; i < times; ++i) {
                    if (dept)
                        dm.IncDeptWorkNum(QString::fromLatin1(code), QString::fromLatin1(dept));
                    else
                        dm.IncMenuWorkNum(QString::fromLatin1(code));
                }
            };
            raise("WIPPREPARE", 3);
            raise("WIPPREPARE", 2, "101");
            raise("WIPAPPROVE", 2, "101");
            raise("WIPFIRM", 1);
            raise("POPREPARE", 1);
            main.FormActivate();
            OpenBranch(main, QStringLiteral("生产管理"), {QStringLiteral("生产任务令")});
        },
        QDir(out).filePath(QStringLiteral("worklist.png")));
    TfrmLogin::SetShowHook({});
    if (admin && dept && worklist)
        std::printf("main_screenshots: %s/main_admin.png, main_dept.png, worklist.png\n", qPrintable(out));
    return admin && dept && worklist ? 0 : 1;
}
