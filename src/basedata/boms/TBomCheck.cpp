// The engineering BOM check: see TBomCheck.h.
#include "basedata/boms/TBomCheck.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/TBomRules.h"
#include "basedata/routings/TBomRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <vector>

namespace tarn::basedata {

namespace {


bool IsYes(const QString& v)
{
    return v.trimmed() == QLatin1String("Y");
}

} // namespace

TBomCheck::TBomCheck(TdmUpdata& dm)
    : dm_(dm)
    , node_(dm)
{
}

void TBomCheck::Start()
{
    path_.clear();
    FNotReady = false;
    FNotReadyCodes.clear();
    faulted_ = false;
    processCodes_.clear();
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE FROM BAS_Technics ORDER BY CODE"));
    while (q.next())
        processCodes_.insert(q.text(QStringLiteral("CODE")).toUpper());
}

void TBomCheck::Show(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

void TBomCheck::ShowKey(const char* key, const char* fallback)
{
    QString text = dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
    if (text.trimmed().isEmpty() && fallback)
        text = QString::fromUtf8(fallback);
    Show(text);
}

bool TBomCheck::CheckBom(int nodeId)
{
    const bool ok = CheckNode(nodeId);
    if (!ok)
        faulted_ = true;
    return ok;
}

bool TBomCheck::CheckNode(int nodeId)
{
    db::Connection& conn = dm_.Data_01();
    if (!node_.SelectNode(nodeId)) {
        ShowKey("MSG40");
        return false;
    }
    const int itemId = node_.ItemId();
    if (itemId == 0) {
        ShowKey("MSG41");
        return false;
    }
    // The item row as the node's selection read it.
    const TBomBaseData::ItemInfo info = node_.Item();
    const QString& code = info.code;
    const int bomId = info.bomId;
    const double material = RoundTo(info.materialPrice, 3);

    if (path_.contains(code)) {
        Show(QStringLiteral("编码:") + code + QStringLiteral("递归调用!"));
        dm_.GlobalParams().SetBomEditFlag(true);
        return false;
    }
    path_.append(code);

    const QString source = info.sourceType;
    const bool made = source == QLatin1String("WIP") || source == QLatin1String("SC");
    // The children in the order the tree shows them, read once for the checks and the walk.
    const QString order = dm_.GlobalParams().GetSys104135() ? QStringLiteral("INV_ITEM_CODE, ID") : QStringLiteral("ID");
    std::vector<int> childIds;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? ORDER BY ") + order,
                                 {nodeId});
        while (q.next())
            childIds.push_back(q.integer(QStringLiteral("ID")));
    }
    const bool children = !childIds.empty();
    if (!made) {
        if ((source == QLatin1String("PO") || source.isEmpty() || source == QLatin1String("CSM")) && children) {
            ShowKey("MSG43");
            return false;
        }
    } else {
        bool reused = false;
        if (!children) {
            QString question = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSGB4"));
            if (question.trimmed().isEmpty())
                question = QStringLiteral("制造件及外协件必须指定下级物料,但如果已经在别的产品中定义，这里只是重用标准部件，请选Yes");
            if (!dm_.Op().confirm(question, TdmUpdata::ProgramTitle()))
                return false;
            reused = true;
            if (bomId != 0) {
                TBomRules rules(dm_);
                if (!rules.CheckBomRecursion(bomId, path_))
                    return false;
            } else {
                FNotReady = true;
                FNotReadyCodes += QLatin1Char(',') + code;
            }
        }
        if (source == QLatin1String("WIP") && !CheckOperations(nodeId, itemId, info.itemUnit, reused))
            return false;
        WriteCostsBefore(nodeId, material);
    }

    for (int child : childIds) {
        if (!CheckBom(child))
            break; // its message has been shown; the walk stops here
        if (!path_.isEmpty() && path_.last() != code)
            path_.removeLast();
    }
    return true;
}

bool TBomCheck::CheckOperations(int nodeId, int itemId, const QString& itemUnit, bool reused)
{
    db::Connection& conn = dm_.Data_01();
    db::Query q = conn.query(QStringLiteral("SELECT t.ID, t.CODE, t.UNIT_NAME, t.CHECKTECH_FIRST, t.NdTechCheck, "
                                            "(SELECT COUNT(*) FROM inv_items_special_Tech s WHERE s.Inv_item_id = ? "
                                            "AND s.Technics_ID = t.ID) AS specials FROM inv_items_Technics t "
                                            "WHERE t.Inv_item_id = ? ORDER BY ")
                                 + TBomRoutingData::OperationOrder(),
                             {itemId, nodeId});
    bool any = false;
    while (q.next()) {
        any = true;
        const QString code = q.text(QStringLiteral("CODE"));
        if (itemUnit != PcsUnit && !q.text(QStringLiteral("UNIT_NAME")).contains(itemUnit)) {
            ShowKey("MSGB8", "物料单位与工艺的单位不匹配，请改用其他工艺");
            return false;
        }
        if (!processCodes_.contains(code.toUpper())) {
            Show(QStringLiteral("工艺") + code + QStringLiteral("已经被删除，或改成其它编码，请重新设置"));
            return false;
        }
        if ((IsYes(q.text(QStringLiteral("CHECKTECH_FIRST"))) || IsYes(q.text(QStringLiteral("NdTechCheck"))))
            && q.integer(QStringLiteral("specials")) == 0) {
            Show(QStringLiteral("请给需要检验的工序定义检验标准值（特征值）！"));
            return false;
        }
    }
    if (!any && !reused) {
        ShowKey("MSG42");
        return false;
    }
    return true;
}

void TBomCheck::WriteCostsBefore(int nodeId, double material)
{
    db::Connection& conn = dm_.Data_01();
    struct Op { int id; double labour, other; };
    std::vector<Op> ops;
    db::Query q = conn.query(QStringLiteral("SELECT ID, UNIT_PRICE, MAKE_PRICE FROM inv_items_Technics WHERE Inv_item_id = ? "
                                            "ORDER BY ")
                                 + TBomRoutingData::OperationOrder(),
                             {nodeId});
    while (q.next())
        ops.push_back({q.integer(QStringLiteral("ID")), q.number(QStringLiteral("UNIT_PRICE")),
                       q.number(QStringLiteral("MAKE_PRICE"))});
    if (ops.empty())
        return;
    // One statement for the node: the sums of the operations before each one.
    QString unitCase, makeCase, compCase;
    QVariantList unitValues, makeValues, compValues;
    double u = 0, m = 0;
    for (const Op& op : ops) {
        unitCase += QStringLiteral(" WHEN ? THEN CAST(? AS DOUBLE PRECISION)");
        makeCase += QStringLiteral(" WHEN ? THEN CAST(? AS DOUBLE PRECISION)");
        compCase += QStringLiteral(" WHEN ? THEN CAST(? AS DOUBLE PRECISION)");
        unitValues << op.id << u;
        makeValues << op.id << m;
        compValues << op.id << material + u + m;
        u += op.labour;
        m += op.other;
    }
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE_Tatal_Before = CASE ID%1 END, "
                             "MAKE_PRICE_Tatal_Before = CASE ID%2 END, Single_Compensate = CASE ID%3 END, "
                             "QUANTITY = CASE WHEN COALESCE(QUANTITY, 0) = 0 THEN 1 ELSE QUANTITY END "
                             "WHERE Inv_item_id = ?")
                  .arg(unitCase, makeCase, compCase),
              unitValues + makeValues + compValues + QVariantList{nodeId});
    tx.commit();
}

} // namespace tarn::basedata
