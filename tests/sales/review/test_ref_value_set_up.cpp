// Every sales form that shows reference values (row 511001) opens when their set-up cannot be
// read: the failure is shown, and its grids keep their other columns without any reference value.
#include "DmTest.h"
#include "OpenedForm.h"
#include "RefValueSetUpFault.h"
#include "platform/ui/GridView.h"
#include "sales/audit/TfrmCTLSOQRY.h"
#include "sales/audit/TfrmOrderAPROVE.h"
#include "sales/audit/TfrmOrderAudit.h"
#include "sales/audit/TfrmOrder_Ctrl.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "sales/release/TfrmOrderSend.h"
#include "sales/review/TfrmTechOMSOComment.h"
#include "sales/stop/TfrmSoStop.h"
#include <functional>
#include <memory>

using namespace tarn;
using namespace tarn::sales;

namespace {

using SalesRefValueSetUp = test::DmTest;

// The titles of a grid's columns.
QStringList Titles(const ui::GridView& grid)
{
    QStringList titles;
    const QAbstractItemModel* shown = grid.model();
    // A grid without a model gives an empty list, so in the first pass below it cannot count as
    // titled.
    for (int column = 0; shown && column < shown->columnCount(); ++column)
        titles << shown->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// The form as its function opens it.
template <class Form>
std::unique_ptr<QWidget> Opened(TdmUpdata& dm)
{
    // Returning the base pointer lets forms of unrelated types share one function signature in the
    // table of the test.
    return std::make_unique<test::OpenedForm<Form>>(dm);
}

// Opens each form twice: first with a readable set-up, to prove that the grids looked at do show a
// reference title, then with a broken one. Without the first pass, the missing columns of the
// second would prove nothing.
TEST_F(SalesRefValueSetUp, EveryFormOpensWithoutReferenceColumnsAndSaysWhy)
{
    TARN_REQUIRE_DB();
    // The grids (by name) that show order lines with their reference values, in each form.
    const struct {
        const char* form;
        std::function<std::unique_ptr<QWidget>(TdmUpdata&)> open;
        // An empty list means that every grid found in the form is looked at.
        QStringList grids;
        int windows = 1; // each window says a failed read once
    } forms[] = {
        {"TfrmSoStop", Opened<TfrmSoStop>, {QStringLiteral("gridDetail")}},
        {"TfrmTechOMSOComment", Opened<TfrmTechOMSOComment>, {}},
        {"TfrmOrderSend", Opened<TfrmOrderSend>, {}},
        {"TSoOrderList_schedule", Opened<TSoOrderList_schedule>, {QStringLiteral("gridDetail")}},
        {"TfrmOm_OrderInput",
         [](TdmUpdata& dm) -> std::unique_ptr<QWidget> {
             auto list = std::make_unique<test::OpenedForm<TSoOrderList_schedule>>(dm);
             // The entry window gets the list as its parent, so returning the list alone keeps
             // both alive, and the search for grids reaches those of both.
             auto* entry = new TfrmOm_OrderInput(dm, *list, list.get());
             entry->setObjectName(QStringLiteral("TfrmOm_OrderInput"));
             return list;
         },
         {},
         2},
        {"TfrmOrderAudit", Opened<TfrmOrderAudit>, {QStringLiteral("gridDetail")}},
        {"TfrmOrder_Ctrl", Opened<TfrmOrder_Ctrl>, {QStringLiteral("gridDetail")}},
        {"TfrmOrderAPROVE", Opened<TfrmOrderAPROVE>, {QStringLiteral("gridDetail")}},
        {"TfrmCTLSOQRY", Opened<TfrmCTLSOQRY>, {}},
    };
    // Read, the set-up titles the first two in the grids named.
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 511001"));
    // Replacing the row gives both passes a known title, 长, to look for, whatever the row held
    // before.
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1, charField2) VALUES (511001, 2, '长', '宽')"));
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        std::unique_ptr<QWidget> form = f.open(*dm);
        // One grid with the title is enough here, while the second pass checks each grid it looks
        // at.
        bool titled = false;
        for (const ui::GridView* grid : form->findChildren<ui::GridView*>())
            if (f.grids.isEmpty() || f.grids.contains(grid->objectName()))
                titled = titled || Titles(*grid).contains(QStringLiteral("长"));
        EXPECT_TRUE(titled);
        // Messages are not cleared between the forms of this pass, so one shown by an early form
        // also fails those after it.
        EXPECT_TRUE(op.shown().empty()) << op.lastText().toStdString();
    }

    test::BreakRefValueSetUp(c(), 2);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        // The messages are counted per form, so those of the form before must go first.
        op.clear();
        std::unique_ptr<QWidget> form;
        ASSERT_NO_THROW(form = f.open(*dm));
        ASSERT_TRUE(form);
        const QString shown = op.texts().join(u'|');
        // The count is exact: a silent failure and a repeated message both fail. TfrmOm_OrderInput
        // expects 2, one from the list and one from the entry window.
        EXPECT_EQ(op.texts().filter(QStringLiteral("charField6"), Qt::CaseInsensitive).size(), f.windows)
            << shown.toStdString();
        int grids = 0;
        for (const ui::GridView* grid : form->findChildren<ui::GridView*>()) {
            const QStringList titles = Titles(*grid);
            if (!f.grids.isEmpty() && !f.grids.contains(grid->objectName()))
                continue;
            // Counted only after the name filter, so a grid that was renamed fails the check at
            // the end instead of passing unexamined.
            ++grids;
            SCOPED_TRACE(grid->objectName().toStdString());
            for (const QString& title : titles) {
                // Catches a reference column left in the grid under its field name, where the next
                // check catches one that kept its set-up title.
                EXPECT_FALSE(title.contains(QStringLiteral("refValue"), Qt::CaseInsensitive)) << title.toStdString();
                EXPECT_NE(title, QStringLiteral("长"));
            }
        }
        EXPECT_GT(grids, 0);
    }
}

} // namespace
