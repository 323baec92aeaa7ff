#include "purchasing/receiving/OrderItemSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <algorithm>

namespace tarn::purchasing {

namespace {

bool SameSearchOrder(const QVariant& a, const QVariant& b)
{
    return !a.isNull() && !b.isNull() && a == b;
}

} // namespace

OrderItemSearch::OrderItemSearch(TdmUpdata& dm, ui::ListForm& page, QLineEdit& entry, QString lineCondition)
    : dm_(dm), page_(page), entry_(entry), lineCondition_(std::move(lineCondition))
{
    titleClicked(-1);
}

void OrderItemSearch::titleClicked(int column)
{
    const QString field = column < 0 ? QString() : page_.detailRows()->fieldOf(column);
    const char* key = "MSG28";
    column_ = QStringLiteral("ITEM_CODE");
    if (field == QLatin1String("ITEM_NAME")) {
        column_ = field;
        key = "MSG26";
    } else if (field == QLatin1String("SPECIFICATION")) {
        column_ = field;
        key = "MSG27";
    }
    const QString hint = dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QString::fromLatin1(key));
    entry_.setToolTip(hint);
    entry_.setPlaceholderText(hint);
}

bool OrderItemSearch::find(const std::function<bool(const std::function<void()>&)>& guard)
{
    const QString text = entry_.text().trimmed().toUpper();
    if (text.isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG25"));
        return false;
    }
    const QVariantList orders = page_.keysShown();
    // The first line shown from `from` on whose search column holds the text.
    ui::ListRowsModel* lines = page_.detailRows();
    auto lineFrom = [&](int from) {
        for (int r = std::max(from, 0); r < lines->rowCount(); ++r)
            if (lines->value(r, column_).toString().toUpper().contains(text))
                return r;
        return -1;
    };
    const int row = page_.currentRow();
    const int start = row < 0 ? -1 : int(orders.indexOf(page_.keyOfRow(row)));
    int hit = start >= 0 ? lineFrom(page_.detailCurrentRow() + 1) : -1;
    // The lines grid shows the item's name and specification from inv_items.
    const QString column = column_ == QLatin1String("ITEM_NAME")       ? QStringLiteral("i.NAME")
                           : column_ == QLatin1String("SPECIFICATION") ? QStringLiteral("i.SPECIFICATION")
                                                                        : QStringLiteral("l.ITEM_CODE");
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    // The order made current, as the page follows it: false when the page kept the order it
    // shows (the operator kept what was typed into it), and the search stops there, asking
    // nothing more and saying nothing else.
    auto moveTo = [&](const QVariant& order) {
        if (!SameSearchOrder(page_.keyOfRow(page_.currentRow()), order))
            page_.grid()->setCurrentSourceRow(page_.rowOfKey(order));
        return SameSearchOrder(page_.followedKey(), order);
    };
    // The orders below the current one, then from the top down to the current one again
    // (its lines up to the current line).
    const int count = int(orders.size());
    for (int step = 1; hit < 0 && step <= count; ++step) {
        const int at = (start + step) % count;
        const QVariant order = orders.at(at);
        if (at == start) {
            if (!moveTo(order))
                return false;
            hit = lineFrom(0);
            break;
        }
        bool holds = false;
        // Only an order holding the text is moved to (each move reads its lines).
        if (!guard([&] {
                holds = dm_.Data_01()
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l LEFT JOIN inv_items i ON i.ID = l.ITEM_ID "
                                                   "WHERE l.HEADER_ID = ? AND %1 AND UPPER(%2) LIKE ? ESCAPE '!'")
                                        .arg(lineCondition_, column),
                                    {order, QVariant(QStringLiteral("%") + escaped + QStringLiteral("%"))})
                            .toInt()
                        > 0;
            }))
            return false;
        if (!holds)
            continue;
        if (!moveTo(order))
            return false;
        hit = lineFrom(0);
    }
    if (hit < 0) {
        // No listed order holds it: the first becomes current (kept or not, nothing was found).
        if (!orders.isEmpty())
            moveTo(orders.first());
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG30"));
        return false;
    }
    page_.detailGrid()->setCurrentSourceRow(hit);
    return true;
}

} // namespace tarn::purchasing
