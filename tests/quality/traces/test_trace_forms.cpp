// The trace windows driven offscreen on both databases: a received lot followed forward to its
// consumer's receipt and the dossiers of that work order; a delivered unit found by barcode
// (refused when unknown, hidden from another customer's operator) and traced back to the
// purchased lot with the pages each lot shows and the picture of each line's item; the tree
// of a received line handed over by the stock-document lists; and the deliveries of an order
// found by its code.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "TraceFixture.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "quality/QualityForms.h"
#include "quality/dossiers/DossierForms.h"
#include "quality/traces/SerialForms.h"
#include "quality/traces/TraceForms.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>

using namespace tarn;
using namespace tarn::quality;

namespace {

class TraceForms : public test::TraceTest {
protected:
    void SetUp() override
    {
        TraceTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        TraceTest::TearDown();
    }
    QStringList shown()
    {
        const QStringList t = op.texts();
        op.clear();
        return t;
    }
    // Clicks a node: the tree's current index moves to it.
    static void Click(ui::TreeGridForm& form, const QModelIndex& node) { form.tree()->setCurrentIndex(node); }
    static QStringList Texts(const ui::TreeGridForm& form, const QModelIndex& parent)
    {
        QStringList out;
        for (int r = 0; r < form.treeModel()->rowCount(parent); ++r)
            out << form.treeModel()->index(r, 0, parent).data().toString();
        return out;
    }
    static bool TabShown(QTabWidget* tabs, const QString& title)
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title)
                return tabs->isTabVisible(i);
        return false;
    }
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(TraceForms, RegisteredByMenuCodeAndClass)
{
    for (const char* code : {"PDTQRYSO", "SOQSUBITEM", "PDTQRYSN", "PDTQRYSUB"})
        EXPECT_NE(registry.Find(QString::fromLatin1(code)), nullptr) << code;
    for (const char* cls : {"TfrmOmQrySubItem", "TfrmINVITEMUSED", "TfrmPDTINDOC", "TfrmPdtQRY_Only"})
        EXPECT_NE(registry.FindClass(QString::fromLatin1(cls)), nullptr) << cls;
}

TEST_F(TraceForms, ReceivedLotFollowedForwardToTheDossiersOfItsConsumer)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmINVITEMUSED> form(*dm);
    form.show();
    op.clear();
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPlanPrt_cstom"), QStringLiteral("MSG02"))});
    TraceForwardEntry& entry = form;
    entry.traceDocumentItem(QStringLiteral("RK-PO1"), QStringLiteral("C-2"));
    ASSERT_EQ(Texts(form, {}), QStringList{QStringLiteral("RK-PO1__C-2")});
    const QModelIndex lot = form.treeModel()->index(0, 0);
    EXPECT_EQ(form.consumers.rows.rowCount(), 1);
    ASSERT_EQ(Texts(form, lot), QStringList{QStringLiteral("LL-1__C-2")});
    const QModelIndex issue = form.treeModel()->index(0, 0, lot);
    Click(form, issue);
    EXPECT_TRUE(TabShown(form.pages, QStringLiteral("领料任务令")));
    EXPECT_FALSE(TabShown(form.pages, QStringLiteral("发货销售订单")));
    EXPECT_EQ(form.wip.rows.value(0, QStringLiteral("WIP_CODE")).toString().trimmed(), QStringLiteral("WO-10"));
    ASSERT_EQ(Texts(form, issue), QStringList{QStringLiteral("RK-W1__P-1")});
    // A second click adds nothing.
    Click(form, lot);
    Click(form, issue);
    EXPECT_EQ(Texts(form, issue), QStringList{QStringLiteral("RK-W1__P-1")});
    EXPECT_EQ(Texts(form, lot), QStringList{QStringLiteral("LL-1__C-2")});
    // The product's deliveries: the sales-order page.
    const QModelIndex product = form.treeModel()->index(0, 0, issue);
    Click(form, product);
    ASSERT_EQ(form.treeModel()->rowCount(product), 2);
    Click(form, form.treeModel()->index(0, 0, product));
    EXPECT_TRUE(TabShown(form.pages, QStringLiteral("发货销售订单")));
    EXPECT_FALSE(TabShown(form.pages, QStringLiteral("领料任务令")));
    // The dossiers of the work order, without their buttons, in a window of the trace's own:
    // the operator's open 产品档案录入 (opened from the menu) keeps its buttons.
    ASSERT_TRUE(shell->OpenFunction(QString::fromLatin1(TfrmPDTINDOC::MenuCode), QString()));
    auto* own = qobject_cast<TfrmPDTINDOC*>(shell->FormInstance(QString::fromLatin1(TfrmPDTINDOC::ClassName)));
    ASSERT_NE(own, nullptr);
    Click(form, issue);
    auto* dossiers = qobject_cast<TfrmPDTINDOC*>(form.N1Click());
    ASSERT_NE(dossiers, nullptr);
    EXPECT_NE(dossiers, own);
    EXPECT_EQ(dossiers->rowCount(), 1);
    EXPECT_FALSE(dossiers->btnNew->isEnabled());
    own->runQuery();
    ASSERT_GT(own->rowCount(), 0);
    own->grid()->setCurrentSourceRow(0);
    EXPECT_TRUE(own->btnNew->isEnabled());
}

TEST_F(TraceForms, DeliveredUnitTracedBackToThePurchasedLot)
{
    TARN_REQUIRE_DB();
    // The product has a picture; the material a stored one that cannot be read.
    QImage drawing(40, 30, QImage::Format_RGB32);
    drawing.fill(Qt::darkGreen);
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (1, ?)"), {EncodeJpeg(drawing)});
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (2, ?)"), {QByteArray("not a picture")});
    test::OpenedForm<TfrmOmQrySubItem> form(*dm);
    form.show();
    TSoldGoodsList& list = *form.list;
    list.edtBarCode->setText(QStringLiteral("BC-404"));
    op.clear();
    EXPECT_FALSE(list.btnFindClick());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmOmQrySubItem"), QStringLiteral("MSG03"))});
    EXPECT_TRUE(list.edtBarCode->text().isEmpty());
    list.edtBarCode->setText(QStringLiteral("BC-1"));
    ASSERT_TRUE(list.btnFindClick());
    ASSERT_EQ(list.rowCount(), 1);
    list.grid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.BitBtn2Click());
    TMaterialTree& tree = *form.tree;
    EXPECT_EQ(form.currentPage(), &tree);
    const QModelIndex root = tree.treeModel()->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("P-1__电机"));
    ASSERT_EQ(Texts(tree, root), QStringList{QStringLiteral("P-1__电机")});
    // The delivery: its lot came from the work order, uninspected.
    const QModelIndex delivery = tree.treeModel()->index(0, 0, root);
    EXPECT_TRUE(tree.picture().IsEmpty());
    Click(tree, delivery);
    EXPECT_EQ(tree.lot.rows.value(0, QStringLiteral("id")).toLongLong(), 31);
    // Under the tree, the picture of the delivered item.
    EXPECT_TRUE(tree.ImageItem->isVisibleTo(&tree));
    EXPECT_EQ(tree.picture().Image().size(), QSize(40, 30));
    EXPECT_FALSE(TabShown(tree.lotPages, QStringLiteral("入库检验")));
    EXPECT_FALSE(TabShown(tree.lotPages, QStringLiteral("入库检验明细")));
    EXPECT_TRUE(TabShown(tree.pages, QStringLiteral("制造加工信息")));
    EXPECT_FALSE(TabShown(tree.pages, QStringLiteral("采购信息")));
    EXPECT_EQ(tree.dossiers.rows.rowCount(), 1);
    EXPECT_EQ(tree.firstArticles.rows.rowCount(), 1);
    // The first operation in focus: its first article and its inspected report with the
    // reading's limits; a reading opens the trend chart.
    EXPECT_EQ(tree.techFirst.rows.rowCount(), 1);
    ASSERT_EQ(tree.techChecks.rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(tree.techChecks.rows.value(0, QStringLiteral("PassedQty")).toDouble(), 5.0);
    emit tree.techChecks.grid->clicked(tree.techChecks.grid->model()->index(0, 0));
    ASSERT_EQ(tree.techReadings.rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(tree.techReadings.rows.value(0, QStringLiteral("LowLimit")).toDouble(), 9.5);
    EXPECT_NE(tree.gridTechSpdDblClick(0), nullptr);
    // The lot's forward trace.
    auto* used = qobject_cast<TfrmINVITEMUSED*>(tree.N1Click());
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(Texts(*used, {}), QStringList{QStringLiteral("RK-W1__P-1")});
    ASSERT_EQ(Texts(tree, delivery), QStringList{QStringLiteral("C-2__转子")});
    // The material: a purchased, inspected lot, a leaf.
    const QModelIndex material = tree.treeModel()->index(0, 0, delivery);
    Click(tree, material);
    EXPECT_TRUE(tree.picture().Unreadable());
    EXPECT_TRUE(TabShown(tree.lotPages, QStringLiteral("入库检验")));
    EXPECT_EQ(tree.readings.rows.rowCount(), 2);
    EXPECT_TRUE(TabShown(tree.pages, QStringLiteral("采购信息")));
    EXPECT_FALSE(TabShown(tree.pages, QStringLiteral("制造加工信息")));
    EXPECT_EQ(tree.poHeader.rows.value(0, QStringLiteral("PO_CODE")).toString().trimmed(), QStringLiteral("PO-500"));
    EXPECT_EQ(tree.treeModel()->rowCount(material), 0);
    // The root has no lot (nor a picture): its forward trace is refused.
    Click(tree, root);
    EXPECT_TRUE(tree.picture().IsEmpty());
    op.clear();
    EXPECT_EQ(tree.N1Click(), nullptr);
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmOmQrySubItem"), QStringLiteral("MSG02"))});
}

TEST_F(TraceForms, CustomerOperatorSeesOnlyTheOwnDeliveries)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetBusinessType(QStringLiteral("8"));
    dm->GlobalParams().SetVenOrCusCode(QStringLiteral("C2"));
    test::OpenedForm<TfrmOmQrySubItem> form(*dm);
    TSoldGoodsList& list = *form.list;
    EXPECT_FALSE(list.lkpCusCode->isEnabled());
    EXPECT_EQ(list.lkpCusCode->currentData().toString(), QStringLiteral("C2"));
    list.edtBarCode->setText(QStringLiteral("BC-1"));
    ASSERT_TRUE(list.btnFindClick());
    EXPECT_EQ(list.rowCount(), 0);
    list.edtBarCode->clear();
    ASSERT_TRUE(list.btnFindClick());
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.valueOfRow(0, QStringLiteral("ORDER_CODE")).toString().trimmed(), QStringLiteral("SO-710"));
}

TEST_F(TraceForms, ReceivedLineHandedOverAndOrderDeliveriesSearched)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmOmQrySubItem> form(*dm);
    form.show();
    MaterialTreeEntry& entry = form;
    entry.traceMaterialTree(QStringLiteral("WIP"), 10, 31);
    EXPECT_FALSE(form.tabs()->isTabVisible(0)) << "the search page is hidden";
    const QModelIndex root = form.tree->treeModel()->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("P-1__电机"));
    EXPECT_EQ(Texts(*form.tree, root), QStringList{QStringLiteral("C-2__转子")});
    // The deliveries of an order, by its code, around its date.
    form.ShowOrderDeliveries(QStringLiteral("SO-700"), QDate(2024, 3, 1));
    EXPECT_TRUE(form.tabs()->isTabVisible(0));
    ASSERT_EQ(form.list->rowCount(), 1);
    EXPECT_EQ(form.list->valueOfRow(0, QStringLiteral("ORDER_CODE")).toString().trimmed(), QStringLiteral("SO-700"));
    // A sold-goods trace after the handed-over one walks from the order line again.
    form.list->grid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form.BitBtn2Click());
    const QModelIndex order = form.tree->treeModel()->index(0, 0);
    EXPECT_EQ(Texts(*form.tree, order), QStringList{QStringLiteral("P-1__电机")});
    form.ShowOrderDeliveries(QStringLiteral("SO-700"), QDate(2024, 6, 1));
    EXPECT_EQ(form.list->rowCount(), 0) << "outside the dates";
}

static QStringList Fields(const ui::DataSetModel& model)
{
    QStringList out;
    for (const ui::GridColumn& c : model.columns())
        out << c.field;
    return out;
}

TEST_F(TraceForms, SerialFindsReadingsAndDossiersAndOpensTheirStockDocuments)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys613005On(true);
    dm->GlobalParams().SetSys613005Value(3);
    test::OpenedForm<TfrmPDTQRYSN> form(*dm);
    form.show();
    const QStringList receiptFields = Fields(*form.receipts.model);
    EXPECT_TRUE(receiptFields.contains(QStringLiteral("VALUE3")));
    EXPECT_FALSE(receiptFields.contains(QStringLiteral("VALUE4")));
    EXPECT_TRUE(receiptFields.contains(QStringLiteral("PdtNo")));
    EXPECT_FALSE(Fields(*form.firstArticles.model).contains(QStringLiteral("PdtNo"))) << "613010 is off";
    op.clear();
    EXPECT_FALSE(form.btnFindClick());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTQRYSN"), QStringLiteral("MSG01"))});
    form.edtSn->setText(QStringLiteral("SN-7"));
    ASSERT_TRUE(form.btnFindClick());
    EXPECT_EQ(form.receipts.rows.rowCount(), 1);
    EXPECT_EQ(form.firstArticles.rows.rowCount(), 1);
    ASSERT_EQ(form.rowCount(), 1);
    form.grid()->setCurrentSourceRow(0);
    // The receipt of the dossier's work order.
    TfrmPdtQRY_Only* docs = form.BitBtn1Click();
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->rowCount(), 1);
    EXPECT_EQ(docs->valueOfRow(0, QStringLiteral("INV_DOC_CODE")).toString().trimmed(), QStringLiteral("RK-W1"));
    // The lots of the current component issued to the work order.
    form.detailGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.BitBtn2Click(), docs);
    ASSERT_EQ(docs->rowCount(), 1);
    EXPECT_EQ(docs->valueOfRow(0, QStringLiteral("INV_DOC_CODE")).toString().trimmed(), QStringLiteral("RK-PO1"));
    // A dossier whose work order has no receipt opens nothing.
    form.edtSn->setText(QStringLiteral("SN-88"));
    ASSERT_TRUE(form.btnFindClick());
    ASSERT_EQ(form.rowCount(), 1);
    form.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(form.BitBtn1Click(), nullptr);
    // A title chooses the first box's column.
    form.titleClicked(QStringLiteral("PdtBodyCode"));
    EXPECT_EQ(form.searchColumn(), SerialColumn::BodyCode);
    form.titleClicked(QStringLiteral("Coments"));
    EXPECT_EQ(form.searchColumn(), SerialColumn::Specification);
}

TEST_F(TraceForms, ComponentSerialInTwoDossiersShowsEach)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTQRYSUB> form(*dm);
    form.show();
    op.clear();
    EXPECT_FALSE(form.btnFindClick());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTQRYSN"), QStringLiteral("MSG04"))});
    form.edtFind->setText(QStringLiteral("CS-1"));
    ASSERT_TRUE(form.btnFindClick());
    ASSERT_EQ(form.rowCount(), 2);
    QStringList serials;
    for (int r = 0; r < 2; ++r) {
        form.grid()->setCurrentSourceRow(r);
        ASSERT_EQ(form.detailModel()->rowCount(), 1);
        serials << form.detailModel()->value(0, QStringLiteral("PdtSN")).toString().trimmed();
    }
    serials.sort();
    EXPECT_EQ(serials, (QStringList{QStringLiteral("SN-77"), QStringLiteral("SN-88")}));
    form.titleClicked(QStringLiteral("ItemCode"));
    form.edtFind->setText(QStringLiteral("C-2"));
    ASSERT_TRUE(form.btnFindClick());
    EXPECT_EQ(form.rowCount(), 3);
    form.grid()->setCurrentSourceRow(form.rowOfKey(11));
    TfrmPDTQRYSN* trace = form.BitBtn1Click();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->edtSn->text(), QStringLiteral("SN-77"));
    EXPECT_EQ(trace->rowCount(), 1);
}

TEST_F(TraceForms, StockDocumentsTraceForwardAndOpenTheSoldGoodsTrace)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPdtQRY_Only> docs(*dm);
    docs.show();
    docs.ShowLineDocs(QString());
    EXPECT_EQ(docs.rowCount(), 0);
    op.clear();
    EXPECT_FALSE(docs.BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTQRYSN"), QStringLiteral("MSG03"))});
    // A received lot: its consumers; a work-order issue: where the order's output went.
    docs.ShowLineDocs(QStringLiteral("11"));
    ASSERT_EQ(docs.rowCount(), 1);
    docs.grid()->setCurrentSourceRow(0);
    docs.detailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(docs.BitBtn1Click());
    ASSERT_EQ(docs.rowCount(), 1);
    docs.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(docs.valueOfRow(0, QStringLiteral("INV_DOC_CODE")).toString().trimmed(), QStringLiteral("LL-1"));
    auto* dossiers = qobject_cast<TfrmPDTINDOC*>(docs.ppn_WipFrmClick());
    ASSERT_NE(dossiers, nullptr);
    EXPECT_EQ(dossiers->rowCount(), 1);
    docs.detailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(docs.BitBtn1Click());
    EXPECT_EQ(docs.rowCount(), 2);
    // A delivery shown (the first row of a new list too) opens the sold-goods trace of its order.
    auto* trace = qobject_cast<TfrmOmQrySubItem*>(shell->FormInstance(QStringLiteral("TfrmOmQrySubItem")));
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(trace->list->rowCount(), 1);
    EXPECT_EQ(trace->list->valueOfRow(0, QStringLiteral("ORDER_CODE")).toString().trimmed(), QStringLiteral("SO-700"));
    docs.ShowLineDocs(QStringLiteral("51"));
    ASSERT_EQ(trace->list->rowCount(), 1);
    EXPECT_EQ(trace->list->valueOfRow(0, QStringLiteral("ORDER_CODE")).toString().trimmed(), QStringLiteral("SO-710"));
}

} // namespace
