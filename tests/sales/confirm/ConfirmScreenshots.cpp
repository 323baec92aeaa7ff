// Renders the sales confirmation of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_confirm_screenshots <database> <output folder>
// - sales_confirm.png: 销售出库确认 with the first demo customer's delivered stock-outs waiting
//   for confirmation (two of them, added here as the warehouse leaves them: note printed), the
//   first one's lines with the footer "交货金额", one line not confirmed yet.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "sales/confirm/TOutDocConfirmPage.h"
#include "sales/confirm/TfrmInv_OutDoc_OMAudit_New.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <QComboBox>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

struct ShotItem {
    QVariant id;
    QString code;
    QString name;
    QString unit;
};

// Two stock-outs of the customer in '32' with lines of the demo's saleable items, unless the
// demo has such stock-outs already. False when the demo has no customer or item to use.
bool AddWaitingStockOuts(TdmUpdata& dm, QString& customer)
{
    db::Connection& conn = dm.Data_01();
    customer = conn.scalar(QStringLiteral("SELECT MIN(VENDOR_CODE) FROM inv_material_transactions_main WHERE "
                                          "CUR_STATE = '32' AND OPERATE_TYPE = 'SO' AND Transaction_type = 'O'"))
                   .toString();
    if (!customer.isEmpty())
        return true;
    customer = conn.scalar(QStringLiteral("SELECT MIN(CODE) FROM CONSUMER_Detail")).toString();
    QList<ShotItem> items;
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' "
                                            "ORDER BY CODE"));
    while (q.next() && items.size() < 3)
        items.push_back({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    if (customer.isEmpty() || items.isEmpty())
        return false;
    const QDateTime now = os::now();
    for (int doc = 1; doc <= 2; ++doc) {
        const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                 "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, VENDOR_CODE, opState, "
                                 "PlanPrtCode_cst, SHIP_DOC_CODE, CREATION_DATE) "
                                 "VALUES (?, 'O', 'SO', 'SO', ?, ?, '32', ?, 'N', ?, ?, ?)"),
                  {id, QStringLiteral("SO2405%1").arg(doc, 3, 10, QLatin1Char('0')),
                   QStringLiteral("SOUT240515%1").arg(doc, 4, 10, QLatin1Char('0')), customer,
                   QStringLiteral("DN2405150001"), QStringLiteral("SF-%1").arg(7300 + doc), now.addDays(-1)});
        for (int i = 0; i < items.size(); ++i) {
            const ShotItem& item = items[i];
            const double qty = 10.0 * (i + 1);
            const double price = 120.0 + 35.5 * i;
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                     "ITEM_NAME, UNIT_OF_ISSUE, SOURCE_LINE_QTY, Trans_QUANTITY, QTY_DEPT_AFFIRM, "
                                     "Price_of_Unit, Price_Of_Unit_INV_Notax, Price_Of_Unit_DEPT, Price_Of_Unit_DEPT_Notax, "
                                     "Currency, SHIP_METHOD_ACT, SHIP_CODE_ACT, SHIP_MONEY_ACT, DEPT_AFFIRM) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'RMB', '汽运', ?, ?, ?)"),
                      {dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID")), id, item.id,
                       item.code, item.name, item.unit, qty, qty, qty, price * 1.13, price * 0.7, price * 1.13, price,
                       QStringLiteral("SF-%1").arg(7300 + doc), 50.0,
                       doc == 1 && i == items.size() - 1 ? QVariant(QStringLiteral("N")) : QVariant()});
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_confirm_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    // The bulk page's dates count from the session date.
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    const QString& out = session.out();

    bool ok = true;
    QString customer;
    try {
        ok = AddWaitingStockOuts(dm, customer);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "sales_confirm_screenshots: %s\n", qPrintable(e.message()));
        ok = false;
    }
    if (ok) {
        sales::TfrmInv_OutDoc_OMAudit_New form(dm);
        form.resize(1280, 760);
        form.show();
        const int at = form.customerBox()->findText(customer + QStringLiteral("__"), Qt::MatchStartsWith);
        form.customerBox()->setCurrentIndex(at);
        ok = at >= 0 && form.BitBtn1Click() && !form.documentPage()->keys().isEmpty();
        ok = SavePicture(form, out, QStringLiteral("sales_confirm.png")) && ok;
    }
    std::printf("sales_confirm_screenshots: %s/sales_confirm.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
