// CExtractorPage, the ISO Extractor page (tab 2): "BtnLoadISO" opens an image, "FileTree" shows
// its folders, "ExtractFileList" the entries of the chosen folder, and "BtnExtractISO" extracts
// them. A right click on the tree or the list opens the extractor menu. An ".iso" file dropped
// onto the page is opened as "BtnLoadISO" would open it.
//
// Every reading of the image goes through the extract window: its list mode lists a folder
// (the archiver runs once per loaded image; later folders are read from that listing), its
// extract mode extracts. An image that cannot be listed (not an image, damaged, cut short) is
// said so in a message box; a file that yields no entries at all is not kept as loaded.
//
// Extract takes, in this order of preference: the selected rows of the list (not from the
// tree's menu), the selected folder of the tree, or the whole image when the image itself is
// selected. Every extraction ends with the "iso-extractor.html" report, naming the destination
// folder, which the menu's "Open folder" opens afterwards.
//
// Ownership: the page owns the listing buffer of the loaded image; the report record is the
// frame's. UI thread only.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "extraction/archive_entry.h"
#include "extraction/listing_buffer.h"
#include "ui/controls/file_tree.h"
#include "ui/main/main_page.h"

class QObject;

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class FileDropTarget;

class ButtonUI;
class ListUI;

class CExtractorPage : public CMainPage {
 public:
  // `reports`: the record the extraction reports are written with; not owned.
  CExtractorPage(CMainWnd& frame, ReportInfo& reports);
  ~CExtractorPage() override;

  void Bind() override;
  bool OnMenuRequest(Notification& notification) override;

  // "BtnLoadISO": asks for an image and opens it.
  void LoadImage();
  // Opens `image`: the tree's top node for it, its top folder listed. False when the image
  // could not be listed (the user has been told why).
  bool OpenImage(const QString& image);
  // "BtnExtractISO"; `fromTreeMenu` when the tree's menu asked (the list's selection is then
  // not taken).
  void Extract(bool fromTreeMenu);
  // The menu's "Open folder": the destination of the last extraction in the file manager.
  void OpenDestinationFolder();

  // The image loaded now (empty for none) and the destination of the last extraction.
  QString ImagePath() const;
  const std::filesystem::path& LastDestination() const { return lastDestination_; }
  ListingBuffer& Listing() { return listingBuffer_; }

 private:
  // Runs the extract window in list mode for `folder` of the loaded image.
  ResultCode ListFolderOfImage(const QString& image, const QString& prefix,
                               std::vector<ArchiveEntry>& entries);
  void ListSelectedFolder();
  void OnItemExpand(Notification& notification);
  void AddSubFolders(CListExUI::Node* node, const std::vector<ArchiveEntry>& entries);
  void FillEntryList(const std::vector<ArchiveEntry>& entries);
  void ShowListingFailure(ResultCode result, const std::string& cause);

  ReportInfo& reports_;
  ListingBuffer listingBuffer_;
  std::filesystem::path lastDestination_;
  std::unique_ptr<FileDropTarget> dropTarget_;
  // While a handler of the page fills the tree, its own selection and opening are no requests.
  bool filling_ = false;

  CFileTreeUI* fileTree_ = nullptr;
  ListUI* extractFileList_ = nullptr;
  ButtonUI* btnLoadIso_ = nullptr;
  ButtonUI* btnExtractIso_ = nullptr;
};

}  // namespace forge::ui
