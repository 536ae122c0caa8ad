// image-forge-cli extract IMAGE -o DEST [--] [PATH...]
#include <cstdio>

#include "cli/commands.h"
#include "cli/extraction_commands.h"
#include "cli/image_paths.h"
#include "extraction/archiver_bridge.h"

namespace forge::cli {
namespace {

// Runs the extract subcommand. The first operand is the image and any further operands are paths
// inside it; "-o" names the destination folder. With no paths the whole image is extracted in one
// ExtractOne run; otherwise ExtractSelection runs once per path. Paths that fail are listed in the
// failure text together with the archiver's own words.
constexpr char kCommand[] = "extract";

int UsageError(const std::string& text) { return cli::UsageError(kCommand, text); }

}  // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
  std::vector<std::string> operands;  // the image, then the paths inside it
  std::string destination;
  bool destinationGiven = false;
  ArgumentReader reader(args);
  while (reader.Next()) {
    const std::string& arg = reader.Current();
    if (reader.IsOperand()) {
      operands.push_back(arg);
    } else if (arg != "-o") {
      return UsageError("unknown option '" + arg + "'");
    } else if (destinationGiven) {
      return UsageError("-o is given twice");
    } else if (!reader.TakeValue(destination)) {
      return UsageError("-o needs a value");
    } else {
      destinationGiven = true;
    }
  }
  if (operands.empty()) return UsageError("no image given");
  // Tested by emptiness, so "-o ''" is refused as if no destination were given.
  if (destination.empty()) return UsageError("no destination folder (-o DEST)");
  const std::string& image = operands[0];
  std::vector<std::string> paths;
  for (auto path = operands.begin() + 1; path != operands.end(); ++path) {
    // Each path is converted by PathInImage before being passed to the archiver.
    paths.push_back(PathInImage(*path));
  }

  ListingBuffer buffer;
  std::vector<std::string> failed;
  const ResultCode result = paths.empty()
                                ? ExtractOne(destination, buffer, image, {})
                                : ExtractSelection(buffer, image, destination, paths, &failed);
  if (result != ResultOk) {
    std::string which;
    for (const auto& path : failed) which += "\n  " + path;
    // Only ExtractSelection fills failed, so a failed whole-image run reports no path list.
    if (!which.empty()) which = "; these paths were not extracted (the others were):" + which;
    return Failure(kCommand, "cannot extract " + image + ": " + DescribeArchiverFailure(result, buffer) + which);
  }
  std::printf("Extracted %s into %s\n", image.c_str(), destination.c_str());
  return kExitOk;
}

}  // namespace forge::cli
