// Renders the widget kit for docs/screenshots; not a test:
//   kit_screenshots <output folder>
// - kit_grid.png: a list with its filter bar, and a grid of order lines with frozen key
//   columns, number and date formats and the totals row;
// - kit_lookup.png: a customer field with its multi-column drop-down open after typing.
#include "ScreenshotSupport.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

using namespace tarn;

namespace {

// Creates and fills both tables that main draws from. The CREATE statements expect neither table
// to exist yet, which holds because main opens a database in a new temporary folder on each run.
void Fill(db::Connection& conn)
{
    conn.exec(QStringLiteral("CREATE TABLE lines (ID INTEGER PRIMARY KEY, ORDER_CODE VARCHAR(20), ITEM_CODE VARCHAR(20), "
                             "ITEM_NAME VARCHAR(50), SPEC VARCHAR(50), QTY DOUBLE PRECISION, PRICE DOUBLE PRECISION, "
                             "AMOUNT DOUBLE PRECISION, DUE TIMESTAMP, STATE VARCHAR(10))"));
    // DUE is built from the day alone, as a day of June 2024, so each value must stay within 1 to
    // 30.
    const struct { const char* item; const char* name; const char* spec; double qty; double price; int day; const char* state; } lines[] = {
        {"P-1001", "液压油缸总成", "HC-80x400", 12, 1850, 5, "NEW"},
        {"P-1002", "齿轮泵", "CBN-E316", 40, 420.5, 6, "AUDIT"},
        {"P-1017", "法兰盘 DN100", "Q235 镀锌", 250, 36.8, 8, "AUDIT"},
        {"M-2040", "不锈钢螺栓 M12x60", "A2-70", 5000, 0.92, 8, "NEW"},
        {"M-2041", "弹簧垫圈 12", "65Mn", 5000, 0.05, 9, "NEW"},
        {"P-1203", "电机座焊接件", "JZ-132", 18, 645, 12, "SEND"},
        {"E-3001", "三相异步电机 7.5kW", "Y2-132M-4", 18, 2280, 15, "AUDIT"},
        {"P-1009", "密封圈组件", "NBR 80x95", 300, 4.6, 15, "NEW"},
    };
    int id = 1;
    for (const auto& l : lines) {
        // The INSERT names no columns, so the values must follow the order of CREATE TABLE.
        // Integer division groups the lines into orders: ids 1 and 2 give SO240520-001, ids 3 to 5
        // give 002, ids 6 to 8 give 003. AMOUNT is computed here, for example 12 * 1850 = 22200
        // for the first line.
        conn.exec(QStringLiteral("INSERT INTO lines VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, QStringLiteral("SO240520-%1").arg(id / 3 + 1, 3, 10, QLatin1Char('0')), QString::fromUtf8(l.item),
                   QString::fromUtf8(l.name), QString::fromUtf8(l.spec), l.qty, l.price, l.qty * l.price,
                   QDateTime(QDate(2024, 6, l.day), QTime(0, 0)), QString::fromUtf8(l.state)});
        // Stepped on its own line because the list above reads id twice, for the key and for the
        // order code.
        ++id;
    }
    conn.exec(QStringLiteral("CREATE TABLE customers (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(50), "
                             "CONTACT VARCHAR(20), CITY VARCHAR(20))"));
    const struct { const char* code; const char* name; const char* contact; const char* city; } customers[] = {
        {"C0101", "华东机械制造有限公司", "王经理", "上海"},
        {"C0102", "华北重工股份有限公司", "李工", "天津"},
        {"C0107", "华南液压设备厂", "陈小姐", "佛山"},
        {"C0120", "华鑫农机配件公司", "赵先生", "潍坊"},
        {"C0201", "东方电机集团", "刘工", "哈尔滨"},
    };
    // Customer keys restart at 1, so C0201 gets key 5, the one main passes to setKey.
    id = 1;
    for (const auto& c : customers)
        conn.exec(QStringLiteral("INSERT INTO customers VALUES (?, ?, ?, ?, ?)"),
                  {id++, QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.contact),
                   QString::fromUtf8(c.city)});
}

// Reports the outcome on the console and also returns it, so that main can turn a failed write
// into its exit code.
bool Save(const QImage& image, const QString& path)
{
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which lets the windows be shown on
    // a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Declared before the connection, so it is destroyed after it: the folder and kit.db are
    // removed only once conn is gone.
    QTemporaryDir dir;
    db::ConnectionParams params;
    params.path = dir.filePath(QStringLiteral("kit.db"));
    auto conn = db::Connection::open(params);
    Fill(*conn);
    // Collects the result of both pictures; one failure is enough to make the exit code 1.
    bool ok = true;

    {
        // Lives on the stack of this block and owns the bar, model and grid through their parent,
        // so they are all destroyed before conn, which the model was given.
        QWidget window;
        window.setWindowTitle(QStringLiteral("销售订单明细"));
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new ui::FilterBar(&window);
        bar->setDateField(QStringLiteral("DUE"), QStringLiteral("交货日期"));
        bar->setStateField(QStringLiteral("STATE"), {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                     {QStringLiteral("AUDIT"), QStringLiteral("已审核")},
                                                     {QStringLiteral("SEND"), QStringLiteral("已发送")}});
        bar->setTextFields({QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_NAME")}, QStringLiteral("物料编码/名称"));
        // A fixed session date keeps the month filter independent of the day the program runs. The
        // lines are due from 5 to 15 June 2024, inside the month of this date.
        bar->setSessionDate(QDate(2024, 6, 20));
        bar->setPreset(ui::DatePreset::ThisMonth);
        auto* model = new ui::PagedQueryModel(*conn, &window);
        model->setColumns({ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("定单号")),
                           ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
                           ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
                           ui::GridColumn::text(QStringLiteral("SPEC"), QStringLiteral("规格型号")),
                           ui::GridColumn::text(QStringLiteral("QTY"), QStringLiteral("订单数量")),
                           ui::GridColumn::text(QStringLiteral("PRICE"), QStringLiteral("含税单价")),
                           ui::GridColumn::text(QStringLiteral("AMOUNT"), QStringLiteral("金额")),
                           ui::GridColumn::date(QStringLiteral("DUE"), QStringLiteral("要求日期")),
                           ui::GridColumn::choice(QStringLiteral("STATE"), QStringLiteral("状态"),
                                                  {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                   {QStringLiteral("AUDIT"), QStringLiteral("已审核")},
                                                   {QStringLiteral("SEND"), QStringLiteral("已发送")}})});
        // Read after the fields, session date and preset are set, since the query is built from
        // what the bar holds at this moment. The WHERE text is appended straight to the SELECT,
        // and its values travel separately as bound parameters.
        const ui::BoundConditions c = bar->conditions();
        model->setQuery(QStringLiteral("SELECT * FROM lines") + c.where(), c.values(), QStringLiteral("ID"));
        auto* grid = new ui::GridView(&window);
        grid->setSourceModel(model);
        // Column numbers here and below are positions in the setColumns list: 4 is QTY, 5 is PRICE
        // and 6 is AMOUNT. Inserting or moving a column there means changing the formats, the
        // totals and the sort too.
        grid->setColumnFormat(4, ui::ColumnFormat::number(0));
        grid->setColumnFormat(5, ui::ColumnFormat::number(2));
        grid->setColumnFormat(6, ui::ColumnFormat::number(2));
        // PRICE is left out, as a sum of unit prices means nothing. Over all eight lines the sums
        // are 10638 for QTY and 107100 for AMOUNT.
        grid->setTotalColumns({4, 6});
        grid->setFrozenColumns(2);
        grid->setReadOnly(true);
        layout->addWidget(bar);
        layout->addWidget(grid);
        window.resize(900, 360);
        window.show();
        test::Settle();
        // Sorted before the selection, because selectRow takes a position in the view. With the
        // largest amount first, 41040 of E-3001 leads and row 1 is P-1001 with 22200.
        grid->sortByColumn(6, Qt::DescendingOrder);
        grid->selectRow(1);
        test::Settle();
        // Save stands to the left of && so that it runs whatever ok already holds.
        ok = Save(window.grab().toImage(), QDir(out).filePath(QStringLiteral("kit_grid.png"))) && ok;
    }

    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("销售订单录入"));
        auto* form = new QFormLayout(&window);
        auto* code = new QLineEdit(QStringLiteral("SO240520-001"), &window);
        auto* customer = new ui::LookupCombo(&window);
        customer->setSource(std::make_shared<ui::LookupSource>(*conn, QStringLiteral("SELECT * FROM customers")),
                            {{QStringLiteral("CODE"), QStringLiteral("客户编码")},
                             {QStringLiteral("NAME"), QStringLiteral("客户名称")},
                             {QStringLiteral("CONTACT"), QStringLiteral("联系人")},
                             {QStringLiteral("CITY"), QStringLiteral("城市")}});
        // Gives the field a committed customer, C0201, before other text is typed over it.
        customer->setKey(5);
        auto* salesman = new QLineEdit(QStringLiteral("张三"), &window);
        form->addRow(QStringLiteral("定单号"), code);
        form->addRow(QStringLiteral("客户编码"), customer);
        form->addRow(QStringLiteral("销售员"), salesman);
        window.resize(560, 300);
        window.show();
        test::Settle();
        customer->lineEdit()->setFocus();
        // Four of the five customer names begin with this character; the one set by key does not.
        // The text is only put in the field, not committed.
        customer->lineEdit()->setText(QStringLiteral("华"));
        customer->showDropDown();
        test::Settle();
        // grab() renders a widget with its children only, so the drop-down is grabbed separately
        // and painted in below.
        QImage image = window.grab().toImage();
        QTableView* popup = customer->dropDownView();
        if (popup->isVisible()) {
            QPainter p(&image);
            // Goes through global coordinates to find the popup's corner inside the window: a
            // popup at (130, 95) over a window at (100, 50) lands at (30, 45). Whatever reaches
            // past the window's edge is cut off by the image.
            const QPoint at = window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
            p.drawImage(at, popup->grab().toImage());
        } else {
            // The picture is still written without the list, but the run ends with exit code 1.
            std::printf("the drop-down did not open\n");
            ok = false;
        }
        ok = Save(image, QDir(out).filePath(QStringLiteral("kit_lookup.png"))) && ok;
    }
    return ok ? 0 : 1;
}
