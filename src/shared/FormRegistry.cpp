/*
 * Keeps the form entries in two hash tables, one by menu code and one by class name, and answers
 * lookups with pointers into them. Such a pointer is for immediate use, as a later registration
 * can move or replace the entry.
 */
#include "shared/FormRegistry.h"
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

FormEntry FormOf(QString className, FormFactory create, FormHosting hosting)
{
    FormEntry entry;
    entry.className = std::move(className);
    entry.create = std::move(create);
    entry.hosting = hosting;
    return entry;
}

void FormRegistry::Register(const QString& code, FormEntry entry)
{
    // Find normalises in the same way, so a form registered as " ab01 " is found under "AB01" or
    // "ab01". Class names are compared exactly.
    const QString key = code.trimmed().toUpper();
    if (key.isEmpty() || entry.className.isEmpty() || !entry.create) {
        qCWarning(lcShared).noquote() << "menu code" << key << "registered without a code, form class or factory";
        return;
    }
    byCode_.insert(key, std::move(entry));
}

void FormRegistry::RegisterClass(FormEntry entry)
{
    if (entry.className.isEmpty() || !entry.create) {
        qCWarning(lcShared).noquote() << "form" << entry.className << "registered without a class or factory";
        return;
    }
    const QString name = entry.className;
    byClass_.insert(name, std::move(entry));
}

const FormEntry* FormRegistry::Find(const QString& code) const
{
    const auto it = byCode_.constFind(code.trimmed().toUpper());
    return it == byCode_.cend() ? nullptr : &it.value();
}

const FormEntry* FormRegistry::FindClass(const QString& className) const
{
    if (const auto it = byClass_.constFind(className); it != byClass_.cend())
        return &it.value();
    // Reached only when no class-only entry matches. If several codes open the class, which entry
    // comes back is not fixed, as a hash has no defined order.
    for (auto it = byCode_.cbegin(); it != byCode_.cend(); ++it)
        if (it.value().className == className)
            return &it.value();
    return nullptr;
}

QStringList FormRegistry::Codes() const
{
    QStringList codes = byCode_.keys();
    codes.sort();
    return codes;
}

} // namespace tarn
