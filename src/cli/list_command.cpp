// image-forge-cli list [--] IMAGE [FOLDER]
#include <cstdio>

#include "cli/commands.h"
#include "cli/extraction_commands.h"
#include "cli/image_paths.h"
#include "extraction/archiver_bridge.h"

namespace forge::cli {
namespace {

// Runs the list subcommand. It takes an image and an optional folder inside it, converts the
// folder to a prefix, and prints one line per entry directly inside that folder. The folder column
// shows "Folder" or "File", followed by the size, the modification text and the name.
constexpr char kCommand[] = "list";

int UsageError(const std::string& text) { return cli::UsageError(kCommand, text); }

}  // namespace

int RunListCommand(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  ArgumentReader reader(args);
  while (reader.Next()) {
    const std::string& arg = reader.Current();
    if (!reader.IsOperand()) return UsageError("unknown option '" + arg + "'");
    // At most two operands, the image and one folder; a third is refused.
    if (operands.size() == 2) return UsageError("unexpected argument '" + arg + "'");
    operands.push_back(arg);
  }
  if (operands.empty()) return UsageError("no image given");
  const std::string& image = operands[0];
  const std::string prefix = FolderPrefixInImage(operands.size() > 1 ? operands[1] : "");

  ListingBuffer buffer;
  std::vector<ArchiveEntry> entries;
  const ResultCode result = ListFolder(entries, buffer, image, prefix);
  // Entries are printed before the result is checked, so a failed listing still shows whatever the
  // archiver produced.
  for (const auto& entry : entries) {
    std::printf("%-6s %14lld  %s  %s\n", entry.isFolder ? "Folder" : "File",
                static_cast<long long>(entry.size), entry.modified.c_str(), entry.name.c_str());
  }
  if (result != ResultOk) {
    return Failure(kCommand, "cannot list " + image + ": " + DescribeArchiverFailure(result, buffer));
  }
  return kExitOk;
}

}  // namespace forge::cli
