// Qt's own texts in the program's language: the buttons and labels of the file dialogs, the
// standard buttons of dialog boxes, the context menus of text fields. The program's texts come
// from its language files; Qt's come from the translations Qt installs beside itself (Debian
// package qt6-translations-l10n), chosen by the name of the active language file.
//
// UI thread only; a QCoreApplication must exist.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace forge::ui {

// The locale a language file stands for, from its name: the language's English name ("German"),
// its own name ("Deutsch") or a locale code ("de", "pt_BR"), in any case. None when the name is
// none of these.
std::optional<QLocale> LocaleOfLanguage(const QString& languageName);

// Makes Qt speak the language of `languageName` for the rest of the process: its translation is
// installed on the application and its locale becomes the default (dates and sizes in the file
// dialogs). True when Qt's texts are now in that language (English needs no translation); false,
// with Qt's texts left as they were, when the name stands for no language or Qt has no
// translation for it.
bool InstallQtTranslations(const QString& languageName);

}  // namespace forge::ui
