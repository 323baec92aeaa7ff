// Message and language files.
//
// Operator messages are not compiled into the client: each is a key in a section of
// "sys_Message.ini" in the folder of a language below the program folder. TLanguageFile
// holds which message file is in use; ReadMessage looks a text up in it.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace tarn {

// The languages of the main window's language combo, by index 0..3: "GB2312", "BIG5",
// "ENGLISH", "Local". Any other index gives the empty text.
QString LanguageFolderName(int index);
// "Multi_lang/<language>/sys_Message.ini" of the index, relative to the program folder;
// empty for an unknown index.
QString MessageFileRelativePath(int index);
// "Multi_lang/<language>/sys_Languge.ini" (the interface-language file; it is never read).
QString LanguageFileRelativePath(int index);

// The text of `key` in `section` of an INI message file; section and key are found
// regardless of case, the file is read as UTF-8, else as GBK. Empty when the path is
// empty, the file is missing or the key is absent. The parsed file is kept for the next
// call and read anew as soon as its time stamps or size change on disk, so an edited
// message file takes effect without a restart. Safe to call from any thread.
QString ReadMessage(const QString& messageFile, const QString& section, const QString& key);

// The language handler: one per client process, created by the main window before the
// login dialog. Forms keep their built-in captions, so only the message file matters.
class TLanguageFile {
public:
    TLanguageFile() = default; // both paths empty

    // Takes the path when it differs from the current one and names an existing file;
    // otherwise the current path stays.
    void SetMessageFile(const QString& path);
    // Interface-language files are not used; the interface file stays unselected.
    void SetLanguageFile(const QString& path);
    // A text of the interface-language file: always empty, as none is ever selected.
    QString ReadText(const QString& section, const QString& key) const;
    // Remembers the form; forms are not translated.
    void ApplyToForm(QObject* form);

    const QString& MessageFile() const { return messageFile_; }
    const QString& InterfaceFile() const { return interfaceFile_; }
    QObject* LastForm() const { return lastForm_; }

private:
    QString messageFile_;
    QString interfaceFile_;
    QPointer<QObject> lastForm_;
};

} // namespace tarn
