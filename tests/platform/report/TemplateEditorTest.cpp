// The designer's editing without widgets: where new bands and objects go, selection after
// removal, and what lies under the pointer.
#include "platform/report/TemplateEditor.h"
#include <gtest/gtest.h>

using namespace tarn::report;

namespace {

std::vector<BandType> Types(const Template& t)
{
    std::vector<BandType> out;
    for (const Band& b : t.bands)
        out.push_back(b.type);
    return out;
}

} // namespace

TEST(ReportTemplateEditor, BandsGoWhereTheirTypeBelongs)
{
    TemplateEditor e;
    e.addBand(BandType::MasterData);
    e.addBand(BandType::PageFooter);
    e.addBand(BandType::Title);
    e.addBand(BandType::GroupHeader);
    EXPECT_EQ(e.addBand(BandType::GroupFooter), 3);
    EXPECT_EQ(Types(e.tmpl()), (std::vector{BandType::Title, BandType::GroupHeader, BandType::MasterData,
                                           BandType::GroupFooter, BandType::PageFooter}));
    EXPECT_EQ(e.currentBand(), 3);
    EXPECT_DOUBLE_EQ(e.band()->height, TemplateEditor::DefaultHeight(BandType::GroupFooter));
    EXPECT_TRUE(e.isModified());

    e.select(4);
    EXPECT_FALSE(e.moveBand(1));
    e.select(0);
    EXPECT_FALSE(e.moveBand(-1));
    EXPECT_TRUE(e.moveBand(1));
    EXPECT_EQ(e.currentBand(), 1);
    EXPECT_EQ(e.tmpl().bands[1].type, BandType::Title);

    e.select(4);
    e.removeBand(); // the last band: the one before it is selected
    EXPECT_EQ(e.currentBand(), 3);
    e.select(9);
    EXPECT_EQ(e.band(), nullptr);
}

TEST(ReportTemplateEditor, ObjectsLineUpAndArePickedUnderThePointer)
{
    TemplateEditor e;
    EXPECT_EQ(e.addObject(ObjectType::Text), -1); // no band selected
    e.addBand(BandType::MasterData);              // 6 mm high
    e.addObject(ObjectType::Text);
    e.addObject(ObjectType::Field);
    EXPECT_DOUBLE_EQ(e.tmpl().bands[0].objects[1].x, 30); // right of the first
    EXPECT_DOUBLE_EQ(e.tmpl().bands[0].objects[1].h, 6);  // no taller than the band
    e.updateObject([](ReportObject& o) { o.x = 170; });
    e.addObject(ObjectType::Text); // no room right of x 195 on A4: back to the left edge
    EXPECT_DOUBLE_EQ(e.tmpl().bands[0].objects[2].x, 0);
    e.addObject(ObjectType::Line);
    EXPECT_EQ(e.object()->h, 0);

    // Band 0 lies below the top margin (10) and its caption strip.
    const double top = 10 + TemplateEditor::CaptionMm;
    EXPECT_EQ(e.hitTest(10 + 5, top + 0.5), std::make_pair(0, 3)); // the line along the top, over the text
    EXPECT_EQ(e.hitTest(10 + 5, top + 3), std::make_pair(0, 2));
    EXPECT_EQ(e.hitTest(10 + 100, top + 3), std::make_pair(0, -1));
    EXPECT_EQ(e.hitTest(10 + 100, top + 20), std::make_pair(-1, -1));

    e.select(0, 1);
    e.removeObject();
    EXPECT_EQ(e.tmpl().bands[0].objects.size(), 3u);
    EXPECT_EQ(e.currentObject(), 1);
}
