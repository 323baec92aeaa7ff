// The main window destroyed with business forms open (the program's end without closing them):
// a BOM editor whose memo holds the focus with a text longer than its column, the order list
// with an entry form open on it (a customer or a line's item typed, not chosen), a document form
// with a line not saved. Nothing crashes, nothing is written and nothing is asked, whichever of
// the list and its entry form goes first.
#include "ExampleForms.h"
#include "MainFixture.h"
#include "basedata/BasedataForms.h"
#include "basedata/boms/TfrmBomBase.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "sales/SalesForms.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/TGlobalParams.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <QLineEdit>

using namespace tarn;

namespace {

class MainTeardown : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        RegisterShellForms(forms);
        basedata::RegisterForms(forms);
        sales::RegisterForms(forms);
        example::RegisterForms(forms);
        // A product with its BOM's top node, created by the operator who logs in.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, SPECIFICATION, "
                                "SELL_ITEM_FLAG) VALUES (9101, 'TD-P1', '产品', 'WIP', 'PCS', 'S', 'Y')"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, CURRENT_LEVEL_CODE, INV_ITEM_ID, "
                                "INV_ITEM_CODE, CREATED_BY, COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, "
                                "PLANNING_FACTOR, ASSEMBLY_COMMENT) VALUES (9001, 0, 'N1', 0, 9101, 'TD-P1', 1, 1, 1, 1, 1, '原说明')"));
        // A stock-in document of the example with one line.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE) VALUES (9001, 'I', 'OTHER', 'TD-IN1', '盘盈入库', 'NEW')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, Trans_QUANTITY) "
                                "VALUES (9001, 9001, 'TD-P1', 1)"));
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* windowOf(const QString& className, const QString& code)
    {
        main->OpenChild(className, code, 800, 600, 2);
        return main->FormInstance(className);
    }
    // What a teardown must leave as it is.
    QVariantList stored()
    {
        return {c().scalar(QStringLiteral("SELECT ASSEMBLY_COMMENT FROM BOM_BILL_OF_MATERIALS WHERE ID = 9001")),
                c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")),
                c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")),
                c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")),
                c().scalar(QStringLiteral("SELECT MAX(OPERATE_DOC_NAME) FROM inv_material_transactions_main"))};
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(MainTeardown, TheMainWindowGoesWithFormsOfEveryBaseOpenAndEditedWithoutCrashingWritingOrAsking)
{
    TARN_REQUIRE_DB();
    enum class Focus { BomMemo, DocumentLine, EntryCustomer, EntryItemCell };
    enum class First { Nothing, List, Entry };
    const struct {
        Focus focus;
        First first;
        const char* name;
    } cases[] = {
        {Focus::BomMemo, First::Nothing, "the BOM memo focused, the window as a whole"},
        {Focus::DocumentLine, First::List, "a document line focused, the order list first"},
        {Focus::EntryCustomer, First::Entry, "the entry form's customer focused, the entry form first"},
        {Focus::EntryCustomer, First::List, "the entry form's customer focused, the order list first"},
        {Focus::EntryItemCell, First::Nothing, "the item lookup of an entry line focused, the window as a whole"},
    };
    const QString overLong = QString(QStringLiteral("说")).repeated(300);
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        main->PostLoginSetup();
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetCanEdit(true);
        gp.SetCanAdd(true);
        gp.SetSys104005(true);
        main->show();

        // The BOM editor, as a window: its memo typed past its column.
        gp.SetTabbedDocuments(false);
        auto* bom = qobject_cast<basedata::TfrmBomBase*>(windowOf(QStringLiteral("TfrmBomBase"), QStringLiteral("BOMBASE")));
        ASSERT_TRUE(bom);
        ASSERT_TRUE(bom->SelectNodeKey(9001));
        ASSERT_FALSE(bom->MemoComment->isReadOnly());
        bom->MemoComment->setPlainText(overLong);

        // The order list, with the entry form open on a new order; the customer typed, not chosen.
        auto* list = qobject_cast<sales::TSoOrderList_schedule*>(windowOf(QStringLiteral("TSoOrderList_schedule"),
                                                                          QStringLiteral("ORDERINPUT")));
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->NewOrder());
        auto* entry = qobject_cast<sales::TfrmOm_OrderInput*>(main->FormInstance(QStringLiteral("TfrmOm_OrderInput")));
        ASSERT_TRUE(entry);
        entry->lkpCustomer->lineEdit()->setText(QStringLiteral("无此客户"));
        entry->lkpCustomer->lineEdit()->setModified(true);
        QWidget* itemEdit = nullptr;
        if (cs.focus == Focus::EntryItemCell) {   // an item typed into a new line's lookup, not chosen
            ASSERT_TRUE(entry->addLine());
            ui::GridView* entryLines = entry->linesGrid();
            const int column = entry->linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE"));
            ASSERT_GE(column, 0);
            const QModelIndex itemCell =
                entryLines->proxy()->mapFromSource(entry->linesModel()->index(entry->linesModel()->rowCount() - 1, column));
            entryLines->setCurrentIndex(itemCell);
            entryLines->edit(itemCell);
            auto* combo = qobject_cast<ui::LookupCombo*>(entryLines->indexWidget(itemCell));
            ASSERT_TRUE(combo);
            combo->lineEdit()->setText(QStringLiteral("无此物料"));
            combo->lineEdit()->setModified(true);
            itemEdit = combo->lineEdit();
        }

        // The example's document form, as a tab: a new line being typed in, not saved.
        gp.SetTabbedDocuments(true);
        main->OpenChild(QString::fromLatin1(example::InDocClass), QStringLiteral("EXAMPLE"), 800, 600, 2);
        auto* document = main->findChild<example::TfrmExampleInDoc*>();
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->editDocument());
        ASSERT_TRUE(document->addLine());
        ui::GridView* lines = document->linesGrid();
        const QModelIndex cell = lines->model()->index(lines->model()->rowCount() - 1, 0);
        lines->setCurrentIndex(cell);
        lines->edit(cell);
        auto* lineEdit = qobject_cast<QLineEdit*>(lines->indexWidget(cell));
        ASSERT_TRUE(lineEdit);
        lineEdit->setText(overLong);

        QWidget* focus = cs.focus == Focus::BomMemo         ? static_cast<QWidget*>(bom->MemoComment)
                         : cs.focus == Focus::DocumentLine  ? static_cast<QWidget*>(lineEdit)
                         : cs.focus == Focus::EntryItemCell ? itemEdit
                                                            : static_cast<QWidget*>(entry->lkpCustomer->lineEdit());
        QApplication::setActiveWindow(focus->window());
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        const QVariantList before = stored();
        op.clear();

        if (cs.first == First::List)
            delete list;     // its entry form goes with it
        else if (cs.first == First::Entry)
            delete entry;
        main.reset();

        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(stored().at(0).toString(), QStringLiteral("原说明"));
    }
}

} // namespace
