/*
 * Opens a workbook package and hands out its worksheets as Sheet handles. Opening reads the sheet
 * list, the date system, the string table and the styles; the cells of a worksheet are parsed when
 * it is first asked for and then kept. All state sits in one Private object, which is replaced as
 * a whole on open and close, so nothing carries over between workbooks. Failures leave their
 * message there for errorString().
 */
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/SheetData.h"
#include "platform/sheet/XlsxParts.h"
#include "platform/sheet/ZipArchive.h"
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>

namespace tarn::sheet {

using namespace detail;

namespace {

const QString DefaultWorkbookPart = QStringLiteral("xl/workbook.xml");

} // namespace

struct WorkbookReader::Private {
    struct SheetPart {
        QString name;
        QString part;       // empty for a chart sheet or a dialog sheet
        // Null until load() has parsed the sheet; afterwards shared with the handles given out.
        std::shared_ptr<const SheetData> loaded;
    };

    ZipArchive zip;
    QString error;
    bool date1904 = false;
    // Starts as an empty list, not as null, because StringOf dereferences it even when the
    // workbook has no string table.
    std::shared_ptr<const QStringList> sharedStrings = std::make_shared<QStringList>();
    std::vector<DateKind> styles;
    std::vector<SheetPart> sheets;

    // Returns false so that a caller can record the reason and leave in one statement. Passing
    // error itself, as several callers do, is harmless: it is a self-assignment.
    bool fail(const QString& message)
    {
        error = message;
        return false;
    }
    // Follows the package step by step: the package relationships lead to the workbook part, that
    // part lists the sheets with relationship ids, and its own relationships turn the ids into
    // part names. It needs an open zip and a fresh Private, since sheets is appended to and not
    // cleared.
    bool readStructure();
    Sheet load(size_t index);
};

bool WorkbookReader::Private::readStructure()
{
    // The package relationships name the workbook part; xl/workbook.xml when they are absent.
    QString workbookPart = DefaultWorkbookPart;
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        std::vector<Relationship> rels;
        if (!zip.parseXml(QStringLiteral("_rels/.rels"),
                          [&](QXmlStreamReader& xml) { rels = ParseRelationships(xml, {}); }, &error))
            return fail(error);
        for (const Relationship& rel : rels)
            if (IsRelType(rel, u"officeDocument"))
                workbookPart = rel.target;
    }
    if (!zip.contains(workbookPart))
        return fail(QStringLiteral("not a workbook: part %1 missing").arg(workbookPart));

    WorkbookInfo info;
    if (!zip.parseXml(workbookPart, [&](QXmlStreamReader& xml) { info = ParseWorkbook(xml); }, &error))
        return fail(error);
    if (info.sheets.empty())
        return fail(QStringLiteral("the workbook has no sheets"));
    date1904 = info.date1904;

    std::vector<Relationship> rels;
    const QString relsPart = RelsPartOf(workbookPart);
    if (!zip.parseXml(relsPart, [&](QXmlStreamReader& xml) { rels = ParseRelationships(xml, workbookPart); },
                      &error))
        return fail(error);
    // The pointer leads into rels, so it must not be kept past the push_back further down.
    auto findRel = [&rels](const QString& id) -> const Relationship* {
        for (const Relationship& rel : rels)
            if (rel.id == id)
                return &rel;
        return nullptr;
    };

    for (const SheetEntry& entry : info.sheets) {
        const Relationship* rel = findRel(entry.relId);
        if (!rel)
            return fail(QStringLiteral("sheet %1 has no part").arg(entry.name));
        // Chart and dialog sheets stay in the list with an empty part, so that an index still
        // matches the workbook order.
        const bool worksheet = IsRelType(*rel, u"worksheet");
        // Checked here so that a missing worksheet fails open() and not a later sheet() call.
        if (worksheet && !zip.contains(rel->target))
            return fail(QStringLiteral("workbook part missing: %1").arg(rel->target));
        sheets.push_back({entry.name, worksheet ? rel->target : QString(), nullptr});
    }

    // A few producers leave the string table out of the relationships.
    const QString defaultStrings = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1)
                                   + QStringLiteral("sharedStrings.xml");
    const bool listed = std::any_of(rels.begin(), rels.end(),
                                    [](const Relationship& r) { return IsRelType(r, u"sharedStrings"); });
    // For "xl/workbook.xml" this looks for "xl/sharedStrings.xml". The entry added to rels lets
    // the loop below load that table like a listed one.
    if (!listed && zip.contains(defaultStrings))
        rels.push_back({QString(), QStringLiteral("/sharedStrings"), defaultStrings});

    for (const Relationship& rel : rels) {
        if (IsRelType(rel, u"sharedStrings")) {
            // Filled while still writable, then published as const. The sheets share this one
            // table, which outlives the reader as long as a handle needs it.
            auto strings = std::make_shared<QStringList>();
            if (!zip.parseXml(rel.target, [&](QXmlStreamReader& xml) { *strings = ParseSharedStrings(xml); },
                              &error))
                return fail(error);
            sharedStrings = std::move(strings);
        } else if (IsRelType(rel, u"styles")) {
            if (!zip.parseXml(rel.target, [&](QXmlStreamReader& xml) { styles = ParseStyles(xml); }, &error))
                return fail(error);
        }
    }
    return true;
}

// Parses a sheet once and serves later calls from entry.loaded. The index is not checked here;
// both sheet() overloads pass only valid ones.
Sheet WorkbookReader::Private::load(size_t index)
{
    SheetPart& entry = sheets[index];
    if (!entry.loaded) {
        auto data = std::make_shared<SheetData>();
        data->name = entry.name;
        data->date1904 = date1904;
        data->sharedStrings = sharedStrings;
        // A sheet without a part skips the parsing and becomes a valid Sheet with a name and no
        // cells.
        if (!entry.part.isEmpty()
            && !zip.parseXml(entry.part, [&](QXmlStreamReader& xml) { ParseWorksheet(xml, styles, *data); },
                             &error)) {
            // entry.loaded stays null after a failure, so the next request parses the part again.
            fail(error);
            return {};
        }
        entry.loaded = std::move(data);
    }
    return Sheet(entry.loaded);
}

WorkbookReader::WorkbookReader() : d_(std::make_unique<Private>()) {}
WorkbookReader::~WorkbookReader() = default;
WorkbookReader::WorkbookReader(WorkbookReader&&) noexcept = default;
WorkbookReader& WorkbookReader::operator=(WorkbookReader&&) noexcept = default;

bool WorkbookReader::open(const QString& path)
{
    // The previous workbook is dropped before the new path is looked at, so it is gone even when
    // opening fails. Handles already given out keep their cells through their own shared pointers.
    d_ = std::make_unique<Private>();
    const QFileInfo info(path);
    if (!info.exists())
        return d_->fail(QStringLiteral("file not found: %1").arg(path));
    if (!info.isFile() || !info.isReadable())
        return d_->fail(QStringLiteral("file cannot be read: %1").arg(path));
    // The order matters: readStructure() runs only once the zip has been opened.
    if (!d_->zip.open(path, &d_->error) || !d_->readStructure()) {
        // A copy is needed because the next line destroys the Private that owns the message.
        const QString error = d_->error;
        d_ = std::make_unique<Private>(); // nothing half-read stays behind
        return d_->fail(error);
    }
    return true;
}

void WorkbookReader::close()
{
    d_ = std::make_unique<Private>();
}

bool WorkbookReader::isOpen() const
{
    // d_ is null in a reader that has been moved from, hence the test here and in the other
    // accessors.
    return d_ && d_->zip.isOpen();
}

QString WorkbookReader::errorString() const
{
    return d_ ? d_->error : QString();
}

QStringList WorkbookReader::sheetNames() const
{
    QStringList names;
    if (d_)
        for (const Private::SheetPart& s : d_->sheets)
            names.append(s.name);
    return names;
}

int WorkbookReader::sheetCount() const
{
    return d_ ? int(d_->sheets.size()) : 0;
}

Sheet WorkbookReader::sheet(int index)
{
    // A moved-from reader gets a new Private, so that fail() has a place for its message.
    if (!d_)
        d_ = std::make_unique<Private>();
    if (!isOpen()) {
        d_->fail(QStringLiteral("no workbook open"));
        return {};
    }
    if (index < 0 || size_t(index) >= d_->sheets.size()) {
        d_->fail(QStringLiteral("no sheet %1 in the workbook").arg(index));
        return {};
    }
    return d_->load(size_t(index));
}

Sheet WorkbookReader::sheet(const QString& name)
{
    if (d_ && isOpen()) {
        // Case is ignored, so "data" finds a sheet named "Data"; if several names match, the first
        // in workbook order wins.
        for (size_t i = 0; i < d_->sheets.size(); ++i)
            if (d_->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return d_->load(i);
        d_->fail(QStringLiteral("no sheet named %1 in the workbook").arg(name));
        return {};
    }
    // With no workbook open, the index overload reports that before it looks at the index, so -1
    // serves only to reach its message.
    return sheet(-1);
}

} // namespace tarn::sheet
