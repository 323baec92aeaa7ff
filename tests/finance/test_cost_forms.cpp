// The costing forms driven offscreen: opened by their menu codes, the vendor rates copied from
// the template, a process's rates pasted onto another, and the overhead amounts entered,
// allocated and rolled up.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/costs/TFrmCostShare.h"
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/LongRun.h"
#include "shared/FormRegistry.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;

namespace {

// Exercises the costing forms from menu lookup to stored figures, with each test seeding its own
// rows on the plain finance fixture. One test opens forms through the registry; the others build a
// form directly, call its handlers or click its buttons, and compare the grids, the last message
// and the database. Refusals are checked by a false result together with the message text fetched
// by its key. In the overhead test the steps build on one another: query, new row, save,
// allocation, roll-up.
class CostForms : public test::FinanceTest {};

TEST_F(CostForms, MenuCodesOpenTheForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    // Each pair is a menu code and the class expected behind it.
    for (const auto& [code, className] : {std::pair{"FCOPOBAS", "Tfrm_FCOPOBAS"}, std::pair{"FCOWIPBAS", "Tfrm_FCOWIPBAS"},
                                          std::pair{"FNCSTSHRE", "TFrmCostShare"}, std::pair{"FCOPO", "Tfrm_FCOPO"},
                                          std::pair{"FCOSC", "Tfrm_FCOSC"}, std::pair{"FCOWIP", "Tfrm_FCOWIP"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        // Stops the test at an unknown code, because the entry is dereferenced right after.
        ASSERT_TRUE(entry) << code;
        EXPECT_EQ(entry->className, QLatin1String(className));
        // The test owns the opened widget, and the pointer destroys it before the next code is
        // opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        // The object name is the class name without its leading T, so Tfrm_FCOPO becomes
        // frm_FCOPO. Messages are looked up under the same kind of name.
        EXPECT_EQ(form->objectName(), QLatin1String(className).mid(1));
    }
}

TEST_F(CostForms, VendorGetsTheTemplateOnce)
{
    // The third code contains a percent sign, for the wildcard search further down.
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (ID, CODE, name) VALUES (1, 'V001', '甲厂'), (2, 'V002', '乙厂'), "
                            "(3, 'X%1', '丙厂')"));
    // The template is the row with Venid 0. It must exist already, as an UPDATE that finds no row
    // changes nothing and the copied 7 would never appear.
    c().exec(QStringLiteral("UPDATE Vendor_Cost SET ManPrice_SE = 7, ManPrice_Type = 'Q' WHERE Venid = 0"));
    c().exec(QStringLiteral("INSERT INTO Vendor_Cost (Venid, ManPrice_SE) VALUES (1, 3)"));
    test::OpenedForm<finance::Tfrm_FCOPOBAS> form(*dm);
    EXPECT_EQ(form.rowCount(), 0); // nothing until queried
    form.ShowVendor(QStringLiteral("V001"));
    QCoreApplication::processEvents();
    ASSERT_EQ(form.rowCount(), 1);
    // Vendor 1 has rates of its own, so copying is barred and its 3 cannot be replaced by the
    // template's 7.
    EXPECT_FALSE(form.btnCopyTemplate->isEnabled());
    EXPECT_DOUBLE_EQ(form.gridRates1->value(0, QStringLiteral("ManPrice_SE")).toDouble(), 3);
    // A wildcard is found literally.
    form.ShowVendor(QStringLiteral("%"));
    // Only X%1 contains a real percent sign; taken as a wildcard, it would list all three vendors.
    EXPECT_EQ(form.rowCount(), 1);
    form.ShowVendor(QStringLiteral("V002"));
    QCoreApplication::processEvents();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.gridRates1->rowCount(), 0);
    // Without a rates row the vendor may take the template.
    ASSERT_TRUE(form.btnCopyTemplate->isEnabled());
    form.btnCopyTemplate->click();
    // The vendor now has its row, so a second copy is ruled out at once.
    EXPECT_FALSE(form.btnCopyTemplate->isEnabled());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM Vendor_Cost WHERE Venid = 2")), 7);
    EXPECT_EQ(text(QStringLiteral("SELECT ManPrice_Type FROM Vendor_Cost WHERE Venid = 2")), QStringLiteral("Q"));
    // The rates grid shows the new row without another query.
    EXPECT_EQ(form.gridRates1->rowCount(), 1);
    // An empty code sets no limit, and all three vendors come back with V001 in front.
    form.edtVenCode->clear();
    form.BitBtn1Click();
    EXPECT_EQ(form.rowCount(), 3);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("CODE")).toString(), QStringLiteral("V001"));
}

TEST_F(CostForms, ProcessRatesCopiedAndPasted)
{
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE, NAME, Use_State, EQUIP_TYPE) VALUES (1, 'E1', '车床', 'INUSE', 'B')"));
    // The two processes differ in both rate and type, so a paste from the wrong one would show.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, NAME, ManPrice_SE, ManPrice_Type) "
                            "VALUES (1, 1, 'P1', '车', 30, 'T'), (2, 1, 'P2', '铣', 0, 'F')"));
    test::OpenedForm<finance::Tfrm_FCOWIPBAS> form(*dm);
    form.ShowEquipment(QStringLiteral("E1"));
    QCoreApplication::processEvents();
    ASSERT_EQ(form.gridTechnics->rowCount(), 2);
    // Nothing has been copied yet, so pasting is refused with a message and no process is touched.
    EXPECT_FALSE(form.btnPasteClick());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frm_FCOWIPBAS"), QStringLiteral("MSG_PasteFirst")));
    form.btnCopyClick(); // the first process, current after reading
    ASSERT_EQ(form.copiedProcess().toInt(), 1);
    EXPECT_TRUE(form.btnPasteClick()); // onto itself: unchanged
    // Stored value and grid are both checked, since either could be wrong alone.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM WIP_EQUIPMENT_Technics WHERE id = 1")), 30);
    EXPECT_DOUBLE_EQ(form.gridRates1->value(0, QStringLiteral("ManPrice_SE")).toDouble(), 30);
}

TEST_F(CostForms, AmountsEnteredAllocatedAndRolledUp)
{
    dm->GlobalParams().SetSys302045(true);
    // Its cost base is (30 + 20) x 100 = 5000, the figure expected in the work-order total.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, ManPrice, MakePrice, QTY_ACCEPT, DATE_ACTUAL_START) "
                            "VALUES (1, 30, 20, 100, '2024-02-02 08:00:00')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, VenUnitChgeRate) VALUES (1, 0)"));
    test::OpenedForm<finance::TFrmCostShare> form(*dm);
    // Merely opening the form writes to the database: the rate of 0 has become 1.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VenUnitChgeRate FROM inv_material_transactions_Detail")), 1);
    // The range starts on the first of the month, so the work order begun on 2 February falls
    // inside it.
    EXPECT_EQ(form.dtpBegin->date(), QDate(2024, 2, 1));
    // A new amount can be entered only once the query has worked out the totals to share it by.
    EXPECT_FALSE(form.btnNew->isEnabled());
    form.BitBtn1Click();
    EXPECT_EQ(form.edtWip->text(), QStringLiteral("5000.00"));
    // This test seeds no purchase lines, so their base is zero.
    EXPECT_EQ(form.edtPo->text(), QStringLiteral("0.00"));
    ASSERT_TRUE(form.btnNew->isEnabled());
    form.btnNew->click();
    ASSERT_TRUE(form.newOpen());
    EXPECT_EQ(form.edtWipPercent->text(), QStringLiteral("100"));
    // The checks speak in order; a refused row stays open.
    EXPECT_FALSE(form.btnSaveClick());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_CostMoney")));
    form.edtMoney->setText(QStringLiteral("500"));
    // Chosen by the stored code and not by position, so reordering the box does no harm.
    form.cbType->setCurrentIndex(form.cbType->findData(QStringLiteral("1")));
    form.ckPo->setChecked(true);
    // 60 + 40 makes 100, so the percentages pass and the check reached is the one for the purchase
    // base, which is zero and cannot take a share.
    form.edtWipPercent->setText(QStringLiteral("60"));
    form.edtPoPercent->setText(QStringLiteral("40"));
    EXPECT_FALSE(form.btnSaveClick());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_CostPoBase")));
    EXPECT_FALSE(form.btnCancelClick()); // the list waits for the new row
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_SaveOrCancel")));
    form.ckPo->setChecked(false);
    // Work orders go back to 100 while the purchase share still holds 40, 140 in all.
    form.edtWipPercent->setText(QStringLiteral("100"));
    EXPECT_FALSE(form.btnSaveClick()); // an unticked box still counts
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_CostPercentRange")));
    form.edtPoPercent->setText(QStringLiteral("0"));
    ASSERT_TRUE(form.btnSaveClick()) << op.lastText().toStdString();
    EXPECT_FALSE(form.newOpen());
    ASSERT_EQ(form.rowCount(), 1);

    ASSERT_TRUE(form.btnShareClick(false));
    // The sole work order takes the whole 500, and an amount of type 1 lands in Depreciation. The
    // tolerance allows for rounding in the sharing.
    EXPECT_NEAR(number(QStringLiteral("SELECT Depreciation FROM WIP_Main WHERE id = 1")), 500, 1e-9);
    // Once allocated, the amount is already in the work order's figures, so the row can no longer
    // be cancelled.
    EXPECT_FALSE(form.btnCancelClick());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_Allocated")));

    ASSERT_TRUE(form.btnUpAllCostClick(false));
    // The roll-up runs on the worker; its closing message is there only after the wait.
    ASSERT_TRUE(form.longRun().wait());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("FrmCostShare"), QStringLiteral("MSG_RollUpDone")));
}

} // namespace
