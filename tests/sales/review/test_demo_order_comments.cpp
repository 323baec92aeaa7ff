// The demo company's order in engineering as `tarn_admin create-demo` adds it, on both
// databases: ticked in '22', with a comment on a made component of its product's BOM that the
// engineering window shows and offers again.
#include "DemoOrderComments.h"
#include "DemoProductBoms.h"
#include "DmTest.h"
#include "OpenedForm.h"
#include "boms/DemoProductItems.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/review/TfrmTechOMSOComment.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

class DemoOrderComments : public test::DmTest {};

TEST_F(DemoOrderComments, OrderInEngineeringWithACommentOnAMadeComponent)
{
    TARN_REQUIRE_DB();
    test::AddDemoProductItems(c());
    AddDemoProductBoms(c());
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (1, 'C001', '华东机电')"));
    AddDemoOrderComments(c());
    AddDemoOrderComments(c());   // only once

    ASSERT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE = 'TC-2405-01' "
                                        "AND CURRENT_STATE = '22' AND opState = 'Y'")).toInt(),
              1);
    db::Query q = c().query(QStringLiteral("SELECT i.ITEM_SOURCE_TYPE, m.inv_item_code, m.comment FROM OM_so_items_comment m "
                                           "JOIN inv_items i ON i.ID = m.inv_item_id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("ITEM_SOURCE_TYPE")), QStringLiteral("WIP"));
    EXPECT_FALSE(q.next());

    dm->GlobalParams().SetCanEdit(true);
    test::OpenedForm<sales::TfrmTechOMSOComment> form(*dm);
    form.show();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_EQ(form.comments().Rows().rowCount(), 1);
    EXPECT_TRUE(form.componentChoosable());
    const int made = form.comments().Rows().value(0, QStringLiteral("inv_item_id")).toInt();
    EXPECT_TRUE(form.componentChoice().contains(made));
    EXPECT_EQ(form.comments().EarlierComments(made).size(), 1);
}

} // namespace
