// Renders a customer delivery note of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_notes_screenshots <database> <output folder>
// - delivery_note.png: the first page of the note of the customer with the most submitted
//   sales stock-outs of the session's period, numbered and passed on as "打印出库单" does,
//   printed with the customer's template (else om_songhuodanCST_OnCst.rmf) to a PDF whose
//   first page is the picture. A company without submitted stock-outs gets two of its latest
//   released order first (the order's lines, delivered whole).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "sales/notes/TDeliveryNotes.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDir>
#include <cstdio>

using namespace tarn;

namespace {

// Two submitted stock-outs of the latest order with lines, created today; false when the
// company has no order with lines.
bool AddSubmittedStockOuts(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    const QVariant order = conn.scalar(QStringLiteral("SELECT MAX(h.ID) FROM OM_So_Headers h WHERE EXISTS "
                                                      "(SELECT 1 FROM OM_So_Lines l WHERE l.HEADER_ID = h.ID)"));
    if (order.isNull())
        return false;
    const QDateTime now = dm.Today();
    for (int n = 0; n < 2; ++n) {
        const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                 "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, SOURCE_HEADER_ID, VENDOR_CODE, vendor_name, "
                                 "CUR_STATE, opState, CREATION_DATE) SELECT ?, 'O', 'SO', 'SO', ORDER_CODE, ?, ID, "
                                 "CUSTOMER_CODE, CUSTOMER_NAME, '3', 'N', ? FROM OM_So_Headers WHERE ID = ?"),
                  {doc, QStringLiteral("XSCK-DEMO-%1").arg(n + 1), now, order});
        db::Query lines = conn.query(QStringLiteral("SELECT id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                                    "ORDER_QUANTITY FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY id"),
                                     {order});
        QList<QVariantList> rows;
        while (lines.next())
            rows << QVariantList{lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4),
                                 lines.value(5).toDouble() / 2};
        for (const QVariantList& r : rows) {
            const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, "
                                     "ITEM_CODE, ITEM_NAME, UNIT_OF_ISSUE, Trans_QUANTITY, opState, locLotCode) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?)"),
                      QVariantList{id, doc} + r + QVariantList{QStringLiteral("L%1").arg(now.date().toString(QStringLiteral("yyMMdd")))});
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_notes_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.GlobalParams().SetReportDir(QStringLiteral(TARN_SOURCE_DIR "/resources/Report/"));
    const QString& out = session.out();

    const QPair<QDate, QDate> days = sales::NotePeriod::Initial(dm.TodayDateOnly());
    const sales::NotePeriod period = sales::NotePeriod::Of(days.first, days.second);
    sales::TDeliveryNotes notes(dm);
    const sales::NoteStatement customers = sales::TDeliveryNotes::CustomersToPrint(period);
    // The busiest customer whose note has lines (a customer may have documents without any).
    QString customer;
    sales::CustomerNote note;
    auto busiest = [&] {
        db::Query q = dm.Data_01().query(QStringLiteral("SELECT f.VENDOR_CODE FROM (") + customers.select
                                             + QStringLiteral(") f ORDER BY f.DOCS DESC, f.VENDOR_CODE"),
                                         customers.values);
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        for (const QString& code : codes) {
            note = notes.PrintCustomerNote(code, period);
            if (note.rows.rowCount() > 0) {
                customer = code;
                return;
            }
        }
    };
    busiest();
    if (customer.isEmpty() && AddSubmittedStockOuts(dm))
        busiest();
    if (customer.isEmpty()) {
        std::fprintf(stderr, "sales_notes_screenshots: no submitted stock-out to print\n");
        return 1;
    }
    const sales::NoteTemplate chosen = notes.TemplateFor(customer, sales::NoteKind::Customer);
    QString error;
    const auto tmpl = report::Template::loadFile(dm.GlobalParams().GetReportDir() + chosen.name, &error);
    if (!tmpl || note.rows.rowCount() == 0) {
        std::fprintf(stderr, "sales_notes_screenshots: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("no rows") : error));
        return 1;
    }
    const report::DbDataset main(note.rows);
    report::DataSource source;
    source.addDataset(QStringLiteral("RMDBDS_Main"), main);
    const report::PreparedReport prepared = report::Prepare(*tmpl, source);
    const QString pdf = QDir(out).filePath(QStringLiteral("delivery_note.pdf"));
    bool ok = report::ExportPdf(prepared, pdf, &error);
    ok = ok && report::RenderPage(prepared, 0, 100).save(QDir(out).filePath(QStringLiteral("delivery_note.png")));
    QFile::remove(pdf);   // the picture is what the documentation shows
    if (!ok) {
        std::fprintf(stderr, "sales_notes_screenshots: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("sales_notes_screenshots: %s/delivery_note.png (%s, %d documents)\n", qPrintable(out),
                qPrintable(note.printCode), note.documents);
    return 0;
}
