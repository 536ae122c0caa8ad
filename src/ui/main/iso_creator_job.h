// The ISO Creator's job: writes the collection's image into an .iso file behind the create-ISO
// window and leaves the "iso-creator.html" report, which opens for the user. The collection,
// its image and its total stay as they were, so the same collection can be written again.
// UI thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/disc_image_engine.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class CMainWnd;

struct IsoCreatorJob {
  DiscImageEngine* engine = nullptr;
  std::filesystem::path outputPath;
  FileSystemChoice fileSystem = FileSystemChoice::IsoJoliet;
  // The full paths of the collection's items, in list order: the report's objects.
  std::vector<std::string> items;
};

// The report's name for a file system ("ISO9660 JOLIET", "ISO9660", "ISOUDF").
const char* BackupTypeName(FileSystemChoice choice);

// What went wrong with an image: the cause, after the source file to blame where there is one.
std::string DescribeImageFailure(DiscImageEngine& engine, ResultCode result);

// Runs the job over `frame` and writes its report into `reports`; answers the writer's result.
ResultCode RunIsoCreatorJob(CMainWnd& frame, ReportInfo& reports, const IsoCreatorJob& job);

}  // namespace forge::ui
