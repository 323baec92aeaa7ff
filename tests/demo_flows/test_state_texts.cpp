// Windows of the demo company as admin opens them: the document forms name their state in
// words rather than by its code, and 凭证打印 has the one 查询 of its own.
#include "DemoFlowFixture.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/TfrmInv_OutputRec.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include <QAbstractButton>
#include <QLabel>

using namespace tarn;

namespace {

using StateTexts = test::DemoFlowTest;

QString StateOf(ui::DocumentForm* form)
{
    return form && form->stateLabel() ? form->stateLabel()->text() : QStringLiteral("(no form)");
}

TEST_F(StateTexts, DocumentFormsNameTheirStatesAndVoucherPrintHasOneQuery)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));

    auto* stockIn = Open<inventory::TfrmInv_InputRec>(QStringLiteral("INVINDOC"));
    EXPECT_EQ(StateOf(stockIn), QStringLiteral("状态：未入库"));
    auto* stockOut = Open<inventory::TfrmInv_OutputRec>(QStringLiteral("INVOUTDOC"));
    EXPECT_EQ(StateOf(stockOut), QStringLiteral("状态：未出库"));
    // The demo's vouchers in entry are new or sent back.
    const QString voucher = StateOf(Open<finance::Tfrmfi_PZExp>(QStringLiteral("CREDINPUT")));
    EXPECT_TRUE(voucher == QStringLiteral("状态：未提交") || voucher == QStringLiteral("状态：退回修改")) << voucher.toStdString();

    auto* check = Open<quality::TfrmRS_CheckInput>(QStringLiteral("RS2010"));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->BitBtn1Click()) << "a sheet is made for the first resource";
    EXPECT_EQ(StateOf(check->SheetPage()), QStringLiteral("状态：新建"));
    check->BitBtn5Click();

    auto* prepare = Open<purchasing::TfrmPO_Prepare>(QStringLiteral("POPREPARE"));
    ASSERT_NE(prepare, nullptr);
    purchasing::TfrmPoNewOrder* order = prepare->btnNewOrderClick();
    EXPECT_EQ(StateOf(order), QStringLiteral("状态：准备中"));

    auto* print = Open<finance::TfrmFinPrintCred>(QStringLiteral("CREDPRINT"));
    ASSERT_NE(print, nullptr);
    Settle();
    int queries = 0;
    for (const QAbstractButton* b : print->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("查询") && b->isVisibleTo(print))
            ++queries;
    EXPECT_EQ(queries, 1);

    // The windows that refuse their tab's × are left as their own buttons leave them.
    for (ui::DocumentForm* form : std::initializer_list<ui::DocumentForm*>{stockIn, stockOut, order})
        if (form)
            form->allowClose();
}

} // namespace
