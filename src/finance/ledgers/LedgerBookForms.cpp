/*
 * Builds seven query windows over the ledger books and registers them by menu code. A constructor
 * lays out the inputs, buttons and grid columns; a click then turns the inputs into a LedgerQuery
 * through LedgerBooks and hands it to the grid. Four of the windows can also print a book: they
 * load a master and a detail set inside guarded and pass both to printBook, which is skipped when
 * the loading fails. Column formats go by position, so a column list and the index numbers used
 * with it have to change together.
 */
#include "finance/ledgers/LedgerBookForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace tarn::finance {

namespace {

// Callers derive month ends from this as well: the first day, plus one month, minus one day.
// Starting from day 1 keeps the month step exact, as a 31st would be cut back in a shorter month.
QDate FirstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// With currency set, one more text column goes in at index 2 and pushes the eight amounts from
// 2..9 to 3..10. Callers have to give MoneyColumns the matching range.
QList<ui::GridColumn> BalanceColumns(bool currency)
{
    QList<ui::GridColumn> c{ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("科目编码")),
                            ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("科目名称"))};
    if (currency)
        c << ui::GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"));
    // Field names are plain ASCII, while the captions are Chinese in narrow literals and have to
    // be decoded as UTF-8. The order of the pairs is the order of the columns on screen.
    for (const auto& [field, caption] : {std::pair{"QCYE_J", "期初借方余额"}, std::pair{"QCYE_D", "期初贷方余额"},
                                         std::pair{"JFFS", "本期借方发生额"}, std::pair{"DFFS", "本期贷方发生额"},
                                         std::pair{"QMYE_J", "期末借方余额"}, std::pair{"QMYE_D", "期末贷方余额"},
                                         std::pair{"BNLJ_J", "本年借方累计"}, std::pair{"BNLJ_D", "本年贷方累计"}})
        c << ui::GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(caption));
    return c;
}

// Money columns from `first` on: two decimals with thousands, summed in the footer.
void MoneyColumns(ui::GridView& grid, int first, int count)
{
    // count is the index just past the last money column, not the number of them: first 2 and
    // count 4 format and total columns 2 and 3. The total columns are collected and set in one
    // call after the loop.
    QList<int> totals;
    for (int c = first; c < count; ++c) {
        grid.setColumnFormat(c, ui::ColumnFormat::number(2));
        totals << c;
    }
    grid.setTotalColumns(totals);
}

// The rows of a book's statement in the order of its RN.
db::DataSet Ordered(db::Connection& conn, const LedgerQuery& q)
{
    // The statement becomes a derived table, so it must be valid inside parentheses and deliver a
    // column RN. The wrapper adds no parameters, so the values still match the statement's own
    // placeholders.
    db::DataSet rows;
    rows.load(conn, QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") r ORDER BY RN"), q.values);
    return rows;
}

} // namespace

// --- 凭证汇总表 ---------------------------------------------------------------------------------

TfrmFNRTCRTGTH::TfrmFNRTCRTGTH(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTCRTGTH", QStringLiteral("科目汇总表"), parent)
{
    const QDate today = dm.Today().date();
    // Opens on the whole current month. On 15 February 2024 this gives 1 February to 29 February,
    // since the end is found by stepping back a day from 1 March.
    addRange(FirstOfMonth(today), FirstOfMonth(today).addMonths(1).addDays(-1));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成凭证汇总表"), [this] { BitBtn1Click(); });
    addDesign(QStringLiteral("修改报表格式"), QString::fromLatin1(Template));
    addReturn();
    setColumns({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码")),
                ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
                ui::GridColumn::number(QStringLiteral("jf"), QStringLiteral("借方金额")),
                ui::GridColumn::number(QStringLiteral("df"), QStringLiteral("贷方金额"))});
    // Columns 2 and 3, the debit and credit amounts listed just above.
    MoneyColumns(*grid(), 2, 4);
}

// Shows the summary, then prints it. One query object serves both the grid and the printed detail,
// so the two cover the same dates. A failure while loading the print data returns false after the
// grid has already been given its query.
bool TfrmFNRTCRTGTH::BitBtn1Click()
{
    const LedgerQuery lines = LedgerBooks::SummaryAccounts(from(), to());
    showRows(lines);
    db::DataSet master, detail;
    if (!guarded([&] {
            master = LedgerBooks::WithHeading(dm_.Data_01(), LedgerBooks::SummaryCount(from(), to()), heading(),
                                              QStringLiteral(""));
            // Needs the master loaded first: PzNum is read from its row 0 and goes into the
            // SummaryDays call, whose result is stored back into that same row for the report. A
            // PzNum that is no number counts as 0.
            master.setValue(0, QStringLiteral("PzInDays"),
                            LedgerBooks::SummaryDays(from(), to(), master.value(0, QStringLiteral("PzNum")).toInt()));
            detail = Ordered(dm_.Data_01(), lines);
        }))
        return false;
    printBook(master, detail, QString::fromLatin1(Template));
    return true;
}

// --- 总帐 -----------------------------------------------------------------------------------------

TfrmFNRTTALOUT::TfrmFNRTTALOUT(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTTALOUT", QStringLiteral("总账"), parent)
{
    // Opens on the whole previous calendar year: on a day in 2024, 1 January 2023 to 31 December
    // 2023.
    const int lastYear = dm.Today().date().year() - 1;
    addRange(QDate(lastYear, 1, 1), QDate(lastYear, 12, 31));
    // The lambda reads the two dates when it is called, so the account list follows the range on
    // screen and not the one set at opening.
    addAccountList([this] { return LedgerBooks::LedgerAccounts(from(), to()); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("输出科目总帐"), [this] { BitBtn1Click(); });
    // Unlike the other windows, this one gives addDesign a condition: the print right, or the user
    // name ADMIN whatever its case and surrounding blanks.
    addDesign(QStringLiteral("修改报表格式"), QString::fromLatin1(Template), [this] {
        return rights().canPrint || dm_.GlobalParams().GetUserName().trimmed().toUpper() == QLatin1String("ADMIN");
    });
    addReturn();
    setColumns({ui::GridColumn::number(QStringLiteral("year"), QStringLiteral("年"), false, true),
                ui::GridColumn::number(QStringLiteral("month"), QStringLiteral("月"), false, true),
                ui::GridColumn::text(QStringLiteral("PzInDays"), QStringLiteral("凭证号")),
                ui::GridColumn::text(QStringLiteral("QCYE_FANGXIANG"), QStringLiteral("期初方向")),
                ui::GridColumn::number(QStringLiteral("QCYE_Money"), QStringLiteral("期初余额")),
                ui::GridColumn::number(QStringLiteral("JFFS"), QStringLiteral("借方发生额")),
                ui::GridColumn::number(QStringLiteral("DFFS"), QStringLiteral("贷方发生额")),
                ui::GridColumn::text(QStringLiteral("QMYE_FANGXIANG"), QStringLiteral("期末方向")),
                ui::GridColumn::number(QStringLiteral("QMYE_Money"), QStringLiteral("期末余额")),
                ui::GridColumn::number(QStringLiteral("BNLJ_J"), QStringLiteral("本年借方累计")),
                ui::GridColumn::number(QStringLiteral("BNLJ_D"), QStringLiteral("本年贷方累计"))});
    // Skips 3 and 7, the direction texts between the amounts. No footer totals are set here;
    // adding up the balances or year-to-date figures of successive months would give no meaningful
    // sum.
    for (int c : {4, 5, 6, 8, 9, 10})
        grid()->setColumnFormat(c, ui::ColumnFormat::number(2));
}

// Runs in the order choose, show, print. An empty account code ends it before a query is built,
// and a failure while loading the print data returns false without reaching printBook.
bool TfrmFNRTTALOUT::BitBtn1Click()
{
    const QString code = chosenCode("MSG01", "MSG02");
    if (code.isEmpty())
        return false;
    // Kept in a variable because it is used twice: once for the grid and again, ordered by RN, for
    // the printed detail. Both thus have the same account and dates.
    const LedgerQuery months = LedgerBooks::LedgerMonths(code, from(), to());
    showRows(months);
    db::DataSet master, detail;
    if (!guarded([&] {
            master = LedgerBooks::WithHeading(dm_.Data_01(), LedgerBooks::Account(code), heading());
            detail = Ordered(dm_.Data_01(), months);
        }))
        return false;
    printBook(master, detail, QString::fromLatin1(Template));
    return true;
}

// --- 明细帐 ---------------------------------------------------------------------------------------

namespace {

// Columns 0 to 7 are shared by the two books. The journal then adds two for the day's balance (8
// and 9), the detail ledger four for the unit and the month-end balance (8 to 11).
// PostedLineFormats depends on these positions.
QList<ui::GridColumn> PostedLineColumns(bool journal)
{
    QList<ui::GridColumn> c{ui::GridColumn::date(QStringLiteral("pz_date"), QStringLiteral("日期")),
                            ui::GridColumn::text(QStringLiteral("pz_code"), QStringLiteral("凭证编码")),
                            ui::GridColumn::number(QStringLiteral("MonthPZSN"), QStringLiteral("凭证字号"), false, true),
                            ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要")),
                            ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额")),
                            ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额")),
                            ui::GridColumn::text(QStringLiteral("YE_FANGXIANG"), QStringLiteral("方向")),
                            ui::GridColumn::number(QStringLiteral("YE_Money"), QStringLiteral("金额"))};
    if (journal)
        return c << ui::GridColumn::text(QStringLiteral("D_FANGXIANG"), QStringLiteral("当日余额方向"))
                 << ui::GridColumn::number(QStringLiteral("D_Money"), QStringLiteral("当日余额"));
    return c << ui::GridColumn::text(QStringLiteral("DEPT_CODE"), QStringLiteral("单位编码"))
             << ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("单位名称"))
             << ui::GridColumn::text(QStringLiteral("M_FANGXIANG"), QStringLiteral("月末余额方向"))
             << ui::GridColumn::number(QStringLiteral("M_Money"), QStringLiteral("月末余额"));
}

void PostedLineFormats(ui::GridView& grid, bool journal)
{
    // The last amount sits at 9 in the journal and at 11 in the detail ledger, so the flag must be
    // the one given to PostedLineColumns.
    for (int c : {4, 5, 7, journal ? 9 : 11})
        grid.setColumnFormat(c, ui::ColumnFormat::number(2));
    // Debit and credit alone are totalled. Columns 7 and 9 or 11 hold balances, which are
    // formatted as money but make no sense as a sum over lines.
    grid.setTotalColumns({4, 5});
}

} // namespace

TfrmFNRTDTLOUT::TfrmFNRTDTLOUT(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTDTLOUT", QStringLiteral("明细账"), parent)
{
    const int lastYear = dm.Today().date().year() - 1;
    addRange(QDate(lastYear, 1, 1), QDate(lastYear, 12, 31));
    addAccountList([this] { return LedgerBooks::LineAccounts(from(), to()); });
    edtUnit = new QLineEdit;
    edtUnit->setObjectName(QStringLiteral("edtUnit"));
    edtUnit->setMaxLength(30); // FS_finance_pz_Detail.DEPT_CODE
    addInput(QStringLiteral("单位或部门编码："), edtUnit);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("检索数据"), [this] { BitBtn1Click(); });
    // Export takes what the grid holds, while printing loads its data again from the stored
    // retrieval in btnPrintClick.
    addButton(QStringLiteral("btnExport"), QStringLiteral("输出明细帐"), [this] { exportGrid(*grid(), windowTitle()); });
    addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), [this] { btnPrintClick(); });
    addDesign(QStringLiteral("修改格式"), QString::fromLatin1(Template));
    addReturn();
    setColumns(PostedLineColumns(false));
    PostedLineFormats(*grid(), false);
}

// Retrieves to the grid and does not print. Its choices are kept in last_ for btnPrintClick; when
// no code is chosen, last_ keeps the previous retrieval.
bool TfrmFNRTDTLOUT::BitBtn1Click()
{
    const QString code = chosenCode("MSG03", "MSG04");
    if (code.isEmpty())
        return false;
    // Stored before the rows are shown. The unit is trimmed here once, so the grid and a later
    // print work with the same text.
    last_ = Retrieval{code, edtUnit->text().trimmed(), from(), to()};
    showRows(LedgerBooks::DetailLines(code, from(), to(), last_->unit));
    return true;
}

// Prints the last retrieval, not what the inputs say now. If January to December was retrieved and
// the dates were then moved to March, the print still covers January to December.
bool TfrmFNRTDTLOUT::btnPrintClick()
{
    if (!last_) {
        // The text belongs to the section of another window, frmFNRTTALOUT, so changing it there
        // changes it here too.
        op().showMessage(dm_.GetMsg(QStringLiteral("frmFNRTTALOUT"), QStringLiteral("MSG03")));
        return false;
    }
    const Retrieval r = *last_;
    db::DataSet master, detail;
    if (!guarded([&] {
            // The master is asked for by account and dates; the unit goes into the detail lines
            // alone.
            master = LedgerBooks::WithHeading(dm_.Data_01(), LedgerBooks::DetailMonths(r.code, r.from, r.to), heading());
            detail = Ordered(dm_.Data_01(), LedgerBooks::DetailLines(r.code, r.from, r.to, r.unit));
        }))
        return false;
    printBook(master, detail, QString::fromLatin1(Template));
    return true;
}

// --- 日记帐 ---------------------------------------------------------------------------------------

TfrmFNRTDAYOUT::TfrmFNRTDAYOUT(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTDAYOUT", QStringLiteral("日记账"), parent)
{
    // Opens on the whole previous month. Going to day 1 before stepping back matters at month
    // ends: 31 March 2024 becomes 1 March, then 1 February, and the range ends on 29 February. In
    // January it reaches December of the year before.
    const QDate first = FirstOfMonth(dm.Today().date()).addMonths(-1);
    addRange(first, first.addMonths(1).addDays(-1));
    addAccountList([this] { return LedgerBooks::LineAccounts(from(), to()); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("输出科目日记帐"), [this] { BitBtn1Click(); });
    addDesign(QStringLiteral("修改报表格式"), QString::fromLatin1(Template));
    addReturn();
    setColumns(PostedLineColumns(true));
    PostedLineFormats(*grid(), true);
}

// Same course as the general ledger's button, with the day rows as master and the posted lines as
// detail. The grid is given the lines before the print data is loaded.
bool TfrmFNRTDAYOUT::BitBtn1Click()
{
    const QString code = chosenCode("MSG03", "MSG05");
    if (code.isEmpty())
        return false;
    const LedgerQuery lines = LedgerBooks::JournalLines(code, from(), to());
    showRows(lines);
    db::DataSet master, detail;
    if (!guarded([&] {
            master = LedgerBooks::WithHeading(dm_.Data_01(), LedgerBooks::JournalDays(code, from(), to()), heading());
            detail = Ordered(dm_.Data_01(), lines);
        }))
        return false;
    printBook(master, detail, QString::fromLatin1(Template));
    return true;
}

// --- 科目汇总表 / 外币汇总表 -----------------------------------------------------------------------

TfrmFNRTMNYE::TfrmFNRTMNYE(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTMNYE", QStringLiteral("资金日报"), parent)
{
    // Starts from yesterday, so on the first of a month the window opens on the month just ended:
    // 1 March gives February. The day itself is neither displayed nor used in the query.
    dtpMonth = new QDateEdit(dm.Today().date().addDays(-1));
    dtpMonth->setObjectName(QStringLiteral("dtpMonth"));
    dtpMonth->setCalendarPopup(true);
    dtpMonth->setDisplayFormat(QStringLiteral("yyyy-MM"));
    addInput(QStringLiteral("确定查询的月份："), dtpMonth);
    chkUsed = new QCheckBox(QStringLiteral("只显示有发生的科目"));
    chkUsed->setObjectName(QStringLiteral("chkUsed"));
    chkUsed->setToolTip(QStringLiteral("只显示有发生额及余额的明细科目（选）"));
    chkUsed->setChecked(true);
    // The label is empty because the check box carries its own text.
    addInput(QString(), chkUsed);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    exportButton()->show();
    addReturn();
    setColumns(BalanceColumns(false));
    MoneyColumns(*grid(), 2, 10);
    ui::GridView* currency = addResultPage(QStringLiteral("科目汇总表"), QStringLiteral("外币汇总表"), BalanceColumns(true));
    // The eight amounts start one column later here because of the currency column: 3 to 10
    // instead of 2 to 9 on the first page.
    MoneyColumns(*currency, 3, 11);
}

// The two statements share month and check box and differ in the last flag, which selects the
// foreign currency balances. Both are set before the single runQuery, so the two pages belong to
// the same choices.
void TfrmFNRTMNYE::BitBtn1Click()
{
    const QDate month = dtpMonth->date();
    const LedgerQuery home = LedgerBooks::MonthBalances(month.year(), month.month(), chkUsed->isChecked(), false);
    const LedgerQuery foreign = LedgerBooks::MonthBalances(month.year(), month.month(), chkUsed->isChecked(), true);
    setListQuery(home.sql, home.values, QStringLiteral("RN"));
    setResultQuery(foreign.sql, foreign.values, QStringLiteral("RN"));
    runQuery();
}

// --- 多栏帐 ---------------------------------------------------------------------------------------

TfrmFNRTMLTCOL::TfrmFNRTMLTCOL(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFNRTMLTCOL", QStringLiteral("多栏账"), parent)
{
    const QDate first = FirstOfMonth(dm.Today().date()).addMonths(-1);
    addRange(first, first.addMonths(1).addDays(-1));
    cbbAccount = new ui::LookupCombo;
    cbbAccount->setObjectName(QStringLiteral("cbbAccount"));
    const LedgerQuery choices = LedgerBooks::SummaryAccountChoices();
    cbbAccount->setSource(std::make_shared<ui::LookupSource>(dm.Data_01(), choices.sql, choices.values));
    cbbAccount->setOperator(&op());
    addInput(QStringLiteral("请选择汇总科目："), cbbAccount);
    cbbSide = new QComboBox;
    cbbSide->setObjectName(QStringLiteral("cbbSide"));
    // J comes first and is therefore the side selected at opening.
    cbbSide->addItems({QStringLiteral("J"), QStringLiteral("D")});
    addInput(QStringLiteral("余额方向："), cbbSide);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), [this] { printGrid(*grid(), QStringLiteral("多栏帐")); });
    addButton(QStringLiteral("btnExport"), QStringLiteral("输出"), [this] { exportGrid(*grid(), QStringLiteral("多栏帐")); });
    // No columns are set at construction: they depend on the sub-accounts found and are built on
    // each successful query in BitBtn1Click.
    addReturn();
}

// Works in two steps. It first looks up the sub-accounts that have lines in the range, and builds
// one amount column for each after four fixed ones; then it queries the lines with those same ids.
// The grid's columns stay untouched if the lookup fails or finds nothing.
bool TfrmFNRTMLTCOL::BitBtn1Click()
{
    // A valid row is required because its key is used below as the id of the summary account.
    if (!cbbAccount->row().isValid()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG06")));
        return false;
    }
    QList<ui::GridColumn> columns{ui::GridColumn::date(QStringLiteral("pz_date"), QStringLiteral("日期")),
                                  ui::GridColumn::text(QStringLiteral("pz_code"), QStringLiteral("凭证编码")),
                                  ui::GridColumn::number(QStringLiteral("MonthPZSN"), QStringLiteral("凭证字号"), false, true),
                                  ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要"))};
    QList<int> subs;
    if (!guarded([&] {
            const LedgerQuery q = LedgerBooks::SubAccountsWithLines(cbbAccount->key().toInt(), from(), to());
            db::DataSet rows;
            rows.load(dm_.Data_01(), q.sql, q.values);
            // One loop fills both lists, so ids and columns keep the same order. The column's
            // field name comes from MultiColumnField(id) and has to match the name MultiColumn
            // gives that sub-account's amount.
            for (int r = 0; r < rows.rowCount(); ++r) {
                const int id = rows.value(r, QStringLiteral("id")).toInt();
                subs << id;
                // The sub-account's name is the column's caption, never a part of the statement.
                columns << ui::GridColumn::number(LedgerBooks::MultiColumnField(id),
                                                  rows.value(r, QStringLiteral("name")).toString().trimmed());
            }
        }))
        return false;
    // Checked before setColumns, so the previous result keeps its columns when the new range has
    // no sub-accounts with lines.
    if (subs.isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG07")));
        return false;
    }
    subAccounts_ = subs;
    setColumns(columns);
    // Has to follow setColumns, as the positions refer to the new list. With two sub-accounts
    // there are six columns, and 4 and 5 become money columns with totals.
    MoneyColumns(*grid(), 4, int(columns.size()));
    const LedgerQuery q =
        LedgerBooks::MultiColumn(subs, cbbSide->currentText() == QLatin1String("J"), from(), to());
    showRows(q);
    return true;
}

// --- 按科目及单位查询 -------------------------------------------------------------------------------

namespace {

// Replaces the entries of a box by one field of the query's rows. The load comes before clear, so
// an exception from it leaves the old entries in place.
void FillCombo(QComboBox& box, db::Connection& conn, const LedgerQuery& q, const QString& field)
{
    db::DataSet rows;
    rows.load(conn, q.sql, q.values);
    // Saved before clear, which would wipe the typed text of an editable box.
    const QString kept = box.currentText();
    box.clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        box.addItem(rows.value(r, field).toString().trimmed());
    // Adding entries to an empty box can select the first one by itself; this takes the selection
    // back. An editable box then gets its former text again, while a fixed list ends with nothing
    // chosen.
    box.setCurrentIndex(-1);
    if (box.isEditable())
        box.setEditText(kept);
}

} // namespace

TfrmFin_KmkindQry::TfrmFin_KmkindQry(TdmUpdata& dm, QWidget* parent)
    : TLedgerBookForm(dm, "frmFin_KmkindQry", QStringLiteral("科目类别查询"), parent)
{
    cbbAccount = new QComboBox;
    cbbAccount->setObjectName(QStringLiteral("cbbAccount"));
    cbbAccount->setEditable(true);
    cbbAccount->setMinimumContentsLength(12);
    cbbKind = new QComboBox;
    cbbKind->setObjectName(QStringLiteral("cbbKind"));
    cbbKind->setToolTip(QStringLiteral("1:供应商，2：客户，3：企业部门，4：企业个人"));
    cbbUnit = new QComboBox;
    cbbUnit->setObjectName(QStringLiteral("cbbUnit"));
    cbbUnit->setMinimumContentsLength(12);
    addInput(QStringLiteral("科目名称："), cbbAccount);
    addInput(QStringLiteral("类别："), cbbKind);
    addInput(QStringLiteral("单位："), cbbUnit);
    const QDate today = dm.Today().date();
    // From 1 January of the current year up to today.
    addRange(QDate(today.year(), 1, 1), today);
    guarded([&] { FillCombo(*cbbAccount, dm.Data_01(), LedgerBooks::LineAccountNames(), QStringLiteral("km_name")); });
    // An account can be picked from the list or typed, hence two signals: activated for a pick,
    // editingFinished for Enter or leaving the field. Neither is sent for changes made by code, so
    // the refills in FillCombo do not set off further ones.
    connect(cbbAccount, &QComboBox::activated, this, [this] { AccountLeft(); });
    connect(cbbAccount->lineEdit(), &QLineEdit::editingFinished, this, [this] { AccountLeft(); });
    connect(cbbKind, &QComboBox::activated, this, [this] { KindLeft(); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("SpeedButton1"), QStringLiteral("输出"), [this] { SpeedButton1Click(); });
    addReturn();

    setColumns({ui::GridColumn::text(QStringLiteral("pz_code"), QStringLiteral("凭证编码")),
                ui::GridColumn::number(QStringLiteral("MonthPZSN"), QStringLiteral("凭证字号"), false, true),
                ui::GridColumn::date(QStringLiteral("pz_date"), QStringLiteral("凭证日期")),
                ui::GridColumn::date(QStringLiteral("AUDITED_DATE"), QStringLiteral("记帐日期")),
                ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码")),
                ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要")),
                ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额")),
                ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额")),
                ui::GridColumn::text(QStringLiteral("DEPT_TYPE"), QStringLiteral("类别")),
                ui::GridColumn::text(QStringLiteral("DEPT_CODE"), QStringLiteral("单位编码")),
                ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("单位名称"))});
    // Columns 7 and 8, debit and credit. Inserting a column before them means moving this range.
    MoneyColumns(*grid(), 7, 9);
    totals_ = addSummaryPage(QStringLiteral("明细帐"), QStringLiteral("gridTotals"), QStringLiteral("按时间汇总"),
                             {ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码")),
                              ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
                              ui::GridColumn::text(QStringLiteral("DEPT_CODE"), QStringLiteral("单位编码")),
                              ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("单位名称")),
                              ui::GridColumn::number(QStringLiteral("jf"), QStringLiteral("借方金额")),
                              ui::GridColumn::number(QStringLiteral("df"), QStringLiteral("贷方金额"))});
    // The totals page has its own column list, with the amounts at 4 and 5.
    MoneyColumns(*totals_, 4, 6);
}

// The three boxes form a chain: account, kind, unit. A new account reloads the kinds with none
// chosen, and empties the units, which were listed for the former account and kind. That clearing
// lies outside guarded, so it also happens when loading the kinds fails.
void TfrmFin_KmkindQry::AccountLeft()
{
    const QString account = cbbAccount->currentText().trimmed();
    guarded([&] { FillCombo(*cbbKind, dm_.Data_01(), LedgerBooks::KindsOf(account), QStringLiteral("DEPT_TYPE")); });
    cbbUnit->clear();
}

// Last link of the chain: lists the units for the account text and the kind just picked, again
// with none selected.
void TfrmFin_KmkindQry::KindLeft()
{
    guarded([&] {
        FillCombo(*cbbUnit, dm_.Data_01(), LedgerBooks::UnitsOf(cbbAccount->currentText().trimmed(), cbbKind->currentText()),
                  QStringLiteral("DEPT_NAME"));
    });
}

// The account is the one input that must be filled. Kind and unit may be left unchosen and then go
// into the filter as empty texts.
bool TfrmFin_KmkindQry::BitBtn1Click()
{
    const QString account = cbbAccount->currentText().trimmed();
    if (account.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    // One filter feeds both queries, so the lines and the totals page are asked for with the same
    // account, kind, unit and dates.
    const LedgerBooks::UnitFilter f{account, cbbKind->currentText(), cbbUnit->currentText(), from(), to()};
    const LedgerQuery lines = LedgerBooks::UnitLines(f);
    const LedgerQuery totals = LedgerBooks::UnitTotals(f);
    // Both statements must be in place before runQuery, whose result is the return value here.
    setListQuery(lines.sql, lines.values, QStringLiteral("RN"));
    setSummaryQuery(totals_, totals.sql, totals.values);
    return runQuery();
}

void TfrmFin_KmkindQry::SpeedButton1Click()
{
    const QString section = QString::fromLatin1(Section);
    // The page in front decides what is exported. The title of the totals ends in the date range,
    // such as 2024-01-01----2024-03-31; that of the lines has no dates.
    if (shownGrid() == totals_)
        exportGrid(*totals_, dm_.GetMsg(section, QStringLiteral("MSG03")) + from().toString(QStringLiteral("yyyy-MM-dd"))
                                 + QStringLiteral("----") + to().toString(QStringLiteral("yyyy-MM-dd")));
    else
        exportGrid(*grid(), dm_.GetMsg(section, QStringLiteral("MSG02")));
}

void RegisterLedgerBookForms(FormRegistry& registry)
{
    // make is auto because each factory lambda below has a type of its own. The registry is
    // captured by reference, which holds because add is used only within this call.
    auto add = [&registry](const char* code, const char* className, auto make) {
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(className), make));
    };
    // Each factory passes the parent on to the form it creates, so under Qt's ownership rule a
    // parent deletes its form; without one, deletion is left to the receiver.
    add(TfrmFNRTCRTGTH::MenuCode, TfrmFNRTCRTGTH::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTCRTGTH(dm, parent); });
    add(TfrmFNRTTALOUT::MenuCode, TfrmFNRTTALOUT::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTTALOUT(dm, parent); });
    add(TfrmFNRTDTLOUT::MenuCode, TfrmFNRTDTLOUT::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTDTLOUT(dm, parent); });
    add(TfrmFNRTDAYOUT::MenuCode, TfrmFNRTDAYOUT::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTDAYOUT(dm, parent); });
    add(TfrmFNRTMNYE::MenuCode, TfrmFNRTMNYE::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTMNYE(dm, parent); });
    add(TfrmFNRTMLTCOL::MenuCode, TfrmFNRTMLTCOL::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRTMLTCOL(dm, parent); });
    add(TfrmFin_KmkindQry::MenuCode, TfrmFin_KmkindQry::ClassName,
        [](TdmUpdata& dm, QWidget* parent) { return new TfrmFin_KmkindQry(dm, parent); });
}

} // namespace tarn::finance
