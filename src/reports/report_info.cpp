/*
 * Writes HTML reports from templates. One shared ReportInfo gathers the folders, language table,
 * computer and user once. Callers fill its fields and load a template, and WriteReport then fills
 * the placeholders with escaped values, saves the result under a name taken from the current time,
 * records the path and opens it through the shell. DeleteAllReports removes the files listed at
 * construction as well as those written since.
 */
#include "reports/report_info.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <fstream>
#include <iterator>
#include <string_view>

#include "app/language_table.h"
#include "app/paths.h"
#include "platform/host_info.h"
#include "platform/shell_open.h"
#include "reports/html_fill.h"
#include "reports/report_store.h"

namespace forge {
namespace {

std::string FormatReportTime(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The fields have the same fixed widths as in FormatReportTime, with underscores between the time
// parts; ListReportFiles orders these names as text, which keeps them in time order.
std::string ReportFileName(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d_%02d_%02d.html", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

// A missing or unreadable template gives empty text, which LoadReportTemplate tries to read again
// on its next call.
std::string ReadTemplateText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ToLineFeeds(bytes);
}

}  // namespace

// The environment is gathered once, on the first call; the report folder gets a trailing separator
// and stays empty when there is no program data folder.
ReportInfo& ReportInfo::Instance() {
  static ReportInfo record([] {
    ReportEnvironment environment;
    const auto dataFolder = GetProgramDataFolder();
    if (!dataFolder.empty()) environment.reportFolder = dataFolder / "Report" / "";
    environment.programFolder = GetModuleFolder();
    environment.language = &LanguageTable::Instance();
    environment.computer = GetComputerName();
    environment.user = GetUserName();
    return environment;
  }());
  return record;
}

// Without a usable report folder, construction stops here and leaves computer, user, version and
// the report list empty.
ReportInfo::ReportInfo(ReportEnvironment environment) : environment_(std::move(environment)) {
  const std::string folder = environment_.reportFolder.string();
  std::error_code error;
  if (folder.empty() ||
      (!std::filesystem::is_directory(environment_.reportFolder, error) &&
       !CreateFolderPath(folder.back() == '/' ? folder : folder + "/"))) {
    return;
  }
  computer_ = environment_.computer;
  user_ = environment_.user;
  if (environment_.language != nullptr) {
    programVersion_ = LanguageTable::LookupText(environment_.language->GetSection("MainWnd"), "Version");
  }
  reportFiles_ = ListReportFiles(environment_.reportFolder);
}

LocalTime ReportInfo::Now() const {
  return environment_.clock ? environment_.clock() : LocalTimeNow();
}

void ReportInfo::LoadReportTemplate(ReportTemplate kind) {
  std::string& text = templateTexts_[static_cast<int>(kind)];
  if (!text.empty()) return;
  text = ReadTemplateText(environment_.programFolder / ReportTemplateOf(kind).relativePath);
}

std::string ReportInfo::FillTemplate(ReportTemplate kind) const {
  std::string objectLines;
  // Object lines are escaped one by one and joined with <br/>, which is why {Object} is the one
  // value not escaped as a whole.
  for (const auto& line : objects_) objectLines += EscapeHtml(line) + "<br/>\n";

  const PlaceholderValue values[] = {
      {"{Program version}", EscapeHtml(programVersion_)},
      {"{Computer}", EscapeHtml(computer_)},
      {"{User}", EscapeHtml(user_)},
      {"{Action}", EscapeHtml(action_)},
      {"{BackupType}", EscapeHtml(backupType_)},
      {"{Started}", EscapeHtml(FormatReportTime(started_))},
      {"{Finished}", EscapeHtml(FormatReportTime(finished_))},
      {"{State}", EscapeHtml(state_)},
      {"{Errors}", EscapeHtml(errors_)},
      {"{InfoTitle}", EscapeHtml(infoTitle_)},
      {"{ObjectTitle}", EscapeHtml(objectTitle_)},
      {"{Object}", objectLines},
      {"{FileLocation}", EscapeHtml(fileLocation_)},
  };
  return FillPlaceholdersInOrder(templateTexts_[static_cast<int>(kind)], values);
}

std::filesystem::path ReportInfo::WriteReport(ReportTemplate kind) {
  // The template was normalised to line feeds when it was read; the written file uses CR LF
  // throughout.
  const std::string contents = ToCrLf(FillTemplate(kind));
  const std::string name = ReportFileName(Now());
  const std::string stem = name.substr(0, name.size() - std::string_view(".html").size());
  // Reports are named by the second they were written in; a later report of the same second
  // takes the name with " (2)", " (3)", ... and never replaces the earlier one. The file is
  // created only where no file of that name exists, so no other writer's report is lost either.
  std::filesystem::path path = environment_.reportFolder / name;
  for (int copy = 2;; ++copy) {
    // The 'x' mode makes fopen fail with EEXIST when the name is taken, instead of truncating that
    // file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wbx"),
                                                          &std::fclose);
    if (file) {
      std::fwrite(contents.data(), 1, contents.size(), file.get());
      break;
    }
    if (errno != EEXIST) break;  // no report folder, or no right to write there
    path = environment_.reportFolder / (stem + " (" + std::to_string(copy) + ").html");
  }
  // The path the loop ended on is recorded and handed to the opener.
  reportFiles_.push_back(path);
  ShellOpener& opener = environment_.opener != nullptr ? *environment_.opener : GetShellOpener();
  opener.Open(path.string());
  return path;
}

bool ReportInfo::DeleteAllReports() {
  // The list is cleared whatever the outcome, so files that could not be removed are no longer
  // tracked.
  const bool allDeleted = DeleteReportFiles(reportFiles_);
  reportFiles_.clear();
  return allDeleted;
}

}  // namespace forge
