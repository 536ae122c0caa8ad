/*
 * Lists the HTML reports in a folder and deletes given report files. Entries that are hidden or do
 * not end in .html are skipped. ReportOrderKey splits a trailing copy number off each stem, so
 * that copies follow their base name in number order rather than text order.
 */
#include "reports/report_store.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace forge {

namespace {

// Orders report names by their time, and reports of the same second by their copy number: the
// report without a number first, then " (2)", " (3)", ..., " (10)".
struct ReportOrderKey {
  std::string time;
  long copy = 1;

  // Example: the stem "X (12)" gives time "X" and copy 12, while "X (a)" or "X ()" keep the whole
  // stem with copy 1. The nine-digit limit keeps stol within range.
  explicit ReportOrderKey(const std::filesystem::path& path) : time(path.stem().string()) {
    const auto open = time.rfind(" (");
    if (open == std::string::npos || !time.ends_with(')')) return;
    const std::string digits = time.substr(open + 2, time.size() - open - 3);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return;
    }
    copy = std::stol(digits);
    time.resize(open);
  }
  bool operator<(const ReportOrderKey& other) const {
    return time != other.time ? time < other.time : copy < other.copy;
  }
};

}  // namespace

std::vector<std::filesystem::path> ListReportFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return files;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.')) continue;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.compare(dot, std::string::npos, ".html") != 0) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return ReportOrderKey(a) < ReportOrderKey(b);
  });
  return files;
}

bool DeleteReportFiles(const std::vector<std::filesystem::path>& files) {
  bool allDeleted = true;
  for (const auto& file : files) {
    if (file.empty()) continue;
    std::error_code error;
    // symlink_status also sees a dangling link, and a file that is already gone does not count as
    // a failure.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) continue;
    if (!std::filesystem::remove(file, error) || error) allDeleted = false;
  }
  return allDeleted;
}

}  // namespace forge
