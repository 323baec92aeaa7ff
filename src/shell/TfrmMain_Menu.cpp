// The menu tree, the generated main menu bar, the rights loader and the fixed commands of the
// main window.
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/Calculator.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellLog.h"
#include "shell/TDispatchTable.h"
#include "shell/TMenuTree.h"
#include "shell/TfrmMain.h"
#include "shell/FrmMainSection.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTreeWidget>

namespace tarn {

namespace {

// Milliseconds, so HintNotYetAvailable leaves its text in the status bar for 8 seconds and the
// operator has no dialog to dismiss.
constexpr int HintMs = 8000;

// The pictures of the tree: a folder for branches and groups, a sheet for functions (ticked
// once opened), a grey sheet with a bar for closed functions.
QIcon MenuIcon(int image)
{
    // Each picture is drawn once per image number and then shared by the nodes that show it. The
    // cache is a plain static without a lock, so call this from the GUI thread only, as QPixmap
    // needs anyway.
    static QHash<int, QIcon> cache;
    if (const auto it = cache.constFind(image); it != cache.cend())
        return *it;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool closed = image == ImageClosedFunction || image == ImageClosedFunctionOpened;
    const bool opened = image == ImageFunctionOpened || image == ImageClosedFunctionOpened;
    // Branch and group share one outline and differ only in colour, blue against yellow. Every
    // other number takes the sheet drawing below, so a number unknown here shows as a plain white
    // sheet.
    if (image == ImageBranch || image == ImageGroup) {
        const QColor fill = image == ImageBranch ? QColor(70, 110, 200) : QColor(235, 185, 60);
        p.setPen(fill.darker(140));
        p.setBrush(fill);
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6.5, 3.5);
        folder.lineTo(8, 5.5);
        folder.lineTo(14.5, 5.5);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        p.drawPath(folder);
    } else {
        const QColor fill = closed ? QColor(200, 200, 200) : QColor(250, 250, 250);
        p.setPen(closed ? QColor(130, 130, 130) : QColor(60, 120, 60));
        p.setBrush(fill);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        if (closed) {
            p.setPen(QPen(QColor(150, 60, 60), 2));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
        } else {
            p.setPen(QColor(60, 120, 60));
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
            p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        }
        if (opened) {
            p.setPen(QPen(QColor(20, 140, 40), 2));
            p.drawLine(QPointF(8, 12), QPointF(10, 14));
            p.drawLine(QPointF(10, 14), QPointF(15, 8));
        }
    }
    // Painting ends before the pixmap is handed to the icon; otherwise it would be copied with a
    // painter still active on it.
    p.end();
    return cache[image] = QIcon(pixmap);
}

// Counts the ancestors of a node, which must not be null: 0 for a top-level branch, 1 for a node
// directly below it, 2 for a function. The click handlers decide by this number whether to unfold
// a node or open it.
int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// A fixed command of the tool bar belongs to no function: its window opens with no function's
// rights, whatever function was opened last.
bool ShowFixedCommandForm(TdmUpdata& dm, ShellServices& shell, const QString& className)
{
    // The object needs its name: it then lives until the return and spans the whole ShowForm call,
    // while an unnamed temporary would be gone before the form opens.
    const FunctionOpening opening(dm, ui::FormRights{}, QString());
    return shell.ShowForm(className);
}

} // namespace

// Makes a fresh builder for each use, so user and department are read from the global parameters
// every time and nothing is carried over between calls. Callers invoke it inside their try blocks,
// so a DbError raised while it is put together is handled together with those of the query.
std::unique_ptr<TMenuTreeBuilder> TfrmMain::NewTreeBuilder()
{
    const TGlobalParams& gp = dm_.GlobalParams();
    db::Connection& conn = dm_.Data_01();
    return std::make_unique<TMenuTreeBuilder>(conn, gp.GetUserName(), gp.GetUserID(),
                                              TMenuRights(conn).DeptChain(gp.GetDeptID()));
}

// The operator sees only the database's error text; what was being attempted goes to the log
// alone.
void TfrmMain::ShowDbError(const QString& what, const QString& error)
{
    qCWarning(lcShell).noquote() << what << error;
    dm_.Op().showError(error, TdmUpdata::ProgramTitle());
}

// Clearing deletes all items, so no QTreeWidgetItem pointer may be kept across this call. Only the
// roots are read here; the levels below are filled by MenuNodeClick when a node is first clicked.
void TfrmMain::BuildMenuTreeRoots()
{
    tv1->clear();
    try {
        for (const MenuNode& node : NewTreeBuilder()->Roots())
            AddMenuNode(nullptr, node);
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("menu tree not built:"), e.message());
    }
}

void TfrmMain::AddMenuNode(QTreeWidgetItem* parent, const MenuNode& node)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv1);
    item->setText(0, node.caption);
    item->setData(0, NodeCodeRole, node.bh);
    // State 0 means the children are not loaded yet; MenuNodeClick sets it to 1 after loading
    // them.
    item->setData(0, NodeStateRole, 0);
    item->setData(0, NodeFunctionRole, node.code);
    // A bh of exactly six characters is taken as a function. Shorter ones are branches and groups,
    // which count as available without asking the registry.
    const bool isFunction = node.bh.size() == 6;
    const bool available = !isFunction || TDispatcher::IsAvailable(node.code, *registry_);
    // The answer is stored with the node and MenuNodeClick relies on it, so a form class
    // registered later is noticed only when the node is built again.
    item->setData(0, NodeAvailableRole, available);
    int image = node.image;
    if (!available) {
        // Not built yet: the closed-function look, greyed like a disabled entry.
        image = ImageClosedFunction;
        item->setForeground(0, tv1->palette().brush(QPalette::Disabled, QPalette::Text));
        const QString tip = dm_.GetMsg(FrmMain(), QStringLiteral("MSG32")) + node.caption;
        item->setToolTip(0, tip);
        item->setStatusTip(0, tip);
    }
    SetNodeImage(item, image);
}

void TfrmMain::SetNodeImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, NodeImageRole, image);
    node->setIcon(0, MenuIcon(image));
}

// Searches the whole tree, but finds only nodes that already exist: a function below a branch not
// yet clicked gives nullptr.
QTreeWidgetItem* TfrmMain::FindNode(const QString& bh) const
{
    for (QTreeWidgetItemIterator it(tv1); *it; ++it)
        if ((*it)->data(0, NodeCodeRole).toString() == bh)
            return *it;
    return nullptr;
}

void TfrmMain::tv1Click(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The collapse has to come first, because MenuNodeClick expands the clicked node; in the other
    // order the branch would close again at once.
    if (!node->parent())
        tv1->collapseAll();
    MenuNodeClick(node);
}

void TfrmMain::tv1DblClick(QTreeWidgetItem* node)
{
    if (node && Level(node) == 2)
        OpenMenuNode(node->data(0, NodeCodeRole).toString(), node->text(0));
}

void TfrmMain::MenuNodeClick(QTreeWidgetItem* node)
{
    TGlobalParams& gp = dm_.GlobalParams();
    const QString code = node->data(0, NodeCodeRole).toString();
    const QString branch = code.left(2);
    const QString oldType = gp.GetMenuType();
    // The menu type is set before anything is built, since Menu_setup and BuildMenuTree both read
    // it back from the global parameters. With code 010203 the branch is 01; a later click on
    // 020101 changes it to 02 and, if GetSys990010 is on, rebuilds the menu bar, while a click
    // within 01 leaves the bar alone.
    gp.SetMenuType(branch);
    if (oldType != branch && gp.GetSys990010())
        Menu_setup();
    ShowFlowPicture(code);

    const int level = Level(node);
    if (level <= 1) {
        // Children are loaded on the first click only. Without the state a second click would
        // append the same children again, as BuildMenuTree does not remove what is there.
        if (node->data(0, NodeStateRole).toInt() == 0) {
            BuildMenuTree(node);
            node->setData(0, NodeStateRole, 1);
        }
        node->setExpanded(true);
    } else if (!node->data(0, NodeAvailableRole).toBool()) {
        HintNotYetAvailable(node->text(0));
    } else {
        OpenMenuNode(code, node->text(0));
        // The tick goes on top of the look the function has: a closed function keeps its grey
        // sheet, any other its white one.
        SetNodeImage(node, IsClosedFunction(node->data(0, NodeFunctionRole).toString()) ? ImageClosedFunctionOpened
                                                                                        : ImageFunctionOpened);
    }
    tv1->clearSelection();
}

void TfrmMain::BuildMenuTree(QTreeWidgetItem* node)
{
    try {
        const QString menuType = dm_.GlobalParams().GetMenuType();
        for (const MenuNode& child : NewTreeBuilder()->Children(node->data(0, NodeCodeRole).toString(), Level(node),
                                                                menuType))
            AddMenuNode(node, child);
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("menu branch not loaded:"), e.message());
    }
}

void TfrmMain::OpenMenuNode(const QString& bh, const QString& nodeText)
{
    if (!ready_)
        return; // nothing opens before the set-up after login
    QString error;
    // Logging the click is secondary: a failed statement leaves a warning in the log, and the
    // function is opened all the same.
    if (!db::TryStatement(dm_.Data_01(), [&] { dm_.LogOperation(10002, nodeText); }, &error))
        qCWarning(lcShell).noquote() << "menu click not logged:" << error;
    std::optional<MenuRow> row;
    try {
        row = NewTreeBuilder()->RowOf(bh);
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("menu row not read:"), e.message());
        return;
    }
    if (!row)
        return;
    // Both menu paths upper-case the code before DispatchMenuCode, so the case in which it is
    // stored makes no difference there. A row without a code ends quietly.
    const QString code = row->btnLab.toUpper();
    if (code.isEmpty())
        return;
    // The text for the current language wins; the row's own text is the fallback when none is
    // found.
    QString caption = dm_.GetLangText(QStringLiteral("1_MENU"), bh);
    if (caption.isEmpty())
        caption = row->mc;
    SetFunctionCaption(caption);
    DispatchMenuCode(bh, code);
}

// Unlike the click handlers this shows the operator nothing on a database error: it logs a warning
// and returns an empty string, which callers must be ready for.
QString TfrmMain::GetMenuCode(const QString& bh)
{
    try {
        return NewTreeBuilder()->GetMenuCode(bh);
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "menu code not read:" << e.message();
        return {};
    }
}

void TfrmMain::ShowFlowPicture(const QString& code)
{
    const QDir dir(dm_.GlobalParams().GetReportDir());
    QString path = dir.filePath(code + QStringLiteral(".jpg"));
    // The node's own picture comes first, for example 0102.jpg for code 0102, then the general
    // one. Both spellings of the general name are tried because they are different files on a
    // case-sensitive file system.
    if (!QFile::exists(path))
        path = dir.filePath(QStringLiteral("main.jpg"));
    if (!QFile::exists(path))
        path = dir.filePath(QStringLiteral("Main.jpg"));
    const QPixmap picture(path);
    // When no picture can be loaded, the one already shown stays.
    if (!picture.isNull())
        imgFlow->setPixmap(picture);
}

void TfrmMain::HintNotYetAvailable(const QString& caption)
{
    statusBar()->showMessage(dm_.GetMsg(FrmMain(), QStringLiteral("MSG32")) + caption.trimmed(), HintMs);
}

void TfrmMain::Menu_setup()
{
    QMenuBar* bar = menuBar();
    bar->clear();
    std::vector<MenuRow> rows;
    try {
        rows = NewTreeBuilder()->UserMenu(dm_.GlobalParams().GetMenuType());
    } catch (const db::DbError& e) {
        // After an error the rows are empty and the method goes on, so the bar still gets its
        // About menu.
        ShowDbError(QStringLiteral("main menu not built:"), e.message());
    }
    const MenuBarPlan plan = PlanMainMenu(rows);
    for (qsizetype i = 0; i < plan.misplaced.size(); ++i)
        dm_.ShowMsg(FrmMain(), QStringLiteral("MSG15"));

    const auto addFunction = [this](QMenu* menu, const MenuBarItem& item) {
        if (item.separator) {
            menu->addSeparator();
            return;
        }
        QAction* action = menu->addAction(item.caption);
        // Click_Work works out the function from this object name together with the text, so the
        // name must stay as the plan gives it.
        action->setObjectName(item.name);
        // An entry that is not clickable is left without a connection and only shows its text.
        if (!item.clickable)
            return;
        if (!TDispatcher::IsAvailable(item.code, *registry_)) {
            action->setEnabled(false);
            action->setStatusTip(dm_.GetMsg(FrmMain(), QStringLiteral("MSG32")) + item.caption);
            return;
        }
        connect(action, &QAction::triggered, this, [this, action] { Click_Work(action); });
    };
    for (const MenuBarItem& top : plan.tops) {
        QMenu* menu = bar->addMenu(top.caption);
        menu->setObjectName(top.name);
        for (const MenuBarItem& group : top.children) {
            // A group without children becomes a direct entry of the top menu, possibly a
            // separator, instead of an empty submenu.
            if (group.children.empty()) {
                addFunction(menu, group);
                continue;
            }
            QMenu* sub = menu->addMenu(group.caption);
            sub->setObjectName(group.name);
            for (const MenuBarItem& function : group.children)
                addFunction(sub, function);
        }
    }
    // UpdateCommandAvailability finds two of these entries by the names UserHelpmenu and
    // ABOUTmenu. Renaming one here alone would stop it from being disabled when its form is not
    // registered.
    QMenu* about = bar->addMenu(dm_.GetMsg(FrmMain(), QStringLiteral("MSG21")));
    about->setObjectName(QStringLiteral("subAbout"));
    about->addAction(dm_.GetMsg(FrmMain(), QStringLiteral("MSG22")), this, &TfrmMain::HelpClick)
        ->setObjectName(QStringLiteral("helpMenu9"));
    about->addAction(dm_.GetMsg(FrmMain(), QStringLiteral("MSG23")), this, &TfrmMain::N6Click)
        ->setObjectName(QStringLiteral("UserHelpmenu"));
    about->addAction(dm_.GetMsg(FrmMain(), QStringLiteral("MSG24")), this, &TfrmMain::N5Click)
        ->setObjectName(QStringLiteral("ABOUTmenu"));
}

// The menu bar's counterpart of OpenMenuNode. It starts from an action instead of a tree node, so
// it looks the row up by function code and takes the caption from the action; when no row is
// found, nothing is dispatched.
void TfrmMain::Click_Work(QAction* item)
{
    if (!ready_ || !item)
        return;
    const MenuItemFunction f = FunctionOfMenuItem(item->objectName(), item->text());
    SetFunctionCaption(f.caption);
    QString error;
    if (!db::TryStatement(dm_.Data_01(), [&] { dm_.LogOperation(10002, f.caption); }, &error))
        qCWarning(lcShell).noquote() << "menu click not logged:" << error;
    std::optional<MenuRow> row;
    try {
        row = NewTreeBuilder()->RowOfCode(f.code);
    } catch (const db::DbError& e) {
        ShowDbError(QStringLiteral("menu row not read:"), e.message());
        return;
    }
    if (row)
        DispatchMenuCode(row->bh, row->btnLab.toUpper());
}

void TfrmMain::SetFunctionRights(int /*deptId*/, const QString& bh)
{
    TGlobalParams& gp = dm_.GlobalParams();
    // The full set is kept in rights_, and the edit, add and print flags are copied to the global
    // parameters. The two must be changed together. If Load throws, neither has been touched and
    // the error goes to the caller.
    rights_ = TMenuRights(dm_.Data_01()).Load(gp.GetUserName(), gp.GetUserID(), gp.GetDeptID(), bh);
    gp.SetCanEdit(rights_.canEdit);
    gp.SetCanAdd(rights_.canAdd);
    gp.SetCanPrint(rights_.canPrint);
}

void TfrmMain::UpdateCommandAvailability()
{
    // The item code search belongs to the base data; its button waits for that form.
    if (auto* search = findChild<QAction*>(QStringLiteral("SpeedButton4"))) {
        const bool available = registry_->FindClass(QStringLiteral("TfrmFindItemCode")) != nullptr;
        search->setEnabled(available);
        search->setStatusTip(available ? QStringLiteral("查询ITEM编码")
                                       : dm_.GetMsg(FrmMain(), QStringLiteral("MSG32")) + QStringLiteral("查询ITEM编码"));
    }
    if (auto* password = findChild<QAction*>(QStringLiteral("SpeedButton1")))
        password->setEnabled(registry_->FindClass(QStringLiteral("TfEditPwd")) != nullptr);
    // The same command can exist under two action names, the second being made by Menu_setup. A
    // name that is not found is skipped, so this may run before the generated menu exists.
    for (const char* name : {"N5", "ABOUTmenu"})
        if (auto* about = findChild<QAction*>(QLatin1String(name)))
            about->setEnabled(registry_->FindClass(QStringLiteral("TfrmAbout")) != nullptr);
    for (const char* name : {"N6", "UserHelpmenu"})
        if (auto* support = findChild<QAction*>(QLatin1String(name)))
            support->setEnabled(registry_->FindClass(QStringLiteral("TfrmUserSuppert")) != nullptr);
}

void TfrmMain::SpeedButton1Click()
{
    SetFunctionCaption(QStringLiteral("修改密码"));
    // The result of the opening is not looked at; UpdateCommandAvailability disables the button
    // while the class is not registered.
    ShowFixedCommandForm(dm_, *this, QStringLiteral("TfEditPwd"));
}

void TfrmMain::SpeedButton10Click()
{
    // The desktop's calculator when one is installed, else the client's own.
    ui::OpenCalculator(this);
}

void TfrmMain::SpeedButton4Click()
{
    // The caption comes from the messages of the search form's own section, with a built-in text
    // when that message is empty.
    QString caption = dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG07"));
    SetFunctionCaption(caption.isEmpty() ? QStringLiteral("查询ITEM编码") : caption);
    ShowFixedCommandForm(dm_, *this, QStringLiteral("TfrmFindItemCode"));
}

void TfrmMain::HelpClick()
{
    dm_.ShowHelp();
}

void TfrmMain::N5Click()
{
    SetFunctionCaption(QStringLiteral("关于TarnERP"));
    ShowFixedCommandForm(dm_, *this, QStringLiteral("TfrmAbout"));
}

// Opens like the other fixed commands, with empty rights. The class name must match the registered
// spelling exactly, here and in UpdateCommandAvailability.
void TfrmMain::N6Click()
{
    SetFunctionCaption(QStringLiteral("TarnERP产品支持站点"));
    ShowFixedCommandForm(dm_, *this, QStringLiteral("TfrmUserSuppert"));
}

} // namespace tarn
