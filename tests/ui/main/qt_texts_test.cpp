// Qt's own texts follow the chosen language: a start with German makes the file dialogs and the
// standard buttons of Qt's dialog boxes German too, not only the program's windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTimer>

#include "app/language_table.h"
#include "app/paths.h"
#include "platform/single_instance.h"
#include "support/test_files.h"
#include "ui/main/qt_translations.h"
#include "ui/main/startup.h"
#include "ui/popups/pickers.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

TEST(QtTexts, LanguageFileNamesStandForTheirLocales) {
  struct Case {
    const char* name;
    const char* locale;  // nullptr: no language
  };
  for (const Case& c : {Case{"German", "de_DE"}, Case{"german", "de_DE"}, Case{"Deutsch", "de_DE"},
                        Case{"English", "en_US"}, Case{"French", "fr_FR"},
                        Case{"Schweizer Hochdeutsch", "de_CH"}, Case{"pt_BR", "pt_BR"},
                        Case{"de", "de_DE"}, Case{"Klingon", nullptr}, Case{"", nullptr},
                        Case{"C", nullptr}}) {
    SCOPED_TRACE(c.name);
    const auto locale = LocaleOfLanguage(QString::fromUtf8(c.name));
    ASSERT_EQ(locale.has_value(), c.locale != nullptr);
    if (locale) {
      EXPECT_EQ(locale->name(), QString::fromUtf8(c.locale));
    }
  }
  // A name that stands for no language leaves Qt as it was.
  EXPECT_FALSE(InstallQtTranslations(QStringLiteral("Klingon")));
}

// The texts of the file dialog the pickers show, read while it is up, then cancelled.
struct FileDialogTexts {
  QString accept;
  QString reject;
  QString lookIn;
};

FileDialogTexts ShowPickerAndRead(PickMode mode, const char* screenshot) {
  FileDialogTexts texts;
  forge::test::TempFolder folder;
  // Queued before the dialog's own event loop starts, so it runs once the dialog is up.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
      const auto* accept = buttons->button(mode == PickMode::Save ? QDialogButtonBox::Save
                                                                  : QDialogButtonBox::Open);
      const auto* reject = buttons->button(QDialogButtonBox::Cancel);
      if (accept) texts.accept = accept->text();
      if (reject) texts.reject = reject->text();
    }
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) {
      texts.lookIn = label->text();
    }
    SaveScreenshot(*dialog, QString::fromUtf8(screenshot));
    dialog->reject();
  });
  FilePickRequest request;
  request.path = QString::fromStdString(folder.path().string());
  EXPECT_EQ(PickFiles(mode, true, request), PickCancelled);
  return texts;
}

TEST(QtTexts, AGermanStartMakesQtsDialogsGerman) {
  ASSERT_EQ(LanguageTable::Instance().ActiveLanguage(), "German");
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm")) {
    GTEST_SKIP() << "Qt's German translation is missing (qt6-translations-l10n; scripts/install-deps "
                    "installs it)";
  }
  forge::test::TempFolder run;
  ::chmod(run.path().c_str(), 0700);
  SingleInstance instance(run.path());
  ASSERT_TRUE(PrepareStart(GetModuleFolder(), instance));

  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                       QDialogButtonBox::Close);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
  EXPECT_EQ(box.button(QDialogButtonBox::Close)->text(), QStringLiteral("Schließen"));

  const FileDialogTexts open = ShowPickerAndRead(PickMode::Open, "qt_file_dialog_open_german");
  EXPECT_EQ(open.accept, QStringLiteral("&Öffnen"));
  EXPECT_EQ(open.reject, QStringLiteral("Abbrechen"));
  EXPECT_EQ(open.lookIn, QStringLiteral("Suchen in:"));
  const FileDialogTexts save = ShowPickerAndRead(PickMode::Save, "qt_file_dialog_save_german");
  EXPECT_EQ(save.accept, QStringLiteral("S&peichern"));
  EXPECT_EQ(save.reject, QStringLiteral("Abbrechen"));
}

}  // namespace
}  // namespace forge::ui::test
