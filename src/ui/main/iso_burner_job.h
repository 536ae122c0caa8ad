// The ISO Burner's job: burns the collection onto the disc in a recorder behind the burn window
// and leaves the "iso-burner.html" report, which opens for the user. The collection, its image
// and its total stay as they were, so the same collection can be burned onto another disc.
// UI thread only.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "authoring/disc_image_engine.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class CMainWnd;

struct IsoBurnerJob {
  DiscImageEngine* engine = nullptr;
  std::string recorderId;
  FileSystemChoice fileSystem = FileSystemChoice::IsoJoliet;
  QString volumeLabel;
  bool closeMedia = true;
  bool eject = true;
  // The full paths of the collection's items, in list order: the report's objects.
  std::vector<std::string> items;
};

// Runs the job over `frame` and writes its report into `reports`; answers the burn's result.
ResultCode RunIsoBurnerJob(CMainWnd& frame, ReportInfo& reports, const IsoBurnerJob& job);

}  // namespace forge::ui
