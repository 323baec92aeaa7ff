/*
 * Estimates one order line's promise date: SetLine stores the line, and Calculate checks it, has
 * planning book its process load and writes the resulting date. The reads and checks run first and
 * change nothing, so the transaction opens only for the marker, the booking and the date. These
 * three are committed together, and a message shown inside the transaction comes after its
 * rollback. An empty result tells the caller that no date was written.
 */
#include "sales/orders/TfrmOmScheDuleOrderDate.h"
#include "platform/db/Connection.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/db/Transaction.h"
#include "sales/SoPlanningHooks.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <stdexcept>

namespace tarn::sales {

TfrmOmScheDuleOrderDate::TfrmOmScheDuleOrderDate(TdmUpdata& dm, db::Connection& conn, SoPlanningHooks& planning)
    : dm_(dm), conn_(conn), planning_(planning)
{
}

void TfrmOmScheDuleOrderDate::SetLine(const QString& itemCode, const QString& quantityText, int itemId, int lineId)
{
    itemCode_ = itemCode.trimmed();
    quantityText_ = quantityText.trimmed();
    itemId_ = itemId;
    lineId_ = lineId;
}

void TfrmOmScheDuleOrderDate::show(const char* section, const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Reads the component ids as a comma-separated list and binds them as parameters; parts that are
// not whole numbers are dropped. With no ids it answers 0 before the query, as IN () would not be
// valid SQL. It is 0 too when no component counts as bought, since MAX is then NULL.
int TfrmOmScheDuleOrderDate::PurchaseLeadDays(int bomId)
{
    QString list;
    dm_.ListBomChildren(bomId, list);
    QVariantList ids;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    if (ids.isEmpty())
        return 0;
    return conn_
        .scalar(QStringLiteral("SELECT MAX(FULL_LEAD_TIME) FROM inv_items WHERE (ITEM_SOURCE_TYPE = 'PO' OR "
                               "ITEM_SOURCE_TYPE IS NULL) AND ID IN (")
                    + db::Placeholders(ids.size()) + QLatin1Char(')'),
                ids)
        .toInt();
}

std::optional<QDate> TfrmOmScheDuleOrderDate::Calculate()
{
    if (itemCode_.isEmpty()) {
        show(Section, "MSG01");
        return std::nullopt;
    }
    const QString source =
        conn_.scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {itemId_}).toString();
    const bool made = source.trimmed() == QLatin1String("WIP");
    const int bomId =
        conn_.scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE CODE = ?"), {itemCode_}).toInt();
    if (bomId == 0) {
        show(Section, "MSG04");
        return std::nullopt;
    }
    bool numeric = false;
    const double quantity = os::ReadFiniteNumber(quantityText_, &numeric);
    if (!numeric) {
        show(Section, "MSG05");
        return std::nullopt;
    }
    const int leadDays = PurchaseLeadDays(bomId);
    if (!planning_.LoadStdDayHours())
        return std::nullopt;
    planning_.LoadTechCapacity();
    // With lead times of 5 and 12 days the load starts in 12 days. Without bought components it
    // starts today, and with the option off always tomorrow.
    const QDateTime start = dm_.Today().addDays(includePurchaseLeadTime ? leadDays : 1);

    db::Transaction tx(conn_);
    // The marker first: a line estimated before (by anyone) books nothing more.
    if (conn_.exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (?) ON CONFLICT (id) DO NOTHING"), {lineId_})
        == 0) {
        tx.rollback();
        show("frmOm_OrderInput", "MSG22");
        return std::nullopt;
    }
    QDate finished;
    try {
        // Database errors go on to the caller, while any other runtime_error from planning is
        // shown as its text after the rollback, which takes the marker back too, so the line can
        // be estimated again.
        finished = planning_.CalcOrderLineTechLoad(conn_, lineId_, bomId, made, start, quantity);
    } catch (const db::DbError&) {
        throw;
    } catch (const std::runtime_error& e) {
        tx.rollback();
        dm_.Op().showMessage(QString::fromStdString(e.what()), TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    if (!finished.isValid()) {
        // Nothing made in house at the top: no date, nothing booked.
        tx.rollback();
        show(Section, "MSG04");
        return std::nullopt;
    }
    // A load finished on 10 March with 3 buffer days promises 13 March, stored as midnight of that
    // day in both columns.
    const QDate promise = finished.addDays(dm_.GlobalParams().GetSys201001());
    const QDateTime stored(promise, QTime(0, 0));
    conn_.exec(QStringLiteral("UPDATE OM_So_Lines SET PROMISE_DATE = ?, REQUESTED_DATE_CUR = ? WHERE ID = ?"),
               {stored, stored, lineId_});
    tx.commit();
    return promise;
}

} // namespace tarn::sales
