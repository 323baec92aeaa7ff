/*
 * Edits a report template held by value, along with a selection of one band and one object in it,
 * both kept as indexes with -1 for none. Adding, removing and moving end in select(), which checks
 * the new indexes against the vectors as they then stand. The update functions hand the selected
 * part, or the page, to a callback and then set the modified flag. designLayout() stacks the bands
 * under their caption strips in mm, and hitTest() searches that stack to turn a point back into
 * indexes.
 */
#include "platform/report/TemplateEditor.h"

namespace tarn::report {

namespace {

// Order of the band types down a template; addBand() compares these numbers to find the place of a
// new band.
int Rank(BandType type)
{
    switch (type) {
    case BandType::Title: return 0;
    case BandType::PageHeader: return 1;
    case BandType::GroupHeader: return 2;
    case BandType::MasterData: return 3;
    case BandType::GroupFooter: return 4;
    case BandType::Summary: return 5;
    case BandType::PageFooter: return 6;
    }
    return 3;
}

} // namespace

TemplateEditor::TemplateEditor(Template t) : tmpl_(std::move(t)) {}

void TemplateEditor::setTemplate(Template t)
{
    tmpl_ = std::move(t);
    // The old indexes point into the old template's bands, so the selection cannot outlive it.
    band_ = object_ = -1;
    modified_ = false;
}

void TemplateEditor::select(int band, int object)
{
    if (band < 0 || band >= int(tmpl_.bands.size())) {
        band_ = object_ = -1;
        return;
    }
    band_ = band;
    // An object index that does not fit still leaves the band selected, so removing the last
    // object of a band ends with the band alone.
    object_ = object >= 0 && object < int(tmpl_.bands[band].objects.size()) ? object : -1;
}

const Band* TemplateEditor::band() const
{
    return band_ >= 0 ? &tmpl_.bands[band_] : nullptr;
}

const ReportObject* TemplateEditor::object() const
{
    return band_ >= 0 && object_ >= 0 ? &tmpl_.bands[band_].objects[object_] : nullptr;
}

double TemplateEditor::DefaultHeight(BandType type)
{
    switch (type) {
    case BandType::Title: return 15;
    case BandType::MasterData: return 6;
    case BandType::Summary: return 10;
    default: return 8;
    }
}

int TemplateEditor::addBand(BandType type)
{
    int at = 0;
    // Ends just behind the last band whose rank is not higher, so a second band of one type
    // follows the first. With Title, MasterData and PageFooter present, a new GroupHeader (2)
    // passes only Title (0) and goes in at 1.
    for (int i = 0; i < int(tmpl_.bands.size()); ++i)
        if (Rank(tmpl_.bands[i].type) <= Rank(type))
            at = i + 1;
    Band b;
    b.type = type;
    b.height = DefaultHeight(type);
    tmpl_.bands.insert(tmpl_.bands.begin() + at, std::move(b));
    modified_ = true;
    select(at);
    return at;
}

void TemplateEditor::removeBand()
{
    if (band_ < 0)
        return;
    tmpl_.bands.erase(tmpl_.bands.begin() + band_);
    modified_ = true;
    // The band that moved up into the gap becomes the selected one, or the new last band if the
    // last was removed. An emptied template gives -1, which select() takes as no selection.
    select(qMin(band_, int(tmpl_.bands.size()) - 1));
}

bool TemplateEditor::moveBand(int delta)
{
    const int to = band_ + delta;
    // band_ needs its own check: with nothing selected, a delta of 1 gives 0, which can be a valid
    // index. Ranks are not compared, so a band may be moved out of its type's usual place.
    if (band_ < 0 || to < 0 || to >= int(tmpl_.bands.size()))
        return false;
    std::swap(tmpl_.bands[band_], tmpl_.bands[to]);
    modified_ = true;
    select(to, object_);
    return true;
}

int TemplateEditor::addObject(ObjectType type)
{
    if (band_ < 0)
        return -1;
    Band& b = tmpl_.bands[band_];
    ReportObject ob;
    ob.type = type;
    switch (type) {
    case ObjectType::Text: ob.text = QStringLiteral("文本"); break;
    case ObjectType::Field: ob.w = 25; break;
    case ObjectType::Image: ob.w = ob.h = 20; break;
    case ObjectType::Line:
        ob.w = 50;
        ob.h = 0;
        break;
    case ObjectType::Barcode:
        ob.w = 40;
        ob.h = 12;
        ob.symbology = QStringLiteral("code128");
        ob.text = QStringLiteral("12345678");
        break;
    }
    // No higher than the band, though never cut below 1: a barcode of 12 in a band of 6 becomes 6.
    // A line keeps its height of 0.
    if (type != ObjectType::Line)
        ob.h = qMin(ob.h, qMax(1.0, b.height));
    const double printable = tmpl_.page.pageWidth() - tmpl_.page.marginLeft - tmpl_.page.marginRight;
    double right = 0;
    for (const ReportObject& o : b.objects)
        right = qMax(right, o.x + o.w);
    // Objects line up from left to right while they fit. With 190 mm printable and objects
    // reaching to 160, a line of 50 would end at 210 and so starts at 0 again.
    ob.x = right + ob.w <= printable ? right : 0;
    b.objects.push_back(std::move(ob));
    modified_ = true;
    select(band_, int(b.objects.size()) - 1);
    return object_;
}

void TemplateEditor::removeObject()
{
    if (band_ < 0 || object_ < 0)
        return;
    auto& objects = tmpl_.bands[band_].objects;
    objects.erase(objects.begin() + object_);
    modified_ = true;
    select(band_, qMin(object_, int(objects.size()) - 1));
}

void TemplateEditor::updateBand(const std::function<void(Band&)>& change)
{
    if (band_ < 0)
        return;
    change(tmpl_.bands[band_]);
    modified_ = true;
}

void TemplateEditor::updateObject(const std::function<void(ReportObject&)>& change)
{
    if (band_ < 0 || object_ < 0)
        return;
    change(tmpl_.bands[band_].objects[object_]);
    modified_ = true;
}

void TemplateEditor::updatePage(const std::function<void(PageSetup&)>& change)
{
    change(tmpl_.page);
    modified_ = true;
}

std::vector<TemplateEditor::BandGeometry> TemplateEditor::designLayout() const
{
    std::vector<BandGeometry> out;
    double y = tmpl_.page.marginTop;
    for (int i = 0; i < int(tmpl_.bands.size()); ++i) {
        // A negative height counts as 0, here and in designHeight(), so a band cannot pull the
        // ones below it upwards.
        const double h = qMax(0.0, tmpl_.bands[i].height);
        // With a top margin of 10 and heights of 15 and 6, the captions start at 10 and 29 and the
        // band areas at 14 and 33.
        out.push_back({i, y, y + CaptionMm, h});
        y += CaptionMm + h;
    }
    return out;
}

double TemplateEditor::designHeight() const
{
    double y = tmpl_.page.marginTop + tmpl_.page.marginBottom;
    for (const Band& b : tmpl_.bands)
        y += CaptionMm + qMax(0.0, b.height);
    return qMax(y, tmpl_.page.pageHeight());
}

std::pair<int, int> TemplateEditor::hitTest(double xMm, double yMm) const
{
    const double left = tmpl_.page.marginLeft;
    for (const BandGeometry& g : designLayout()) {
        // The caption strip counts as part of its band. The lower edge is excluded, so a point on
        // the border of two bands belongs to the lower one.
        if (yMm < g.captionTop || yMm >= g.top + g.height)
            continue;
        const auto& objects = tmpl_.bands[g.band].objects;
        // The object drawn last lies on top.
        for (int o = int(objects.size()) - 1; o >= 0; --o) {
            const ReportObject& ob = objects[o];
            const double slack = ob.type == ObjectType::Line ? 0.8 : 0; // a line has no area of its own
            // Width and height may be negative, so the edges are put in order first: x 30 with w
            // -10 covers 20 to 30.
            const double x0 = left + qMin(ob.x, ob.x + ob.w) - slack, x1 = left + qMax(ob.x, ob.x + ob.w) + slack;
            const double y0 = g.top + qMin(ob.y, ob.y + ob.h) - slack, y1 = g.top + qMax(ob.y, ob.y + ob.h) + slack;
            if (xMm >= x0 && xMm <= x1 && yMm >= y0 && yMm <= y1)
                return {g.band, o};
        }
        // The search ends with the band under the point, so the part of an object that hangs out
        // below its band is not found there.
        return {g.band, -1};
    }
    return {-1, -1};
}

} // namespace tarn::report
