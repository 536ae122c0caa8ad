// Copies a whole disk into an image file through the create-image window, as the Byte Backup
// page does: the window runs the copy on its worker thread and shows every piece's progress.
//   window-backup-bench PROGRAM_FOLDER DEVICE IMAGE
// PROGRAM_FOLDER gives the language texts (build/bin). Exits 0 when every sector was copied, and
// prints "copy: SECONDS", the time from showing the window to its end (the copy with its display,
// without the program's start).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/paths.h"
#include "imaging/disk_source.h"
#include "ui/popups/create_image_wnd.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window-backup-bench PROGRAM_FOLDER DEVICE IMAGE\n");
    return 2;
  }
  forge::OverrideModuleFolder(argv[1]);
  QApplication application(argc, argv);
  std::vector<forge::DiskEntry> disks;
  forge::SystemDiskSource().ListDisks(disks);
  std::int32_t diskNumber = -1;
  for (const auto& disk : disks) {
    if (disk.devicePath == argv[2]) diskNumber = disk.number;
  }
  if (diskNumber < 0) {
    std::fprintf(stderr, "window-backup-bench: %s is not a listed disk\n", argv[2]);
    return 1;
  }
  forge::ui::CCreateImageProcessWnd window(forge::SystemDiskSource());
  window.SetDisk(diskNumber);
  window.SetImagePath(QString::fromLocal8Bit(argv[3]));
  if (!window.CreatePopup(nullptr, forge::ui::CCreateImageProcessWnd::kWidth,
                          forge::ui::CCreateImageProcessWnd::kHeight)) {
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  const int code = window.RunModal();
  const std::chrono::duration<double> copy = std::chrono::steady_clock::now() - started;
  if (code != forge::ui::PopupDone) {
    std::fprintf(stderr, "window-backup-bench: the copy ended with %d (result %d)\n", code,
                 window.Result());
    return 1;
  }
  std::printf("copy: %.4f\n", copy.count());
  return 0;
}
