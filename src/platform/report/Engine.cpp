/*
 * Turns a template and its data into finished pages, and checks a template without printing it.
 * For Prepare, Analyse sorts the bands into sections, EmitSection unrolls rows and groups into a
 * flat list of band instances, and Paginate gives each instance a page and a position. Objects are
 * evaluated last, since the page count and the rows on a page are known only then. One BandContext
 * answers the names in expressions; its public fields must describe the current band instance
 * before anything is evaluated. Validate shares the analysis and the name lookup but collects
 * problems.
 */
#include "platform/report/Engine.h"
#include "platform/report/Barcode.h"
#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/ValueFormat.h"
#include <QFile>
#include <QHash>
#include <algorithm>

namespace tarn::report {

namespace {

// Slack for rounding in summed heights; without it a band that exactly fills the page could be
// pushed to the next one.
constexpr double Epsilon = 1e-6;

// Makes a key for comparing group expressions, so that "[Orders.City]" and "orders.city" match.
// The result is never parsed as an expression.
QString NormalizedGroup(const QString& expr)
{
    QString s = expr.trimmed();
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2).trimmed();
    return s.toLower();
}

// Which bands form which part of the report.
struct Section {
    std::vector<int> headers; // group headers, outermost first
    int data = -1;            // the master data band
    std::vector<int> footers; // per group level: the footer band or -1
};

struct Structure {
    std::vector<int> titles, pageHeaders, pageFooters, summaries;
    std::vector<Section> sections;
    std::vector<int> orphanHeaders; // group headers with no data band after them
    std::vector<int> orphanFooters; // group footers with no header to close
};

// Walks the bands once in template order: group headers wait until a data band claims them, and
// footers are collected for the data band before them. Footers are matched to headers afterwards,
// when both lists of a section are complete.
Structure Analyse(const Template& t)
{
    Structure s;
    std::vector<int> pendingHeaders;
    std::vector<std::vector<int>> rawFooters; // per section, in template order
    // True from a data band until the next group header; a footer met at any other time has
    // nothing to close and becomes an orphan. Title, page and summary bands in between do not
    // change it.
    bool footersOpen = false;
    for (int i = 0; i < int(t.bands.size()); ++i) {
        switch (t.bands[i].type) {
        case BandType::Title: s.titles.push_back(i); break;
        case BandType::PageHeader: s.pageHeaders.push_back(i); break;
        case BandType::PageFooter: s.pageFooters.push_back(i); break;
        case BandType::Summary: s.summaries.push_back(i); break;
        case BandType::GroupHeader:
            pendingHeaders.push_back(i);
            footersOpen = false;
            break;
        case BandType::MasterData: {
            Section sec;
            sec.headers = std::move(pendingHeaders);
            // A moved-from vector has no guaranteed content, so it is emptied before it collects
            // the next section's headers.
            pendingHeaders.clear();
            sec.data = i;
            s.sections.push_back(std::move(sec));
            // Grows together with s.sections, so index k means the same section in both.
            rawFooters.emplace_back();
            footersOpen = true;
            break;
        }
        case BandType::GroupFooter:
            if (footersOpen)
                rawFooters.back().push_back(i);
            else
                s.orphanFooters.push_back(i);
            break;
        }
    }
    // Headers still waiting after the last band never met a data band.
    s.orphanHeaders = pendingHeaders;

    // A footer closes the header with the same grouping expression; the others close the
    // remaining levels from the innermost out.
    for (size_t k = 0; k < s.sections.size(); ++k) {
        Section& sec = s.sections[k];
        const int levels = int(sec.headers.size());
        sec.footers.assign(levels, -1);
        std::vector<int> unmatched;
        for (int f : rawFooters[k]) {
            const QString key = NormalizedGroup(t.bands[f].groupBy);
            int level = -1;
            // There is no break, so among free headers with the same expression the innermost
            // wins. Levels already closed are passed over, which lets a second footer with that
            // expression take the next one out.
            for (int l = 0; l < levels && !key.isEmpty(); ++l)
                if (sec.footers[l] < 0 && NormalizedGroup(t.bands[sec.headers[l]].groupBy) == key)
                    level = l;
            if (level >= 0)
                sec.footers[level] = f;
            else
                unmatched.push_back(f);
        }
        // With headers A, B, C and footers keyed B, blank, blank, B is closed by its key, then the
        // first blank footer takes C and the second takes A. A footer too many becomes an orphan.
        for (int f : unmatched) {
            int level = levels - 1;
            while (level >= 0 && sec.footers[level] >= 0)
                --level;
            if (level >= 0)
                sec.footers[level] = f;
            else
                s.orphanFooters.push_back(f);
        }
    }
    return s;
}

// A blank name means the first dataset of the source, but an unknown name gives null rather than
// falling back to it.
const Dataset* ResolveDataset(const DataSource& data, const QString& name)
{
    if (!name.isEmpty())
        return data.dataset(name);
    const QStringList names = data.datasetNames();
    return names.isEmpty() ? nullptr : data.dataset(names.first());
}

// Evaluates the objects of one band instance.
class BandContext : public EvalContext {
public:
    BandContext(const Template& t, const DataSource& d) : tmpl_(t), data_(d)
    {
        // The list is taken once, so the context must be created after the datasets have been
        // added.
        for (const QString& n : data_.datasetNames())
            all_.emplace_back(n, data_.dataset(n));
        // Read once, so that all pages print the same date and time even when the clock is
        // running.
        now_ = data_.now();
    }

    // The band instance being evaluated.
    const Dataset* ds = nullptr;
    int row = -1;
    // Both ends are included; 0 and -1 together make an empty scope.
    int first = 0, last = -1; // aggregate scope of ds
    int line = 0;
    int page = 1, totalPages = 1;
    // Used by aggregates when the band itself has no dataset.
    const Dataset* mainDs = nullptr;

    QVariant lookup(const QString& name, bool* found) override
    {
        // The reference points into cache_, where resolving another name may insert and move
        // entries, so it must be used up before the next resolve().
        const Resolved& r = resolve(name);
        *found = r.kind != Resolved::Unknown;
        switch (r.kind) {
        case Resolved::Unknown: return {};
        case Resolved::Page: return page;
        case Resolved::TotalPages: return totalPages;
        case Resolved::Date: return now_.date();
        case Resolved::Time: return now_.time();
        case Resolved::Line: return line;
        case Resolved::Column: {
            // A row of -1 gives a null value, yet the name still counts as found.
            const int row = rowOf(r.ds);
            return row >= 0 && row < r.ds->rowCount() ? r.ds->value(row, r.column) : QVariant();
        }
        case Resolved::Value: return r.value;
        // Only the kind is cached for a variable; its value is read from the source each time.
        case Resolved::Variable: return data_.variable(name);
        case Resolved::DatasetName: return r.ds->rowCount();
        }
        return {};
    }

    // Chooses one dataset to run over, then evaluates the argument once per row with that
    // dataset's row overridden. The first name with a known dataset before its dot decides:
    // SUM(Lines.Qty * Price) runs over Lines. Without such a name the band's own dataset is used,
    // then the main one.
    QVariant aggregate(const QString& function, const Expression& argument) override
    {
        const Dataset* target = nullptr;
        bool countRows = argument.isEmpty();
        if (!argument.isEmpty()) {
            QStringList names;
            argument.collect(&names, nullptr);
            for (const QString& n : names) {
                const int dot = int(n.indexOf(QLatin1Char('.')));
                if (dot > 0)
                    if (const Dataset* d = data_.dataset(n.left(dot))) {
                        target = d;
                        break;
                    }
            }
            // COUNT(dataset): the dataset's rows
            if (!target && names.size() == 1 && argument.source().trimmed() == names.first()) {
                const Resolved& r = resolve(names.first());
                if (r.kind == Resolved::DatasetName) {
                    target = r.ds;
                    countRows = true;
                }
            }
        }
        if (!target)
            target = ds ? ds : mainDs;
        const bool isSum = function == QLatin1String("SUM"), isCount = function == QLatin1String("COUNT");
        // With no dataset at all, SUM and COUNT give 0 and the other functions a null.
        if (!target)
            return isSum || isCount ? QVariant(0) : QVariant();
        int from = 0, to = target->rowCount() - 1;
        // The scope first..last applies to the band's own dataset only; any other is taken whole.
        // A group footer with scope 3..5 sums three rows of its dataset.
        if (target == ds) {
            from = first;
            to = qMin(last, to);
        }
        // Counts rows without looking at values: scope 3..5 gives 3, the empty scope 0..-1 gives
        // 0.
        if (isCount && countRows)
            return qMax(0, to - from + 1);

        double sum = 0;
        int count = 0;
        QVariant best;
        // A stack, because the argument may hold another aggregate that pushes its own entry. That
        // one pops it again before returning, so back() is this loop's entry at each step.
        overrides_.emplace_back(target, from);
        for (int r = from; r <= to; ++r) {
            overrides_.back().second = r;
            const QVariant v = argument.evaluate(*this);
            // Nulls are not counted either: AVG over 10, null and 20 is 30 / 2 = 15.
            if (IsNullValue(v))
                continue;
            ++count;
            if (isSum || function == QLatin1String("AVG")) {
                // A value that is no number adds 0 but has already been counted.
                sum += ToNumber(v).value_or(0);
            } else if (!isCount) {
                // One test serves both functions: MIN takes v when it is less than the best so
                // far, anything else when it is not less, so an equal value replaces the best
                // without changing the result.
                if (!best.isValid() || Less(v, best) == (function == QLatin1String("MIN")))
                    best = v;
            }
        }
        overrides_.pop_back();
        if (isSum)
            return sum;
        if (isCount)
            return count;
        if (function == QLatin1String("AVG"))
            return count ? QVariant(sum / count) : QVariant();
        return best;
    }

private:
    struct Resolved {
        enum Kind { Unknown, Page, TotalPages, Date, Time, Line, Column, Value, Variable, DatasetName };
        Kind kind = Unknown;
        const Dataset* ds = nullptr;
        int column = -1;
        QVariant value;
    };

    // Compares as numbers only when both sides are numbers: 9 comes before 10 that way, but after
    // it as text.
    static bool Less(const QVariant& a, const QVariant& b)
    {
        const auto x = ToNumber(a), y = ToNumber(b);
        if (x && y)
            return *x < *y;
        return ValueToText(a) < ValueToText(b);
    }

    // The innermost aggregate over this dataset decides the row, then the band's current row. A
    // dataset that nothing iterates stands at its first row, or at -1 when it is empty.
    int rowOf(const Dataset* d) const
    {
        for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
            if (it->first == d)
                return it->second;
        if (d == ds)
            return row;
        return d->rowCount() > 0 ? 0 : -1;
    }

    // Names resolve the same way for every row of a band, so the answer is kept.
    const Resolved& resolve(const QString& name)
    {
        // The band's dataset is part of the key because a bare column name is looked up there
        // first and may mean another column in another band.
        const auto key = qMakePair(static_cast<const void*>(ds), name);
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.insert(key, resolveNow(name));
        return it.value();
    }

    // The order of the tests is the precedence: built-in words, dataset.field, the band's columns,
    // source variables, template variables, columns of any dataset, and last the dataset names. A
    // column called Date is therefore hidden by the built-in word and has to be written as
    // Orders.Date.
    Resolved resolveNow(const QString& name) const
    {
        Resolved r;
        auto is = [&name](const char* special) { return name.compare(QLatin1String(special), Qt::CaseInsensitive) == 0; };
        if (is("PAGE#") || is("PAGE")) { r.kind = Resolved::Page; return r; }
        if (is("TOTALPAGES")) { r.kind = Resolved::TotalPages; return r; }
        if (is("DATE")) { r.kind = Resolved::Date; return r; }
        if (is("TIME")) { r.kind = Resolved::Time; return r; }
        if (is("LINE#")) { r.kind = Resolved::Line; return r; }
        // Writes to r only on success, so it can be tried on one dataset after another.
        auto column = [&r](const Dataset* d, const QString& field) {
            const int c = d ? d->columnIndex(field) : -1;
            if (c >= 0) {
                r.kind = Resolved::Column;
                r.ds = d;
                r.column = c;
            }
            return c >= 0;
        };
        const int dot = int(name.indexOf(QLatin1Char('.')));
        // Once the part before the dot names a dataset, a missing field leaves the name unknown.
        // With any other prefix the whole name, dot included, goes on to the tests below.
        if (dot > 0) {
            if (const Dataset* d = data_.dataset(name.left(dot))) {
                column(d, name.mid(dot + 1));
                return r; // a dataset's field, or nothing
            }
        }
        if (column(ds, name))
            return r;
        if (data_.hasVariable(name)) {
            r.kind = Resolved::Variable;
            return r;
        }
        for (auto vit = tmpl_.variables.cbegin(); vit != tmpl_.variables.cend(); ++vit)
            if (vit.key().compare(name, Qt::CaseInsensitive) == 0) {
                r.kind = Resolved::Value;
                r.value = vit.value();
                return r;
            }
        // When several datasets have the column, the one added to the source first wins.
        for (const auto& entry : all_)
            if (column(entry.second, name))
                return r;
        for (const auto& entry : all_)
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
                r.kind = Resolved::DatasetName;
                r.ds = entry.second;
                return r;
            }
        return r;
    }

    const Template& tmpl_;
    const DataSource& data_;
    QDateTime now_;
    std::vector<std::pair<QString, const Dataset*>> all_;
    std::vector<std::pair<const Dataset*, int>> overrides_;
    QHash<QPair<const void*, QString>, Resolved> cache_;
};

struct CompiledObject {
    TextTemplate text;
    QImage staticImage;
};

// Parses each text once instead of once per printed row. The result has the same shape as the
// template, one entry per band and object, lines included, because Prepare reads it with the
// template's indexes.
std::vector<std::vector<CompiledObject>> Compile(const Template& t)
{
    std::vector<std::vector<CompiledObject>> out;
    for (const Band& b : t.bands) {
        std::vector<CompiledObject> objects;
        for (const ReportObject& ob : b.objects) {
            CompiledObject c;
            switch (ob.type) {
            case ObjectType::Text:
            case ObjectType::Barcode: c.text = TextTemplate::parse(ob.text); break;
            case ObjectType::Field: c.text = TextTemplate::parseExpression(ob.text); break;
            case ObjectType::Image:
                // An embedded picture is decoded once here; only an object without one has its
                // expression evaluated per instance.
                if (!ob.image.isEmpty())
                    c.staticImage = QImage::fromData(ob.image);
                else
                    c.text = TextTemplate::parseExpression(ob.text);
                break;
            case ObjectType::Line: break;
            }
            objects.push_back(std::move(c));
        }
        out.push_back(std::move(objects));
    }
    return out;
}

// A string is taken as the path of an image file; a missing file or an unsupported type gives a
// null image.
QImage ImageFromValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QImage: return v.value<QImage>();
    case QMetaType::QByteArray: return QImage::fromData(v.toByteArray());
    case QMetaType::QString: {
        const QString path = v.toString();
        return !path.isEmpty() && QFile::exists(path) ? QImage(path) : QImage();
    }
    default: return {};
    }
}

// One printing of a band: the row it shows, the scope its aggregates cover and its position.
// Prepare copies these into the context, so they must be complete by the end of Paginate.
struct Instance {
    int band = -1;
    const Dataset* ds = nullptr;
    int row = -1;
    int first = 0, last = -1;
    int line = 0;
    double y = 0;
};

struct PageLayout {
    std::vector<Instance> instances;
    // Indexes rather than pointers, because the instances vector still grows after they are noted.
    std::vector<size_t> pageBands; // indexes of page header and footer instances
    int firstRow = -1, lastRow = -1; // rows of the main dataset placed on the page
};

// The band instances of one master data band with its groups, in print order.
void EmitSection(const Template& t, const Section& sec, const Dataset* ds, BandContext& ctx,
                 std::vector<Instance>& flow)
{
    const int n = ds ? ds->rowCount() : 0;
    const int levels = int(sec.headers.size());
    // Without rows the section prints nothing, not even its group headers.
    if (n == 0)
        return;

    // Group keys per level and row, and for each row the outermost level that changes there.
    std::vector<std::vector<QString>> keys(levels, std::vector<QString>(n));
    for (int l = 0; l < levels; ++l) {
        const TextTemplate expr = TextTemplate::parseExpression(t.bands[sec.headers[l]].groupBy);
        // Group expressions are evaluated before any page exists, with the whole dataset as
        // aggregate scope, so they cannot follow the page a row lands on.
        ctx.ds = ds;
        ctx.first = 0;
        ctx.last = n - 1;
        for (int r = 0; r < n; ++r) {
            ctx.row = r;
            keys[l][r] = ValueToText(expr.value(ctx));
        }
    }
    // With groups City and Street, the rows (A, x), (A, y), (B, y) get levels 0, 1, 0: a new city
    // starts a new street group even if the street's name stays the same. A row without a change
    // keeps the value levels, which opens and closes nothing.
    std::vector<int> breakLevel(n, levels);
    for (int r = 0; r < n; ++r) {
        if (r == 0) {
            // The first row opens the groups of all levels.
            breakLevel[r] = 0;
            continue;
        }
        for (int l = 0; l < levels; ++l)
            if (keys[l][r] != keys[l][r - 1]) {
                breakLevel[r] = l;
                break;
            }
    }
    // Runs forward until a row breaks at this level or further out. In the example above, level 0
    // started at row 0 ends at row 1, and level 1 started there ends at row 0.
    auto groupEnd = [&](int level, int start) {
        int r = start + 1;
        while (r < n && breakLevel[r] > level)
            ++r;
        return r - 1;
    };
    auto bandInstance = [ds](int band, int row, int first, int last) {
        Instance i;
        i.band = band;
        i.ds = ds;
        i.row = row;
        i.first = first;
        i.last = last;
        // Counts through the whole dataset and does not restart with a group.
        i.line = row + 1;
        return i;
    };

    std::vector<int> groupStart(levels, 0);
    for (int r = 0; r < n; ++r) {
        const int bl = breakLevel[r];
        // Groups that ended are closed before new ones open, innermost first. The footer stands on
        // the last row of its group, and it must read groupStart before the loop below overwrites
        // it.
        if (r > 0)
            for (int l = levels - 1; l >= bl; --l)
                if (sec.footers[l] >= 0)
                    flow.push_back(bandInstance(sec.footers[l], r - 1, groupStart[l], r - 1));
        // Headers open outermost first, and their scope already covers the rows to come, so a
        // header can print its group's total.
        for (int l = bl; l < levels; ++l) {
            groupStart[l] = r;
            flow.push_back(bandInstance(sec.headers[l], r, r, groupEnd(l, r)));
        }
        // The scope runs from the first row to this one, which makes SUM in a data band a running
        // total: on the third row it adds rows 0 to 2.
        flow.push_back(bandInstance(sec.data, r, 0, r));
    }
    // No later row breaks the groups still open at the end, so they are closed here.
    for (int l = levels - 1; l >= 0; --l)
        if (sec.footers[l] >= 0)
            flow.push_back(bandInstance(sec.footers[l], n - 1, groupStart[l], n - 1));
}

// Pass one: which band instance stands where on which page.
std::vector<PageLayout> Paginate(const Template& t, const Structure& s, const std::vector<Instance>& flow,
                                 const Dataset* mainDs, const std::vector<Instance>& titles)
{
    const PageSetup& pg = t.page;
    double footerHeight = 0;
    for (int f : s.pageFooters)
        footerHeight += qMax(0.0, t.bands[f].height);
    // Flow bands must end above the footers: a page 297 high with a bottom margin of 10 and
    // footers of 15 leaves 272.
    const double limit = pg.pageHeight() - pg.marginBottom - footerHeight;
    auto height = [&t](const Instance& i) { return qMax(0.0, t.bands[i.band].height); };

    std::vector<PageLayout> pages;
    double y = 0;
    bool flowOnPage = false; // any data, group or summary band on this page
    bool titleOnPage = false;
    auto placePageBand = [&](int band) {
        Instance i;
        i.band = band;
        i.ds = mainDs;
        i.y = y;
        // Noted before the push, when the size is still the index the new instance will get.
        pages.back().pageBands.push_back(pages.back().instances.size());
        pages.back().instances.push_back(i);
        y += height(i);
    };
    auto newPage = [&](bool first) {
        pages.emplace_back();
        y = pg.marginTop;
        flowOnPage = false;
        titleOnPage = false;
        // Titles stand above the page headers, and on the first page only.
        if (first)
            for (Instance i : titles) {
                i.y = y;
                pages.back().instances.push_back(i);
                y += height(i);
                titleOnPage = true;
            }
        for (int h : s.pageHeaders)
            placePageBand(h);
    };

    newPage(true);
    for (size_t k = 0; k < flow.size(); ++k) {
        Instance inst = flow[k];
        const Band& band = t.bands[inst.band];
        double need = height(inst);
        // Adds up the bands as far as the next data row, inner headers included: headers of 8 and
        // 6 with a row of 5 need 19, or all of them move to the next page.
        if (band.type == BandType::GroupHeader) // keep the header with its first row
            for (size_t j = k + 1; j < flow.size(); ++j) {
                need += height(flow[j]);
                if (t.bands[flow[j].band].type == BandType::MasterData)
                    break;
            }
        // A group that asks for a new page gets none when no flow band stands on this page yet,
        // which avoids a blank first page. The overflow test likewise needs something on the page:
        // a band taller than the page is placed anyway, since a new page would not help it.
        if (band.type == BandType::GroupHeader && band.newPage && flowOnPage)
            newPage(false);
        else if (y + need > limit + Epsilon && (flowOnPage || titleOnPage))
            newPage(false);
        inst.y = y;
        y += height(inst);
        flowOnPage = true;
        PageLayout& page = pages.back();
        // Only data rows of the main dataset set the page's range; a section over another dataset
        // leaves it alone.
        if (inst.ds == mainDs && band.type == BandType::MasterData) {
            if (page.firstRow < 0)
                page.firstRow = inst.row;
            page.lastRow = inst.row;
        }
        page.instances.push_back(inst);
    }

    // Page footers at the bottom; page bands see the rows of their page.
    for (PageLayout& page : pages) {
        // The footers fill the strip that limit kept free.
        y = pg.pageHeight() - pg.marginBottom - footerHeight;
        for (int f : s.pageFooters) {
            Instance i;
            i.band = f;
            i.ds = mainDs;
            i.y = y;
            page.pageBands.push_back(page.instances.size());
            page.instances.push_back(i);
            y += height(i);
        }
        // Page bands get their rows only now, since a header is placed before the rows of its page
        // are known. On a page with rows 20 to 39 their aggregates cover just these; the header
        // stands on row 20, the footer on row 39.
        for (size_t idx : page.pageBands) {
            Instance& i = page.instances[idx];
            const bool footer = t.bands[i.band].type == BandType::PageFooter;
            // A page without rows of the main dataset gets the empty scope 0..-1, so SUM there
            // gives 0.
            i.first = page.firstRow < 0 ? 0 : page.firstRow;
            i.last = page.firstRow < 0 ? -1 : page.lastRow;
            i.row = footer ? page.lastRow : page.firstRow;
            i.line = i.row + 1;
        }
    }
    return pages;
}

// A blank name means the main dataset here, while ResolveDataset takes the first of the source;
// the two differ when the first data band names another one.
const Dataset* BandDataset(const Band& b, const DataSource& data, const Dataset* mainDs)
{
    return b.dataset.isEmpty() ? mainDs : data.dataset(b.dataset);
}

// Titles and summaries aggregate over all rows but stand on a single one for plain fields: the
// first, or the last when atEnd is set.
Instance WholeDataInstance(int band, const Dataset* ds, bool atEnd)
{
    Instance i;
    i.band = band;
    i.ds = ds;
    const int n = ds ? ds->rowCount() : 0;
    i.first = 0;
    i.last = n - 1;
    i.row = n == 0 ? -1 : (atEnd ? n - 1 : 0);
    i.line = i.row + 1;
    return i;
}

} // namespace

PreparedReport Prepare(const Template& tmpl, const DataSource& data)
{
    const Structure s = Analyse(tmpl);
    const auto compiled = Compile(tmpl);
    BandContext ctx(tmpl, data);

    // The first data band decides the main dataset; a template without one uses the source's
    // first.
    const Dataset* mainDs = s.sections.empty() ? ResolveDataset(data, QString())
                                               : ResolveDataset(data, tmpl.bands[s.sections.front().data].dataset);
    ctx.mainDs = mainDs;

    std::vector<Instance> titles;
    for (int b : s.titles)
        titles.push_back(WholeDataInstance(b, BandDataset(tmpl.bands[b], data, mainDs), false));
    std::vector<Instance> flow;
    for (const Section& sec : s.sections)
        EmitSection(tmpl, sec, ResolveDataset(data, tmpl.bands[sec.data].dataset), ctx, flow);
    // Summaries join the end of the flow, so they move to a new page like any other band that does
    // not fit.
    for (int b : s.summaries)
        flow.push_back(WholeDataInstance(b, BandDataset(tmpl.bands[b], data, mainDs), true));

    const std::vector<PageLayout> layout = Paginate(tmpl, s, flow, mainDs, titles);

    // Pass two: evaluate every object where its band stands.
    PreparedReport out;
    out.title = tmpl.name;
    out.page = tmpl.page;
    // Known only after pagination, so it must be set before the loop evaluates any object.
    ctx.totalPages = int(layout.size());
    for (size_t p = 0; p < layout.size(); ++p) {
        PreparedPage page;
        ctx.page = int(p) + 1;
        for (const Instance& inst : layout[p].instances) {
            const Band& band = tmpl.bands[inst.band];
            Instance eval = inst;
            const bool pageBand = band.type == BandType::PageHeader || band.type == BandType::PageFooter;
            // Paginate gave this band row numbers of the main dataset, which mean nothing in
            // another one, so it gets all rows of its own. Its position still comes from inst, as
            // the replacement has none.
            if (pageBand && BandDataset(band, data, mainDs) != mainDs) // a page band over another dataset
                eval = WholeDataInstance(inst.band, BandDataset(band, data, mainDs), false);
            ctx.ds = eval.ds;
            ctx.row = eval.row;
            ctx.first = eval.first;
            ctx.last = eval.last;
            ctx.line = eval.line;
            for (size_t o = 0; o < band.objects.size(); ++o) {
                const ReportObject& ob = band.objects[o];
                // Relies on Compile having kept the template's order of bands and objects.
                const CompiledObject& c = compiled[inst.band][o];
                PreparedItem item;
                item.object = ob;
                // The file bytes are dropped from each copy; the decoded picture travels in
                // item.image.
                item.object.image = QByteArray();
                item.object.x += tmpl.page.marginLeft;
                item.object.y += inst.y;
                switch (ob.type) {
                case ObjectType::Text:
                    // Text without expressions is taken as written and ignores the object's
                    // format.
                    item.text = c.text.hasExpressions() ? c.text.expand(ctx, ob.format) : ob.text;
                    break;
                case ObjectType::Field: item.text = FormatValue(c.text.value(ctx), ob.format); break;
                case ObjectType::Barcode: item.text = c.text.expand(ctx); break;
                case ObjectType::Image:
                    item.image = c.staticImage.isNull() ? ImageFromValue(c.text.value(ctx)) : c.staticImage;
                    break;
                case ObjectType::Line: break;
                }
                page.items.push_back(std::move(item));
            }
        }
        out.pages.push_back(std::move(page));
    }
    return out;
}

// Indexes are shown counting from one: band 0 with object 2 reads "栏 1 对象 3". Either is left out
// when it is -1.
QString Problem::toString() const
{
    QString where;
    if (band >= 0)
        where = QStringLiteral("栏 %1").arg(band + 1);
    if (object >= 0)
        where += QStringLiteral(" 对象 %1").arg(object + 1);
    return where.isEmpty() ? message : where + QStringLiteral("：") + message;
}

// Uses the same structure and name lookup as Prepare, so a name found here is found in printing
// too. Expressions are parsed and their names looked up, but none is evaluated.
std::vector<Problem> Validate(const Template& tmpl, const DataSource& data)
{
    std::vector<Problem> problems;
    const Structure s = Analyse(tmpl);
    BandContext ctx(tmpl, data);
    const Dataset* mainDs = s.sections.empty() ? ResolveDataset(data, QString())
                                               : ResolveDataset(data, tmpl.bands[s.sections.front().data].dataset);
    ctx.mainDs = mainDs;

    for (int h : s.orphanHeaders)
        problems.push_back({h, -1, QStringLiteral("分组头后面没有主数据栏")});
    for (int f : s.orphanFooters)
        problems.push_back({f, -1, QStringLiteral("分组尾没有对应的分组头")});

    auto checkText = [&](int b, int o, const TextTemplate& text) {
        for (const TextTemplate::Part& part : text.parts()) {
            if (!part.hasExpr)
                continue;
            bool found = false;
            // The whole text is tried as a name first, so a column whose name is not a valid
            // expression still passes.
            ctx.lookup(part.raw.trimmed(), &found);
            if (found)
                continue;
            // After a parse error the names are not checked, which leaves one problem for this
            // part.
            if (!part.expr.error().isEmpty()) {
                problems.push_back({b, o, QStringLiteral("表达式“%1”有误：%2").arg(part.raw, part.expr.error())});
                continue;
            }
            QStringList names;
            part.expr.collect(&names, nullptr);
            for (const QString& n : names) {
                ctx.lookup(n, &found);
                if (!found)
                    problems.push_back({b, o, QStringLiteral("未知名称“%1”").arg(n)});
            }
        }
    };

    for (int b = 0; b < int(tmpl.bands.size()); ++b) {
        const Band& band = tmpl.bands[b];
        if (!band.dataset.isEmpty() && !data.dataset(band.dataset))
            problems.push_back({b, -1, QStringLiteral("数据集“%1”不存在").arg(band.dataset)});
        if (band.type == BandType::MasterData && band.dataset.isEmpty() && !mainDs)
            problems.push_back({b, -1, QStringLiteral("主数据栏没有数据集")});
        // Set before any checkText call, because bare names are looked up in this dataset first.
        ctx.ds = band.dataset.isEmpty() ? mainDs : data.dataset(band.dataset);
        // Group bands see the dataset of the data band they group.
        for (const Section& sec : s.sections) {
            const bool inSection = sec.data == b || std::find(sec.headers.begin(), sec.headers.end(), b) != sec.headers.end()
                                || std::find(sec.footers.begin(), sec.footers.end(), b) != sec.footers.end();
            // Overrides the band's own dataset name, as EmitSection prints group bands with the
            // data band's dataset too.
            if (inSection)
                ctx.ds = ResolveDataset(data, tmpl.bands[sec.data].dataset);
        }
        if (band.type == BandType::GroupHeader) {
            if (band.groupBy.trimmed().isEmpty())
                problems.push_back({b, -1, QStringLiteral("分组头没有分组表达式")});
            else
                checkText(b, -1, TextTemplate::parseExpression(band.groupBy));
        }
        for (int o = 0; o < int(band.objects.size()); ++o) {
            const ReportObject& ob = band.objects[o];
            switch (ob.type) {
            case ObjectType::Text: checkText(b, o, TextTemplate::parse(ob.text)); break;
            case ObjectType::Field:
                if (ob.text.trimmed().isEmpty())
                    problems.push_back({b, o, QStringLiteral("字段没有表达式")});
                checkText(b, o, TextTemplate::parseExpression(ob.text));
                break;
            case ObjectType::Image:
                if (ob.image.isEmpty())
                    checkText(b, o, TextTemplate::parseExpression(ob.text));
                else if (QImage::fromData(ob.image).isNull())
                    problems.push_back({b, o, QStringLiteral("图片无法读取")});
                break;
            case ObjectType::Barcode:
                // Only the type is checked; whether the data can be encoded shows when the symbol
                // is drawn.
                if (BarcodeSymbology(ob.symbology) == 0)
                    problems.push_back({b, o, QStringLiteral("未知条码类型“%1”").arg(ob.symbology)});
                checkText(b, o, TextTemplate::parse(ob.text));
                break;
            case ObjectType::Line: break;
            }
        }
    }
    return problems;
}

} // namespace tarn::report
