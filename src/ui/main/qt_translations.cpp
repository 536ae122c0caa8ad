#include "ui/main/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace forge::ui {

std::optional<QLocale> LocaleOfLanguage(const QString& languageName) {
  const QString name = languageName.trimmed();
  if (name.isEmpty()) return std::nullopt;
  const auto same = [&name](const QString& other) {
    return name.compare(other, Qt::CaseInsensitive) == 0;
  };
  const auto locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  // A language's English name stands for the language in its main country; a name in the
  // language itself may also name a variant ("Schweizer Hochdeutsch").
  for (const QLocale& locale : locales) {
    if (locale.language() != QLocale::C && same(QLocale::languageToString(locale.language()))) {
      return QLocale(locale.language());
    }
  }
  for (const QLocale& locale : locales) {
    if (locale.language() != QLocale::C && same(locale.nativeLanguageName())) return locale;
  }
  // A code: QLocale answers the C locale for anything it does not know.
  const QLocale coded(name);
  if (coded.language() == QLocale::C) return std::nullopt;
  return coded;
}

bool InstallQtTranslations(const QString& languageName) {
  const std::optional<QLocale> locale = LocaleOfLanguage(languageName);
  if (!locale) return false;
  if (locale->language() != QLocale::English) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(*locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
      return false;
    }
    // The application keeps the translator for the rest of the process.
    translator.release()->setParent(QCoreApplication::instance());
  }
  QLocale::setDefault(*locale);
  return true;
}

}  // namespace forge::ui
