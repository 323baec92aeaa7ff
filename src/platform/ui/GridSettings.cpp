/*
 * Keeps form settings as strings in an INI file that is opened anew for each read or write; a save
 * that fails is logged and the caller is not told.
 */
#include "platform/ui/GridSettings.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UiLog.h"
#include <QUrl>

namespace tarn::ui {

QString IniFormSettings::readFormSetting(const QString& key) const
{
    return os::IniFile(path_).readString(QLatin1String(Section), key);
}

void IniFormSettings::writeFormSetting(const QString& key, const QString& value)
{
    os::IniFile ini(path_);
    ini.writeString(QLatin1String(Section), key, value);
    if (!ini.save())
        qCWarning(lcUi) << "cannot write the form settings to" << path_;
}

QString GridLayoutKey(const QString& form, const QString& grid, const QString& operatorName)
{
    // An operator named a=b gives a%3Db.
    const auto part = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    return part(form) + QLatin1Char('.') + part(grid) + QLatin1Char('.') + part(operatorName);
}

} // namespace tarn::ui
