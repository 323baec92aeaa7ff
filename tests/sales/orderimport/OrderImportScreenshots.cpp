// Renders the order import of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_orderimport_screenshots <database> <output folder>
// - order_import.png: 销售订单批量导入 after a customer's order sheet of six rows went in: two new
//   orders of C001 and C002, a line updated by a later row, and the rows of an unknown customer
//   and of an item missing from the item master skipped, each row's outcome in the grid.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/LongRun.h"
#include "sales/orderimport/TfrmOrderLot_LoadIn.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

// The order sheet: rows of the demo's customers over its first two saleable items. Empty
// when the demo has none.
QList<QStringList> ShotRows(db::Connection& conn)
{
    QStringList codes, names;
    db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY ID"));
    while (q.next() && codes.size() < 2) {
        codes << q.value(0).toString();
        names << q.value(1).toString();
    }
    if (codes.size() < 2)
        return {};
    const auto row = [](const char* customer, const char* order, const QString& item, const QString& name, const char* qty,
                        const char* untaxed, const char* taxed, const char* due) {
        return QStringList{QString::fromUtf8(customer), QString::fromUtf8(order), QStringLiteral("2024-05-16"), QString(),
                           QString(), item, name, QString::fromUtf8(qty), QString::fromUtf8(untaxed),
                           QString::fromUtf8(taxed), QString::fromUtf8(due), QString(), QString(), QString()};
    };
    return {row("C001", "JN-240516-01", codes[0], names[0], "20", "4150", "4689.5", "2024-06-20"),
            row("C001", "JN-240516-01", codes[1], names[1], "50", "120", "135.6", "2024/06/27"),
            row("C001", "JN-240516-01", codes[0], names[0], "24", "4150", "4689.5", "2024-06-20"),
            row("C002", "PD-7731", codes[0], names[0], "10", "4300", "4300", "2024-07-05"),
            row("C909", "X-1", codes[1], names[1], "5", "120", "135.6", "2024-06-30"),
            row("C002", "PD-7731", "ZZ-0000", "", "3", "80", "80", "2024-07-05")};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_orderimport_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.Media().openFile = [](const QString&) {};
    const QString& out = session.out();

    const QList<QStringList> rows = ShotRows(dm.Data_01());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("客户订单.xlsx"));
    bool ok = !rows.isEmpty() && dir.isValid();
    if (ok) {
        sheet::WorkbookWriter book;
        ok = book.open(path) && book.addSheet(QStringLiteral("订单"));
        for (int r = 0; ok && r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                book.writeString(r + 1, c, rows[r][c]);
        ok = book.close() && ok;
    }
    sheet::WorkbookReader reader;
    ok = ok && reader.open(path);
    sales::TfrmOrderLot_LoadIn form(dm, true);
    form.resize(1000, 640);
    form.show();
    form.edtNum->setText(QString::number(rows.size() + 1));
    ok = ok && form.ImportRows(reader.sheet(0), int(rows.size()) + 1, path) && form.Run().wait();
    ok = ok && form.Result().outcomes.size() == size_t(rows.size());
    QApplication::processEvents();
    ok = SavePicture(form, out, QStringLiteral("order_import.png")) && ok;
    std::printf("sales_orderimport_screenshots: %s/order_import.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
