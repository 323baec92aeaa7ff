/*
 * Supplies the fixed code-to-text lists of the follow-up columns and takes the code back out of a
 * combined choice text. The lists are built anew on each call, so a caller can extend its copy
 * without changing anyone else's.
 */
#include "planning/monitor/FollowUpCodes.h"

namespace tarn::planning {

namespace {
// The texts are Chinese and need UTF-8; the codes are plain ASCII, for which Latin-1 is enough.
QPair<QString, QString> Code(const char* code, const char* text)
{
    return {QString::fromLatin1(code), QString::fromUtf8(text)};
}
} // namespace

CodeTexts UrgencyCodes()
{
    return {Code("2", "加急"), Code("4", "急"), Code("6", "一般"), Code("8", "可暂缓")};
}

CodeTexts PlanReplyCodes()
{
    return {Code("2", "制造问题"), Code("4", "外协问题"), Code("6", "采购问题"), Code("8", "其他原因")};
}

CodeTexts PurchaseReplyCodes()
{
    return {Code("2", "已入库"), Code("4", "在检验"), Code("6", "已到货"), Code("8", "在途中"),
            Code("10", "在加工"), Code("12", "待加工"), Code("14", "补定单"), Code("16", "换供应商")};
}

CodeTexts SubcontractReplyCodes()
{
    // Appends to the temporary list just returned, so the purchase list itself does not gain code
    // 18.
    return PurchaseReplyCodes() << Code("18", "待领料");
}

CodeTexts WorkOrderStateCodes()
{
    return {Code("NEW", "WIP维护"), Code("2", "在审核"), Code("3", "在审批"), Code("4", "待确认"),
            Code("5", "在领料"), Code("6", "在加工"), Code("7", "在检验"), Code("8", "已完成")};
}

CodeTexts ReturnHandlingCodes()
{
    return {Code("2", "不补订单"), Code("4", "待补订单"), Code("6", "已补订单")};
}

CodeTexts OrderTypeCodes()
{
    return {Code("1", "订单"), Code("10", "预测")};
}

CodeTexts SupplyStatusCodes()
{
    return {Code("NEW", "订单维护"), Code("2", "在审核"), Code("3", "在审批"), Code("4", "递送定单"),
            Code("5", "待收货"), Code("6", "收货中"), Code("7", "在检验"), Code("8", "已完成")};
}

CodeTexts CustomerClassCodes(bool planningForm)
{
    return {Code("A", "重要客户"), planningForm ? Code("B", "比较重要客户") : Code("B", "较重要客户"),
            Code("C", "一般客户")};
}

// Cuts at the first "__", so "C01__North" gives "C01". An empty choice gives an empty code, which
// the searches take as no filter.
QString CodeOfChoice(const QString& choice)
{
    const qsizetype at = choice.indexOf(QLatin1String("__"));
    return (at < 0 ? choice : choice.left(at)).trimmed();
}

} // namespace tarn::planning
