/*
 * Builds a ready-made table template from a list of columns, and can derive that list from a
 * dataset. MakeGridTemplate first settles the column widths against the printable width, then
 * fills the title, header, data and footer bands. Caption and data cell of a column share the same
 * position and width, so the ruling lines up.
 */
#include "platform/report/GridTemplate.h"
#include "platform/report/DataSource.h"
#include "platform/report/ValueFormat.h"

namespace tarn::report {

namespace {

// The common form of caption and data cells: framed on all sides with a thin line. y keeps its
// default.
ReportObject Cell(ObjectType type, double x, double w, double h, const QString& text)
{
    ReportObject ob;
    ob.type = type;
    ob.x = x;
    ob.w = w;
    ob.h = h;
    ob.text = text;
    ob.frame = FrameAll;
    ob.lineWidth = 0.1;
    return ob;
}

} // namespace

Template MakeGridTemplate(const QString& title, const QString& dataset, const std::vector<GridColumn>& columns,
                          const PageSetup& page)
{
    Template t;
    t.name = title;
    t.page = page;
    const double available = page.pageWidth() - page.marginLeft - page.marginRight;

    double fixed = 0;
    int shared = 0;
    for (const GridColumn& c : columns) {
        // A negative width adds nothing here and is treated like 0, as a request for a share.
        fixed += qMax(0.0, c.width);
        if (c.width <= 0)
            ++shared;
    }
    // With 190 mm available, 130 mm fixed and three sharing columns, each gets (190-130)/3 = 20
    // mm. The minimum of 10 mm can push the total over the page; the scale below then narrows all
    // columns alike.
    double sharedWidth = shared ? qMax(10.0, (available - fixed) / shared) : 0;
    const double total = fixed + sharedWidth * shared;
    const double scale = total > available && total > 0 ? available / total : 1.0;

    Band titleBand;
    titleBand.type = BandType::Title;
    titleBand.height = 14;
    ReportObject heading;
    heading.text = title;
    heading.w = available;
    heading.h = 10;
    heading.align = HAlign::Center;
    heading.font.size = 14;
    heading.font.bold = true;
    titleBand.objects.push_back(heading);

    Band header;
    header.type = BandType::PageHeader;
    header.height = 7;
    Band data;
    data.type = BandType::MasterData;
    data.dataset = dataset;
    data.height = 6;
    double x = 0;
    for (const GridColumn& c : columns) {
        const double w = (c.width > 0 ? c.width : sharedWidth) * scale;
        ReportObject caption = Cell(ObjectType::Text, x, w, header.height, c.caption.isEmpty() ? c.field : c.caption);
        caption.font.bold = true;
        caption.align = HAlign::Center;
        caption.background = QColor(0xe8, 0xe8, 0xe8);
        header.objects.push_back(caption);
        // The cell's text is a bare expression such as sales.qty, without brackets.
        ReportObject cell = Cell(ObjectType::Field, x, w, data.height,
                                 dataset.isEmpty() ? c.field : dataset + QLatin1Char('.') + c.field);
        cell.format = c.format;
        cell.align = c.align;
        data.objects.push_back(cell);
        x += w;
    }

    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 8;
    ReportObject pages;
    pages.text = QStringLiteral("第 [PAGE#] 页 / 共 [TOTALPAGES] 页");
    pages.w = available;
    pages.h = 6;
    pages.align = HAlign::Center;
    footer.objects.push_back(pages);

    t.bands = {titleBand, header, data, footer};
    return t;
}

// Captions and widths stay at their defaults, so MakeGridTemplate shows the field name and shares
// out the width.
std::vector<GridColumn> GridColumnsOf(const Dataset& data)
{
    std::vector<GridColumn> columns;
    const QStringList names = data.columns();
    for (int c = 0; c < names.size(); ++c) {
        GridColumn col;
        col.field = names.at(c);
        for (int r = 0; r < data.rowCount(); ++r) {
            const QVariant v = data.value(r, c);
            if (IsNullValue(v))
                continue;
            if (IsNumeric(v))
                col.align = HAlign::Right;
            // The first non-null value decides the alignment, and later rows are not read. A
            // column with no values stays left-aligned.
            break;
        }
        columns.push_back(col);
    }
    return columns;
}

} // namespace tarn::report
