// Closing the order preparation with a header remark still being typed, on both databases: the
// list's own question is the only one (the tab's close asks nothing before it), no keeps the
// window with the remark held, yes saves it.
#include "OpenedForm.h"
#include "OrderMakingFixture.h"
#include "TypeIntoCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "purchasing/orders/PoFromPlan.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include <QLineEdit>
#include <QPointer>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class PoCloseQuestion : public test::OrderMakingTest {};

TEST_F(PoCloseQuestion, ARemarkBeingTypedIsAskedAboutOnceAndYesSavesIt)
{
    TARN_REQUIRE_DB();
    run(2);
    item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("PO"));
    flowVendor(5, QStringLiteral("VA"));
    quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
    suggestion(2, 1, 5, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 3);
    PoFromPlan(*dm).Generate(c(), 2);
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.resize(1000, 680);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    const auto stored = [this] { return rows(QStringLiteral("SELECT NOTE_TO_AUTHORIZER FROM PO_HEADERS_ALL")); };
    const QString remark = QStringLiteral("ASAP-7");
    QPointer<QLineEdit> editor = test::TypeIntoCell(form.grid(), 0, form.listRows()->columnOf(QStringLiteral("NOTE_TO_AUTHORIZER")), remark);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(form.asksOnClose()) << "the tab's close asks nothing before the list's question";

    const QStringList question{msg("FormKit", "MSG01")};
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(op.texts(), question);
    EXPECT_TRUE(form.hasHeldEdits()) << "the remark is kept in the window";
    EXPECT_NE(stored(), QStringList{remark});
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(op.texts(), question);
    EXPECT_EQ(stored(), QStringList{remark});
}

} // namespace
