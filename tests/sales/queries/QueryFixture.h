// Orders in given states for the customer and open-order queries: headers, lines and items
// written straight into the tables; the session is Monday 2024-05-20 09:00.
#pragma once
#include "../../kit/KitFixture.h"
#include "BaseCodesFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "sales/SalesForms.h"
#include "sales/queries/TOrderQueries.h"
#include "shared/FormRegistry.h"
#include <memory>

namespace tarn::test {

// Gives the query tests a company with two items, a fake shell and helpers that insert orders,
// lines and back copies. A test calls order, then line, then backCopy where needed, runs a
// statement through rowsOf and reduces the result to one column of texts with column. All of them
// share the connection and data module of the base fixture. The shell is attached to that module
// in SetUp and must be detached before it is destroyed.
class QueryTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip in the base SetUp does not end this method, so it has to return itself before it
        // uses dm.
        if (IsSkipped())
            return;
        sales::RegisterForms(forms);
        shell = std::make_unique<FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanAdd(true);
        item(11, "P-1", "齿轮", "铸铁齿轮");
        item(12, "P-2", "链条", "滚子链");
    }
    void TearDown() override
    {
        // Detached before the reset, since dm would otherwise keep a pointer to a destroyed shell.
        // The check on dm covers a skipped SetUp.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        BaseCodesTest::TearDown();
    }

    void item(int id, const char* code, const char* name, const char* description)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, DESCRIPTION) VALUES (?, ?, ?, ?)"),
                 {id, QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(description)});
    }
    // The defaults describe an ordinary order in state 4 dated 10 May 2024, so a test names only
    // the fields it is about.
    struct Order {
        int id = 0;
        const char* state = "4";
        const char* customer = "C1";
        QDateTime ordered = QDateTime(QDate(2024, 5, 10), QTime(0, 0));
        int type = 1;
        const char* salesman = "WANG";
        const char* hadEdited = "";
    };
    void order(const Order& o)
    {
        // Several columns are derived: id 1 gives SO0001 and PO-1, and customer C1 gives the
        // customer id 1 and the name 客户C1. A customer code without a number after its first letter
        // would get the id 0.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_ID, "
                                "CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, SalesAgentName, hadEdited, PURCHASE_ORDER_CODE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {o.id, QStringLiteral("SO%1").arg(o.id, 4, 10, QLatin1Char('0')), o.type, QString::fromLatin1(o.state),
                  QString::fromLatin1(o.customer).mid(1).toInt(), QString::fromLatin1(o.customer),
                  QString(QStringLiteral("客户") + QString::fromLatin1(o.customer)), o.ordered, QString::fromLatin1(o.salesman),
                  QString::fromLatin1(o.hadEdited), QStringLiteral("PO-%1").arg(o.id)});
    }
    // By default a line orders 10 of item 11 at price 2, with nothing cancelled or shipped.
    struct Line {
        int id = 0;
        int header = 0;
        int item = 11;
        double ordered = 10;
        double price = 2;
        double cancelled = 0;
        double shipped = 0;
        QDateTime requested = QDateTime(QDate(2024, 5, 15), QTime(0, 0));
    };
    void line(const Line& l)
    {
        // Code and name are copied from inv_items, so the item must exist already: an unknown item
        // id inserts no line and raises no error. That id is bound last, for the WHERE.
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "ORDER_QUANTITY, UNIT_PRICE, CANCELLED_QUANTITY, SHIPPED_QUANTITY, REQUESTED_DATE_CUR) "
                                "SELECT ?, ?, ID, CODE, NAME, ?, ?, ?, ?, ? FROM inv_items WHERE ID = ?"),
                 {l.id, l.header, l.ordered, l.price, l.cancelled, l.shipped, l.requested, l.item});
    }
    // A copy of a line as the order stop takes it when the order is sent back.
    void backCopy(int id, int header, int lineId, const char* itemCode, double quantity,
                  const QDateTime& taken = QDateTime(QDate(2024, 5, 12), QTime(10, 0)))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines_BACK (id, HEADER_ID, line_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "ORDER_QUANTITY, UNIT_PRICE, BACK_DATE) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                 {id, header, lineId, QString::fromLatin1(itemCode), QStringLiteral("旧项目"), quantity, taken});
    }
    db::DataSet rowsOf(const sales::QueryStatement& statement, const QString& orderBy = {})
    {
        db::DataSet rows;
        // The order is appended as text, so it can be given only for a select that does not end in
        // an ORDER BY itself.
        rows.load(c(), orderBy.isEmpty() ? statement.select : statement.select + QStringLiteral(" ORDER BY ") + orderBy,
                  statement.values);
        return rows;
    }
    static QStringList column(const db::DataSet& rows, const QString& field)
    {
        QStringList values;
        for (int r = 0; r < rows.rowCount(); ++r)
            values << rows.value(r, field).toString().trimmed();
        // Values are trimmed so that padding of character columns does not spoil a comparison; a
        // null reads as an empty text.
        return values;
    }

    FormRegistry forms;
    // Declared after forms and so destroyed before it, because the shell is built on that
    // registry.
    std::unique_ptr<FakeShell> shell;
};

} // namespace tarn::test
