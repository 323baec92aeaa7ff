/*
 * Opens a zip package through minizip and runs a caller's parser over one part at a time.
 * parseXml() locates the entry, wraps it in an EntryDevice and gives that to a QXmlStreamReader,
 * so the parser's reads inflate the entry chunk by chunk. The handle has one entry open at a time,
 * so a parser must not call parseXml() on the same archive.
 */
#include "platform/sheet/ZipArchive.h"
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>
#include <unzip.h>

namespace tarn::sheet::detail {

namespace {

constexpr int CaseInsensitive = 2; // minizip's iCaseSensitivity

// The current entry of an open archive as a sequential device, so that QXmlStreamReader
// pulls the inflated bytes in chunks.
class EntryDevice : public QIODevice {
public:
    explicit EntryDevice(unzFile zip) : zip_(zip) {}
    bool isSequential() const override { return true; }
    int zipError() const { return zipError_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A failed read is final: minizip is not asked again, and the first error code stays for
        // parseXml() to find.
        if (zipError_ != UNZ_OK)
            return -1;
        // Capped at 1 MiB so that the 64-bit request fits the unsigned length minizip takes.
        const unsigned chunk = unsigned(qMin<qint64>(maxSize, 1 << 20));
        const int n = unzReadCurrentFile(zip_, data, chunk);
        if (n < 0) {
            zipError_ = n;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
    int zipError_ = UNZ_OK;
};

} // namespace

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::open(const QString& path, QString* error)
{
    // Closed first, so a failed open() leaves no archive open rather than the previous one.
    close();
    const QByteArray name = QFile::encodeName(path);
    zip_ = unzOpen64(name.constData());
    if (!zip_) {
        *error = QStringLiteral("not a workbook (no zip archive): %1").arg(path);
        return false;
    }
    return true;
}

void ZipArchive::close()
{
    if (zip_) {
        unzClose(unzFile(zip_));
        zip_ = nullptr;
    }
}

bool ZipArchive::contains(const QString& part) const
{
    return zip_ && unzLocateFile(unzFile(zip_), part.toUtf8().constData(), CaseInsensitive) == UNZ_OK;
}

bool ZipArchive::parseXml(const QString& part, const std::function<void(QXmlStreamReader&)>& parse,
                          QString* error) const
{
    const unzFile zip = unzFile(zip_);
    if (!zip || unzLocateFile(zip, part.toUtf8().constData(), CaseInsensitive) != UNZ_OK) {
        *error = QStringLiteral("workbook part missing: %1").arg(part);
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        *error = QStringLiteral("workbook part cannot be read: %1").arg(part);
        return false;
    }
    EntryDevice device(zip);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    parse(xml);
    if (!xml.hasError()) // read to the end so that the checksum is tested
        while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {}
    const int closeResult = unzCloseCurrentFile(zip);
    // Tested before the XML error: a read that breaks off also leaves the XML incomplete, and the
    // message should name the damage. minizip reports UNZ_CRCERROR on close only for an entry read
    // to its end.
    if (device.zipError() != UNZ_OK || closeResult == UNZ_CRCERROR) {
        *error = QStringLiteral("workbook part damaged: %1").arg(part);
        return false;
    }
    if (xml.hasError()) {
        *error = QStringLiteral("workbook part %1, line %2: %3")
                     .arg(part)
                     .arg(xml.lineNumber())
                     .arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace tarn::sheet::detail
