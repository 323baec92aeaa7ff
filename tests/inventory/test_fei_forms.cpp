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
#include <type_traits>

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

    // The return window over an approved return (3) of 5 of IND01 held by person 1, with an
    // empty location LR for it.
    TfrmInv_FeiRetrun* openReturn()
    {
        holding(40, 1, 31, 5);
        indDoc(3, IndTypeReturn, IndStateApproved);
        indLine(31, 3, 31, 5, 5, 40);
        location(QStringLiteral("LR"), 31, 0);
        return open<TfrmInv_FeiRetrun>(FeiInCode, FeiInClass);
    }
    // What the issue and the return windows share: 生成…单 with the document shown typed into
    // asks about it first (a no keeps it and makes nothing; a yes saves it, and the open one is
    // shown as saved); once another keeper (`other`, his window's data object) has cancelled it
    // and made his own for `source`, that one is listed, shown, held and edited.
    template <class Form, class Doc>
    void ShownIsTheOneListed(Form& form, Doc& doc, ui::KitForm* list, std::type_identity_t<Doc>& other, int source)
    {
        ASSERT_TRUE(form.btnMakeClick()) << op.texts().join(QLatin1Char('|')).toStdString();
        auto& docs = *form.docPage();
        const int first = doc.DocId();
        QCoreApplication::processEvents();
        ASSERT_TRUE(docs.isEditing());
        ui::DataSetModel* lines = docs.linesModel();
        const auto stored = [&] {
            return c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                              {first})
                .toDouble();
        };
        const double made = stored();
        ASSERT_NE(made, 3);
        ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 3.0));

        form.showPage(list);
        op.clear();
        op.answerConfirm(false);
        EXPECT_FALSE(form.btnMakeClick());
        EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG12"))});
        EXPECT_EQ(form.currentPage(), &docs);
        EXPECT_DOUBLE_EQ(CellNum(doc.Lines(), 0, "Trans_QUANTITY"), 3);
        EXPECT_DOUBLE_EQ(stored(), made);
        EXPECT_TRUE(docs.isEditing());
        op.answerConfirm(true);
        EXPECT_FALSE(form.btnMakeClick()); // saved, then MSG02: the open one is shown
        EXPECT_DOUBLE_EQ(stored(), 3);
        EXPECT_EQ(doc.DocId(), first);
        EXPECT_DOUBLE_EQ(CellNum(doc.Lines(), 0, "Trans_QUANTITY"), 3);

        ASSERT_TRUE(other.LoadOpen());
        op.answerConfirm(true);
        ASSERT_EQ(other.Cancel(), Doc::Result::Done);
        ASSERT_EQ(other.Make(source), Doc::Result::Done) << op.texts().join(QLatin1Char('|')).toStdString();
        const int second = other.DocId();
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.btnMakeClick());
        QCoreApplication::processEvents();
        EXPECT_EQ(docs.keys(), QVariantList{second});
        EXPECT_EQ(doc.DocId(), second);
        EXPECT_EQ(doc.Header().value(0, QStringLiteral("ID")).toInt(), second);
        EXPECT_TRUE(docs.isEditing());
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
    test::OpenedForm<FeiIssue> other(*dm);
    ShownIsTheOneListed(*form, form->issue(), form->requestPage(), other, 1);
}

TEST_F(FeiForms, TheReturnWindowReceivesIntoAnEmptyLocation)
{
    QPointer<TfrmInv_FeiRetrun> form = openReturn();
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
// and makes nothing; a yes saves it). A receipt another keeper made meanwhile is the one then
// listed, shown and posted.
TEST_F(FeiForms, TheReturnReceiptShownIsTheOneListedAndPosted)
{
    QPointer<TfrmInv_FeiRetrun> form = openReturn();
    ASSERT_TRUE(form);
    test::OpenedForm<FeiReturn> other(*dm);
    ShownIsTheOneListed(*form, form->receipt(), form->returnPage(), other, 3);
    EXPECT_TRUE(form->docPage()->wwDBLookupCombo9Exit(0, QStringLiteral("LR")));
    EXPECT_EQ(form->docPage()->btn_OKClick(), int(FeiReturn::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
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
