// Rules of the routing, sampling and transport-cost datasets, and the data work of the system
// settings: restoring the parameter defaults and the maintenance actions.
#include "shared/TdmUpdata.h"
#include "shared/SetupRuns.h"
#include "shared/TGlobalParams.h"
#include "shared/SetupTables.h"
#include "shared/Cipher.h"
#include "platform/db/DayNumber.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include <QDateTime>
#include <QHash>

namespace tarn {

namespace {

// The message section for the refusals, errors and hints shown by the setup actions below.
const QString SetupSection = QStringLiteral("frm_sysSetup");

// The restore values of the settings form: char_Value, float_value and the ids that get them.
struct DefaultGroup {
    // Converted with fromLatin1 when written, so these values have to stay within Latin-1.
    const char* charValue;
    double floatValue;
    // The list only refers to its values. They live as long as SysDefaults because the table is a
    // static aggregate; a group copied out of a temporary one would be left pointing at nothing.
    std::initializer_list<int> ids;
};

// Each group writes both columns, so {"Y", 8, {201050, 302020}} sets char_Value to Y and
// float_value to 8 in both rows, and an empty text clears char_Value. Keep an id in one group
// only: the groups are written in order and a later one would overwrite an earlier one. Ids not
// listed keep their values.
const DefaultGroup SysDefaults[] = {
    {"Y", 0, {103010, 103015, 103020, 103025, 103036, 104001, 104005, 104015, 104020, 104025, 104030,
              104155, 201005, 201030, 201075, 201125, 201130, 201135, 201140, 202001, 202005, 209001,
              209005, 302010, 302025, 302030, 302601, 302610, 302635, 302640, 302650, 303005, 303040,
              401025, 409001, 511015, 513005, 513010, 513050, 613003, 613020, 651001, 651010, 711001,
              711035, 711070, 711075, 711080, 711095, 712020, 712030, 712035, 712055, 712065, 712070,
              712075, 761001, 801005, 801015, 801025, 801035, 801045, 801055, 990001, 990015, 990020}},
    {"", 0, {103035, 103040, 103045, 104010, 104130, 104135, 104160, 200001, 201004, 201010, 201015,
             201020, 201035, 201040, 201070, 201085, 201090, 201105, 201110, 201115, 302035, 302645,
             400001, 401001, 401020, 402001, 500001, 511005, 511010, 513001, 613001, 613015, 651020,
             710005, 711060, 711085, 711090, 712001, 712040, 712050, 712060, 712080, 712081, 712082,
             712083, 801003, 801010, 801020, 801030, 801040, 801050, 990005, 990010, 990035}},
    {"", 1, {103050, 711045, 711050, 711055, 801001}},
    {"", 3, {201001, 201003, 302605, 710001, 806001}},
    {"", 4, {103031, 401010}},
    {"", 5, {152001, 201025, 209010, 513035, 990030}},
    {"", 6, {800001, 990040}},
    {"", 8, {201026, 202010, 302015, 302625, 513025}},
    {"", 10, {712045}},
    {"", 15, {201080}},
    {"", 16, {513030}},
    {"", 17, {201060}},
    {"", 24, {202015, 302005, 302008}},
    {"", 30, {302001}},
    {"", 32, {302620}},
    {"", 45, {201120}},
    {"", 50, {302630}},
    {"", 72, {202020}},
    {"", 90, {201100}},
    {"Y", 2, {303001}},
    {"Y", 3, {201065, 303010}},
    {"Y", 4, {103030}},
    {"Y", 5, {201045, 201055, 613005, 613010, 711030}},
    {"Y", 8, {201050, 302020}},
    {"Y", 10, {104140}},
    {"Y", 80, {103002}},
    {"Y", 95, {613030, 613035, 613040}},
    {"Y", 100, {103001}},
    {"Y", 730, {711065}},
};

// Turns {103031, 401010} into "103031,401010" for an IN list. Only integers get in, so nothing
// needs quoting. The list must not be empty, as IN () is not valid SQL everywhere.
QString IdList(std::initializer_list<int> ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Deletes the key reservations that are not above their table's largest key: a key reserved
// by a posting still open elsewhere is never handed out again. A table that is gone, or has no
// ID column, keeps its reservations: whether a reserved key is in use cannot be told.
void ClearReservations(db::Connection& conn)
{
    // The names are collected before anything is deleted, so the loop below does not change
    // ID_PUBLISH while a query is still reading it.
    QStringList tables;
    {
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT TABLENAME FROM ID_PUBLISH"));
        while (q.next())
            tables << q.value(0).toString();
    }
    db::ColumnFacts facts(conn);
    for (const QString& table : tables) {
        // A table name cannot be a bound value and goes into the statement as text, so it has to
        // pass as an identifier first. The order matters as well: the table is known to exist
        // before its columns are asked for.
        if (!db::IsIdentifier(table) || !conn.tableExists(table) || !facts.column(table, QStringLiteral("ID")))
            continue;
        // If the largest ID in the table is 120, reservations of 118 and 120 go and 121 stays. An
        // empty table counts as 0, so its reservations above 0 all stay.
        conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = ? AND KEY_ID <= "
                                 "(SELECT COALESCE(MAX(ID), 0) FROM %1)").arg(table),
                  {table});
    }
}

// A step of the wipes: E empties the table, S sets a column of every row (a missing column
// is skipped), Q runs a statement on the table, I clears the key reservations; cost steps are
// left out of the all-data wipe.
struct WipeStep {
    // Besides the letters above there is V, which moves END_DATE ahead. A new kind needs its own
    // case in RunWipeSteps, because a letter unknown there is run as a statement.
    char kind;
    // Also decides whether the step runs at all: if this table does not exist, the step is
    // skipped, whatever its kind.
    const char* table;
    // The column name for S and the whole statement for Q; the other kinds do not read it.
    const char* text = "";
    bool cost = false;
};

// The master data; with the rows that hang on emptied items, routings, warehouses and
// product-routing operations, which would otherwise outlive them.
const WipeStep MasterWipe[] = {
    {'E', "VENDOR_MAIN"}, {'E', "VENDOR_CONTACTOR"}, {'E', "VENDOR_Ctrl"}, {'E', "VENDOR_Detail"},
    {'E', "CONSUMER_Ctrl"}, {'E', "CONSUMER_Detail"}, {'E', "CONSUMER_MAIN"}, {'E', "CONSUMER_CONTACTOR"},
    {'E', "CONSUMER_Credit"}, {'E', "CONSUMER_type_New"}, {'E', "CST_CONSUMER_CONTACT"}, {'E', "CST_CONSUMER_Detail"},
    {'E', "BAS_Check_special"}, {'E', "BAS_Technics"}, {'E', "BAS_STD_Technics_DETAIL"}, {'E', "BAS_STD_Technics_Main"},
    {'E', "BAS_DUTY_PERPON"}, {'E', "CST_CONSUMER_TimeToDo"}, {'E', "CST_PEOPLE"}, {'E', "MQM_01_quality_aim"},
    {'E', "MQM_02_DUTY_purview"}, {'E', "MQM_04_record"}, {'E', "VENDOR_PRICE_MAIN"}, {'E', "WIP_CALENDAR_EXCEPTIONS"},
    {'E', "WIP_EQUIPMENT_CALENDAR_EXCEPTIONS"}, {'E', "WIP_TECH_ADD"}, {'E', "WIP_EQUIPMENT"},
    {'E', "WIP_EQUIPMENT_OPERATOR"}, {'E', "WIP_EQUIPMENT_Technics"}, {'V', "VENDOR_Detail"},
    {'E', "inv_items_PLACE"}, {'E', "inv_items_SELL_PRICE"}, {'E', "inv_items_Technics"}, {'E', "inv_items_Technics_Image"},
    {'E', "inv_items_Technics_TIE_ADD"}, {'E', "BOM_Items_Technics_Image"}, {'E', "BOM_Items_Technics_special_Image"},
    {'E', "inv_items_allot"}, {'E', "inv_items_replace"}, {'E', "inv_items_special"}, {'E', "inv_items"},
    {'E', "inv_items_Op"}, {'E', "ItemChgeDetail"}, {'E', "ItemChge"}, {'E', "inv_items_Image"}, {'E', "inv_warehouse"},
    {'E', "inv_warehouse_Oper"}, {'E', "inv_warehouse_ItemType"}, {'E', "inv_warehouse_AREA"},
    {'E', "inv_warehouse_LOCATION"},
    {'E', "BOM_ITEM_Constrain"}, {'E', "BOM_BILL_OF_MATERIALS"}, {'E', "BOM_PDT_items_Technics_Image"},
    {'E', "BOM_BILL_OF_MATERIALS_CTRL_PDT"}, {'E', "BOM_BILL_OF_MATERIALS_PDT"}, {'E', "BOM_PDT_items_Technics"},
    {'E', "BOM_PDT_items_Technics_TIE_ADD"},
    {'E', "BOM_PDT_items_Technics_special"}, {'Q', "inv_items", "UPDATE inv_items SET bom_id = 0 WHERE bom_id > 0"},
    {'E', "VENDOR_items_PRICE"}, {'E', "VENDOR_items"}, {'E', "CONSUMER_PRICE_DETAIL"}, {'E', "CONSUMER_PRICE_MAIN"},
    {'E', "ITEMS_SCRAP_DETAIL"}, {'E', "OM_Products"}, {'E', "inv_items_special_Tech"}, {'E', "inv_items_special_inv"},
    {'E', "inv_warehouse_LOCATION_MOVE"}, {'E', "tmpUserMenu"}, {'E', "BAS_ADDRESS_COST"}, {'E', "RESOURCECheck"},
    {'E', "RESOURCE_special"}, {'E', "RESOURCE_type"}, {'E', "ResourceAccident"}, {'E', "ResourceCheck_detail"},
    {'E', "ResourceMaintain"}, {'E', "ResourceSparePart"}, {'E', "ResourceTrouble"}, {'E', "TECHRESOURCE"},
    {'E', "VENDOR_CONTACT"}, {'E', "Vendor_Credit"}, {'E', "Vendor_TimeToDo"}, {'E', "inv_items_allot_to_ven"},
};

// The documents; with the barcodes, sub-items and lot splits that hang on their lines, which
// would otherwise outlive them.
const WipeStep BusinessWipe[] = {
    {'E', "OM_So_Headers"}, {'E', "OM_So_Lines"}, {'E', "OM_So_Lines_SubItemAll"}, {'E', "MPS_CRPCALID"}, {'E', "MPS_CRPCALCULA"}, {'E', "OM_SoLnTech"},
    {'S', "WIP_Main", "CostOk", true}, {'S', "SC_LINE_ALL", "CostOk_SE", true}, {'S', "PO_LINE_ALL", "CostOk_SE", true},
    {'S', "inv_material_transactions_Detail", "CostOk_SE", true}, {'E', "WIP_Main_Cost", "", true},
    {'E', "SC_LINE_Cost", "", true}, {'E', "Po_LINE_Cost", "", true}, {'E', "Trans_Lines_Cost", "", true},
    {'E', "KPI_Detail"}, {'Q', "KPI_Main", "UPDATE KPI_Main SET ReCalculate = 'Y'"}, {'E', "OM_So_Lines_BACK"},
    {'E', "OmSoLineTechSchedu"}, {'E', "WIP_LINES_chge"},
    {'Q', "VENDOR_items", "DELETE FROM VENDOR_items WHERE NOT EXISTS (SELECT 1 FROM inv_items i WHERE i.id = VENDOR_items.INV_ITEM_ID)"},
    {'Q', "inv_warehouse_LOCATION", "UPDATE inv_warehouse_LOCATION SET current_Number = 0, Source_Input_num = 0, DegreeQty = 0"},
    {'E', "MPS_CRPCALID"}, {'Q', "OM_So_Lines", "UPDATE OM_So_Lines SET ScheduleState = 'NEW', WipDoQty = 0"},
    {'E', "OM_So_Lines_Allot"}, {'E', "OM_So_Lines_CHANGE"}, {'E', "OM_So_QUIT_Headers"}, {'E', "OM_So_QUIT_Lines"},
    {'E', "OM_so_items_comment"}, {'E', "OM_FORECAST_ITEMS"}, {'E', "OM_FORECAST_ITEMS_CYCLE"}, {'E', "OM_FORECAST_MAIN"},
    {'E', "OM_SCHEDULE_ITEMS"}, {'E', "OM_SCHEDULE_MAIN"}, {'E', "MPS_MAIN_PLAN"}, {'E', "MPS_MAIN_PLAN_ITEMS"},
    {'E', "WIP_Main"}, {'E', "WIP_LINES"}, {'E', "WIPLINES_FINISHED"}, {'E', "WIP_SubItems_ALL"}, {'E', "Quality_Check"}, {'E', "WIP_TECH_OPERATOR"},
    {'E', "WIP_EQUIP_USEINFO"}, {'E', "WIP_EQUIP_USEINFO_FIRM"}, {'E', "WIP_EQUIP_USE_temp"}, {'E', "WIP_WORK_LINES"},
    {'E', "WIP_item_change_detail"}, {'E', "WIP_item_change_main"}, {'E', "WIP_subitem_back_main"},
    {'E', "WIP_subitem_back_ITEMS"}, {'E', "WIP_subitem_back_ITEMS_detail"}, {'E', "WIP_TECH_OP_WORKHours"},
    {'E', "Qlt_Check_TechFNCH"}, {'E', "QltChkInNopass_Rework"}, {'E', "QltChkInNopass_Blankout"},
    {'E', "SC_Requisition_ALL"}, {'E', "SC_SubItems_ALL"}, {'E', "INV_ITEMS_DEMAND"}, {'E', "INV_ITEMS_SUPPLY"},
    {'E', "SC_HEADERS_ALL"}, {'E', "SC_LINE_ALL"}, {'E', "PO_HEADERS_ALL"}, {'E', "PO_LINE_ALL"},
    {'Q', "BAS_WORK_LIST", "UPDATE BAS_WORK_LIST SET WORK_NUM = 0"},
    {'Q', "inv_items", "UPDATE inv_items SET MRP_CUR_STOCK_NUM = 0, MRP_ALLOCATED_NUM = 0, INV_PRICE = 0 "
                       "WHERE MRP_CUR_STOCK_NUM <> 0 OR MRP_ALLOCATED_NUM <> 0"},
    {'E', "FS_finance_YEFSE"}, {'E', "FS_finance_YEFSE_Day"}, {'E', "FS_finance_pz_Detail"}, {'E', "FS_finance_pz_Main"},
    {'E', "FnApInvoice"}, {'E', "FnApInvoiceDetail"}, {'E', "FnApPay1"}, {'E', "FnArInvoice"}, {'E', "FnArInvoiceDetail"},
    {'E', "FnReceipt"}, {'E', "CostShareList"}, {'E', "Menu_dept"}, {'E', "person_item_contents"},
    {'E', "person_item_transactions_detail"}, {'E', "person_item_transactions_main"}, {'E', "Qlt_Check_First"},
    {'E', "Qlt_Check_First_D"}, {'E', "Qlt_Check_inWH"}, {'E', "Qlt_Check_inWH_detail"}, {'E', "WIP_TECH_OPOR"},
    {'E', "SOLINE_WIP_TO_SC"}, {'E', "WIP_Remaining_Items_ALL"}, {'E', "CustomDeclDetail"}, {'E', "CustomDeclMAIN"},
    {'E', "OM_So_Lines_Item_Changes"}, {'E', "DeclItem"}, {'E', "Decl_OMSO_PoItem"}, {'E', "inv_CheckDetail"},
    {'E', "inv_CheckMain"}, {'E', "inv_ChkItemMain"}, {'E', "inv_ChkItemDetail"}, {'E', "inv_material_transactions_Detail"},
    {'E', "inv_material_transactions_main"}, {'E', "inv_material_transactions_trace"}, {'E', "INV_IN_BARCODE"},
    {'E', "inv_Split_Main"}, {'E', "WIP_DEPT_ITEMS_content"},
    {'E', "inv_CheckDetail_new"}, {'E', "inv_Split_Detail"},
    {'E', "WIP_TECH_OPOR_MAIN"}, {'E', "WIP_TECH_OPOR_Detail"}, {'E', "PdtCostomVisitRec"}, {'E', "PdtDocumentDetail"},
    {'E', "PdtDocumentMain"}, {'E', "PdtRepairRec"}, {'E', "WipLineTechChkValues"}, {'E', "MRP_MAIN"},
    {'E', "MRP_ITEMS_Calculate"}, {'E', "MRP_ITEMS_Calculate_WIP"}, {'I', "ID_PUBLISH"}, {'E', "MRP_PO_Requisition_ALL"},
    {'E', "MRP_SC_Requisition_ALL"}, {'E', "MRP_WIP_Requisition_ALL"}, {'E', "MRP_WIP_Requisition_LINES"},
    {'E', "MRP_ITEMS_Calculate_NoUse"}, {'E', "PO_Requisition_ALL"}, {'E', "MRP_WIP_NEW_Requisition"},
    {'Q', "tblcode_publish", "UPDATE tblcode_publish SET LAST_UPDATE_DATE = NULL WHERE id = 1"},
    {'Q', "Menu", "UPDATE Menu SET WORK_NUM = 0"},
    // Month end: the currency balances go with the vouchers; the transfer rules and fixed
    // vouchers hang on the chart, which stays, and forget their last run so that they run again.
    {'E', "FS_finance_YEFSE_MNY"},
    {'Q', "FS_MonthEnd_Chge", "UPDATE FS_MonthEnd_Chge SET LAST_UPDATE_DATE = NULL"},
    {'Q', "FS_ASSET_Depreciation", "UPDATE FS_ASSET_Depreciation SET LAST_UPDATE_DATE = NULL"},
};

// Runs the steps in array order on the caller's connection and commits nothing itself, so the
// caller's transaction decides whether the whole wipe stands. Order counts: a statement that looks
// at another table sees it as the earlier steps left it.
void RunWipeSteps(db::Connection& conn, const WipeStep* begin, const WipeStep* end, bool withCost,
                  const std::function<void()>& next)
{
    db::ColumnFacts facts(conn);
    const db::Dialect& d = conn.dialect();
    for (const WipeStep* step = begin; step != end; ++step) {
        // Called for each step, even one that is skipped below, because WipeRun announces the full
        // array sizes as its number of steps.
        next();
        const QString table = QLatin1String(step->table);
        // A table that is not installed is no error, it simply has nothing to wipe. Without this
        // test one absent table would fail the whole run.
        if ((step->cost && !withCost) || !conn.tableExists(table))
            continue;
        switch (step->kind) {
        case 'E':
            conn.exec(QStringLiteral("DELETE FROM %1").arg(table));
            break;
        case 'S':
            // The table existing does not mean that the column does, so it is checked separately.
            // The column is set to an empty text in every row, not to NULL.
            if (facts.column(table, QLatin1String(step->text)))
                conn.exec(QStringLiteral("UPDATE %1 SET %2 = ''").arg(table, QLatin1String(step->text)));
            break;
        case 'V':
            // The new end date counts from now, not from the date stored, and applies to every
            // row.
            conn.exec(QStringLiteral("UPDATE %1 SET END_DATE = %2").arg(table, d.addDays(d.now(), QStringLiteral("1461"))));
            break;
        case 'I':
            // Covers all tables named in ID_PUBLISH at once, so the list needs a single step of
            // this kind.
            ClearReservations(conn);
            break;
        default:
            // The statement runs exactly as written. Only the step's own table has been checked,
            // so any other table it mentions must exist.
            conn.exec(QLatin1String(step->text));
        }
    }
}

// The shipped report templates and the descriptions the template page gives them.
const std::pair<const char*, const char*> ReportDescriptions[] = {
    {"ck_RuKuJianYanBaoGao.rmf", "入库检验报告"}, {"ck_RuKuJianYanDan.rmf", "入库检验单"},
    {"ck_TechJianYanDan.rmf", "工序检验单"}, {"decl_baoguandan.rmf", "海关报关单"},
    {"decl_baoguandanOut.rmf", "报关单让表"}, {"Fn_MingxiZhang.rmf", "明细账"}, {"Fn_Pingzheng.rmf", "凭证"},
    {"Fn_PzHuiZhongBiao.rmf", "凭证汇总表"}, {"Fn_RiJiZhang.rmf", "日记账"}, {"Fn_zhongzhang.rmf", "总账"},
    {"Inv_SC_LingLiaodan.rmf", "外协领料单"}, {"Inv_wip_LingLiaodan.rmf", "生产领料单"},
    {"InvDoc_In.rmf", "例外入库单"}, {"InvDoc_InCHKBLKOut.rmf", "检验后报废单"},
    {"InvDoc_InCHKReWork.rmf", "检验后返工单"}, {"InvDoc_Out.rmf", "例外出库单"},
    {"MesDayWorkDoc.rmf", "设备日加工计划"}, {"MesWorkDoc.rmf", "派工单"}, {"om_baojiadan.rmf", "销售报价单"},
    {"om_shengchandingdan.rmf", "生产订单"}, {"om_songhuodan.rmf", "销售送货单"},
    {"om_songhuodanCST.rmf", "客户特定的送货单"}, {"om_songhuodanCST_OnCst.rmf", "按客户汇总的送货单"},
    {"Om_xiaoshoudingdan.rmf", "销售订单"}, {"po_caigoudingdan.rmf", "采购订单"},
    {"po_caigoudingdan_tax.rmf", "含税采购订单"}, {"SC_Lingliaobiao.rmf", "外协领料单"},
    {"Sc_waixiedingdan.rmf", "外协订单"}, {"Sc_waixiedingdan_tax.rmf", "外协订单含税"},
    {"Wip_jiagonggongyibiao.rmf", "加工工艺表"}, {"wip_queliaobiao.rmf", "缺料表"},
};

// Marks a secret parameter value as enciphered; the cipher's packed text never holds '~'.
const QString SecretMark = QStringLiteral("~~");

} // namespace

// Returns the number of rows filled. Texts already present are kept, so a second run normally
// changes nothing and gives 0.
int TdmUpdata::FillReportDescriptions()
{
    db::Connection& conn = Data_01();
    if (!conn.tableExists(QStringLiteral("PRT_Report"))) // the print control's table, not installed
        return 0;
    db::Transaction tx(conn);
    int changed = 0;
    // Report names are compared without regard to case. The descriptions are UTF-8 in the source
    // and must be decoded as such; read as Latin-1 they would come out garbled.
    for (const auto& [name, description] : ReportDescriptions)
        changed += conn.exec(QStringLiteral("UPDATE PRT_Report SET DESCRIPTION = ? WHERE UPPER(ReportName) = UPPER(?) "
                                            "AND (DESCRIPTION IS NULL OR TRIM(DESCRIPTION) = '')"),
                             {QString::fromUtf8(description), QString::fromUtf8(name)});
    tx.commit();
    return changed;
}

// Tells callers which single field has to go through EncipherSysSecret and DecipherSysSecret. The
// column name may come in any case.
bool TdmUpdata::IsSecretSysField(int id, const QString& column)
{
    return id == 990020 && column.compare(QLatin1String("charField4"), Qt::CaseInsensitive) == 0;
}

QString TdmUpdata::EncipherSysSecret(const QString& clear) const
{
    // An empty value stays empty and gets no mark, so a cleared field can still be recognised as
    // empty in the table.
    if (clear.isEmpty())
        return {};
    // The key is cut to 16 bits here and in DecipherSysSecret; both must do the same, or stored
    // values could not be read back.
    return SecretMark + EncryptPassword(clear, quint16(GlobalParams().GetScramblingKey()));
}

QString TdmUpdata::DecipherSysSecret(const QString& stored) const
{
    // A value without the mark is taken as plain text and returned as it is, so a parameter stored
    // unenciphered can still be read.
    if (!stored.startsWith(SecretMark))
        return stored;
    return DecryptPassword(stored.mid(SecretMark.size()), quint16(GlobalParams().GetScramblingKey()));
}

// The key is drawn as soon as the row is inserted, not when it is posted, so a row that is dropped
// later leaves a gap in the numbers.
void TdmUpdata::tblItemTechAfterInsert(db::DataSet& steps, int row)
{
    steps.setValue(row, QStringLiteral("ID"), GetNextID(QStringLiteral("inv_items_Technics"), QStringLiteral("ID")));
    SetCreationFields(steps, row);
}

// A step without a CODE is removed instead of being reported. False tells the caller not to post,
// and the row number must not be used for that step afterwards.
bool TdmUpdata::tblItemTechBeforePost(db::DataSet& steps, int row)
{
    if (!steps.value(row, QStringLiteral("CODE")).toString().trimmed().isEmpty())
        return true;
    steps.deleteRow(row);
    return false;
}

QString TdmUpdata::qryCkTable2CTYPE(const QString& type)
{
    // Built once, on the first call. The lookup is exact, so case and blanks matter; an unknown
    // type gives an empty text.
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("1A"), QStringLiteral("Attributes sampling plans, Sample size")},
        {QStringLiteral("2VN"), QStringLiteral("Variables sampling plans,Sample size ")},
        {QStringLiteral("3VK"), QStringLiteral("Variables sampling plans, k values ")},
        {QStringLiteral("4VF"), QStringLiteral("Variables sampling plans, F values")},
        {QStringLiteral("5CI"), QStringLiteral("Continuous Sampling, Screening phase: i 值")},
        {QStringLiteral("CF"), QStringLiteral("Continuous Sampling, Sampling phase: F 值")},
    };
    return descriptions.value(type);
}

// Adds each place under Main_id 42 of DMXM as a pair with itself as start and end, unless that
// pair is already there. "Hafen" and "HAFEN" make one row. It never deletes or updates, so it can
// be repeated freely; the result is the number of rows added.
int TdmUpdata::SyncAddressCost()
{
    // One row per place regardless of case: the smallest spelling stands for its group.
    return Data_01().exec(QStringLiteral(
        "INSERT INTO BAS_ADDRESS_COST (ADDRESS_START, ADDRESS_END, CREATION_DATE, CREATED_BY) "
        "SELECT p.place, p.place, ?, ? FROM "
        "(SELECT MIN(Xmnr) AS place FROM DMXM WHERE Main_id = 42 AND Xmnr IS NOT NULL GROUP BY UPPER(Xmnr)) p "
        "WHERE NOT EXISTS (SELECT 1 FROM BAS_ADDRESS_COST c "
        "WHERE UPPER(c.ADDRESS_START) = UPPER(p.place) AND UPPER(c.ADDRESS_END) = UPPER(p.place))"),
        {SessionNow(), GlobalParams().GetUserID()});
}

// Loads the tables behind the settings form and keeps them in setupTables_. The reference returned
// holds until CloseSetupTables or the next call, each of which destroys the set it points to.
TdmUpdata::SetupTables& TdmUpdata::OpenSetupTables()
{
    auto tables = std::make_unique<SetupTables>();
    db::Connection& conn = Data_01();
    tables->tblBmgz.load(conn, QStringLiteral("SELECT * FROM tblcode_publish ORDER BY id"));
    tables->qryCkTable1.load(conn, QStringLiteral("SELECT * FROM Qlt_Std_tbl1"));
    tables->qryCkTable2.load(conn, QStringLiteral("SELECT * FROM Qlt_Std_tbl2"));
    tables->tblCheck_spl.load(conn, QStringLiteral("SELECT * FROM BAS_Check_special"));
    tables->tblAddress_Cost.load(conn, QStringLiteral("SELECT * FROM BAS_ADDRESS_COST ORDER BY ADDRESS_START"));
    // The member is replaced only after every load has succeeded. If one throws, the set opened
    // before is still in place.
    setupTables_ = std::move(tables);
    return *setupTables_;
}

// The places are brought up to date before the set is released, so an error in that step leaves
// the tables open. The rows it adds go straight to the database and show up in tblAddress_Cost at
// the next opening.
void TdmUpdata::CloseSetupTables()
{
    SyncAddressCost();
    setupTables_.reset();
}

// Writes all groups in one transaction, so the parameters are never left half restored. A database
// error goes on to the caller as an exception, unlike in the actions run through RunSetupAction.
// The result counts the rows written.
int TdmUpdata::RestoreSysDefaults()
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    int written = 0;
    // The two values are bound, while the ids are part of the text, since their number differs
    // from group to group.
    for (const DefaultGroup& g : SysDefaults)
        written += conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = ?, float_value = ? WHERE id IN (%1)")
                                 .arg(IdList(g.ids)),
                             {QString::fromLatin1(g.charValue), g.floatValue});
    tx.commit();
    return written;
}

// The common frame of the maintenance actions: it checks the right, opens a transaction, lets work
// do its statements and commits. Work must use the connection it is given and not commit by
// itself. False covers both a refusal and a database error; the user has already been told, so
// callers need no message of their own.
bool TdmUpdata::RunSetupAction(bool canEdit, const std::function<void(db::Connection&)>& work)
{
    if (!canEdit) {
        Op().showError(GetMsg(SetupSection, QStringLiteral("MSG11")));
        return false;
    }
    db::Connection& conn = Data_01();
    try {
        db::Transaction tx(conn);
        work(conn);
        // Reached only if work has not thrown, so a failure halfway through never gets as far as
        // the commit.
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        Op().showError(GetMsg(SetupSection, QStringLiteral("MSG12")) + e.message());
        return false;
    }
}

bool TdmUpdata::ClearHistoryIds(bool canEdit)
{
    // ClearReservations already has the signature RunSetupAction expects and is passed directly,
    // so here it gets a transaction of its own; within a wipe it runs in that of the wipe.
    return RunSetupAction(canEdit, ClearReservations);
}

bool TdmUpdata::FreeMrpLock(bool canEdit)
{
    return RunSetupAction(canEdit, [](db::Connection& conn) {
        // The state is set whatever it was before, so the action does not wait for or check on a
        // calculation that may hold the lock.
        conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 8 WHERE id = 3201"));
    });
}

// Reschedules lines planned to start before 8 July 2009 or to last longer than 2 days: they start
// now and end 0.2 days, that is 4 hours 48 minutes, later. Other lines keep their plan.
bool TdmUpdata::RestoreSchedule(bool canEdit)
{
    return RunSetupAction(canEdit, [this](db::Connection& conn) {
        // The dialect supplies the date arithmetic as SQL text. All four pieces are put in by one
        // arg call, which does not search text already inserted for further place marks. The one
        // question mark comes from StoredDayMeets and is bound to the 2009 date.
        const db::Dialect& d = conn.dialect();
        // A start an older version kept as a text (SQLite) is no day before 2009: it stays as typed.
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = %1, DATE_PLAN_END = %2 "
                                 "WHERE %4 OR %3 > 2")
                      .arg(d.now(), d.addDays(d.now(), QStringLiteral("0.2")),
                           d.diffDays(QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END")),
                           db::StoredDayMeets(d, QStringLiteral("DATE_PLAN_START"), QStringLiteral("< ?"))),
                  {QDateTime(QDate(2009, 7, 8), QTime(0, 0))});
        // Logged on the same connection before the commit, so the entry and the changed plan are
        // stored together or not at all.
        LogOperation(conn, 1, QStringLiteral("执行恢复排产操作！已排产的数据被调整"));
    });
}

bool TdmUpdata::UpdateNamePy(bool canEdit)
{
    // The run is held here for the whole call, so the lambda can refer to it. This way of starting
    // it has no progress display, hence the step callback that does nothing.
    const SetupRun run = tarn::UpdateNamePyRun();
    return RunSetupAction(canEdit, [&run](db::Connection& conn) { run.work(conn, [](int) {}); });
}

// Describes the filling of namePy as a run with a step count and a work function, so that a caller
// with a progress display and UpdateNamePy share the same code. It neither opens nor commits a
// transaction.
SetupRun UpdateNamePyRun()
{
    // Static, because work is called after this function has returned and uses the list without
    // capturing it.
    static const QStringList Tables{QStringLiteral("inv_items"), QStringLiteral("CONSUMER_Detail"), QStringLiteral("VENDOR_Detail")};
    SetupRun run;
    run.steps = int(Tables.size());
    run.work = [](db::Connection& conn, const std::function<void(int)>& step) {
        int done = 0;
        for (const QString& table : Tables) {
            // Reported before the table is looked for, so the progress also moves on for a table
            // that does not exist.
            step(done++);
            if (!conn.tableExists(table))
                continue;
            // Used for reading and for writing alike, so initials that someone has entered by hand
            // are never replaced.
            const QString empty = QStringLiteral("(namePy IS NULL OR TRIM(namePy) = '')");
            QStringList names;
            {
                // Each trimmed name is fetched once however many rows carry it; the update then
                // reaches all those rows through the same TRIM. Rows without a name are left out.
                db::Query q = conn.query(QStringLiteral("SELECT DISTINCT TRIM(name) FROM %1 WHERE %2 AND TRIM(name) <> ''")
                                             .arg(table, empty));
                // The names are read to the end first, because the updates below change the very
                // rows this query selects.
                while (q.next())
                    names << q.value(0).toString();
            }
            // The initials are worked out here; a block of names is written in one statement.
            constexpr qsizetype Block = 100;
            // 250 names make blocks of 100, 100 and 50. As each name is bound three times, a full
            // block has 300 values, which keeps the statement at a bounded size.
            for (qsizetype from = 0; from < names.size(); from += Block) {
                QString whens;
                QStringList marks;
                QVariantList initials, blockNames;
                for (const QString& name : names.mid(from, Block)) {
                    whens += QStringLiteral(" WHEN ? THEN ?");
                    marks << QStringLiteral("?");
                    // These pairs fill WHEN and THEN, which come first in the statement; the names
                    // for the IN list follow. The two lists must be joined in just that order, as
                    // the values are matched by position.
                    initials << name << TdmUpdata::GetPinyinInitials(name);
                    blockNames << name;
                }
                // The IN list confines the update to this block. Without it the CASE would find no
                // match for the other names and set their namePy to NULL.
                conn.exec(QStringLiteral("UPDATE %1 SET namePy = CASE TRIM(name)%3 END WHERE %2 AND TRIM(name) IN (%4)")
                              .arg(table, empty, whens, marks.join(QLatin1Char(','))),
                          initials + blockNames);
            }
        }
    };
    return run;
}

// Each value of the enum stands for one fixed statement, run through RunSetupAction. A new value
// needs a case here, or an empty statement would be executed.
bool TdmUpdata::RunSetupStatement(bool canEdit, SetupStatement statement)
{
    return RunSetupAction(canEdit, [statement](db::Connection& conn) {
        const db::Dialect& d = conn.dialect();
        QString sql;
        switch (statement) {
        case SetupStatement::ExtendVendorEndDates:
            // Every vendor row gets the same end date, 365 days from now, whatever date it had.
            sql = QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = %1").arg(d.addDays(d.now(), QStringLiteral("365")));
            break;
        case SetupStatement::CancelWipInCheck:
            sql = QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'N' WHERE ITEM_SOURCE_TYPE = 'WIP'");
            break;
        case SetupStatement::PauseClientUpgrade:
            sql = QStringLiteral("UPDATE Tarnsys_state SET strInfo = '' WHERE id = 9901");
            break;
        case SetupStatement::FreeDeletedBomIds:
            // Clears only references whose bill no longer exists; 0 means that the item has none.
            // The inner bom_id is qualified so that it clearly refers to the item being updated.
            sql = QStringLiteral("UPDATE inv_items SET bom_id = 0 WHERE bom_id <> 0 AND NOT EXISTS "
                                 "(SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.id = inv_items.bom_id)");
            break;
        case SetupStatement::SetWipScUnitPcs:
            // Only the unit's name changes, no quantities are converted. An item whose unit is
            // NULL is not touched, as the comparison with PCS is then not true.
            sql = QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'PCS' "
                                 "WHERE ITEM_SOURCE_TYPE IN ('WIP', 'SC') AND UNIT_OF_ISSUE <> 'PCS'");
            break;
        case SetupStatement::FillPersonItemSpecs:
            // The EXISTS test is needed because the inner SELECT gives NULL for an item that is
            // gone, which would then be written. Specifications already filled in are kept.
            sql = QStringLiteral("UPDATE person_item_contents SET SPECIFICATION = "
                                 "(SELECT b.SPECIFICATION FROM inv_items b WHERE b.id = person_item_contents.ITEM_ID) "
                                 "WHERE (SPECIFICATION IS NULL OR TRIM(SPECIFICATION) = '') "
                                 "AND EXISTS (SELECT 1 FROM inv_items b WHERE b.id = person_item_contents.ITEM_ID)");
            break;
        }
        conn.exec(sql);
    });
}

// Builds the wipe without starting it. The log entry is prepared here while dm is at hand; work
// takes it and allData by value, so it needs nothing but the connection when it is run later.
SetupRun WipeRun(TdmUpdata& dm, bool allData)
{
    const auto log = LogOperationLater(dm, 10005, allData ? QStringLiteral("删除全部数据！已通知备份数据，不知这个SB备份了没有！")
                                                      : QStringLiteral("删除全部业务数据！已通知备份数据，不知这个SB备份了没有！"));
    SetupRun run;
    // Has to match the number of step calls in work. Skipped steps are included on both sides, so
    // it is simply the sum of the array sizes.
    run.steps = int(std::size(BusinessWipe)) + (allData ? int(std::size(MasterWipe)) : 0);
    run.work = [allData, log](db::Connection& conn, const std::function<void(int)>& step) {
        int done = 0;
        // One counter serves both arrays, so the progress goes on from the master data into the
        // documents without starting again.
        const auto next = [&] { step(done++); };
        if (allData)
            RunWipeSteps(conn, std::begin(MasterWipe), std::end(MasterWipe), false, next);
        // Passing !allData runs the cost steps only when the documents alone are wiped. The master
        // data, if included, has gone before this point, so the statements here that look at
        // inv_items find it empty.
        RunWipeSteps(conn, std::begin(BusinessWipe), std::end(BusinessWipe), !allData, next);
        // Written last and on the same connection, so the entry is part of the caller's
        // transaction and appears only if the wipe is committed.
        log(conn);
    };
    return run;
}

bool TdmUpdata::RunWipe(bool canEdit, bool allData)
{
    // The wipes stay with the administrator, whatever rights others hold.
    const SetupRun run = tarn::WipeRun(*this, allData);
    // Both conditions must hold: the right to edit and user id 1. Anyone else gets the same
    // refusal as for a missing right.
    return RunSetupAction(canEdit && GlobalParams().GetUserID() == 1,
                          [&run](db::Connection& conn) { run.work(conn, [](int) {}); });
}

bool TdmUpdata::WipeBusinessData(bool canEdit) { return RunWipe(canEdit, false); }
bool TdmUpdata::WipeAllData(bool canEdit) { return RunWipe(canEdit, true); }

// A run of one step, built like WipeRun with its log entry prepared in advance. If the table does
// not exist nothing is deleted, but the entry is still written.
SetupRun DeleteItemOperatorsRun(TdmUpdata& dm)
{
    const auto log = LogOperationLater(dm, 10005, QStringLiteral("删除所有的操作员！已通知备份数据，不知备份了没有！"));
    SetupRun run;
    run.steps = 1;
    run.work = [log](db::Connection& conn, const std::function<void(int)>& step) {
        step(0);
        if (conn.tableExists(QStringLiteral("inv_items_Op")))
            conn.exec(QStringLiteral("DELETE FROM inv_items_Op"));
        log(conn);
    };
    return run;
}

bool TdmUpdata::DeleteItemOperators(bool canEdit)
{
    const SetupRun run = tarn::DeleteItemOperatorsRun(*this);
    // The same restriction to user id 1 as for the wipes.
    return RunSetupAction(canEdit && GlobalParams().GetUserID() == 1,
                          [&run](db::Connection& conn) { run.work(conn, [](int) {}); });
}

// Returns true if each process in BAS_Technics has at least one equipment row in state INUSE, and
// so also if there are no processes at all. One offending row is enough to decide, so only the
// first is fetched.
bool TdmUpdata::CheckTechEquipment()
{
    const bool missing = Data_01().query(QStringLiteral(
        "SELECT 1 FROM BAS_Technics t WHERE NOT EXISTS (SELECT 1 FROM WIP_EQUIPMENT_Technics e "
        "WHERE e.CODE = t.CODE AND e.Use_State = 'INUSE')")).next();
    // The hint is shown from here, so the caller only has to act on the result. It does not say
    // which process lacks equipment.
    if (missing)
        Op().showMessage(GetMsg(SetupSection, QStringLiteral("MSG10")));
    return !missing;
}

} // namespace tarn
