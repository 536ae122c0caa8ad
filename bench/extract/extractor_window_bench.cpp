// Times the ISO Extractor page of the real main window on Qt's offscreen platform, for
// bench/extract/run: opening an image (the list window, then the tree and the entry list of its
// top folder), choosing folders in the tree (each opened on the way, each choice listed through
// the list window), and extracting the whole image through the extract window.
//   extractor-window-bench IMAGE DESTINATION FOLDER...
// FOLDER is a folder of the top level ("dir0500"). Reports are written into a folder of their
// own and opened nowhere.
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/language_table.h"
#include "app/paths.h"
#include "platform/shell_open.h"
#include "reports/report_info.h"
#include "ui/controls/file_tree.h"
#include "ui/main/extractor_page.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/pickers.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

class NoOpener : public forge::ShellOpener {
 public:
  void Open(const std::string&) override {}
};

// Answers every folder dialog with the destination.
class Destination : public forge::ui::FileDialogs {
 public:
  explicit Destination(QString folder) : folder_(std::move(folder)) {}
  std::optional<QStringList> ChooseFiles(const forge::ui::FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<QStringList> ChooseFolders(QWidget*, const QString&) override {
    return QStringList{folder_};
  }

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: extractor-window-bench IMAGE DESTINATION FOLDER...\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  forge::OverrideModuleFolder(FORGE_PROGRAM_DIR);
  QTemporaryDir reportFolder;
  NoOpener opener;
  forge::SetShellOpener(&opener);
  forge::ReportEnvironment environment;
  environment.reportFolder = reportFolder.path().toStdString();
  environment.programFolder = forge::GetModuleFolder();
  environment.language = &forge::LanguageTable::Instance();
  environment.opener = &opener;
  forge::ReportInfo reports(environment);
  Destination destination(QString::fromLocal8Bit(argv[2]));
  forge::ui::SetFileDialogs(&destination);

  forge::ui::CMainWnd window(reports);
  if (!window.Create(nullptr)) {
    std::fprintf(stderr, "the main window cannot be made\n");
    return 1;
  }
  auto& page = window.ExtractorPage();
  auto& tree = *window.FindControl<forge::ui::CFileTreeUI>(QStringLiteral("FileTree"));
  auto& list = *window.FindControl<forge::ui::ListUI>(QStringLiteral("ExtractFileList"));

  // The first opening also pays for what any first window of the process pays (fonts, the
  // skin's images); the second is what every later image costs.
  Clock::time_point start;
  for (const char* which : {"first", "again"}) {
    start = Clock::now();
    if (!page.OpenImage(QString::fromLocal8Bit(argv[1]))) return 1;
    std::printf("open the image (%s), top folder shown  %7d rows %9.1f ms\n", which,
                list.RowCount(), Milliseconds(Clock::now() - start));
  }

  double slowest = 0;
  for (int i = 3; i < argc; ++i) {
    forge::ui::CListExUI::Node* node = nullptr;
    for (const auto& child : tree.TopNode()->Children()) {
      if (child->Row()->Text(0) == QString::fromLocal8Bit(argv[i])) node = child.get();
    }
    if (!node) {
      std::fprintf(stderr, "no folder %s at the top of the image\n", argv[i]);
      return 1;
    }
    start = Clock::now();
    tree.SelectRow(tree.IndexOf(node->Row()));
    const double ms = Milliseconds(Clock::now() - start);
    slowest = std::max(slowest, ms);
    std::printf("choose %-34s %7d rows %9.1f ms\n", argv[i], list.RowCount(), ms);
  }
  if (argc > 3) {
    std::printf("slowest folder choice: %.1f ms (target: under 100 ms)\n", slowest);
  }

  // The image itself chosen and nothing in the list: the whole image.
  tree.SelectRow(tree.IndexOf(tree.TopNode()->Row()), false);
  list.SelectRow(-1, false);
  start = Clock::now();
  page.Extract(false);
  std::printf("extract the whole image from the window   %9.1f ms\n",
              Milliseconds(Clock::now() - start));
  forge::ui::SetFileDialogs(nullptr);
  forge::SetShellOpener(nullptr);
  return 0;
}
