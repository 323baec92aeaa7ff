// The sales confirmation window offscreen on both databases: the customer query, confirming a
// document on the first page (its messages, the freight number, the window closing after the
// last), the bulk page with its held edits, ticks, rights and export, the item search and the
// footer.
#include "../../kit/KitFixture.h"
#include "ConfirmFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "sales/SalesForms.h"
#include "sales/confirm/TOutDocBulkPage.h"
#include "sales/confirm/TOutDocConfirmPage.h"
#include "sales/confirm/TfrmInv_OutDoc_OMAudit_New.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using sales::TfrmInv_OutDoc_OMAudit_New;

namespace {

// Opens the real window offscreen on three waiting stock-outs and works it through its boxes,
// grids and click handlers, checking the messages shown, the lists and the rows in the database. A
// fake shell on the data module stands in for the main window and records exports. Both pages
// follow the customer query, and a confirmation on either one also refreshes the other. Parameters
// and rights are set before open(), because the window takes them up as it is built.
class ConfirmForm : public test::ConfirmTest {
protected:
    void SetUp() override
    {
        ConfirmTest::SetUp();
        if (IsSkipped())
            return;
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        customer(1, QStringLiteral("C01"));
        customer(2, QStringLiteral("C02"));
        stockOut(1, QStringLiteral("C01"));
        outLine(11, 1, QStringLiteral("P1"));
        outLine(12, 1, QStringLiteral("P2"), QStringLiteral("N"));
        stockOut(2, QStringLiteral("C01"));
        outLine(21, 2, QStringLiteral("P2"));
        stockOut(3, QStringLiteral("C02"));
        outLine(31, 3, QStringLiteral("P2"), QStringLiteral("Y"));
    }
    void TearDown() override
    {
        // The data module was given a plain pointer to the shell, so it is cleared before the
        // shell is destroyed. After a skipped SetUp there may be no data module at all.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ConfirmTest::TearDown();
    }
    std::unique_ptr<TfrmInv_OutDoc_OMAudit_New> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmInv_OutDoc_OMAudit_New>>(*dm);
        form->resize(1200, 760);
        form->show();
        op.clear();
        return form;
    }
    static bool query(TfrmInv_OutDoc_OMAudit_New& form, const QString& item)
    {
        // The text is typed in rather than picked from the list, so a test can also pass a bare
        // code or one that is not listed.
        form.customerBox()->setEditText(item);
        return form.BitBtn1Click();
    }
    static QVariantList bulkKeys(sales::TOutDocBulkPage& page)
    {
        QVariantList keys = page.keysShown();
        // Sorted as numbers so that the comparisons do not depend on the order in which the page
        // lists its lines.
        std::sort(keys.begin(), keys.end(), [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
        return keys;
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(ConfirmForm, IsRegisteredAndQueriesTheChosenCustomer)
{
    TARN_REQUIRE_DB();
    const FormEntry* entry = forms.Find(QString::fromLatin1(sales::OutDocConfirmCode));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QString::fromLatin1(sales::OutDocConfirmClass));

    auto form = open();
    EXPECT_EQ(form->documentPage()->keys(), (QVariantList{1, 2, 3})); // every waiting one at the start
    EXPECT_EQ(form->customerBox()->count(), 2);
    EXPECT_EQ(form->customerBox()->itemText(0), QStringLiteral("C01__客户C01"));
    EXPECT_EQ(form->sellerBox()->currentText(), QStringLiteral("zhang"));
    EXPECT_EQ(form->bulkPage()->fromBox()->date(), QDate(2004, 1, 1));
    // The end date is the day after the session date of 2024-05-20.
    EXPECT_EQ(form->bulkPage()->toBox()->date(), QDate(2024, 5, 21));

    // The code is the part before the two underscores; here it is blank, so the query is refused
    // and all three documents stay listed.
    EXPECT_FALSE(query(*form, QStringLiteral("  __客户C01")));
    EXPECT_EQ(shown(), QStringList{msg("FrmUserMgnTV_New", "MSG18")});
    EXPECT_EQ(form->documentPage()->keys().size(), 3);

    ASSERT_TRUE(query(*form, QStringLiteral("C01__客户C01")));
    EXPECT_EQ(form->documentPage()->keys(), (QVariantList{1, 2}));
    EXPECT_EQ(bulkKeys(*form->bulkPage()), (QVariantList{11, 12, 21}));
}

TEST_F(ConfirmForm, ConfirmingADocumentOnTheFirstPage)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocConfirmPage& page = *form->documentPage();
    ASSERT_EQ(page.data().key(), QVariant(1));

    // A line ticked off holds it back.
    page.BitBtn4Click();
    EXPECT_EQ(shown(), QStringList{msg("frmInv_OutDoc_OMAudit", "MSG04")});
    EXPECT_EQ(state(1), QStringLiteral("32"));

    // "全选", then it passes to finance and leaves the list; the bulk page follows.
    ASSERT_TRUE(page.btnAllSelClick());
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 12).toString(), QStringLiteral("Y"));
    const int before = menuCount(QStringLiteral("FINOUTDADT"));
    page.BitBtn4Click();
    EXPECT_EQ(state(1), QStringLiteral("4"));
    EXPECT_EQ(menuCount(QStringLiteral("FINOUTDADT")), before + 1);
    EXPECT_EQ(page.keys(), QVariantList{2});
    // The page has moved on to the next document by itself, so the next click confirms 2 without a
    // new query.
    EXPECT_EQ(page.data().key(), QVariant(2));

    // The last one confirmed closes the window.
    page.BitBtn4Click();
    EXPECT_EQ(state(2), QStringLiteral("4"));
    // Pending events run first, so that a close posted to the event loop has taken effect before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ConfirmForm, WithFreightNumbersRequiredTheCurrentLineIsCheckedAndTheBulkPageHidden)
{
    TARN_REQUIRE_DB();
    // Set before open(), since the tab is already hidden when the window appears.
    dm->GlobalParams().SetSys202005(true);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SHIP_CODE_ACT = 'SF-1' WHERE id = 11"));
    auto form = open();
    EXPECT_FALSE(form->tabs()->isTabVisible(1));
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocConfirmPage& page = *form->documentPage();
    page.linesGrid()->setCurrentSourceRow(1); // the line without a number
    page.BitBtn4Click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请输入货运单号")});
    EXPECT_EQ(state(1), QStringLiteral("32"));
}

TEST_F(ConfirmForm, EditsOnTheFirstPageAreSavedThenTheFooterAndRemarkFollow)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, DESCRIPTION) VALUES (501, 1, '加急')"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SOURCE_LINE_ID = 501 WHERE id = 11"));
    auto form = open();
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocConfirmPage& page = *form->documentPage();
    ui::GridView& lines = *page.linesGrid();
    // Finds a column by field name; a negative result means the grid does not have it, which is
    // how the missing currency price is checked below.
    const auto column = [&](const char* field) { return page.linesModel()->columnOf(QString::fromLatin1(field)); };
    EXPECT_EQ(lines.totalTexts().value(column("QTY_DEPT_AFFIRM")), QStringLiteral("交货金额"));
    // Both lines have quantity 2: cost 2 × 2 × 6 = 24.00, and price with tax 2 × 2 × 11.7 = 46.80.
    EXPECT_EQ(lines.totalTexts().value(column("Price_Of_Unit_INV_Notax")), QStringLiteral("24.00"));
    EXPECT_EQ(lines.totalTexts().value(column("Price_of_Unit")), QStringLiteral("46.80"));
    EXPECT_LT(column("CurrencyPrice_NoTax"), 0); // currency prices are off
    lines.setCurrentSourceRow(0);
    EXPECT_EQ(page.remarkBox()->toPlainText(), QStringLiteral("加急"));

    ASSERT_TRUE(page.editDocument());
    QAbstractItemModel* shownModel = lines.model();
    // The grid may show rows in another order than the source, so the source row is translated
    // before the cell is addressed.
    const QModelIndex freight = shownModel->index(lines.viewRow(0), column("SHIP_CODE_ACT"));
    EXPECT_FALSE(shownModel->setData(freight, QString(31, u'7'))); // the column holds 30
    EXPECT_EQ(shown().size(), 1);
    ASSERT_TRUE(shownModel->setData(freight, QStringLiteral("SF-7")));
    // During an edit the ticks are not written at once as they are outside it; saveDocument()
    // writes them together with the freight number.
    ASSERT_TRUE(page.btnAll_NotClick()); // held with the edit
    ASSERT_TRUE(page.saveDocument());
    EXPECT_EQ(lineValue("SHIP_CODE_ACT", 11).toString(), QStringLiteral("SF-7"));
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 11).toString(), QStringLiteral("N"));
}

TEST_F(ConfirmForm, BulkSavesItsEditsAndConfirmsEveryFullyTickedDocument)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocBulkPage& bulk = *form->bulkPage();
    form->tabs()->setCurrentIndex(1);
    ui::ListRowsModel* rows = bulk.listRows();
    QAbstractItemModel* shownModel = bulk.grid()->model();
    const int line12 = bulk.rowOfKey(12);
    ASSERT_TRUE(shownModel->setData(shownModel->index(bulk.grid()->viewRow(line12),
                                                      rows->columnOf(QStringLiteral("SHIP_CODE_ACT"))),
                                    QStringLiteral("SF-8")));
    EXPECT_TRUE(bulk.hasHeldEdits());

    // Document 1 holds a line back; 2 (this customer's) and 3 (another's) pass.
    EXPECT_EQ(bulk.BitBtn5Click(), 2);
    EXPECT_EQ(states({1, 2, 3}), (QStringList{"32", "4", "4"}));
    EXPECT_EQ(lineValue("SHIP_CODE_ACT", 12).toString(), QStringLiteral("SF-8"));
    // Both pages are loaded again after the bulk, leaving document 1 and its two lines.
    EXPECT_EQ(bulkKeys(bulk), (QVariantList{11, 12}));
    EXPECT_EQ(form->documentPage()->keys(), QVariantList{1});

    // "全选" over the listed lines, then the last one goes.
    bulk.tickAllButton()->click();
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 12).toString(), QStringLiteral("Y"));
    EXPECT_EQ(bulk.BitBtn5Click(), 1);
    EXPECT_EQ(state(1), QStringLiteral("4"));

    bulk.BitBtn2Click();
    ASSERT_EQ(shell->exports.size(), 1u);
    // The title carries the date range of the page's two date boxes, here their starting values.
    EXPECT_EQ(shell->exports.back().title,
              msg("frmInv_OutDoc_OMAudit", "MSG03") + QStringLiteral("from: 2004-01-01 to: 2024-05-21"));
}

TEST_F(ConfirmForm, WithoutTheEditRightNothingIsConfirmedOrTicked)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    auto form = open();
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocConfirmPage& page = *form->documentPage();
    EXPECT_FALSE(page.isEnabled(page.confirmAction()));
    EXPECT_FALSE(page.isEnabled(page.tickAllAction()));
    EXPECT_FALSE(page.isEnabled(ui::DocumentAction::Edit));
    sales::TOutDocBulkPage& bulk = *form->bulkPage();
    EXPECT_FALSE(bulk.confirmButton()->isEnabled());
    EXPECT_FALSE(bulk.tickAllButton()->isEnabled());
    // The handlers are called directly, past the disabled buttons, so they must check the right
    // themselves. The -1 sets a refusal apart from a run that confirmed 0 documents.
    EXPECT_EQ(bulk.BitBtn5Click(), -1);
    EXPECT_FALSE(bulk.setAllTicks(true));
    EXPECT_EQ(states({1, 2, 3}), (QStringList{"32", "32", "32"}));
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 12).toString(), QStringLiteral("N"));
}

TEST_F(ConfirmForm, FindGoesToTheNextDocumentWithTheItemElseBackToTheFirst)
{
    TARN_REQUIRE_DB();
    auto form = open();
    ASSERT_TRUE(query(*form, QStringLiteral("C01")));
    sales::TOutDocConfirmPage& page = *form->documentPage();
    // An empty code is refused with a message before any search.
    page.lineSearchBox()->clear();
    EXPECT_FALSE(page.btnFindItemClick());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请输入物料编码")});

    page.lineSearchBox()->setText(QStringLiteral("P2"));
    EXPECT_TRUE(page.btnFindItemClick());
    EXPECT_EQ(page.data().key(), QVariant(2));
    EXPECT_EQ(page.data().lines().value(page.linesGrid()->currentSourceRow(), QStringLiteral("ID")).toInt(), 21);

    // Document 3 also holds P2 but belongs to C02, so nothing follows 2. The page returns to
    // document 1 and still reports false, although that document holds the item; the next click
    // would search on from there.
    EXPECT_FALSE(page.btnFindItemClick()); // none after the last
    EXPECT_EQ(shown(), QStringList{QStringLiteral("没有找到，可能仓库还在处理，或已经提交到财务")});
    EXPECT_EQ(page.data().key(), QVariant(1));
}

} // namespace
