// The demo company's imported order: a customer's order sheet taken in by the order import, as
// the order list's "导入订单" takes it, and the rows of such a sheet (the sample workbook in
// docs/samples holds them too).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace tarn::db { class Connection; }

namespace tarn {

// The cells A to N of the data rows of an order sheet: an order of C001 with two lines and one
// of C002, their customer order numbers `orderPrefix` + "-01" / "-02", over the saleable items
// 1 and 2, dated around the demo day. Empty without those customers or items.
QList<QStringList> DemoOrderImportRows(db::Connection& conn, const QString& orderPrefix);

// Imports those rows (customer order numbers DEMO-IMP-<MMdd>-*) through the import's writing
// pass on the day before the demo day; only once.
void AddDemoOrderImport(db::Connection& conn);

} // namespace tarn
