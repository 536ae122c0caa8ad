// The ISO Creator's two windows against the engine calls that `image-forge-cli create-iso`
// makes, on the same folder in one process: adding the folder behind the count window against
// AddItemToImage alone, and writing the image behind the create-ISO window against WriteIsoFile
// alone. While a window runs, a 10 ms timer on the interface thread records the longest gap
// between its ticks: how long the window would not have answered the user.
//
//   bench-creator-window PROGRAM_FOLDER FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/paths.h"
#include "authoring/disc_image_engine.h"
#include "authoring/iso_file_writer.h"
#include "ui/popups/build_disc_wnd.h"
#include "ui/popups/count_file_wnd.h"

namespace {

using namespace forge;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The longest gap between the ticks of a 10 ms timer while `run` runs (a modal window).
struct Responsiveness {
  explicit Responsiveness(const std::function<void()>& run) {
    QTimer timer;
    QElapsedTimer since;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      longestMs = std::max(longestMs, since.restart());
    });
    since.start();
    timer.start();
    run();
    timer.stop();
  }
  qint64 longestMs = 0;
};

SourceItem FolderItem(const char* path) {
  return SourceItem{true, 0, std::filesystem::absolute(path).lexically_normal().string()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench-creator-window PROGRAM_FOLDER FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  OverrideModuleFolder(std::filesystem::path(argv[1]) / "");
  const std::filesystem::path outputs = argv[3];

  // Adding, three times each in turns on engines of their own: the engine alone, then behind
  // the window; the best of each counts. The last engines are kept for writing.
  DiscImageEngine engines[2][3];
  double addDirect = 1e30;
  double addWindow = 1e30;
  qint64 addStallMs = 0;
  for (int round = 0; round < 3; ++round) {
    SourceItem directItem = FolderItem(argv[2]);
    auto start = Clock::now();
    if (engines[0][round].AddItemToImage(directItem, nullptr) != ResultOk) return 1;
    addDirect = std::min(addDirect, Seconds(start));

    std::vector<SourceItem> items{FolderItem(argv[2])};
    double seconds = 1e30;
    std::uint64_t counted = 0;
    int code = 0;
    const Responsiveness stall([&] {
      ui::CCountFileProcessWnd window(items, &engines[1][round]);
      start = Clock::now();
      if (!window.CreatePopup(nullptr, 400, 200)) return;
      code = window.RunModal();
      seconds = Seconds(start);
      counted = window.Total();
    });
    if (code != ui::PopupDone || counted != directItem.size) {
      std::fprintf(stderr, "the count window ended with %d after %llu of %llu bytes\n", code,
                   static_cast<unsigned long long>(counted),
                   static_cast<unsigned long long>(directItem.size));
      return 1;
    }
    addWindow = std::min(addWindow, seconds);
    addStallMs = std::max(addStallMs, stall.longestMs);
  }
  DiscImageEngine& direct = engines[0][2];
  DiscImageEngine& windowed = engines[1][2];

  // Writing, twice each in turns; the better of the two counts.
  double writeDirect = 1e30;
  double writeWindow = 1e30;
  qint64 writeStallMs = 0;
  for (int round = 0; round < 2; ++round) {
    const auto directOut = outputs / "direct.iso";
    auto start = Clock::now();
    if (WriteIsoFile(direct, directOut, nullptr, FileSystemChoice::IsoJoliet) != ResultOk) return 1;
    writeDirect = std::min(writeDirect, Seconds(start));
    std::filesystem::remove(directOut);

    const auto windowOut = outputs / "window.iso";
    ResultCode result = ResultOk;
    double seconds = 0;
    const Responsiveness stall([&] {
      ui::CBuildDiscProcessWnd window(&windowed, windowOut, FileSystemChoice::IsoJoliet);
      start = Clock::now();
      if (!window.CreatePopup(nullptr, 350, 200)) return;
      window.RunModal();
      seconds = Seconds(start);
      result = window.Result();
    });
    if (result != ResultOk) return 1;
    writeWindow = std::min(writeWindow, seconds);
    writeStallMs = std::max(writeStallMs, stall.longestMs);
    std::filesystem::remove(windowOut);
  }

  std::printf("add   engine alone %8.3f s   count window %8.3f s   %.2f x   longest stall %lld ms\n",
              addDirect, addWindow, addWindow / addDirect,
              static_cast<long long>(addStallMs));
  std::printf("write engine alone %8.3f s   create window %7.3f s   %.2f x   longest stall %lld ms\n",
              writeDirect, writeWindow, writeWindow / writeDirect,
              static_cast<long long>(writeStallMs));
  const bool addMeets = addWindow <= 1.3 * addDirect;
  const bool writeMeets = writeWindow <= 1.05 * writeDirect;
  std::printf("  add: %s the target (<= 1.30 x)\n  write: %s the target (<= 1.05 x)\n",
              addMeets ? "meets" : "MISSES", writeMeets ? "meets" : "MISSES");
  return 0;
}
