// The purchasing query windows offscreen: the item price inquiry as other windows reach it.
#include "../../kit/KitFixture.h"
#include "QueryFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/queries/QueryForms.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "shared/FormRegistry.h"
#include <QLineEdit>
#include <QSpinBox>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class QueryForms : public test::PurchaseQueryTest {
protected:
    void SetUp() override
    {
        PurchaseQueryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("I-1"));
        vendor(1, QStringLiteral("V1"));
        price(1, 1, 1, QStringLiteral("I-1"), 5);
        po(1, QStringLiteral("V1"), QStringLiteral("5"), at(4, 1), at(4, 2));
        poLine(1, 1, 1, QStringLiteral("I-1"), 3, 2);
        sc(2, QStringLiteral("S1"), QStringLiteral("5"), at(4, 1), at(4, 3));
        line("SC_LINE_ALL", 2, 2, 1, QStringLiteral("I-1"), 4, 6);
        RegisterQueryForms(registry);
    }
    FormRegistry registry;
};

TEST_F(QueryForms, ItemPricesAreReachedByClassAndEntryName)
{
    const FormEntry* entry = registry.FindClass(QString::fromLatin1(TfrmItemPoPrice::ClassName));
    ASSERT_TRUE(entry);
    EXPECT_EQ(registry.Find(QStringLiteral("ITEMPOPRICE")), entry);
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        const QString cls = QString::fromLatin1(TfrmItemPoPrice::ClassName);
        ASSERT_TRUE(shell.ShowForm(cls, QStringLiteral("查看采购价格")));
        QWidget* form = shell.FormInstance(cls);
        ASSERT_TRUE(form);
        // As a window of another library calls it: by name, without this header.
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "ShowItemPrices", Q_ARG(QString, QStringLiteral(" I-1 ")),
                                              Q_ARG(QString, QStringLiteral("SC"))));
        auto* prices = qobject_cast<TfrmItemPoPrice*>(form);
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->edtInput->text(), QStringLiteral("I-1"));
        EXPECT_EQ(prices->edtMonth->value(), 6);
        EXPECT_EQ(prices->OrderKind, QStringLiteral("SC"));
        ASSERT_EQ(prices->listRows()->rowCount(), 1);
        EXPECT_EQ(prices->valueOfRow(0, QStringLiteral("Vendor_code")).toString(), QStringLiteral("V1"));
        ASSERT_EQ(prices->resultRows()->rowCount(), 1);
        EXPECT_EQ(prices->resultRows()->value(0, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("S1"));

        prices->ShowItemPrices(QStringLiteral("I-1"), QStringLiteral("PO"));
        ASSERT_EQ(prices->resultRows()->rowCount(), 1);
        EXPECT_EQ(prices->resultRows()->value(0, QStringLiteral("VENDOR_CODE")).toString(), QStringLiteral("V1"));

        // An empty item is said and the rows stay.
        prices->edtInput->clear();
        EXPECT_FALSE(prices->BitBtn2Click());
        EXPECT_EQ(op.lastText(), msg("frmItemPoPrice", "MSG01"));
        EXPECT_EQ(prices->resultRows()->rowCount(), 1);
        form->close();
    }
    dm->SetShell(nullptr);
}

} // namespace
