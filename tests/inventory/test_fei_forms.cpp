// The warehouse's indirect-material windows driven offscreen on both databases: the issue
// window makes a document for the current request, refuses to close until it is posted and
// posts it from a lot chosen in the location cell; the return window receives into an empty
// location; the holdings query fills its five pages.
#include "IndirectFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "inventory/InventoryForms.h"
#include "inventory/indirect/FeiForms.h"
#include "inventory/indirect/IndNames.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include <QDateEdit>
#include <QPointer>

using namespace tarn;
using namespace tarn::inventory;

namespace {

class FeiForms : public test::IndirectTest {
protected:
    void SetUp() override
    {
        IndirectTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        location(QStringLiteral("L1"), 31, 6);
        lot(31, QStringLiteral("L1"), 6);
        // An approved request of person 1 for 4 of IND01, borrowed.
        indDoc(1, IndTypeRequest, IndStateApproved);
        indLine(11, 1, 31, 4);
        c().exec(QStringLiteral("UPDATE person_item_transactions_detail SET USE_TYPE = '0' WHERE ID = 11"));
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        IndirectTest::TearDown();
    }
    template <class Form>
    Form* open(const char* code, const char* className)
    {
        if (!shell->OpenFunction(QString::fromLatin1(code), {}))
            return nullptr;
        auto* form = qobject_cast<Form*>(shell->FormInstance(QString::fromLatin1(className)));
        if (form)
            form->show();
        return form;
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(FeiForms, EveryWindowIsRegisteredUnderItsCodes)
{
    for (const char* code : {"INVOUTFEI", "INVINFEI", "INVFEIQRY", "INDQUERY"})
        EXPECT_TRUE(forms.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(FeiForms, TheIssueWindowHoldsItsDocumentUntilItIsPostedFromAChosenLot)
{
    QPointer<TfrmInv_FeiOut> form = open<TfrmInv_FeiOut>(FeiOutCode, FeiOutClass);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->requestPage()->grid()->objectName(), QStringLiteral("Grid1"));
    EXPECT_EQ(form->requestPage()->rowCount(), 1);
    ASSERT_EQ(form->requestPage()->currentDocument(), 1);
    ASSERT_TRUE(form->btnMakeClick());
    EXPECT_EQ(form->currentPage(), form->docPage());
    ASSERT_EQ(form->issue().Lines().rowCount(), 1);

    // Closing is refused while the document waits.
    form->close();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此非生产单被锁2小时！"));

    // The location cell offers the lot; choosing it takes the lot for the line.
    ASSERT_TRUE(form->docPage()->LocationEnter(0));
    ui::LookupRow chosen;
    chosen.key = 1;
    ASSERT_TRUE(form->docPage()->LocationExit(0, chosen));
    EXPECT_EQ(CellText(form->issue().Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L1"));
    EXPECT_EQ(form->docPage()->BitBtnPostClick(), int(FeiIssue::Result::Done));
    EXPECT_EQ(state(1), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 2);
    EXPECT_EQ(form->currentPage(), form->requestPage());
    EXPECT_EQ(form->requestPage()->rowCount(), 0);
    form->close();
    EXPECT_FALSE(form && form->isVisible());
}

// 生成出库单 with a document shown asks about what was typed into it first (a no keeps it and
// makes nothing; a yes saves it). A document another keeper made meanwhile is the one then
// listed, shown and posted.
TEST_F(FeiForms, TheIssueShownIsTheOneListedAndPosted)
{
    QPointer<TfrmInv_FeiOut> form = open<TfrmInv_FeiOut>(FeiOutCode, FeiOutClass);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->btnMakeClick());
    TFeiIssueDocPage& docs = *form->docPage();
    const int first = form->issue().DocId();
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs.isEditing());
    ui::DataSetModel* lines = docs.linesModel();
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 3.0));
    const auto stored = [&] {
        return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {first})
            .toDouble();
    };

    form->showPage(form->requestPage());
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnMakeClick());
    EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_DOUBLE_EQ(CellNum(form->issue().Lines(), 0, "Trans_QUANTITY"), 3);
    EXPECT_DOUBLE_EQ(stored(), 4);
    op.answerConfirm(true);
    EXPECT_FALSE(form->btnMakeClick()); // saved, then MSG02: the open one is shown
    EXPECT_DOUBLE_EQ(stored(), 3);
    EXPECT_EQ(form->issue().DocId(), first);
    EXPECT_DOUBLE_EQ(CellNum(form->issue().Lines(), 0, "Trans_QUANTITY"), 3);

    // Another keeper cancels it and makes his own.
    FeiIssue other(*dm);
    ASSERT_TRUE(other.LoadOpen());
    op.answerConfirm(true);
    ASSERT_EQ(other.Cancel(), FeiIssue::Result::Done);
    ASSERT_EQ(other.Make(1), FeiIssue::Result::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    const int second = other.DocId();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->btnMakeClick());
    QCoreApplication::processEvents();
    EXPECT_EQ(docs.keys(), QVariantList{second});
    EXPECT_EQ(form->issue().DocId(), second);
    EXPECT_EQ(form->issue().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(docs.isEditing());
}

TEST_F(FeiForms, TheReturnWindowReceivesIntoAnEmptyLocation)
{
    holding(40, 1, 31, 5);
    indDoc(3, IndTypeReturn, IndStateApproved);
    indLine(31, 3, 31, 5, 5, 40);
    location(QStringLiteral("LR"), 31, 0);
    QPointer<TfrmInv_FeiRetrun> form = open<TfrmInv_FeiRetrun>(FeiInCode, FeiInClass);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->returnPage()->currentDocument(), 3);
    ASSERT_TRUE(form->btnMakeClick());
    EXPECT_EQ(form->currentPage(), form->docPage());
    EXPECT_FALSE(form->docPage()->pnelBarcode()->isVisible());
    EXPECT_FALSE(form->docPage()->wwDBLookupCombo9Exit(0, QStringLiteral("L1")));   // holds stock
    EXPECT_TRUE(form->docPage()->wwDBLookupCombo9Exit(0, QStringLiteral("LR")));
    SetCell(form->receipt().Lines(), 0, "Trans_QUANTITY", 3);
    EXPECT_EQ(form->docPage()->btn_OKClick(), int(FeiReturn::Result::Done));
    EXPECT_DOUBLE_EQ(held(40), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("LR")), 3);
    EXPECT_EQ(state(3), QStringLiteral("6"));
    form->close();
    EXPECT_FALSE(form && form->isVisible());
}

// 生成入库单 with a return receipt shown asks about what was typed into it first (a no keeps it
// and makes nothing; a yes saves it, and the open receipt is shown again as saved). A receipt
// another keeper made meanwhile is the one then listed, shown and posted.
TEST_F(FeiForms, TheReturnReceiptShownIsTheOneListedAndPosted)
{
    holding(40, 1, 31, 5);
    indDoc(3, IndTypeReturn, IndStateApproved);
    indLine(31, 3, 31, 5, 5, 40);
    location(QStringLiteral("LR"), 31, 0);
    QPointer<TfrmInv_FeiRetrun> form = open<TfrmInv_FeiRetrun>(FeiInCode, FeiInClass);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->btnMakeClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TFeiReturnDocPage& docs = *form->docPage();
    const int first = form->receipt().DocId();
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs.isEditing());
    ui::DataSetModel* lines = docs.linesModel();
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 3.0));
    const auto stored = [&](int doc) {
        return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {doc})
            .toDouble();
    };

    form->showPage(form->returnPage());
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnMakeClick());
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG12"))});
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_DOUBLE_EQ(CellNum(form->receipt().Lines(), 0, "Trans_QUANTITY"), 3);
    EXPECT_DOUBLE_EQ(stored(first), 5);
    EXPECT_TRUE(docs.isEditing());
    op.answerConfirm(true);
    EXPECT_FALSE(form->btnMakeClick()); // saved, then MSG02: the open one is shown
    EXPECT_DOUBLE_EQ(stored(first), 3);
    EXPECT_EQ(form->receipt().DocId(), first);
    EXPECT_DOUBLE_EQ(CellNum(form->receipt().Lines(), 0, "Trans_QUANTITY"), 3);

    // Another keeper (his window's rights) cancels it and makes his own.
    test::OpenedForm<FeiReturn> other(*dm);
    ASSERT_TRUE(other.LoadOpen());
    op.answerConfirm(true);
    ASSERT_EQ(other.Cancel(), FeiReturn::Result::Done);
    ASSERT_EQ(other.Make(3), FeiReturn::Result::Done) << op.texts().join(QLatin1Char('|')).toStdString();
    const int second = other.DocId();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->btnMakeClick());
    QCoreApplication::processEvents();
    EXPECT_EQ(docs.keys(), QVariantList{second});
    EXPECT_EQ(form->receipt().DocId(), second);
    EXPECT_EQ(form->receipt().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(docs.isEditing());
    EXPECT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("LR")));
    EXPECT_EQ(docs.btn_OKClick(), int(FeiReturn::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("LR")), 5);
}

TEST_F(FeiForms, TheHoldingsQueryFillsItsPagesForEverybodyOrOnePerson)
{
    holding(40, 1, 31, 5);
    holding(41, 2, 32, 1);
    QPointer<TfrmInvFeiQry> form = open<TfrmInvFeiQry>(FeiQueryCode2, FeiQueryClass);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->endDate()->date(), QDate(2024, 3, 2));
    EXPECT_EQ(form->startDate()->date(), QDate(2024, 2, 26));
    EXPECT_EQ(form->rowCount(), 2);
    for (int p = FeiQuery::Issues; p < FeiQuery::PageCount; ++p)
        EXPECT_TRUE(form->page(FeiQuery::Page(p)) != nullptr) << p;
    ASSERT_TRUE(form->personCombo()->setCode(QStringLiteral("E002")));
    EXPECT_TRUE(form->btnQueryClick());
    EXPECT_EQ(form->rowCount(), 1);
    form->startDate()->setDate(QDate(2024, 3, 5));
    EXPECT_FALSE(form->btnQueryClick());
    EXPECT_EQ(op.lastText(), msg(FeiQuerySection, QStringLiteral("MSG01")));
}

} // namespace
