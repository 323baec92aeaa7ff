// A report laid out and evaluated: pages of items ready to paint, in millimetres.
#pragma once
#include "platform/report/Template.h"
#include <QImage>
#include <optional>
#include <vector>

namespace tarn::report {

struct PreparedItem {
    ReportObject object; // x, y: position on the page (from the paper's top left)
    QString text;        // text and field: what prints; barcode: the data encoded
    QImage image;        // image objects
};

struct PreparedPage {
    std::vector<PreparedItem> items;
};

class PreparedReport {
public:
    QString title;
    PageSetup page;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }

    // A prepared report saved to be opened again without its data.
    QByteArray toBytes() const;
    static std::optional<PreparedReport> fromBytes(const QByteArray& bytes, QString* error = nullptr);
};

} // namespace tarn::report
