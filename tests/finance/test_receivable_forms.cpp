// The receivables forms driven offscreen as finance uses them: their menu codes and pages, a
// statement built from ticked deliveries, submitted and transferred, and receipts entered in
// home and invoice currency, submitted, transferred and written off.
#include "ReceivablesFixture.h"
#include "finance/FinanceForms.h"
#include "finance/receivables/ReceivableForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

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
        std::unique_ptr<QWidget> form(entry->create(*dm, nullptr));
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
        TfrmFNRINVIN form(*dm);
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
    TfrmFNRINVADT adt(*dm);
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
    TfrmFNRINVIN form(*dm);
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
    EXPECT_GE(list->rowOfKey(6), 0);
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

TEST_F(ReceivableForms, ReceiptsAreEnteredInTheInvoiceCurrencyAndWrittenOff)
{
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, StartForeignNum, StartLocalNum, CREATION_DATE) "
                            "VALUES (1, 'USD', 1, 6.5, ?)"),
             {day});
    arStatement(5, 2, day, {{6400, 1000}});
    {
        TfrmFNRREVIN form(*dm);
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
    TfrmFNRREVTOGL adt(*dm);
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
