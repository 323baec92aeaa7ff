/*
 * Gives the items already in the database their side records, in two phases. The first writes the
 * standard characteristics, pictures and colours with plain SQL and commits them; the second adds
 * inspection lines, operators and an interchange group through the item master's own data classes.
 * The item list is read once at the start and drives both phases. The commit between them matters,
 * because the second phase works on another connection and picks characteristics by the codes the
 * first one stored.
 */
#include "DemoItemSides.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "basedata/items/TItemInterchangeData.h"
#include "basedata/items/TItemSideData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace tarn {

namespace {

// left and right are signed deviations from std, not absolute limits: hardness 45 with -2 and 3
// means 43 to 48.
struct Standard {
    const char* code;
    const char* name;
    int type;
    const char* unit;
    double std;
    double left;
    double right;
};

// The first entry's code also serves as the mark that this demo data is present, so changing it
// changes the check that prevents a second run. CK05 is judged by eye and has no unit or limits.
const Standard Standards[] = {
    {"CK01", "外径", 1, "mm", 40, -0.05, 0.05},    {"CK02", "长度", 1, "mm", 200, -0.2, 0.2},
    {"CK03", "硬度", 1, "HRC", 45, -2, 3},         {"CK04", "表面粗糙度", 1, "Ra", 1.6, 0, 0.4},
    {"CK05", "外观", 2, "", 0, 0, 0},              {"CK06", "单件重量", 1, "KG", 1, -0.02, 0.02},
};

// The characteristics an item gets by its source type.
QStringList CharacteristicsOf(const QString& source)
{
    // The codes returned here must exist in Standards, since the caller throws when a
    // characteristic cannot be chosen.
    if (source == QLatin1String("WIP"))
        return {QStringLiteral("CK02"), QStringLiteral("CK03"), QStringLiteral("CK04")};
    if (source == QLatin1String("SC"))
        return {QStringLiteral("CK03"), QStringLiteral("CK05")};
    // Purchased items end up here, and so does any source type not named above.
    return {QStringLiteral("CK01"), QStringLiteral("CK05")};
}

// A small picture of the item: a shade of its own and a shape by source type (purchased: a
// ring, made: a block, subcontracted: a wedge).
QByteArray PictureOf(int index, const QString& source)
{
    // A new QImage has undefined pixels; the gradient fill below covers the full rectangle before
    // any shape is drawn.
    QImage image(160, 120, QImage::Format_RGB32);
    // Steps the hue by 47 degrees per item, wrapping at 360: index 8 gives 376, so hue 16. As 47
    // and 360 share no factor, hues repeat only after 360 items.
    const QColor base = QColor::fromHsv((index * 47) % 360, 60, 235);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 160, 120);
    shade.setColorAt(0, base.lighter(115));
    shade.setColorAt(1, base.darker(125));
    p.fillRect(image.rect(), shade);
    p.setPen(QPen(base.darker(250), 3));
    p.setBrush(base.darker(160));
    if (source == QLatin1String("WIP")) {
        p.drawRoundedRect(QRectF(35, 30, 90, 60), 8, 8);
    } else if (source == QLatin1String("SC")) {
        QPainterPath wedge;
        wedge.moveTo(30, 95);
        wedge.lineTo(130, 95);
        wedge.lineTo(80, 22);
        wedge.closeSubpath();
        p.drawPath(wedge);
    } else {
        p.drawEllipse(QPointF(80, 60), 40, 40);
        // Filling the inner circle with the background gradient makes the disc look like a ring.
        p.setBrush(shade);
        p.drawEllipse(QPointF(80, 60), 16, 16);
    }
    // Painting has to be finished before the image is read for encoding.
    p.end();
    return EncodeJpeg(image, 85);
}

struct SideItem {
    qint64 id;
    QString name;
    QString source;
};

} // namespace

void AddDemoItemSides(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Check_special WHERE CODE = ?"), {QLatin1String(Standards[0].code)})
            .toInt()
        > 0)
        return;
    // Held in memory because both phases and the group search walk it; the ID order fixes which
    // shade and colour an item gets.
    std::vector<SideItem> items;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, NAME, ITEM_SOURCE_TYPE FROM inv_items ORDER BY ID"));
        while (q.next())
            items.push_back({q.value(QStringLiteral("ID")).toLongLong(), q.text(QStringLiteral("NAME")),
                             q.text(QStringLiteral("ITEM_SOURCE_TYPE"))});
    }
    {
        db::Transaction tx(conn);
        for (const Standard& s : Standards)
            conn.exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
                                     "RIGHT_VALUE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {QLatin1String(s.code), QString::fromUtf8(s.name), s.type, QString::fromUtf8(s.unit), s.std, s.left,
                       s.right});
        for (size_t k = 0; k < items.size(); ++k) {
            conn.exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (?, ?)"),
                      {items[k].id, PictureOf(int(k), items[k].source)});
            // The offset changes only the lowest byte, the red part: 0x80, 0x90, 0xA0 or 0xB0 as k
            // % 4 goes from 0 to 3. k counts items of every source, so neighbouring made items may
            // skip a step. An existing CHECK_LEVEL is kept.
            if (items[k].source == QLatin1String("WIP")) // made items are told apart by a colour (0x00BBGGRR)
                conn.exec(QStringLiteral("UPDATE inv_items SET itemColor = ?, CHECK_LEVEL = COALESCE(CHECK_LEVEL, 'II') "
                                         "WHERE ID = ?"),
                          {int(0x00E0C080 + (k % 4) * 0x10), items[k].id});
        }
        tx.commit();
    }

    // The rest as the item master's pages write it, on a connection of its own.
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-8, 10));
    std::vector<qint64> keepers;
    {
        db::Query q = dm.Data_01().query(basedata::TItemSideData::OperatorLookupSql() + QStringLiteral(" ORDER BY ID"));
        while (q.next())
            keepers.push_back(q.value(QStringLiteral("ID")).toLongLong());
    }
    basedata::TItemSideData sides(dm);
    for (const SideItem& item : items) {
        // One sides object serves every item, so the item is switched and both lists are loaded
        // before rows are added.
        sides.SetItem(item.id);
        sides.LoadInspection();
        sides.LoadOperators();
        for (const QString& code : CharacteristicsOf(item.source)) {
            // Each row goes through insert, choose and post in that order. A negative row stops
            // the chain before it is used as an index, and a failure at any step throws.
            const int row = sides.InsertInspection();
            if (row < 0 || !sides.ChooseCheckSpecial(row, code) || !sides.PostInspection(row))
                throw db::DbError(QStringLiteral("the demo characteristics could not be written"));
        }
        // Made and subcontracted items get no operators; other source types get every keeper found
        // above.
        if (item.source == QLatin1String("WIP") || item.source == QLatin1String("SC"))
            continue;
        for (qint64 keeper : keepers) {
            const int row = sides.InsertOperator();
            if (row < 0 || !sides.ChooseOperator(row, keeper) || !sides.PostOperator(row))
                throw db::DbError(QStringLiteral("the demo operators could not be written"));
        }
    }

    // One interchange group: the first two purchased items of the same name (two sizes of one
    // material), else any two of the same name, else the first two items.
    qint64 first = 0;
    // Stays 0 until a pair is found, and that is what ends both loops and the second pass.
    qint64 second = 0;
    for (const bool purchasedOnly : {true, false})
        for (size_t a = 0; a < items.size() && !second; ++a)
            for (size_t b = a + 1; b < items.size() && !second; ++b)
                if (items[a].name == items[b].name
                    && (!purchasedOnly || (items[a].source == u"PO" && items[b].source == u"PO"))) {
                    first = items[a].id;
                    second = items[b].id;
                }
    // With fewer than two items no pair exists, second stays 0 and no group is made.
    if (!second && items.size() >= 2) {
        first = items[0].id;
        second = items[1].id;
    }
    if (second) {
        basedata::TItemInterchangeData groups(dm);
        // The first item founds the group, and the second joins it by the group value that call
        // returned.
        const auto group = groups.NewGroup(first);
        if (!group.done || !groups.Join(second, group.group).done)
            throw db::DbError(QStringLiteral("the demo interchange group could not be written"));
    }
}

} // namespace tarn
