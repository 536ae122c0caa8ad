// CExtractorPage, the ISO Extractor page (tab 2): "BtnLoadISO" opens an image, "FileTree" shows
// its folders, "ExtractFileList" the entries of the chosen folder, and "BtnExtractISO" extracts
// them. A right click on the tree or the list opens the extractor menu.
#pragma once

#include "ui/main/main_page.h"

namespace forge::ui {

class ButtonUI;
class ListUI;

class CExtractorPage : public CMainPage {
 public:
  using CMainPage::CMainPage;

  void Bind() override;
  bool OnMenuRequest(Notification& notification) override;

 private:
  ControlUI* fileTree_ = nullptr;
  ListUI* extractFileList_ = nullptr;
  ButtonUI* btnLoadIso_ = nullptr;
  ButtonUI* btnExtractIso_ = nullptr;
};

}  // namespace forge::ui
