/*
 * Builds the report objects, bands and rows that tests feed to the engine, and collects the texts
 * that come out. FieldObject starts from TextObject and changes the type, and AllTexts joins the
 * lists of PageTexts in page order.
 */
#include "ReportFixtures.h"

namespace tarn::report::fixtures {

ReportObject TextObject(const QString& text, double x, double w, double h)
{
    ReportObject ob;
    ob.type = ObjectType::Text;
    ob.text = text;
    ob.x = x;
    ob.w = w;
    ob.h = h;
    return ob;
}

ReportObject FieldObject(const QString& expr, double x, double w, double h)
{
    ReportObject ob = TextObject(expr, x, w, h);
    ob.type = ObjectType::Field;
    return ob;
}

Band MakeBand(BandType type, double height, std::vector<ReportObject> objects, const QString& dataset)
{
    Band b;
    b.type = type;
    b.height = height;
    b.objects = std::move(objects);
    b.dataset = dataset;
    return b;
}

std::shared_ptr<TableData> LinesData(int n, int runLength)
{
    auto t = std::make_shared<TableData>(QStringList{QStringLiteral("no"), QStringLiteral("cat"), QStringLiteral("qty"),
                                                     QStringLiteral("price")});
    // The letter moves on after runLength rows: with 2, rows 1 and 2 get A, rows 3 and 4 get B.
    // runLength divides, so it must not be 0.
    for (int i = 1; i <= n; ++i)
        t->appendRow({i, QString(QChar(u'A' + (i - 1) / runLength)), double(i), 1.5});
    return t;
}

QStringList PageTexts(const PreparedPage& page)
{
    QStringList out;
    for (const PreparedItem& item : page.items)
        if (item.object.type == ObjectType::Text || item.object.type == ObjectType::Field)
            out << item.text;
    return out;
}

QStringList AllTexts(const PreparedReport& report)
{
    QStringList out;
    for (const PreparedPage& p : report.pages)
        out << PageTexts(p);
    return out;
}

} // namespace tarn::report::fixtures
