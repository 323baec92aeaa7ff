// The editing done in the report designer, without widgets: the template, the selected band
// and object, additions and removals, and where bands stand in the design view.
#pragma once
#include "platform/report/Template.h"
#include <functional>
#include <utility>
#include <vector>

namespace tarn::report {

class TemplateEditor {
public:
    // Height of the caption strip above each band in the design view.
    static constexpr double CaptionMm = 4;

    explicit TemplateEditor(Template t = {});

    const Template& tmpl() const { return tmpl_; }
    // A new template to edit: nothing selected, not modified.
    void setTemplate(Template t);
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    int currentBand() const { return band_; }
    int currentObject() const { return object_; }
    // Out-of-range indexes select nothing.
    void select(int band, int object = -1);
    const Band* band() const;
    const ReportObject* object() const;

    // A band in the place its type belongs (titles first, page footers last ...), selected.
    int addBand(BandType type);
    void removeBand();
    // Moves the selected band up (-1) or down (+1); false at either end.
    bool moveBand(int delta);
    // An object in the selected band, right of the last one, selected; -1 without a band.
    int addObject(ObjectType type);
    void removeObject();

    // Changes to the selected band, object or the page; each marks the template modified.
    void updateBand(const std::function<void(Band&)>& change);
    void updateObject(const std::function<void(ReportObject&)>& change);
    void updatePage(const std::function<void(PageSetup&)>& change);

    // The design view: each band below a caption strip, from the top margin down.
    struct BandGeometry {
        int band;
        double captionTop; // mm from the paper's top
        double top;        // the band's own area
        double height;
    };
    std::vector<BandGeometry> designLayout() const;
    double designHeight() const; // mm: at least the paper's height
    // The band and object at a point of the design view (mm); -1 where there is none.
    std::pair<int, int> hitTest(double xMm, double yMm) const;

    static double DefaultHeight(BandType type);

private:
    Template tmpl_;
    int band_ = -1;
    int object_ = -1;
    bool modified_ = false;
};

} // namespace tarn::report
