/*
 * Builds elevator master data through the item module's own form logic: two parameters, a
 * passenger type with boxes and components, and a goods type copied from it. Each record follows
 * the same path: insert a row, set its values, post it. Child inserts are not told their type or
 * box, so the order of the calls matters: a box is posted before its items, and the copy is made
 * only when the first type is complete. A refused write throws, whereas a missing demo item merely
 * leaves out its line.
 */
#include "DemoElevators.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoModule.h"
#include "basedata/items/TElevBaseInfoData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

namespace tarn {

namespace {

// Turns a refused insert, choice or post into an exception, so the step stops at the first failure
// instead of adding children to a record that was not written. The text names the kind of record
// that failed.
void Check(bool ok, const char* what)
{
    if (!ok)
        throw db::DbError(QStringLiteral("the demo elevator data could not be written: %1").arg(QLatin1String(what)));
}

// The first demo item of that name (and model text, when given); 0 when there is none.
int Item(db::Connection& conn, const char* name, const char* spec = nullptr)
{
    return spec ? conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items WHERE NAME = ? AND SPECIFICATION = ?"),
                              {U(name), U(spec)})
                      .toInt()
                : conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items WHERE NAME = ?"), {U(name)}).toInt();
}

// The name and spec together pick the item, since several demo items share a name and differ in
// the model text, as the two bolts M12×50 and M10×40 do.
struct BoxItem { const char* name; const char* spec; double quantity; };
// The parameter is a position in the list of parameter ids built in AddDemoElevators, not a
// database id: 0 is the rise, 1 the number of stops.
struct Component { const char* name; const char* spec; int parameter; double perUnit; double constant; };

} // namespace

void AddDemoElevators(db::Connection& conn)
{
    const DemoDays days(conn);
    // A single elevator type of whatever origin is enough to skip the step, so existing types are
    // never mixed with the demo's.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_type")).toInt() > 0)
        return;

    DemoYesOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-6, 9, 30));
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);

    basedata::TElevBaseInfoData data(dm);
    data.Open();

    // The parameters: rise in metres and number of stops.
    QList<int> parameters;
    // The order of the pairs is binding, as the components below refer to these parameters by
    // position. The id is read after the post, when the row has been accepted.
    for (const auto& [name, comment] : {std::pair{"提升高度", "井道底坑至顶层的高度，米"}, std::pair{"层站数", "停靠的层站数量"}}) {
        const int row = data.InsertParameter();
        Check(row >= 0, "parameter");
        data.Parameters().setValue(row, QStringLiteral("NAME"), U(name));
        data.Parameters().setValue(row, QStringLiteral("COMMENT"), U(comment));
        Check(data.PostParameter(row), "parameter");
        parameters << data.Parameters().value(row, QStringLiteral("ID")).toInt();
    }

    // This type has to be posted before the boxes and components that follow, which belong to it.
    const int type = data.InsertType();
    Check(type >= 0, "type");
    data.Types().setValue(type, QStringLiteral("type_CODE"), QStringLiteral("KT-1000"));
    data.Types().setValue(type, QStringLiteral("type_NAME"), U("乘客电梯 1000kg"));
    data.Types().setValue(type, QStringLiteral("COMMENT"), U("额定速度1.75m/s"));
    Check(data.PostType(type), "type");

    struct Box { const char* code; const char* name; const char* comment; std::vector<BoxItem> items; };
    const Box boxes[] = {
        {"PKG-01", "导轨箱", "导轨及紧固件",
         {{"钢板", "Q235 δ6", 12}, {"六角头螺栓", "M12×50 10.9级", 48}, {"六角螺母", "M12 10级", 48}}},
        {"PKG-02", "机房箱", "曳引机部件",
         {{"箱体", "JSQ-300 HT250", 1}, {"输出轴", "JSQ-300 φ60×340", 1}, {"深沟球轴承", "6312", 2}}}};
    for (const Box& b : boxes) {
        const int box = data.InsertBox();
        Check(box >= 0, "box");
        data.Boxes().setValue(box, QStringLiteral("PKG_CODE"), QLatin1String(b.code));
        data.Boxes().setValue(box, QStringLiteral("PKG_NAME"), U(b.name));
        data.Boxes().setValue(box, QStringLiteral("COMMENT"), U(b.comment));
        Check(data.PostBox(box), "box");
        for (const BoxItem& i : b.items) {
            const int item = Item(dm.Data_01(), i.name, i.spec);
            // An item absent from the demo's item list is no error: the box is kept and simply
            // holds one line less.
            if (item <= 0)
                continue;
            const int row = data.InsertBoxItem();
            // The && keeps the item from being chosen on a row that was not inserted, as
            // InsertBoxItem reports failure with a negative row. The quantity is set after the
            // choice and before the post.
            Check(row >= 0 && data.ChooseBoxItem(row, item), "box item");
            data.BoxItems().setValue(row, QStringLiteral("QUANTITY_NEED"), i.quantity);
            Check(data.PostBoxItem(row), "box item");
        }
    }

    // Per metre of rise: steel plate for the rails; per stop: bolts of the landing doors.
    const Component components[] = {{"钢板", "Q235 δ6", 0, 2.4, 6}, {"圆钢", "45# φ80", 0, 0.8, 0},
                                    {"六角头螺栓", "M10×40 8.8级", 1, 8, 16}, {"六角螺母", "M10 8级", 1, 8, 16}};
    for (const Component& k : components) {
        const int item = Item(dm.Data_01(), k.name, k.spec);
        if (item <= 0)
            continue;
        const int row = data.InsertComponent();
        // For the bolt M10×40 the position 1 selects the id of the number of stops, and the lines
        // below store 8 as Coefficient1 and 16 as Coefficient2. The plate at position 0 takes the
        // rise, with 2.4 and 6.
        Check(row >= 0 && data.ChooseComponentItem(row, item) && data.ChooseParameter(row, parameters.at(k.parameter)),
              "component");
        data.Components().setValue(row, QStringLiteral("Coefficient1"), k.perUnit);
        data.Components().setValue(row, QStringLiteral("Coefficient2"), k.constant);
        Check(data.PostComponent(row), "component");
    }

    // The goods elevator: a copy of the passenger elevator, renamed, with a box of its own.
    Check(data.btnCopyClick(), "copy");
    // Read after the copy, when the current row is the new type. A row number kept from before,
    // such as that of the passenger type, would rename the original instead.
    const int copy = data.CurrentTypeRow();
    data.Types().setValue(copy, QStringLiteral("type_CODE"), QStringLiteral("HT-2000"));
    data.Types().setValue(copy, QStringLiteral("type_NAME"), U("载货电梯 2000kg"));
    data.Types().setValue(copy, QStringLiteral("COMMENT"), U("额定速度0.5m/s，由乘客电梯复制"));
    Check(data.PostType(copy), "copied type");
    // Inserted once the copy is posted, so PKG-03 comes on top of what the goods type took over
    // and the passenger type stays without it.
    const int box = data.InsertBox();
    Check(box >= 0, "box");
    data.Boxes().setValue(box, QStringLiteral("PKG_CODE"), QStringLiteral("PKG-03"));
    data.Boxes().setValue(box, QStringLiteral("PKG_NAME"), U("轿厢加强件箱"));
    Check(data.PostBox(box), "box");
    // The item lives only inside this condition; if the plate Q345 δ12 is not found, PKG-03 stays
    // empty.
    if (const int item = Item(dm.Data_01(), "钢板", "Q345 δ12"); item > 0) {
        const int row = data.InsertBoxItem();
        Check(row >= 0 && data.ChooseBoxItem(row, item), "box item");
        data.BoxItems().setValue(row, QStringLiteral("QUANTITY_NEED"), 6.0);
        Check(data.PostBoxItem(row), "box item");
    }
    data.CloseForm();
}

} // namespace tarn
