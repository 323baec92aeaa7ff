// The documents a table document walks follow a condition changed after it was made (a search
// of the form's own); the condition's values are bound.
#include "ExampleForms.h"
#include "KitFixture.h"

using namespace tarn;

namespace {

class DocumentListWhere : public test::KitDocuments {};

TEST_F(DocumentListWhere, TheNextReadOfTheKeysFollowsTheNewCondition)
{
    TARN_REQUIRE_DB();
    example::TInDocs docs(*dm);
    EXPECT_EQ(docs.documentKeys().size(), 3);
    docs.setListWhere(QStringLiteral("INV_DOC_CODE = ?"), {QStringLiteral("IN240502")});
    const QVariantList keys = docs.documentKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().toInt(), 2);
    // A text that looks like SQL is only a value.
    docs.setListWhere(QStringLiteral("INV_DOC_CODE = ?"), {QStringLiteral("x' OR '1' = '1")});
    EXPECT_TRUE(docs.documentKeys().isEmpty());
    docs.setListWhere(QString(), {});
    EXPECT_EQ(docs.documentKeys().size(), 3);
}

} // namespace
