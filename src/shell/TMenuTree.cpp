/*
 * Builds the function tree and the plan of the main menu from the Menu table, filtered by the
 * rights rows of the operator's department chain. Roots supplies the two-character branches, and
 * Children then derives the groups and functions below a branch from the list that UserMenu
 * returns. PlanMainMenu turns such a row list into nested menu items without touching the
 * database, and FunctionOfMenuItem later recovers the function code from the item name composed
 * there. Depth comes from key length throughout: two, four or six characters.
 */
#include "shell/TMenuTree.h"
#include "platform/db/Dialect.h"
#include "platform/db/Connection.h"
#include "shell/TDispatchTable.h"
#include "shell/TMenuRights.h"
#include <QHash>
#include <QSet>

namespace tarn {

namespace {

MenuRow RowFrom(const db::Query& q)
{
    MenuRow r;
    r.bh = q.text(QStringLiteral("bh")).trimmed();
    r.mc = q.text(QStringLiteral("mc"));
    r.btnLab = q.text(QStringLiteral("btn_lab")).trimmed();
    r.pxBh = q.text(QStringLiteral("px_bh")).trimmed();
    return r;
}

} // namespace

TMenuTreeBuilder::TMenuTreeBuilder(db::Connection& conn, QString userName, int userId, QList<int> deptChain)
    : conn_(conn), userName_(std::move(userName)), userId_(userId), chain_(std::move(deptChain))
{
}

// The full list depends on the operator ID here, whereas UserMenu tests the operator name. For
// other operators a rights row alone is enough to show a branch; its can_read value is not looked
// at.
std::vector<MenuNode> TMenuTreeBuilder::Roots()
{
    std::vector<MenuNode> roots;
    if (userId_ == TMenuRights::FirstAdministratorID) {
        db::Query q = conn_.query(QStringLiteral("SELECT DISTINCT bh, mc FROM Menu WHERE LENGTH(bh) = 2 ORDER BY bh"));
        while (q.next())
            roots.push_back({q.text(QStringLiteral("bh")), q.text(QStringLiteral("mc")), {}, ImageBranch});
        return roots;
    }
    // With no departments the IN list below would have no placeholders, so the empty result is
    // returned before the query is built.
    if (chain_.isEmpty())
        return roots;
    QVariantList values;
    for (int d : chain_)
        values << d;
    // A branch granted to several departments of the chain is one root; a rights row without
    // a caption takes the branch's.
    db::Query q = conn_.query(QStringLiteral("SELECT u.workNum, u.workComment, m.mc FROM User_level_New u "
                                             "LEFT JOIN Menu m ON m.bh = u.workNum "
                                             "WHERE LENGTH(u.workNum) = 2 AND u.DEPT_ID IN (%1) ORDER BY u.workNum")
                                  .arg(db::Placeholders(values.size())),
                              values);
    QSet<QString> seen;
    while (q.next()) {
        const QString bh = q.text(QStringLiteral("workNum")).trimmed();
        // Rows arrive ordered by workNum, so duplicates are adjacent and the first one decides the
        // caption.
        if (seen.contains(bh))
            continue;
        seen.insert(bh);
        QString caption = q.text(QStringLiteral("workComment"));
        if (caption.trimmed().isEmpty())
            caption = q.text(QStringLiteral("mc"));
        roots.push_back({bh, caption, {}, ImageBranch});
    }
    return roots;
}

// Lists the menu rows of one type that the operator may read, leaving out those without px_bh. The
// query fetches the readable rows of all departments at once, and the chain then picks and orders
// them.
std::vector<MenuRow> TMenuTreeBuilder::UserMenu(const QString& menuType)
{
    std::vector<MenuRow> rows;
    if (TMenuRights::IsAdminName(userName_)) {
        db::Query q = conn_.query(QStringLiteral("SELECT bh, mc, btn_lab, px_bh FROM Menu WHERE lx = ? "
                                                 "AND px_bh IS NOT NULL AND px_bh <> '' ORDER BY bh"),
                                  {menuType});
        while (q.next()) {
            rows.push_back(RowFrom(q));
            // Numbered after the push, so ids run from 1 in list order and are positions in this
            // result, not database keys.
            rows.back().id = int(rows.size());
        }
        return rows;
    }
    QHash<int, std::vector<MenuRow>> byDept;
    db::Query q = conn_.query(QStringLiteral("SELECT DISTINCT b.DEPT_ID, a.bh, a.btn_lab, a.px_bh, a.mc "
                                             "FROM Menu a, User_level_New b WHERE b.workNum = a.bh "
                                             "AND UPPER(b.can_read) = 'Y' AND a.lx = ? "
                                             "AND a.px_bh IS NOT NULL AND a.px_bh <> '' ORDER BY b.DEPT_ID, a.bh"),
                              {menuType});
    while (q.next())
        byDept[q.integer(QStringLiteral("DEPT_ID"))].push_back(RowFrom(q));
    QSet<QString> listed;
    // The own department's rows come first and each ancestor appends only what is not yet listed.
    // If 12 grants 0103 and its parent 5 grants 0101 and 0103, the order is 0103, 0101, so the
    // result as a whole need not be sorted by bh.
    for (int d : chain_) {
        for (const MenuRow& row : byDept.value(d)) {
            if (listed.contains(row.bh))
                continue;
            listed.insert(row.bh);
            rows.push_back(row);
            rows.back().id = int(rows.size());
        }
    }
    return rows;
}

// Level states which depth is wanted: 0 yields four-character rows, 1 yields six-character rows,
// and other values yield nothing. Parent 01 at level 0 can give 0102, and parent 0102 at level 1
// can give 010203. Each call runs UserMenu again.
std::vector<MenuNode> TMenuTreeBuilder::Children(const QString& parentBh, int level, const QString& menuType)
{
    std::vector<MenuNode> children;
    const QString parent = parentBh.trimmed();
    for (const MenuRow& row : UserMenu(menuType)) {
        if (IsSeparator(row.mc) || !row.bh.startsWith(parent))
            continue;
        if (row.bh.size() == 4 && level == 0) {
            children.push_back({row.bh, row.mc, {}, ImageGroup});
        } else if (row.bh.size() == 6 && level == 1) {
            const QString code = row.btnLab.toUpper();
            children.push_back({row.bh, row.mc, code, IsClosedFunction(code) ? ImageClosedFunction : ImageFunction});
        }
    }
    return children;
}

std::optional<MenuRow> TMenuTreeBuilder::RowOf(const QString& bh)
{
    db::Query q = conn_.query(QStringLiteral("SELECT bh, mc, btn_lab, px_bh FROM Menu WHERE bh = ?"), {bh.trimmed()});
    if (!q.next())
        return std::nullopt;
    return RowFrom(q);
}

std::optional<MenuRow> TMenuTreeBuilder::RowOfCode(const QString& code)
{
    db::Query q = conn_.query(QStringLiteral("SELECT bh, mc, btn_lab, px_bh FROM Menu WHERE Btn_lab = ? ORDER BY bh"),
                              {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return RowFrom(q);
}

// An unknown bh and a row without a label both give an empty code.
QString TMenuTreeBuilder::GetMenuCode(const QString& bh)
{
    const std::optional<MenuRow> row = RowOf(bh);
    return row ? row->btnLab.toUpper() : QString();
}

// Nests rows purely by the length of px_bh and their order, without comparing prefixes, so a
// parent must come before its children. Deeper rows lacking an open parent are reported in
// misplaced; rows of other lengths, and unlabelled rows of length two or four, are dropped.
MenuBarPlan PlanMainMenu(const std::vector<MenuRow>& rows)
{
    MenuBarPlan plan;
    MenuBarItem* top = nullptr;
    MenuBarItem* sub = nullptr;
    for (const MenuRow& row : rows) {
        const QString px = row.pxBh.trimmed();
        MenuBarItem item;
        item.name = row.btnLab + QStringLiteral("__") + row.bh;
        item.caption = row.mc.trimmed();
        item.code = row.btnLab;
        item.bh = row.bh;
        item.separator = TMenuTreeBuilder::IsSeparator(item.caption);
        if (px.size() == 2 && !row.btnLab.isEmpty()) {
            plan.tops.push_back(std::move(item));
            // Taken again after every push_back, because growing the vector may move its elements.
            // The same holds for sub below.
            top = &plan.tops.back();
            // Without this reset, a six-character row directly after a new top item would land
            // under the previous top's submenu.
            sub = nullptr;
        } else if (px.size() == 4 && !row.btnLab.isEmpty()) {
            if (!top) {
                plan.misplaced << row.bh;
                continue;
            }
            item.clickable = !item.separator;
            top->children.push_back(std::move(item));
            sub = &top->children.back();
        } else if (px.size() == 6) {
            if (!top || !sub) {
                plan.misplaced << row.bh;
                continue;
            }
            // An unlabelled row is still added at this depth, but it cannot be clicked.
            item.clickable = !item.separator && !row.btnLab.isEmpty();
            sub->children.push_back(std::move(item));
        }
    }
    return plan;
}

// Splits at the first double underscore, so F01__0102 gives F01, and a name without one is taken
// whole as the code. The caption is trimmed before it is cut at the parenthesis, so a space just
// before the parenthesis stays.
MenuItemFunction FunctionOfMenuItem(const QString& name, const QString& caption)
{
    MenuItemFunction f;
    const qsizetype sep = name.indexOf(QStringLiteral("__"));
    f.code = sep < 0 ? name : name.left(sep);
    const QString text = caption.trimmed();
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    f.caption = paren < 0 ? text : text.left(paren);
    return f;
}

} // namespace tarn
