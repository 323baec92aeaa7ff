/*
 * Turns INI text into an ordered in-memory model and back. parse puts the lines ahead of the first
 * header into preamble_ and the rest into sections_, entries in file order; save writes the same
 * structure out line by line. Lookups go through find and findEntry, linear searches that ignore
 * case and take the first match. Edits change memory only: they reach the disk with save, and load
 * discards unsaved ones.
 */
#include "platform/os/IniFile.h"
#include "platform/os/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace tarn::os {
namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path)
{
    // A missing file leaves the object empty but keeps the path, so a later save can create it.
    if (QFile::exists(path_))
        load();
}

bool IniFile::load()
{
    // Cleared ahead of the open, so a failed read leaves no entries from an earlier load.
    preamble_.clear();
    sections_.clear();
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    parse(decodeLegacyText(file.readAll()));
    return true;
}

void IniFile::parse(const QString& text)
{
    QStringView all(text);
    if (all.startsWith(QChar(0xFEFF)))
        all = all.mid(1);
    // Points into sections_, whose growth can move the elements; it is reassigned at each header,
    // the one place here that adds a section.
    Section* current = nullptr;
    for (QStringView line : all.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            // A section that appears twice is one section, as readers of these files expect.
            current = find(name);
            if (!current)
                current = &sections_.emplace_back(Section{name, {}});
            continue;
        }
        // Splits at the first '=' only: "a=b=c" is key "a" with value "b=c". A line such as "=x"
        // has eq 0 and stays raw, as does ";a=b".
        const qsizetype eq = trimmed.indexOf(u'=');
        const bool isKey = current && eq > 0 && !trimmed.startsWith(u';');
        if (!current)
            preamble_.append(line.toString());
        else if (isKey)
            current->entries.push_back({trimmed.left(eq).trimmed().toString(),
                                        trimmed.mid(eq + 1).trimmed().toString(), false});
        else
            current->entries.push_back({{}, line.toString(), true});
    }
    // The final line break of the file is not a blank line of its own.
    std::vector<Entry>* last = sections_.empty() ? nullptr : &sections_.back().entries;
    // Splitting "[A]\nk=1\n" leaves an empty third piece. save ends each line with its own break,
    // so keeping that piece would add a blank line to the file.
    if (last && !last->empty() && last->back().raw && last->back().value.isEmpty())
        last->pop_back();
    else if (!last && !preamble_.isEmpty() && preamble_.last().isEmpty())
        preamble_.removeLast();
}

bool IniFile::save() const
{
    QString text;
    for (const QString& line : preamble_)
        text += line + u'\n';
    for (const Section& section : sections_) {
        // Keep sections apart by a blank line unless the file already has one there.
        if (!text.isEmpty() && !text.endsWith(QStringLiteral("\n\n")))
            text += u'\n';
        text += u'[' + section.name + QStringLiteral("]\n");
        for (const Entry& entry : section.entries)
            text += (entry.raw ? entry.value : entry.key + u'=' + entry.value) + u'\n';
    }
    if (path_.isEmpty())
        return false;
    // Writes go to a temporary file that replaces the target in commit; returning before that
    // leaves the old file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

IniFile::Section* IniFile::find(const QString& section)
{
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return SameName(s.name, section); });
    return it == sections_.end() ? nullptr : &*it;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    return const_cast<IniFile*>(this)->find(section);
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s)
        return nullptr;
    // With duplicate keys the first in file order wins; raw lines are passed over, since their
    // text sits in value, not key.
    for (const Entry& entry : s->entries)
        if (!entry.raw && SameName(entry.key, key))
            return &entry;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Entry* entry = findEntry(section, key);
    // A key with nothing after its '=' yields an empty string, not def.
    return entry ? entry->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return def;
    bool ok = false;
    // Decimal only: "12px", "0x10", an empty value and a number outside the range of int all clear
    // ok and give def.
    const int value = entry->value.toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return def;
    const QString& v = entry->value;
    for (const char* yes : {"1", "true", "yes"})
        if (SameName(v, QLatin1String(yes)))
            return true;
    for (const char* no : {"0", "false", "no"})
        if (SameName(v, QLatin1String(no)))
            return false;
    return def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (auto* entry = const_cast<Entry*>(findEntry(section, key))) {
        entry->value = value;
        return;
    }
    Section* s = find(section);
    if (!s)
        s = &sections_.emplace_back(Section{section, {}});
    // After the last key, so that comments and blank lines at the end stay at the end.
    auto lastKey = std::find_if(s->entries.rbegin(), s->entries.rend(),
                                [](const Entry& e) { return !e.raw; });
    // base() is the position just after the element found: with k=1 and then a blank line, lastKey
    // is at index 0 and the insert goes to index 1. In a section without keys the entry goes
    // behind the comments.
    auto pos = lastKey == s->entries.rend() ? s->entries.end() : lastKey.base();
    s->entries.insert(pos, Entry{key, value, false});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return find(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = find(section))
        for (const Entry& entry : s->entries)
            if (!entry.raw)
                names.append(entry.key);
    return names;
}

void IniFile::eraseSection(const QString& section)
{
    std::erase_if(sections_, [&](const Section& s) { return SameName(s.name, section); });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Removes duplicates as well, so a second line of that name cannot take over. The raw test
    // spares comments, whose key is empty, should the given key be empty too.
    if (Section* s = find(section))
        std::erase_if(s->entries, [&](const Entry& e) { return !e.raw && SameName(e.key, key); });
}

} // namespace tarn::os
