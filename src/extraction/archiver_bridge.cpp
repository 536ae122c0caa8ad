#include "extraction/archiver_bridge.h"

#include <cerrno>

#include "app/paths.h"
#include "extraction/archiver_process.h"
#include "extraction/image_format.h"
#include "extraction/listing_file.h"
#include "extraction/listing_parser.h"

namespace forge {
namespace {

// Disables wildcard matching of file names (the image's and the paths inside it); a name such
// as "*.txt" then means only itself.
constexpr const char* kNoWildcards = "-spd";
// Ends the switches: a name that begins with "-" or "@" is an operand.
constexpr const char* kEndOfSwitches = "--";

// The archiver runs in the destination folder and extracts into it ("-o."): it would replace
// every "*" of a destination given with -o by the image's name.
constexpr const char* kIntoWorkingFolder = "-o.";

ResultCode AbsolutePath(const std::filesystem::path& path, std::filesystem::path& absolute) {
  std::error_code error;
  absolute = std::filesystem::absolute(path, error);
  return error ? ResultFromErrno(error.value()) : ResultOk;
}

// The switch that tells the archiver the image's format; fails for a file that is no disc
// image (the archiver is then not run at all) or cannot be read.
ResultCode FormatSwitch(const std::filesystem::path& image, std::string& typeSwitch) {
  ResultCode result = ResultOk;
  typeSwitch = ArchiverTypeSwitch(ReadImageFormat(image, result));
  if (result != ResultOk) return result;
  return typeSwitch.empty() ? ResultNotDiscImage : ResultOk;
}

ResultCode MakeFolder(const std::filesystem::path& folder) {
  errno = 0;
  if (CreateFolderPath((folder / "").string())) return ResultOk;
  return ResultFromErrno(errno != 0 ? errno : ENOENT);
}

}  // namespace

ResultCode RunListing(ListingBuffer& buffer, const std::filesystem::path& image) {
  buffer.listing.reset();
  buffer.archiverReason.clear();
  buffer.listingResult = [&]() -> ResultCode {
    std::filesystem::path absoluteImage;
    if (const auto result = AbsolutePath(image, absoluteImage); result != ResultOk) return result;
    std::string typeSwitch;
    if (const auto result = FormatSwitch(absoluteImage, typeSwitch); result != ResultOk) {
      return result;
    }
    const auto listingPath = ListingFilePath();
    if (listingPath.empty()) return ResultPathNotFound;
    if (const auto result = MakeFolder(listingPath.parent_path()); result != ResultOk) {
      return result;
    }
    int error = 0;
    FileDescriptor file = CreateListingFile(listingPath, error);
    if (!file.valid()) return ResultFromErrno(error);

    const auto toFile = [&](std::span<const char> bytes) -> ResultCode {
      int writeError = 0;
      return WriteExactly(file.get(), bytes, writeError) ? ResultOk : ResultFromErrno(writeError);
    };
    ResultCode started = ResultOk;
    auto child = StartArchiver(
        {"l", typeSwitch, kNoWildcards, kEndOfSwitches, absoluteImage.string()}, {}, started);
    if (!child) return started;
    // The archiver ran: whatever it printed is the listing, even when it then failed.
    ArchiverOutputWatch watch;
    const auto pumped = PumpArchiverOutput(*child, buffer.data(), watch, toFile);
    buffer.listing = std::move(file);
    if (pumped != ResultOk) return pumped;
    const ResultCode result = ArchiverRunResult(child->Wait(), watch, false);
    if (result != ResultOk) buffer.archiverReason = watch.Reason();
    return result;
  }();
  buffer.listed = buffer.listing.valid();
  return buffer.listingResult;
}

ResultCode ListFolder(std::vector<ArchiveEntry>& entries, ListingBuffer& buffer,
                      const std::filesystem::path& image, std::string_view folderPrefix) {
  if (!buffer.listed) RunListing(buffer, image);
  if (!buffer.listing.valid()) {
    return buffer.listingResult != ResultOk ? buffer.listingResult : ResultFileNotFound;
  }
  ListingParser parser(folderPrefix, entries);
  int error = 0;
  if (!ReadLines(buffer.listing.get(), buffer.data(),
                 [&parser](std::string_view line) { return parser.AddLine(line); }, error)) {
    return ResultFromErrno(error);
  }
  if (buffer.listingResult == ResultOk && !parser.FolderSeen()) return ResultPathNotFound;
  return buffer.listingResult;
}

ResultCode ExtractOne(const std::filesystem::path& destination, ListingBuffer& buffer,
                      const std::filesystem::path& image, std::string_view pathInImage) {
  buffer.archiverReason.clear();
  std::filesystem::path absoluteImage, absoluteDestination;
  if (const auto result = AbsolutePath(image, absoluteImage); result != ResultOk) return result;
  if (const auto result = AbsolutePath(destination, absoluteDestination); result != ResultOk) {
    return result;
  }
  std::string typeSwitch;
  if (const auto result = FormatSwitch(absoluteImage, typeSwitch); result != ResultOk) {
    return result;
  }
  if (const auto result = MakeFolder(absoluteDestination); result != ResultOk) return result;

  std::vector<std::string> arguments = {"x",           "-aou",         typeSwitch,
                                        kNoWildcards,  kIntoWorkingFolder, kEndOfSwitches,
                                        absoluteImage.string()};
  if (!pathInImage.empty()) arguments.emplace_back(pathInImage);
  // The output only tells whether the run succeeded; no sink keeps it.
  return RunArchiver(arguments, absoluteDestination, buffer.data(), {}, !pathInImage.empty(),
                     &buffer.archiverReason);
}

ResultCode ExtractSelection(ListingBuffer& buffer, const std::filesystem::path& image,
                            const std::filesystem::path& destination,
                            std::vector<std::string> selection,
                            std::vector<std::string>* failedPaths, ExtractProgressSink* sink) {
  ResultCode first = ResultOk;
  std::string firstReason;
  for (std::size_t i = 0; i < selection.size(); ++i) {
    auto& path = selection[i];
    if (sink) {
      if (const auto answer = sink->OnProgress({i, selection.size(), path}); answer != ResultOk) {
        buffer.archiverReason.clear();
        return answer;
      }
    }
    const auto result = ExtractOne(destination, buffer, image, path);
    if (result == ResultOk) continue;
    if (first == ResultOk) {
      first = result;
      firstReason = buffer.archiverReason;
    }
    if (failedPaths) failedPaths->push_back(std::move(path));
  }
  // The words that go with the result returned.
  buffer.archiverReason = std::move(firstReason);
  return first;
}

std::string DescribeArchiverFailure(ResultCode result, const ListingBuffer& buffer) {
  std::string text = DescribeResult(result);
  if (!buffer.archiverReason.empty()) text += " (" + buffer.archiverReason + ")";
  return text;
}

}  // namespace forge
