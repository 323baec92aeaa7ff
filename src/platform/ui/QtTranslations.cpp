/*
 * Maps a language setting to a locale and swaps the application's Qt translator and default locale
 * to match. InstallQtTranslations first removes the translator of the call before, then sets the
 * locale, then loads, so a failed load leaves no translator of its own installed.
 */
#include "platform/ui/QtTranslations.h"
#include "platform/ui/UiLog.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tarn::ui {

QString QtLocaleOfLanguage(const QString& language)
{
    const QString code = language.trimmed().toUpper();
    // Only the end is compared, in upper case: " cn_gb2312 " becomes "CN_GB2312" and gives zh_CN.
    if (code.endsWith(QLatin1String("GB2312")))
        return QStringLiteral("zh_CN");
    if (code.endsWith(QLatin1String("BIG5")))
        return QStringLiteral("zh_TW");
    return {};
}

bool InstallQtTranslations(const QString& language)
{
    // One translator at a time, owned by the application.
    static QPointer<QTranslator> installed;
    // The QPointer turns null if the application has already deleted its child, so the translator
    // is not deleted twice.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QString locale = QtLocaleOfLanguage(language);
    // Calendars, month and day names follow the program's language, not the computer's.
    QLocale::setDefault(locale.isEmpty() ? QLocale::system() : QLocale(locale));
    // The default locale is already set here, and stays so even when the load below fails.
    if (locale.isEmpty())
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCWarning(lcUi).noquote() << "no Qt translations for" << locale << "in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace tarn::ui
