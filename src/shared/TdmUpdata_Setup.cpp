// Rules of the routing, sampling and transport-cost datasets, and the data work of the system
// settings: restoring the parameter defaults and the maintenance actions.
#include "shared/TdmUpdata.h"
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

const QString SetupSection = QStringLiteral("frm_sysSetup");

// The restore values of the settings form: char_Value, float_value and the ids that get them.
struct DefaultGroup {
    const char* charValue;
    double floatValue;
    std::initializer_list<int> ids;
};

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

QString IdList(std::initializer_list<int> ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

void TdmUpdata::tblItemTechAfterInsert(db::DataSet& steps, int row)
{
    steps.setValue(row, QStringLiteral("ID"), GetNextID(QStringLiteral("inv_items_Technics"), QStringLiteral("ID")));
    SetCreationFields(steps, row);
}

bool TdmUpdata::tblItemTechBeforePost(db::DataSet& steps, int row)
{
    if (!steps.value(row, QStringLiteral("CODE")).toString().trimmed().isEmpty())
        return true;
    steps.deleteRow(row);
    return false;
}

QString TdmUpdata::qryCkTable2CTYPE(const QString& type)
{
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

TdmUpdata::SetupTables& TdmUpdata::OpenSetupTables()
{
    auto tables = std::make_unique<SetupTables>();
    db::Connection& conn = Data_01();
    tables->tblBmgz.load(conn, QStringLiteral("SELECT * FROM tblcode_publish ORDER BY id"));
    tables->qryCkTable1.load(conn, QStringLiteral("SELECT * FROM Qlt_Std_tbl1"));
    tables->qryCkTable2.load(conn, QStringLiteral("SELECT * FROM Qlt_Std_tbl2"));
    tables->tblCheck_spl.load(conn, QStringLiteral("SELECT * FROM BAS_Check_special"));
    tables->tblAddress_Cost.load(conn, QStringLiteral("SELECT * FROM BAS_ADDRESS_COST ORDER BY ADDRESS_START"));
    setupTables_ = std::move(tables);
    return *setupTables_;
}

void TdmUpdata::CloseSetupTables()
{
    SyncAddressCost();
    setupTables_.reset();
}

int TdmUpdata::RestoreSysDefaults()
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    int written = 0;
    for (const DefaultGroup& g : SysDefaults)
        written += conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = ?, float_value = ? WHERE id IN (%1)")
                                 .arg(IdList(g.ids)),
                             {QString::fromLatin1(g.charValue), g.floatValue});
    tx.commit();
    return written;
}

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
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        Op().showError(GetMsg(SetupSection, QStringLiteral("MSG12")) + e.message());
        return false;
    }
}

bool TdmUpdata::ClearHistoryIds(bool canEdit)
{
    return RunSetupAction(canEdit, [](db::Connection& conn) {
        QStringList tables;
        {
            db::Query q = conn.query(QStringLiteral("SELECT DISTINCT TABLENAME FROM ID_PUBLISH"));
            while (q.next())
                tables << q.value(0).toString();
        }
        db::ColumnFacts facts(conn);
        for (const QString& table : tables) {
            // A table that is gone, or has no ID column, keeps its reservations: whether a
            // reserved key is in use cannot be told.
            if (!db::IsIdentifier(table) || !conn.tableExists(table) || !facts.column(table, QStringLiteral("ID")))
                continue;
            conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = ? AND KEY_ID <= "
                                     "(SELECT COALESCE(MAX(ID), 0) FROM %1)").arg(table),
                      {table});
        }
    });
}

bool TdmUpdata::FreeMrpLock(bool canEdit)
{
    return RunSetupAction(canEdit, [](db::Connection& conn) {
        conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 8 WHERE id = 3201"));
    });
}

bool TdmUpdata::RestoreSchedule(bool canEdit)
{
    return RunSetupAction(canEdit, [this](db::Connection& conn) {
        const db::Dialect& d = conn.dialect();
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = %1, DATE_PLAN_END = %2 "
                                 "WHERE DATE_PLAN_START < ? OR %3 > 2")
                      .arg(d.now(), d.addDays(d.now(), QStringLiteral("0.2")),
                           d.diffDays(QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END"))),
                  {QDateTime(QDate(2009, 7, 8), QTime(0, 0))});
        LogOperation(conn, 1, QStringLiteral("执行恢复排产操作！已排产的数据被调整"));
    });
}

bool TdmUpdata::UpdateNamePy(bool canEdit)
{
    return RunSetupAction(canEdit, [](db::Connection& conn) {
        for (const QString& table : {QStringLiteral("inv_items"), QStringLiteral("CONSUMER_Detail"),
                                    QStringLiteral("VENDOR_Detail")}) {
            if (!conn.tableExists(table))
                continue;
            const QString empty = QStringLiteral("(namePy IS NULL OR TRIM(namePy) = '')");
            QStringList names;
            {
                db::Query q = conn.query(QStringLiteral("SELECT DISTINCT TRIM(name) FROM %1 WHERE %2 AND TRIM(name) <> ''")
                                             .arg(table, empty));
                while (q.next())
                    names << q.value(0).toString();
            }
            for (const QString& name : names)
                conn.exec(QStringLiteral("UPDATE %1 SET namePy = ? WHERE %2 AND TRIM(name) = ?").arg(table, empty),
                          {GetPinyinInitials(name), name});
        }
    });
}

bool TdmUpdata::RunSetupStatement(bool canEdit, SetupStatement statement)
{
    return RunSetupAction(canEdit, [statement](db::Connection& conn) {
        const db::Dialect& d = conn.dialect();
        QString sql;
        switch (statement) {
        case SetupStatement::ExtendVendorEndDates:
            sql = QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = %1").arg(d.addDays(d.now(), QStringLiteral("365")));
            break;
        case SetupStatement::CancelWipInCheck:
            sql = QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'N' WHERE ITEM_SOURCE_TYPE = 'WIP'");
            break;
        case SetupStatement::PauseClientUpgrade:
            sql = QStringLiteral("UPDATE Tarnsys_state SET strInfo = '' WHERE id = 9901");
            break;
        case SetupStatement::FreeDeletedBomIds:
            sql = QStringLiteral("UPDATE inv_items SET bom_id = 0 WHERE bom_id <> 0 AND NOT EXISTS "
                                 "(SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.id = inv_items.bom_id)");
            break;
        case SetupStatement::SetWipScUnitPcs:
            sql = QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'PCS' "
                                 "WHERE ITEM_SOURCE_TYPE IN ('WIP', 'SC') AND UNIT_OF_ISSUE <> 'PCS'");
            break;
        case SetupStatement::FillPersonItemSpecs:
            sql = QStringLiteral("UPDATE person_item_contents SET SPECIFICATION = "
                                 "(SELECT b.SPECIFICATION FROM inv_items b WHERE b.id = person_item_contents.ITEM_ID) "
                                 "WHERE (SPECIFICATION IS NULL OR TRIM(SPECIFICATION) = '') "
                                 "AND EXISTS (SELECT 1 FROM inv_items b WHERE b.id = person_item_contents.ITEM_ID)");
            break;
        }
        conn.exec(sql);
    });
}

bool TdmUpdata::CheckTechEquipment()
{
    const bool missing = Data_01().query(QStringLiteral(
        "SELECT 1 FROM BAS_Technics t WHERE NOT EXISTS (SELECT 1 FROM WIP_EQUIPMENT_Technics e "
        "WHERE e.CODE = t.CODE AND e.Use_State = 'INUSE')")).next();
    if (missing)
        Op().showMessage(GetMsg(SetupSection, QStringLiteral("MSG10")));
    return !missing;
}

} // namespace tarn
