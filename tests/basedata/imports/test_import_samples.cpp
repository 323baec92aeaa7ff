// The sample workbooks shipped with the program (resources/samples) import into the demo
// company: the items into a third-level category of its item master, the engineering BOM
// with its routings under new top-level nodes, both without a mark of failure.
#include "DemoItems.h"
#include "DemoProcesses.h"
#include "DemoWarehouses.h"
#include "ImportBook.h"
#include "ItemMasterFixture.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/Query.h"
#include "shared/TLanguageFile.h"

using namespace tarn;

namespace {

// Fills the demo company before each test. The imports run against existing items and BOM nodes,
// so the tests compare counts before and after instead of expecting fixed totals.
class ImportSamples : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        AddDemoWarehouses(c());
        AddDemoItems(c());
        AddDemoProcesses(c());
        dm->LoadSysParams();
    }
};

// The path is built from the source directory compiled into the test, so the working directory
// does not matter, but the source tree must be present at run time.
QString Sample(const char* name)
{
    return QStringLiteral(TARN_SOURCE_DIR "/resources/samples/") + QString::fromLatin1(name);
}

TEST_F(ImportSamples, TheItemSampleComesIntoADemoCategory)
{
    TARN_REQUIRE_DB();
    const int bolts = 125; // 1_螺栓, a third-level category without children
    basedata::TItemMasterData master(*dm);
    master.SelectCategory(bolts);
    master.SetChecksEnabled(false);
    const int before = c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    basedata::TItemLoadIn import(*dm, master);
    const sheet::Sheet sheet = test::ReadBook(Sample("items.xlsx"));
    // The title row and six items; the import is handed all seven rows and must report six.
    ASSERT_EQ(sheet.rowCount(), 7);
    EXPECT_EQ(import.Import(sheet, sheet.rowCount(), QStringLiteral("PO"), QStringLiteral("PCS")), 6)
        << op.lastText().toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt(), before + 6);
    ASSERT_EQ(import.Written().size(), 6u);
    // The keys are (row, column) pairs counted from 0. The import writes the code of each new item
    // into column 0, and looking that code up must lead to the chosen category.
    for (const auto& [cell, code] : import.Written()) {
        EXPECT_EQ(cell.second, 0);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT type_ID FROM inv_items WHERE CODE = ?"), {code}).toInt(), bolts) << cell.first;
    }
    // A column name cannot be bound as a value, so it is put into the text, while the
    // specification is bound. The specification has to be unique in the item master, or the value
    // of another item could come back.
    const auto of = [&](const char* spec, const char* column) {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_items WHERE SPECIFICATION = ?").arg(QString::fromLatin1(column)),
                          {QString::fromUtf8(spec)}).toString();
    };
    EXPECT_EQ(of("φ50×3 NBR", "ITEM_SOURCE_TYPE"), QStringLiteral("PO"));
    // PO was passed to the import, yet this item is stored as WIP: the argument does not override
    // every row.
    EXPECT_EQ(of("M16×1.5", "ITEM_SOURCE_TYPE"), QStringLiteral("WIP"));
    EXPECT_EQ(of("M20 带刻度", "SELL_ITEM_FLAG"), QStringLiteral("Y"));
    EXPECT_EQ(of("φ8 镀锌", "SELL_ITEM_FLAG"), QStringLiteral("N"));
}

TEST_F(ImportSamples, TheEngineeringBomSampleBuildsTwoProductsWithRoutings)
{
    TARN_REQUIRE_DB();
    basedata::TEngBomLoadIn import(*dm);
    const sheet::Sheet sheet = test::ReadBook(Sample("eng_bom.xlsx"));
    // Row 0 is the title and row 8 separates the products, which leaves rows 1 to 7 and 9 to 13,
    // twelve in all. The import returns 10, so its result is not the number of rows marked below.
    ASSERT_EQ(sheet.rowCount(), 14);
    const int roots = c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0")).toInt();
    EXPECT_EQ(import.Import(sheet, sheet.rowCount(), true), 10) << op.lastText().toStdString();
    EXPECT_EQ(import.OperationsMade(), 6);
    // Each product adds one node with parent 0.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0")).toInt(), roots + 2);
    for (int row = 1; row < sheet.rowCount(); ++row) {
        if (row == 8)
            continue; // the row between the products
        // Column 9 takes the mark of success. The test against end() comes first, so a row without
        // a mark fails the check instead of dereferencing an invalid iterator.
        const auto it = import.Written().find({row, 9});
        EXPECT_TRUE(it != import.Written().end() && it->second == QStringLiteral("已导入")) << row;
    }
    // Unlike the loop above, this one includes row 8: nothing may be written to these two columns
    // in any row after the title.
    for (int col : {10, 11})
        for (int row = 1; row < sheet.rowCount(); ++row)
            EXPECT_EQ(import.Written().count({row, col}), 0u) << row << "," << col;
    // 8 minutes of trial assembly are 480 seconds.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM inv_items_Technics t JOIN BOM_BILL_OF_MATERIALS n "
                                        "ON n.ID = t.Inv_item_id WHERE t.CODE = 'GX200' AND n.SPECIFICATION = ?"),
                         {QStringLiteral("JSQ-300B 立式")})
                  .toDouble(),
              480.0);
}

// The texts of the imports: GB2312 and ENGLISH each have their own; BIG5 and Local carry the
// GB2312 text.
TEST(ImportTexts, EveryLanguageHasTheImportsKeys)
{
    // Reads the ini files straight from the source tree. This is a plain TEST without a fixture,
    // so it needs no database.
    const auto text = [](const char* lang, const QString& section, const QString& key) {
        return ReadMessage(QStringLiteral(TARN_SOURCE_DIR "/resources/Multi_lang/%1/sys_Message.ini").arg(QString::fromLatin1(lang)),
                           section, key);
    };
    // A key added here must be present in all four language files.
    const std::pair<const char*, QStringList> keys[] = {
        {"frmItem_LoadIn", {"MSG03", "MSG07", "MSG08", "MSG09", "MSG10", "MSG11"}},
        {"frmEngBomLondIn", {"MSG01", "MSG02"}},
        {"frmBomBase", {"MSG74"}},
    };
    for (const auto& [sectionName, sectionKeys] : keys) {
        const QString section = QString::fromLatin1(sectionName);
        for (const QString& key : sectionKeys) {
            // The parentheses matter: they make a std::string first, whereas sectionName + " "
            // would try to add two pointers and not compile.
            const std::string what = sectionName + (" " + key.toStdString());
            const QString chinese = text("GB2312", section, key);
            // Without this check a key left empty in GB2312, BIG5 and Local alike would pass the
            // comparison of the copies.
            EXPECT_FALSE(chinese.isEmpty()) << what;
            EXPECT_FALSE(text("ENGLISH", section, key).isEmpty()) << what;
            // Catches an English entry that was merely copied from the Chinese file.
            EXPECT_NE(text("ENGLISH", section, key), chinese) << what;
            for (const char* copy : {"BIG5", "Local"})
                EXPECT_EQ(text(copy, section, key), chinese) << copy << " " << what;
        }
    }
}

} // namespace
