/*
 * Stores a laid-out report as compact JSON and reads it back, so that it can be shown again
 * without its data. Each page becomes an array of items, and each item is the JSON of its template
 * object with the evaluated text and picture added. toBytes and fromBytes must agree on the key
 * names.
 */
#include "platform/report/PreparedReport.h"
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

namespace tarn::report {

namespace {
// Written by toBytes and required by fromBytes, so changing it makes files saved earlier
// unreadable.
const QString PreparedTag = QStringLiteral("tarn-prepared-report");
}

QByteArray PreparedReport::toBytes() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = PreparedTag;
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("title")] = title;
    root[QStringLiteral("page")] = PageToJson(page);
    QJsonArray pageArray;
    for (const PreparedPage& p : pages) {
        QJsonArray items;
        for (const PreparedItem& item : p.items) {
            QJsonObject o = ObjectToJson(item.object);
            // The template's own image bytes are dropped, because the picture that prints is
            // stored under its own key below.
            o.remove(QStringLiteral("image"));
            o[QStringLiteral("value")] = item.text;
            if (!item.image.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
                // JSON cannot hold raw bytes, so the PNG goes in as Base64 text.
                o[QStringLiteral("picture")] = QString::fromLatin1(png.toBase64());
            }
            items.append(o);
        }
        pageArray.append(items);
    }
    root[QStringLiteral("pages")] = pageArray;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<PreparedReport> PreparedReport::fromBytes(const QByteArray& bytes, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = doc.object();
    // Bytes that are not JSON give a document that is no object, so they end in the same message
    // as JSON of another kind.
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != PreparedTag) {
        if (error)
            *error = QStringLiteral("不是预览报表文件");
        return std::nullopt;
    }
    PreparedReport r;
    r.title = root.value(QStringLiteral("title")).toString();
    r.page = PageFromJson(root.value(QStringLiteral("page")).toObject());
    for (const QJsonValue& pv : root.value(QStringLiteral("pages")).toArray()) {
        PreparedPage page;
        for (const QJsonValue& iv : pv.toArray()) {
            const QJsonObject o = iv.toObject();
            auto object = ObjectFromJson(o, error);
            // One unreadable object rejects the whole report instead of leaving a gap on a page;
            // the message is then up to ObjectFromJson.
            if (!object)
                return std::nullopt;
            PreparedItem item{std::move(*object), o.value(QStringLiteral("value")).toString(), {}};
            const QByteArray png = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
            // An item without a picture key gets no bytes and keeps a null image.
            if (!png.isEmpty())
                item.image = QImage::fromData(png, "PNG");
            page.items.push_back(std::move(item));
        }
        r.pages.push_back(std::move(page));
    }
    return r;
}

} // namespace tarn::report
