#include "ui/main/startup.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/language_table.h"
#include "app/paths.h"
#include "platform/device_monitor.h"
#include "platform/single_instance.h"
#include "platform/udisks_device_opener.h"
#include "reports/report_info.h"
#include "reports/template_check.h"
#include "ui/main/main_wnd.h"
#include "ui/main/platform_events.h"
#include "ui/main/qt_translations.h"
#include "ui/popups/message_box.h"

namespace forge::ui {

namespace {

// The two notices of the start are fixed English texts, shown before any window exists.
void ShowStartNotice(const char16_t* message, int height) {
  ShowMessageBox(nullptr, QStringLiteral("xml\\MessageBox_Information.xml"),
                 QString::fromUtf16(kTitleInformation), QString::fromUtf16(message), 350, height);
}

}  // namespace

bool ParseArguments(const QStringList& arguments, QString& image, QString& error) {
  image.clear();
  if (arguments.isEmpty()) return true;
  if (arguments.size() > 1) {
    error = QStringLiteral("one image at a time");
    return false;
  }
  const QString& argument = arguments.front();
  if (argument.isEmpty() || argument.startsWith(u'-')) {
    error = QStringLiteral("unknown option %1").arg(argument);
    return false;
  }
  // Absolute: a running program that takes it over works in another folder.
  image = QFileInfo(argument).absoluteFilePath();
  return true;
}

bool PrepareStart(const std::filesystem::path& programFolder, SingleInstance& instance,
                  const QString& image) {
  ReportInfo::Instance();
  // Qt's dialogs and standard buttons speak the language the program speaks; without Qt's
  // translation for it they stay English.
  InstallQtTranslations(QString::fromStdString(LanguageTable::Instance().ActiveLanguage()));
  if (CheckReportTemplates(programFolder) != 0) {
    ShowStartNotice(kInvalidReportTheme, 160);
    return false;
  }
  if (!instance.Acquire()) {
    if (!instance.AskFirstToShow(image.toStdString())) ShowStartNotice(kAlreadyRunning, 150);
    return false;
  }
  return true;
}

int RunImageForge(const QString& image) {
  SingleInstance instance(GetInstanceFolder());
  if (!PrepareStart(GetModuleFolder(), instance, image)) return 0;
  // A disk the user may not open is opened by udisks2 once the user has authenticated.
  static UdisksDeviceOpener diskOpener;
  SetDeviceOpener(&diskOpener);

  CMainWnd window(ReportInfo::Instance());
  if (!window.Create(nullptr)) return 0;
  window.CenterWindow();
  if (!image.isEmpty()) window.OpenImage(image);
  window.ShowWindow(true);

  ShowRequestWatcher showRequests(instance, window);
  std::string problem;
  const std::unique_ptr<DeviceMonitor> monitor = DeviceMonitor::Open(problem);
  std::optional<DeviceChangeWatcher> deviceChanges;
  if (monitor) {
    deviceChanges.emplace(*monitor, window);
  } else {
    // The program works without; the disk list then changes only at the next start.
    std::fprintf(stderr, "image-forge: disks that come and go are not noticed: %s\n",
                 problem.c_str());
  }

  QApplication::exec();
  return 0;
}

}  // namespace forge::ui
