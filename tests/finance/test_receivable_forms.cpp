// The receivables forms driven offscreen as finance uses them: their menu codes and pages, a
// statement built from ticked deliveries, submitted and transferred, and receipts entered in
// home and invoice currency, submitted, transferred and written off.
#include "OpenedForm.h"
#include "ReceivablesFixture.h"
#include "finance/FinanceForms.h"
#include "finance/receivables/ReceivableForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/TdmUpdata.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::finance;

namespace {

using ReceivableForms = test::ReceivablesTest;

TEST_F(ReceivableForms, TheMenuCodesOpenTheForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    const struct { const char* code; const char* cls; QStringList pages; } forms[] = {
        {"FNRINVIN", "TfrmFNRINVIN", {QStringLiteral("待处理入库单"), QStringLiteral("新生成的结账单")}},
        {"FNRINVADT", "TfrmFNRINVADT", {QStringLiteral("待结转应付"), QStringLiteral("已结转应付"), QStringLiteral("已核消")}},
        {"FNRREVIN", "TfrmFNRREVIN", {}},
        {"FNRREVTOGL", "TfrmFNRREVTOGL", {QStringLiteral("待处理收款单"), QStringLiteral("已处理收款单")}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.code);
        const FormEntry* entry = registry.Find(QString::fromLatin1(f.code));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->className, QLatin1String(f.cls));
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(f.cls));
        if (!f.pages.isEmpty()) {
            auto* holder = qobject_cast<ui::PageHolder*>(form.get());
            ASSERT_TRUE(holder);
            QStringList tabs;
            for (int i = 0; i < holder->tabs()->count(); ++i)
                tabs << holder->tabs()->tabText(i);
            EXPECT_EQ(tabs, f.pages);
        }
    }
}

TEST_F(ReceivableForms, StatementIsBuiltSubmittedAndTransferred)
{
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 2, day, {{21, 1, 50, 0, 13}});
    {
        test::OpenedForm<TfrmFNRINVIN> form(*dm);
        EXPECT_EQ(form.DateTimePicker1()->date(), QDate(2024, 1, 1));
        EXPECT_EQ(form.deliveriesPage()->rowCount(), 2);
        EXPECT_FALSE(form.sendNewAllowed());
        ASSERT_TRUE(form.edtVencode()->commitText(QStringLiteral("C01")));
        form.btnQryClick();
        EXPECT_EQ(form.deliveriesPage()->rowCount(), 1);
        EXPECT_TRUE(form.sendNewAllowed());
        form.SpeedButton1Click(); // everything cleared: nothing to build
        EXPECT_FALSE(form.btnSendNewClick());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG02")));
        form.SpeedButton1Click();
        ASSERT_TRUE(form.btnSendNewClick());
        EXPECT_EQ(form.tabs()->currentIndex(), 1);
        form.btnCancelClick();
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG04")));
        ASSERT_TRUE(form.btnSendNewClick());
        ASSERT_TRUE(form.headerInspector()->setFieldText(QStringLiteral("Description"), QStringLiteral("二月")));
        ASSERT_TRUE(form.btnAplyClick());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG03")));
        EXPECT_TRUE(form.edtVencode()->code().isEmpty());
    }
    EXPECT_EQ(text(QStringLiteral("SELECT Description FROM FnArInvoice WHERE curState = 2")), QStringLiteral("二月"));
    test::OpenedForm<TfrmFNRINVADT> adt(*dm);
    ASSERT_EQ(adt.newPage()->rowCount(), 1);
    adt.newPage()->grid()->setCurrentSourceRow(0);
    EXPECT_TRUE(adt.BitBtn1Click());
    EXPECT_EQ(adt.newPage()->rowCount(), 0);
    EXPECT_EQ(adt.transferredPage()->rowCount(), 1);
    EXPECT_NEAR(rolePosting(40, "JF_MONEY"), 113, 1e-9);
}

TEST_F(ReceivableForms, TheStatementTakesTheListedDeliveries)
{
    // Delivery 5 a day earlier, so that the statement's order (by day, then key) is not the
    // order of the codes; delivery 6 confirmed and ticked by another client after 查询.
    for (int id = 1; id <= 4; ++id)
        delivery(id, 1, day, {{id * 10 + 1, 1, 113, 0, 13}});
    delivery(5, 1, day.addDays(-1), {{51, 1, 113, 0, 13}});
    delivery(6, 1, day, {{61, 1, 113, 0, 13}}, "4");
    const std::unique_ptr<db::Connection> other = db->connect();
    test::OpenedForm<TfrmFNRINVIN> form(*dm);
    ui::ListForm* list = form.deliveriesPage();
    list->listRows()->setPageSize(2);
    form.show();
    ASSERT_TRUE(form.edtVencode()->commitText(QStringLiteral("C01")));
    form.btnQryClick();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', opState = 'Y' WHERE ID = 6"));
    // A sort by a title reads the list again (it shows delivery 6 now); boxes typed, not queried.
    const int code = list->listRows()->columnOf(QStringLiteral("INV_DOC_CODE"));
    QHeaderView* titles = list->grid()->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(code) + titles->sectionSize(code) / 2, titles->height() / 3));
    ASSERT_EQ(titles->sortIndicatorSection(), code);
    EXPECT_LT(list->rowOfKey(6), 0); // the list read again shows what 查询 listed
    ASSERT_TRUE(form.edtVencode()->commitText(QStringLiteral("C02")));
    form.DateTimePicker1()->setDate(day.date().addDays(1));
    ASSERT_TRUE(form.btnSendNewClick());
    db::DataSet& lines = form.statement().Lines();
    QStringList taken;
    for (int r = 0; r < lines.rowCount(); ++r)
        taken << lines.value(r, QStringLiteral("DelNo")).toString().trimmed();
    EXPECT_EQ(taken, (QStringList{QStringLiteral("DL5"), QStringLiteral("DL1"), QStringLiteral("DL2"), QStringLiteral("DL3"),
                                  QStringLiteral("DL4")}));
    EXPECT_EQ(form.statement().Header().value(0, QStringLiteral("CustomerCode")).toString().trimmed(), QStringLiteral("C01"));
    form.btnCancelClick();

    // A listed delivery another client put on a statement between 查询 and 生成结账单: nothing
    // is built, rather than a statement without it.
    ASSERT_TRUE(form.edtVencode()->commitText(QStringLiteral("C01")));
    form.DateTimePicker1()->setDate(day.date().addDays(-1));
    form.btnQryClick();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y', opState = 'N' WHERE ID = 2"));
    EXPECT_FALSE(form.btnSendNewClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG10")));
    EXPECT_FALSE(form.statement().IsBuilt());
}

// A statement window as its operator works it: the buttons and the ticks clicked, the ticks
// it shows, and what its statement took.
struct ReceivableListWindow {
    explicit ReceivableListWindow(TdmUpdata& dm) : form(dm), list(form.deliveriesPage())
    {
        form.show();
    }
    void click(const char* name)
    {
        auto* button = list->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void query(const char* code)
    {
        ASSERT_TRUE(form.edtVencode()->commitText(QString::fromLatin1(code)));
        click("btnQry");
    }
    // The tick box of a delivery: its cell made current by a click, then Space.
    void clickTick(int id)
    {
        ui::GridView* grid = list->grid();
        const int row = list->rowOfKey(id);
        ASSERT_GE(row, 0) << id;
        const QModelIndex cell =
            grid->model()->index(grid->viewRow(row), list->listRows()->columnOf(QStringLiteral("listedTick")));
        const QRect at = grid->visualRect(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(at.right() - 2, at.center().y()));
        QTest::keyClick(grid, Qt::Key_Space);
    }
    // "Y" / "N" as the window shows the tick; empty when the delivery is not shown.
    QString shownTick(int id)
    {
        const int row = list->rowOfKey(id);
        if (row < 0)
            return {};
        const QModelIndex cell = list->listRows()->index(row, list->listRows()->columnOf(QStringLiteral("listedTick")));
        return cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    }
    // A click on a column's title (a sort, the next click the other way round).
    void clickTitle(const char* field)
    {
        const int column = list->listRows()->columnOf(QString::fromLatin1(field));
        QHeaderView* titles = list->grid()->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                                 titles->height() / 3));
    }
    // Sorted by a column in `order`, by clicks on its title.
    void sortBy(const char* field, Qt::SortOrder order)
    {
        QHeaderView* titles = list->grid()->horizontalHeader();
        const int column = list->listRows()->columnOf(QString::fromLatin1(field));
        for (int i = 0; i < 3 && (titles->sortIndicatorSection() != column || titles->sortIndicatorOrder() != order); ++i)
            clickTitle(field);
        ASSERT_EQ(titles->sortIndicatorSection(), column);
        ASSERT_EQ(titles->sortIndicatorOrder(), order);
    }
    QStringList taken()
    {
        QStringList out;
        db::DataSet& lines = form.statement().Lines();
        for (int r = 0; r < lines.rowCount(); ++r)
            out << lines.value(r, QStringLiteral("DelNo")).toString().trimmed();
        return out;
    }
    TfrmFNRINVIN form;
    ui::ListForm* list;
};

TEST_F(ReceivableForms, TheTicksActOnTheListedDeliveries)
{
    // Delivery 3 the earliest, confirmed by another client after 查询 with no tick.
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 1, day, {{21, 1, 113, 0, 13}});
    delivery(3, 1, day.addDays(-1), {{31, 1, 113, 0, 13}}, "4");
    const std::unique_ptr<db::Connection> other = db->connect();
    const auto tick = [&](int id) {
        return text(QStringLiteral("SELECT opState FROM inv_material_transactions_main WHERE ID = ?"), {id});
    };
    ReceivableListWindow a(*dm);
    a.query("C01");
    ASSERT_EQ(a.list->rowCount(), 2);
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE ID = 3"));

    // 全选/全不选 clears the two listed (the first of them is ticked) and leaves the new one.
    a.click("SpeedButton1");
    EXPECT_EQ(tick(1), QStringLiteral("N"));
    EXPECT_EQ(tick(2), QStringLiteral("N"));
    EXPECT_TRUE(tick(3).isEmpty());
    EXPECT_LT(a.list->rowOfKey(3), 0);
    EXPECT_EQ(a.list->rowCount(), 2);
    a.click("SpeedButton1");
    EXPECT_EQ(tick(1), QStringLiteral("Y"));
    EXPECT_EQ(tick(2), QStringLiteral("Y"));
    EXPECT_TRUE(tick(3).isEmpty());

    // The operator unticks delivery 2; another client then ticks it and takes it on its
    // statement: the statement is built without it.
    a.clickTick(2);
    EXPECT_EQ(a.shownTick(2), QStringLiteral("N"));
    EXPECT_EQ(tick(2), QStringLiteral("N"));
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y', opState = 'Y' WHERE ID = 2"));
    a.click("btnSendNew");
    ASSERT_TRUE(a.form.statement().IsBuilt());
    EXPECT_EQ(a.taken(), QStringList{QStringLiteral("DL1")});
}

TEST_F(ReceivableForms, TheStatementTakesWhatThisWindowShowsTicked)
{
    for (int id = 1; id <= 3; ++id)
        delivery(id, 1, day, {{id * 10 + 1, 1, 113, 0, 13}});
    const std::unique_ptr<db::Connection> other = db->connect();
    ReceivableListWindow a(*dm);
    a.query("C01");
    a.clickTick(2);
    ASSERT_EQ(a.shownTick(2), QStringLiteral("N"));

    // A second window queries the same customer (ticking every delivery as stored), another
    // client ticks them too; a sort reads A's list again: it shows A's own ticks.
    ReceivableListWindow b(*dm);
    b.query("C01");
    EXPECT_EQ(b.shownTick(2), QStringLiteral("Y"));
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y'"));
    a.clickTitle("INV_DOC_CODE");
    EXPECT_EQ(a.shownTick(1), QStringLiteral("Y"));
    EXPECT_EQ(a.shownTick(2), QStringLiteral("N"));
    a.click("btnSendNew");
    ASSERT_TRUE(a.form.statement().IsBuilt());
    EXPECT_EQ(a.taken(), (QStringList{QStringLiteral("DL1"), QStringLiteral("DL3")}));
    a.form.btnCancelClick();

    // The other way round: B clears everything (its first row is ticked) and another client
    // clears the stored marks; A still sees 1 and 3 ticked, and takes them.
    b.click("SpeedButton1");
    EXPECT_EQ(b.shownTick(1), QStringLiteral("N"));
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'N'"));
    a.click("btnSendNew");
    ASSERT_TRUE(a.form.statement().IsBuilt());
    EXPECT_EQ(a.taken(), (QStringList{QStringLiteral("DL1"), QStringLiteral("DL3")}));
    ASSERT_TRUE(a.form.btnAplyClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoiceDetail")), 2);
    // B's list still holds delivery 2 as B sees it: cleared.
    b.list->readAgain();
    EXPECT_EQ(b.list->rowCount(), 1);
    EXPECT_EQ(b.shownTick(2), QStringLiteral("N"));
}

TEST_F(ReceivableForms, NothingTickedLeftIsSaid)
{
    // Every listed delivery unticked, then all of them taken elsewhere.
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 1, day, {{21, 1, 113, 0, 13}});
    const std::unique_ptr<db::Connection> other = db->connect();
    ReceivableListWindow a(*dm);
    a.query("C01");
    a.click("SpeedButton1");
    ASSERT_EQ(a.shownTick(1), QStringLiteral("N"));
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y'"));
    op.clear();
    a.click("btnSendNew");
    EXPECT_FALSE(a.form.statement().IsBuilt());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG02")));
}

TEST_F(ReceivableForms, TheToggleFollowsTheFirstRowShown)
{
    // Delivery 2 the earliest; sorted by code, the grid shows delivery 1 first.
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 1, day.addDays(-1), {{21, 1, 113, 0, 13}});
    ReceivableListWindow a(*dm);
    a.query("C01");
    a.sortBy("INV_DOC_CODE", Qt::AscendingOrder);
    a.clickTick(2);
    ASSERT_EQ(a.list->keysShown().value(0).toInt(), 1);
    a.click("SpeedButton1"); // 1 is ticked: every one cleared
    EXPECT_EQ(a.shownTick(1), QStringLiteral("N"));
    EXPECT_EQ(a.shownTick(2), QStringLiteral("N"));

    // The other way round: delivery 2 (cleared) shows first, 1 is ticked.
    a.clickTick(1);
    a.sortBy("INV_DOC_CODE", Qt::DescendingOrder);
    ASSERT_EQ(a.list->keysShown().value(0).toInt(), 2);
    a.click("SpeedButton1");
    EXPECT_EQ(a.shownTick(1), QStringLiteral("Y"));
    EXPECT_EQ(a.shownTick(2), QStringLiteral("Y"));
}

TEST_F(ReceivableForms, ReceiptsAreEnteredInTheInvoiceCurrencyAndWrittenOff)
{
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, StartForeignNum, StartLocalNum, CREATION_DATE) "
                            "VALUES (1, 'USD', 1, 6.5, ?)"),
             {day});
    arStatement(5, 2, day, {{6400, 1000}});
    {
        test::OpenedForm<TfrmFNRREVIN> form(*dm);
        ASSERT_TRUE(form.lkpcbbVencode());
        ASSERT_TRUE(form.newDocument());
        EXPECT_TRUE(form.inspector()->setFieldText(QStringLiteral("Money"), QStringLiteral("0.4")));
        ASSERT_TRUE(form.saveDocument());
        op.answerConfirm(true);
        EXPECT_FALSE(form.submitDocument()); // no customer yet
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG05")));
        ASSERT_TRUE(form.editDocument());
        ASSERT_TRUE(form.lkpcbbVencode()->commitText(QStringLiteral("C02")));
        QApplication::processEvents();
        EXPECT_EQ(form.document().header().value(0, QStringLiteral("Currency")).toString(), QStringLiteral("USD"));
        EXPECT_EQ(form.document().header().value(0, QStringLiteral("OutTaxRate")).toDouble(), 6.5);
        ASSERT_TRUE(form.saveDocument());
        op.answerConfirm(true);
        EXPECT_FALSE(form.submitDocument());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG06")));
        ASSERT_TRUE(form.editDocument());
        EXPECT_TRUE(form.inspector()->setFieldText(QStringLiteral("Money"), QStringLiteral("1000")));
        ASSERT_TRUE(form.saveDocument());
        op.answerConfirm(true);
        ASSERT_TRUE(form.submitDocument());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnReceipt WHERE curState = 2 AND CustomerID = 2 AND Currency = 'USD'")), 1);
    EXPECT_EQ(work(QStringLiteral("FNRREVTOGL")), 1);
    test::OpenedForm<TfrmFNRREVTOGL> adt(*dm);
    ASSERT_EQ(adt.openPage()->rowCount(), 1);
    EXPECT_EQ(adt.BitBtn1Click(), 0); // nothing ticked
    c().exec(QStringLiteral("UPDATE FnReceipt SET oPstate = 'Y'"));
    EXPECT_EQ(adt.BitBtn1Click(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnArInvoice WHERE id = 5")), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT ChgeDefMny FROM FnReceipt")), 100.0);
    EXPECT_EQ(adt.openPage()->rowCount(), 0);
    adt.BitBtn4Click();
    EXPECT_EQ(adt.donePage()->rowCount(), 1);
    adt.edtVencode()->setText(QStringLiteral("C01"));
    adt.BitBtn4Click();
    EXPECT_EQ(adt.donePage()->rowCount(), 0);
}

} // namespace
