// Qt's own texts (the buttons of standard dialogs: 确定, 取消, 是, 否; the file dialogs, the
// context menus of the line edits) in the language the program is set to, from the
// translations that come with Qt (Debian: qt6-translations-l10n).
#pragma once
#include <QString>

namespace tarn::ui {

// The locale of Qt's translations for a language setting: "GB2312" (also written
// "cn_GB2312") "zh_CN", "BIG5" "zh_TW"; "ENGLISH", "Local" and anything else: empty, Qt's
// own English.
QString QtLocaleOfLanguage(const QString& language);

// Installs Qt's translations for the language in the application, in place of those of an
// earlier call, and makes its locale the default one (a calendar's month and day names); a
// language without a locale removes them and gives the computer's locale back. False when
// the translation file is missing: Qt's English texts remain.
bool InstallQtTranslations(const QString& language);

} // namespace tarn::ui
