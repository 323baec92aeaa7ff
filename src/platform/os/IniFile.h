// INI files as the programs keep them: sections and keys found regardless of case, values
// kept in file order. Written as UTF-8; a file that is not valid UTF-8 is read as GBK,
// the code page of files written by older installations. Comment and blank lines survive
// a load/save round trip; lines that are neither a section, a key nor a comment are kept
// as they stand but never read as keys.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace tarn::os {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path); // reads the file when it exists

    const QString& path() const { return path_; }
    bool load();            // reads the file anew; false when it cannot be read (contents cleared)
    bool save() const;      // writes the whole file as UTF-8 (atomically); false on failure

    // Values are the text after the first '=', without surrounding white space.
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // The value as a whole number; def when the key is missing or the text is not a whole number.
    int readInteger(const QString& section, const QString& key, int def) const;
    // "1"/"true"/"yes" (any case) are true, "0"/"false"/"no" false, anything else def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    // An existing key (in any case) gets the new value and keeps its spelling; a new key
    // goes after the last key of its section, a new section at the end of the file.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

private:
    // A line of a section: a key with its value, or (raw) a comment, blank or stray line
    // kept verbatim in `value`.
    struct Entry { QString key; QString value; bool raw = false; };
    struct Section { QString name; std::vector<Entry> entries; };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    void parse(const QString& text);

    QString path_;
    QStringList preamble_; // lines before the first section, kept verbatim
    std::vector<Section> sections_;
};

} // namespace tarn::os
