// The menu tree and the main menu bar of the main window, as data. Both come from the
// function catalogue (Menu) and the rights of the operator's department chain
// (User_level_New):
// - the roots are every branch for the operator with ID 1, else the branches the chain holds
//   rights rows on;
// - below a root the operator named "admin" sees every row of the branch, others the rows the
//   chain may read (the user menu: the own department's rows first, then each ancestor's rows
//   not yet listed);
// - rows without a main-menu place (px_bh) are in neither, rows whose caption holds "-" are
//   separators: kept out of the tree, a separator line in the menu bar.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarn {

namespace db { class Connection; }

// Pictures of the tree's image list.
enum MenuImage {
    ImageBranch = 0,
    ImageGroup = 1,
    ImageFunction = 2,
    ImageFunctionOpened = 3,
    ImageClosedFunction = 5,
    ImageClosedFunctionOpened = 6,
};

struct MenuRow {
    int id = 0;
    QString bh;
    QString mc;
    QString btnLab;
    QString pxBh;
};

struct MenuNode {
    QString bh;
    QString caption;
    QString code; // the function code (upper case); empty for branches and groups
    int image = ImageBranch;
};

class TMenuTreeBuilder {
public:
    TMenuTreeBuilder(db::Connection& conn, QString userName, int userId, QList<int> deptChain);

    // The first level of the tree.
    std::vector<MenuNode> Roots();
    // The rows of the menu type (a branch code) the operator may see, in their order.
    std::vector<MenuRow> UserMenu(const QString& menuType);
    // The children of the node bh at level 0 (groups) or 1 (functions), for the menu type.
    std::vector<MenuNode> Children(const QString& parentBh, int level, const QString& menuType);

    // The upper-cased function code of the Menu row bh; empty when there is none.
    QString GetMenuCode(const QString& bh);
    std::optional<MenuRow> RowOf(const QString& bh);
    // The first row (in tree order) whose function code is code.
    std::optional<MenuRow> RowOfCode(const QString& code);

    static bool IsSeparator(const QString& caption) { return caption.contains(QLatin1Char('-')); }

private:
    db::Connection& conn_;
    QString userName_;
    int userId_;
    QList<int> chain_;
};

// The generated main menu bar.
struct MenuBarItem {
    QString name;    // btn_lab + "__" + bh
    QString caption;
    QString code;    // btn_lab
    QString bh;
    bool separator = false;
    bool clickable = false; // runs the function of its code
    std::vector<MenuBarItem> children;
};

struct MenuBarPlan {
    std::vector<MenuBarItem> tops;
    // Rows met before the item they belong under: each is skipped after (frmMain, MSG15).
    QStringList misplaced;
};

// Rows in their order: px_bh of 2 characters opens a top item, 4 an item under the current
// top item, 6 an item under the current one of those; top and second-level rows need a
// function code. Captions are the rows' mc.
MenuBarPlan PlanMainMenu(const std::vector<MenuRow>& rows);

// The function code and caption of a generated item: the code is its name up to "__", the
// caption its trimmed caption up to the first "(" (the whole caption when it has none).
struct MenuItemFunction {
    QString code;
    QString caption;
};
MenuItemFunction FunctionOfMenuItem(const QString& name, const QString& caption);

} // namespace tarn
