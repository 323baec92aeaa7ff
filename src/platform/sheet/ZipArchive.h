// Read access to the parts of a zip package (the container of a workbook) over minizip,
// the zip code libxlsxwriter links as well. Parts are parsed as XML while they are
// inflated, never held whole in memory. Internal to the workbook layer.
#pragma once
#include <QString>
#include <functional>

class QXmlStreamReader;

namespace tarn::sheet::detail {

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool open(const QString& path, QString* error);
    void close();
    bool isOpen() const { return zip_ != nullptr; }

    // Part names are compared without regard to case, as the package format wants.
    bool contains(const QString& part) const;
    // Feeds the part to `parse` through a QXmlStreamReader. False, with the part's name in
    // the error text, when the part is missing or damaged or the XML is not well formed
    // (parse may call raiseError() on the reader to fail for its own reasons).
    bool parseXml(const QString& part, const std::function<void(QXmlStreamReader&)>& parse,
                  QString* error) const;

private:
    void* zip_ = nullptr; // unzFile
};

} // namespace tarn::sheet::detail
