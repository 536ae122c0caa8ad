/*
 * Supplies the file-system names the commands accept and loads source paths into a
 * DiscImageEngine. AddPathsToImage first checks every path: it must exist, be a regular file or
 * folder, and not clash with another item's name at the image root. Only when all paths pass does
 * it hand them to the engine. DescribeImageFailure turns a failed result into text, naming the
 * source that failed when the image reports one.
 */
#include "cli/source_items.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "app/result_codes.h"

namespace forge::cli {
namespace {

// The item's name at the image root, as the engine derives it; empty when a path ending in
// "/" puts a folder's contents at the root.
std::string RootName(const std::string& path) {
  // When there is no "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is kept; for
  // example "/data/docs" gives "docs", and "/data/docs/" gives "".
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

const std::vector<FileSystemName>& FileSystemNames() {
  // The first entry, joliet, is the default file system of both the burn and create-iso requests.
  static const std::vector<FileSystemName> kNames = {
      {"joliet", FileSystemChoice::IsoJoliet, "ISO 9660 + Joliet"},
      {"iso9660", FileSystemChoice::Iso9660, "ISO 9660"},
      {"udf", FileSystemChoice::Udf, "UDF"},
  };
  return kNames;
}

const FileSystemName* FindFileSystem(std::string_view name) {
  for (const auto& fs : FileSystemNames()) {
    // Exact, case-sensitive comparison; "UDF" is not found.
    if (name == fs.name) return &fs;
  }
  return nullptr;
}

bool AddPathsToImage(const std::vector<std::filesystem::path>& paths, DiscImageEngine& engine,
                     std::uint64_t& total, std::string& error) {
  std::vector<SourceItem> items;
  // Root names seen so far; an empty name is skipped, so folders whose contents go to the root are
  // never reported as duplicates.
  std::set<std::string> rootNames;
  for (const auto& given : paths) {
    SourceItem item;
    // Made absolute and normalized, so relative spellings and "." or ".." segments yield the same
    // root name.
    item.fullPath = std::filesystem::absolute(given).lexically_normal().string();
    struct stat status{};
    if (::stat(item.fullPath.c_str(), &status) != 0) {
      error = given.string() + ": " + DescribeResult(ResultFromErrno(errno));
      return false;
    }
    item.isFolder = S_ISDIR(status.st_mode);
    // Any other kind of entry, such as a device, socket or pipe, stops the whole add.
    if (!item.isFolder && !S_ISREG(status.st_mode)) {
      error = given.string() + ": not a file or folder";
      return false;
    }
    // Folders add 0, so total counts only the given regular files, not what the folders contain.
    item.size = item.isFolder ? 0 : static_cast<std::uint64_t>(status.st_size);
    const std::string name = RootName(item.fullPath);
    if (!name.empty() && !rootNames.insert(name).second) {
      error = "two items would be named '" + name + "' in the image";
      return false;
    }
    items.push_back(std::move(item));
  }
  // Checked only after every path passes, so a bad path is reported before an unavailable engine.
  if (engine.Image() == nullptr) {
    error = DescribeResult(ResultServiceUnavailable);
    return false;
  }
  total = 0;
  for (auto& item : items) {
    if (const ResultCode code = engine.AddItemToImage(item, nullptr); code != ResultOk) {
      // When the failure happened inside a folder, the engine's failed path names that inner file
      // instead of the folder.
      const std::string& inside = engine.LastFailedPath();
      error = "cannot add " + (inside.empty() ? item.fullPath : inside) + ": " + DescribeResult(code);
      return false;
    }
    // Grows only for items that were added, and the function returns on the first failure.
    total += item.size;
  }
  return true;
}

std::string DescribeImageFailure(DiscImageEngine& engine, ResultCode code,
                                 const std::string& action) {
  const std::filesystem::path culprit =
      engine.Image() ? engine.Image()->LastFailedSource() : std::filesystem::path();
  // The writer refuses to write over one of the image's own sources; "in use" would not say so.
  if (code == ResultSharingViolation) {
    return action + ": the output file is one of the files that go into the image";
  }
  // A source the image names as failed is preferred over the generic action text.
  return (culprit.empty() ? action : culprit.string()) + ": " + DescribeResult(code);
}

}  // namespace forge::cli
