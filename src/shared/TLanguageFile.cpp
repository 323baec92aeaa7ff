#include "shared/TLanguageFile.h"

#include "platform/os/IniFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <iterator>

namespace tarn {
namespace {

constexpr const char* LanguageFolders[] = {"GB2312", "BIG5", "ENGLISH", "Local"};

QString RelativePath(int index, QLatin1StringView fileName)
{
    const QString folder = LanguageFolderName(index);
    return folder.isEmpty() ? QString() : QStringLiteral("Multi_lang/") + folder + u'/' + fileName;
}

// A parsed message file and the file state it was read from. The change time is compared
// too, so that a rewrite of equal size within the modification-time resolution, or a file
// replaced by another, is still seen.
struct CachedFile {
    QDateTime modified;
    QDateTime changed;
    qint64 size = -1;
    tarn::os::IniFile ini;
};

struct MessageCache {
    QMutex mutex;
    QHash<QString, CachedFile> files;
};

MessageCache& Cache()
{
    static MessageCache cache;
    return cache;
}

// A handful of message files at most; a test or a tool that walks many is cut back.
constexpr qsizetype MaxCachedFiles = 16;

} // namespace

QString LanguageFolderName(int index)
{
    if (index < 0 || index >= int(std::size(LanguageFolders)))
        return {};
    return QLatin1StringView(LanguageFolders[index]);
}

QString MessageFileRelativePath(int index)
{
    return RelativePath(index, QLatin1StringView("sys_Message.ini"));
}

QString LanguageFileRelativePath(int index)
{
    return RelativePath(index, QLatin1StringView("sys_Languge.ini"));
}

QString ReadMessage(const QString& messageFile, const QString& section, const QString& key)
{
    if (messageFile.isEmpty())
        return {};
    const QFileInfo info(messageFile);
    MessageCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    const QString path = info.absoluteFilePath();
    if (!info.isFile()) {
        cache.files.remove(path);
        return {};
    }
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    const qint64 size = info.size();
    auto it = cache.files.find(path);
    if (it == cache.files.end() || it->modified != modified || it->changed != changed
        || it->size != size) {
        if (it == cache.files.end() && cache.files.size() >= MaxCachedFiles)
            cache.files.clear();
        // An unreadable file reads as empty; making it readable changes its change time.
        it = cache.files.insert(path, CachedFile{modified, changed, size, tarn::os::IniFile(path)});
    }
    return it->ini.readString(section, key);
}

void TLanguageFile::SetMessageFile(const QString& path)
{
    if (path != messageFile_ && !path.isEmpty() && QFileInfo(path).isFile())
        messageFile_ = path;
}

void TLanguageFile::SetLanguageFile(const QString& /*path*/)
{
    // Interface texts come from the forms themselves and the menu table.
}

QString TLanguageFile::ReadText(const QString& /*section*/, const QString& /*key*/) const
{
    return {};
}

void TLanguageFile::ApplyToForm(QObject* form)
{
    lastForm_ = form;
}

} // namespace tarn
