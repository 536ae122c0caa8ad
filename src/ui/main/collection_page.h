// CCollectionPage, the tab that ISO Creator and ISO Burner share (tab 3): the collection of
// files and folders in "FileList" with its add and remove buttons, the file-system options
// OptISOT1..3, the capacity display, and one action bar per use: "Create ISO" for the Creator,
// the recorder, disc type, label and "Burn" for the Burner.
//
// The collection and the file-system choice are the same for both uses; the capacity display
// measures the collection against the Creator's 5 GiB limit, or against the capacity of the disc
// type chosen on the Burner. A right click on the list opens the Creator's menu.
//
// The collection: every row of "FileList" (a CollectionRow) is also in the image of the page's
// DiscImageEngine, and the collected total is the sum of the rows' sizes; the page changes the
// three together. Adding (Add Files, Add Folder, files and folders dropped onto the list) puts
// the new items into the image behind the count window; Remove takes the selected rows out of
// the list, the image and the total. A path already in the list is not added a second time.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "authoring/disc_image_engine.h"
#include "ui/main/main_page.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class CBurnerControls;
class FileDropTarget;

class ButtonUI;
class ComboUI;
class ListUI;
class ProgressUI;

// What the tab is shown for.
enum class CollectionUse { Creator, Burner };

class CCollectionPage : public CMainPage {
 public:
  static constexpr std::uint64_t kCreatorMaxBytes = 5368709120ULL;  // 5 GiB

  // `reports`: the record the Creator's report is written with.
  CCollectionPage(CMainWnd& frame, ReportInfo& reports);
  ~CCollectionPage() override;

  void Bind() override;
  bool OnMenuRequest(Notification& notification) override;

  // Shows the controls of one use and measures the collection for it.
  void ShowAs(CollectionUse use);
  CollectionUse Use() const { return use_; }
  FileSystemChoice FileSystem() const { return fileSystem_; }
  void SetFileSystem(FileSystemChoice choice) { fileSystem_ = choice; }

  // The capacity labels and bar from the collected total and the current limit.
  void RefreshCapacityDisplay();

  // The Burner's recorders, disc types, label and Burn button.
  CBurnerControls& Burner() { return *burner_; }

  // The collection, as a burn or a write takes it.
  DiscImageEngine& Engine() { return *engine_; }
  std::uint64_t CollectedBytes() const { return collectedBytes_; }
  // The items of the list, in list order.
  std::vector<const SourceItem*> Items() const;

  // Adds files and folders (full paths) behind the count window, as the add buttons do.
  void AddPaths(const std::vector<QString>& paths);
  // Some picked items could not be added.
  void ShowAddWarning();
  // The button commands.
  void AddFiles();
  void AddFolder();
  void RemoveSelected();
  void CreateIso();
  // Writes the collection into `outputPath` and leaves the report.
  void RunCreateIsoJob(const std::filesystem::path& outputPath);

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
  ProgressUI* isoCapacity_ = nullptr;

  CollectionUse use_ = CollectionUse::Creator;
  FileSystemChoice fileSystem_ = FileSystemChoice::IsoJoliet;
  // The collection's total.
  std::uint64_t collectedBytes_ = 0;

  ReportInfo& reports_;
  std::unique_ptr<DiscImageEngine> engine_;
  std::unique_ptr<FileDropTarget> dropTarget_;
  std::unique_ptr<CBurnerControls> burner_;
};

}  // namespace forge::ui
