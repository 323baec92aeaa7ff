// Renders the three form bases of the kit for docs/screenshots; not a test:
//   form_screenshots <output folder>
// - kit_document.png: a stock-in document in the document form (header, lines, navigator);
// - kit_list.png: the list of those documents with its filter bar;
// - kit_tree_grid.png: item categories and the items of the chosen one;
// - kit_long_run.png: the list while a long query runs on its worker, with "取消".
#include "FormKitFixture.h"
#include "ScreenshotSupport.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LongRun.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

using namespace tarn;
using ui::GridColumn;
using ui::InspectorRow;

namespace {

// Stored state codes with the texts shown for them. The document form, the filter bar and the
// list's state column share this one list, so a new state is added here once.
const QList<QPair<QString, QString>> States = {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                               {QStringLiteral("8"), QStringLiteral("已入库")}};

void Fill(db::Connection& conn)
{
    conn.exec(QStringLiteral("CREATE TABLE in_doc (ID INTEGER PRIMARY KEY, DOC_CODE VARCHAR(20), DOC_DATE TIMESTAMP, "
                             "DOC_NAME VARCHAR(30), DEPT VARCHAR(30), NOTE VARCHAR(60), CUR_STATE VARCHAR(10))"));
    conn.exec(QStringLiteral("CREATE TABLE in_line (ID INTEGER PRIMARY KEY, HEADER_ID INTEGER, ITEM_CODE VARCHAR(20), "
                             "ITEM_NAME VARCHAR(50), SPEC VARCHAR(30), UNIT VARCHAR(10), QTY DOUBLE PRECISION, "
                             "LOCATION VARCHAR(20))"));
    // All four dates lie in June 2024, the month the list pictures filter on. Two documents are in
    // state 8 and two are NEW.
    const struct { int id; const char* code; int day; const char* name; const char* dept; const char* note; const char* state; } docs[] = {
        {1, "IN2406030001", 3, "盘盈入库", "仓储部", "月度盘点盘盈", "8"},
        {2, "IN2406120001", 12, "客供料入库", "生产部", "华东机械来料加工", "NEW"},
        {3, "IN2406180002", 18, "样品入库", "技术部", "试制样品退回", "NEW"},
        {4, "IN2406190001", 19, "盘盈入库", "仓储部", "B 区复盘", "8"},
    };
    for (const auto& d : docs)
        conn.exec(QStringLiteral("INSERT INTO in_doc VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {d.id, QString::fromUtf8(d.code), QDateTime(QDate(2024, 6, d.day), QTime(9, 0)), QString::fromUtf8(d.name),
                   QString::fromUtf8(d.dept), QString::fromUtf8(d.note), QString::fromUtf8(d.state)});
    const struct { const char* code; const char* name; const char* spec; const char* unit; double qty; const char* loc; } items[] = {
        {"M-0101", "Q235 钢板 8mm", "1500x6000", "张", 12, "A-01-03"},
        {"M-0201", "六角螺栓 M12x60", "8.8 级 镀锌", "个", 2000, "B-02-11"},
        {"M-0202", "弹簧垫圈 12", "65Mn", "个", 2000, "B-02-12"},
        {"P-1009", "密封圈组件", "NBR 80x95", "套", 150, "C-01-02"},
        {"P-1017", "法兰盘 DN100", "Q235 镀锌", "件", 40, "A-03-07"},
        {"E-3001", "三相异步电机 7.5kW", "Y2-132M-4", "台", 2, "D-01-01"},
    };
    // One counter runs through the lines of all documents, since ID is the key of the whole table.
    // Starting again per document would repeat a key.
    int id = 1;
    // The number of lines varies with the document: 5, 4, 6 and 5 for documents 1 to 4, so 20 in
    // all.
    for (int doc = 1; doc <= 4; ++doc)
        for (int i = 0; i < 6 - (doc % 3); ++i) {
            // Each document starts one item further on and wraps at the end of the six. Document 2
            // takes entries 2 to 5, from M-0202 to E-3001; document 3 takes 3, 4, 5, 0, 1, 2.
            const auto& it = items[(i + doc) % 6];
            conn.exec(QStringLiteral("INSERT INTO in_line VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id++, doc, QString::fromUtf8(it.code), QString::fromUtf8(it.name), QString::fromUtf8(it.spec),
                       QString::fromUtf8(it.unit), it.qty, QString::fromUtf8(it.loc)});
        }
}

ui::FormContext Context(db::Connection& conn, test::FakeServices& services)
{
    ui::FormContext ctx;
    ctx.conn = &conn;
    // The deleter does nothing because the services are a local of main. A plain shared_ptr would
    // delete an object that lives on the stack. The services must therefore outlive the forms
    // built on this context.
    ctx.services = std::shared_ptr<ui::FormServices>(&services, [](ui::FormServices*) {});
    ctx.operatorName = QStringLiteral("zhang");
    ctx.rights = {true, false, true};
    return ctx;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when it is built. The
    // offscreen plugin needs no display, and a platform set by the caller is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Declared ahead of the connection so that it is destroyed after it. The folder is removed on
    // destruction, and some systems refuse to delete a database file that is still open.
    QTemporaryDir dir;
    db::ConnectionParams params;
    params.path = dir.filePath(QStringLiteral("forms.db"));
    auto conn = db::Connection::open(params);
    Fill(*conn);
    test::MakeCategories(*conn);
    test::FakeServices services;
    bool ok = true;

    // The document form.
    ui::DocumentTables tables;
    tables.headerTable = QStringLiteral("in_doc");
    tables.linesTable = QStringLiteral("in_line");
    tables.stateColumn = QStringLiteral("CUR_STATE");
    tables.submittedState = QStringLiteral("8");
    // Declared before the form that works on it, so the form goes first when main ends.
    ui::TableDocument data(*conn, tables, test::KitKeys(*conn));
    ui::DocumentForm document(Context(*conn, services), data);
    document.setWindowTitle(QStringLiteral("物资进库单据"));
    document.setHeaderRows({InspectorRow::text(QStringLiteral("DOC_CODE"), QStringLiteral("入库流水号"), true),
                            InspectorRow::date(QStringLiteral("DOC_DATE"), QStringLiteral("制单日期")),
                            InspectorRow::text(QStringLiteral("DOC_NAME"), QStringLiteral("单据名称")),
                            InspectorRow::text(QStringLiteral("DEPT"), QStringLiteral("请求部门")),
                            InspectorRow::text(QStringLiteral("NOTE"), QStringLiteral("摘要"))});
    document.setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                             GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"), true),
                             GridColumn::text(QStringLiteral("SPEC"), QStringLiteral("规格")),
                             GridColumn::text(QStringLiteral("UNIT"), QStringLiteral("单位")),
                             GridColumn::text(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                             GridColumn::text(QStringLiteral("LOCATION"), QStringLiteral("库位"), true)});
    document.setStateTexts(States);
    // Column 4 is QTY, counted from 0 in the list given to setLineColumns. The format and the
    // total both go by this position, so a column put in ahead of it means changing both numbers.
    document.linesGrid()->setColumnFormat(4, ui::ColumnFormat::number(0));
    document.linesGrid()->setTotalColumns({4});
    // Document 2 is NEW, so not in the submitted state 8. Its four quantities 2000, 150, 40 and 2
    // add up to 2192 in the totals row.
    document.showDocument(2);
    document.resize(860, 560);
    document.show();
    // The picture is taken before ok is looked at. With ok on the left, one failed picture would
    // skip all those after it.
    ok = test::SavePicture(document, out, QStringLiteral("kit_document.png")) && ok;

    // The list form.
    const QList<GridColumn> listColumns{GridColumn::text(QStringLiteral("DOC_CODE"), QStringLiteral("入库流水号")),
                                        GridColumn::date(QStringLiteral("DOC_DATE"), QStringLiteral("制单日期")),
                                        GridColumn::text(QStringLiteral("DOC_NAME"), QStringLiteral("单据名称")),
                                        GridColumn::text(QStringLiteral("DEPT"), QStringLiteral("请求部门")),
                                        GridColumn::text(QStringLiteral("NOTE"), QStringLiteral("摘要")),
                                        GridColumn::choice(QStringLiteral("CUR_STATE"), QStringLiteral("状态"), States)};
    // Shared by the plain list and the long-running one, so both pictures show the same columns
    // and filters.
    const auto makeList = [&](ui::ListForm& list) {
        list.setWindowTitle(QStringLiteral("入库单查询"));
        list.filterBar()->setDateField(QStringLiteral("DOC_DATE"), QStringLiteral("制单日期"));
        list.filterBar()->setStateField(QStringLiteral("CUR_STATE"), States);
        list.filterBar()->setTextFields({QStringLiteral("DOC_CODE"), QStringLiteral("NOTE")}, QStringLiteral("流水号/摘要"));
        // A fixed session date keeps the month filter on June 2024 whenever the program is run.
        // The documents of the 3rd, 12th, 18th and 19th fall within it.
        list.filterBar()->setSessionDate(QDate(2024, 6, 20));
        list.filterBar()->setPreset(ui::DatePreset::ThisMonth);
        list.setColumns(listColumns);
        // ID is selected although no column shows it, because the last argument names it.
        list.setListQuery(QStringLiteral("SELECT ID, DOC_CODE, DOC_DATE, DOC_NAME, DEPT, NOTE, CUR_STATE FROM in_doc"), {},
                          QStringLiteral("ID"));
        list.resize(860, 360);
    };
    {
        // The block ends the form's life before the next one is built on the same connection.
        ui::ListForm list(Context(*conn, services));
        makeList(list);
        list.runQuery();
        list.show();
        test::Settle();
        list.grid()->selectRow(1);
        ok = test::SavePicture(list, out, QStringLiteral("kit_list.png")) && ok;
    }

    // The tree + grid form.
    {
        test::KitCategories categories(*conn);
        ui::TreeGridForm form(Context(*conn, services), categories);
        form.setWindowTitle(QStringLiteral("物料分类"));
        form.setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                         GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称"))});
        form.resize(760, 380);
        form.show();
        form.loadTree();
        // Category 11 sits under root 1 and has two items of its own, M-0101 and M-0102, ordered
        // by code. The row selected below is therefore M-0101.
        form.selectNode(11);
        // The selected node lies under another root, so root 2 is opened by hand to bring its
        // child 21 into the picture.
        form.tree()->expand(form.treeModel()->find(2));
        test::Settle();
        form.grid()->selectRow(0);
        ok = test::SavePicture(form, out, QStringLiteral("kit_tree_grid.png")) && ok;
    }

    // A long query on the list's worker, with its panel.
    {
        ui::ListForm list(Context(*conn, services));
        makeList(list);
        // Runs the short query before background running is switched on, so the grid already holds
        // documents when the long query starts.
        list.runQuery();
        list.setBackgroundQuery(true);
        // The recursive part counts to 500 million to keep the database busy. It yields a single
        // row, so joining it would not multiply the documents, but that count has to be finished
        // before they can come.
        list.setListQuery(QStringLiteral("SELECT d.* FROM in_doc d, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                         "FROM n WHERE i < 500000000) SELECT COUNT(*) AS c FROM n) s"),
                          {}, QStringLiteral("ID"));
        list.show();
        list.runQuery();
        // Sleeps on the GUI thread, so no events are handled here, while the worker goes on
        // counting. The query must still be running when the picture is taken.
        QThread::msleep(300);
        ok = test::SavePicture(list, out, QStringLiteral("kit_long_run.png")) && ok;
        // Stops the query before the list goes out of scope. Left alone it would go on counting
        // towards 500 million.
        list.longRun().cancel();
    }
    // One picture that could not be saved makes the exit code 1, though the others were still
    // tried.
    return ok ? 0 : 1;
}
