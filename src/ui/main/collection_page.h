// CCollectionPage, the tab that ISO Creator and ISO Burner share (tab 3): the collection of
// files and folders in "FileList" with its add and remove buttons, the file-system options
// OptISOT1..3, the capacity display, and one action bar per use: "Create ISO" for the Creator,
// the recorder, disc type, label and "Burn" for the Burner.
//
// The collection and the file-system choice are the same for both uses; the capacity display
// measures the collection against the Creator's 5 GiB limit, or against the capacity of the disc
// type chosen on the Burner. A right click on the list opens the Creator's menu.
#pragma once

#include <cstdint>
#include <vector>

#include "authoring/disc_image_engine.h"
#include "ui/main/main_page.h"

namespace forge::ui {

class ButtonUI;
class ComboUI;
class ListUI;
class ProgressUI;

// What the tab is shown for.
enum class CollectionUse { Creator, Burner };

class CCollectionPage : public CMainPage {
 public:
  static constexpr std::uint64_t kCreatorMaxBytes = 5368709120ULL;  // 5 GiB

  using CMainPage::CMainPage;

  void Bind() override;
  bool OnMenuRequest(Notification& notification) override;

  // Shows the controls of one use and measures the collection for it.
  void ShowAs(CollectionUse use);
  CollectionUse Use() const { return use_; }
  FileSystemChoice FileSystem() const { return fileSystem_; }
  void SetFileSystem(FileSystemChoice choice) { fileSystem_ = choice; }

  // The capacity labels and bar from the collected total and the current limit.
  void RefreshCapacityDisplay();

 private:
  ListUI* fileList_ = nullptr;
  ButtonUI* btnCreateFileIso_ = nullptr;
  ButtonUI* btnBurnIso_ = nullptr;
  ControlUI* lblBuildDiscTitle_ = nullptr;
  ControlUI* lblBurnIsoTitle_ = nullptr;
  ControlUI* lblCurCapacity_ = nullptr;
  ControlUI* lblMaxCapacity_ = nullptr;
  ControlUI* toolBar1_ = nullptr;
  ControlUI* toolBar2_ = nullptr;
  ControlUI* toolBar3_ = nullptr;
  ComboUI* comboMediaType_ = nullptr;
  ProgressUI* isoCapacity_ = nullptr;

  CollectionUse use_ = CollectionUse::Creator;
  FileSystemChoice fileSystem_ = FileSystemChoice::IsoJoliet;
  // The collection's total and the capacities of the Burner's disc types, in combo order.
  std::uint64_t collectedBytes_ = 0;
  std::vector<std::uint64_t> mediaCapacities_;
};

}  // namespace forge::ui
