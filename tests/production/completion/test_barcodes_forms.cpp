// The two barcode pages of the completion window driven offscreen with a scripted scan stream
// and a stepped timer: a piece read on two polls counts, the products and components of the
// single-piece page with their counts and labels.
#include "CompletionFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "production/barcode/Barcodes.h"
#include "production/ProductionForms.h"
#include "production/completion/TfrmMESWKFNSHIN.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

class BarcodeForms : public test::CompletionTest {
protected:
    void SetUp() override
    {
        CompletionTest::SetUp();
        if (IsSkipped())
            return;
        previousSettings = qgetenv("TARN_SETTINGS_DIR");
        qputenv("TARN_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->Media().beep = [] {};
        dm->Media().playSound = [](const QString&) {};
        ticketLine(1, 11, 1, 101);
        // Operation 10 is the only barcode operation of the routing.
        c().exec(QStringLiteral("UPDATE WIP_LINES SET BarCodeOk = 'Y' WHERE ID = 11"));
        c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET BarCodeOk = CASE WHEN id = 11 THEN 'Y' ELSE 'N' END"));
        // Component C1 received with barcode C1-A.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, ITEM_ID, ITEM_CODE, ITEM_NAME) "
                                "VALUES (1, 2, 'C1', '物料C1')"));
        c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (1, 1, 'C1-A')"));
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        if (previousSettings.isNull())
            qunsetenv("TARN_SETTINGS_DIR");
        else
            qputenv("TARN_SETTINGS_DIR", previousSettings);
        CompletionTest::TearDown();
    }
    QString bar(const char* key) { return msg("frmMESWKFNSHIN", key); }
    QTemporaryDir settingsDir;
    QByteArray previousSettings;
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(BarcodeForms, CapturePageCountsAPieceReadOnTwoPolls)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    ASSERT_EQ(form.currentOpor(), 101);
    EXPECT_FALSE(form.btnStartbar->isEnabled()); // no record yet
    form.BitBtn1Click();
    ASSERT_GT(form.currentRecord(), 0);
    EXPECT_TRUE(form.btnStartbar->isEnabled());
    // The quantity of a barcode operation is scanned, not typed.
    EXPECT_TRUE(static_cast<ui::DataSetModel*>(form.gridRecords->sourceModel())->isFieldReadOnly(QStringLiteral("ActFinishQty")));
    EXPECT_EQ(form.spnBarSeconds->value(), 3);
    form.btnStartbarClick();
    EXPECT_TRUE(form.barTimer->isActive());
    EXPECT_EQ(form.barTimer->interval(), 1000);

    form.edtBarInput->setText(QStringLiteral("A1"));
    form.barTimerTick();
    EXPECT_EQ(form.edtBarInput->text(), QStringLiteral("A1")); // seen once: not yet read
    form.barTimerTick();
    EXPECT_TRUE(form.edtBarInput->text().isEmpty());
    EXPECT_EQ(form.barTimer->interval(), 3000);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {form.currentRecord()}), 1);
    EXPECT_EQ(form.gridPieces->model()->rowCount(), 1);
    EXPECT_EQ(form.gridPieceOps->model()->rowCount(), 1);
    EXPECT_TRUE(form.lblBarMsg->text().isEmpty());

    // Operation 10 is also the last: the piece closed and its barcode starts a new piece.
    form.edtBarInput->setText(QStringLiteral("A1"));
    form.barTimerTick();
    form.barTimerTick();
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {form.currentRecord()}), 2);
    EXPECT_EQ(form.gridPieces->model()->rowCount(), 2);
}

TEST_F(BarcodeForms, SinglePiecePageScansProductsAndTheirComponents)
{
    test::OpenedForm<TfrmMESWKFNSHIN> form(*dm);
    form.show();
    // Without a record: the label says a record is needed.
    form.edtBarcode->setText(QStringLiteral("PX-1"));
    c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR_Detail"));
    form.BitBtn8Click();
    EXPECT_EQ(form.lblPartsMsg->text(), bar("BarNoRecord"));

    form.BitBtn1Click();
    const int rec = form.currentRecord();
    ASSERT_GT(rec, 0);
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 2 WHERE id = ?"), {rec});
    form.edtBarcode->setText(QStringLiteral("C1-A"));
    form.BitBtn8Click();
    EXPECT_EQ(form.lblPartsMsg->text(), bar("BarProductFirst"));
    form.edtBarcode->setText(QStringLiteral("PX-1"));
    form.BitBtn8Click();
    EXPECT_EQ(form.lblProductCount->text(), QStringLiteral("1"));
    EXPECT_EQ(form.currentProduct(), QStringLiteral("PX-1"));
    form.edtBarcode->setText(QStringLiteral("C1-A"));
    form.BitBtn8Click();
    EXPECT_EQ(form.lblPartsMsg->text(), bar("BarSubJoined"));
    EXPECT_EQ(form.lblSubCount->text(), QStringLiteral("1"));
    EXPECT_TRUE(form.edtBarcode->text().isEmpty());

    // Deleting the component, then the product row.
    form.gridSubs->setCurrentSourceRow(0);
    form.btnDelSubClick();
    EXPECT_EQ(form.lblSubCount->text(), QStringLiteral("0"));
    form.BitBtn5Click();
    EXPECT_EQ(form.lblProductCount->text(), QStringLiteral("0"));
    form.edtBarcode->setText(QStringLiteral("PX-2"));
    form.BitBtn8Click();
    // Leaving the record stores its product count.
    form.close();
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT BarCodeNum FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {rec}), 1);
}

} // namespace
