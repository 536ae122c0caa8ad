// image-forge-cli burn: adds files and folders as the Creator page does and burns the image
// onto the blank disc of a recorder, or into a file through a "stdio:" pseudo-drive.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/formatting.h"
#include "app/result_codes.h"
#include "authoring/disc_image_engine.h"
#include "burning/burn_engine.h"
#include "cli/burn_commands.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress_bar.h"
#include "cli/source_items.h"

namespace forge::cli {
namespace {

// Runs the burn subcommand. Parse fills a Request from the arguments, and RunBurn fills in a
// default label. AddPathsToImage then loads the given paths into a DiscImageEngine. BurnToDisc
// writes that image to the named recorder while a callback drives a progress bar and turns an
// interrupt into a cancel. A failing result code becomes text through WhyItFailed; success prints
// the recorder, the size of the files, the file system and the label.
struct Request {
  std::string recorder;
  const FileSystemName* fileSystem = &FileSystemNames().front();
  std::string label;
  // Kept apart from label so that an explicit "--label ''" keeps an empty label instead of being
  // replaced by the date and time.
  bool labelGiven = false;
  bool closeMedia = true;
  bool eject = false;
  std::vector<std::filesystem::path> paths;
};

constexpr char kCommand[] = "burn";

int UsageError(const std::string& text) { return cli::UsageError(kCommand, text); }
int Failure(const std::string& text) { return cli::Failure(kCommand, text); }

// Parses the arguments; returns -1 when they are fine, else the exit status.
int Parse(const std::vector<std::string>& args, Request& request) {
  ArgumentReader reader(args);
  while (reader.Next()) {
    const std::string& arg = reader.Current();
    std::string value;
    if (reader.IsOperand()) {
      request.paths.emplace_back(arg);
    } else if (arg == "--no-close") {
      request.closeMedia = false;
    } else if (arg == "--eject") {
      request.eject = true;
    } else if (arg != "--recorder" && arg != "--fs" && arg != "--label") {
      return UsageError("unknown option '" + arg + "'");
    } else if (!reader.TakeValue(value)) {
      return UsageError(arg + " needs a value");
    } else if (arg == "--recorder") {
      request.recorder = value;
    } else if (arg == "--label") {
      request.label = value;
      request.labelGiven = true;
    } else if ((request.fileSystem = FindFileSystem(value)) == nullptr) {
      return UsageError("unknown file system '" + value + "' (joliet, iso9660 or udf)");
    }
  }
  if (request.recorder.empty()) {
    return UsageError("no recorder given (--recorder ID; image-forge-cli recorders lists them)");
  }
  if (request.paths.empty()) return UsageError("nothing to put onto the disc");
  // -1 can never be an exit status, so RunBurn treats any status of 0 or more as a finished run.
  return -1;
}

// The burner's default label: the local date and time as 14 digits.
std::string DefaultLabel() {
  const LocalTime now = LocalTimeNow();
  char text[32];
  // Fields go in the order year, month, day, hour, minute, second, each zero-padded, giving
  // exactly 14 digits.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

// Turns the burn's result into the words for the failure. The codes tied to the recorder or the
// disc get text naming the recorder; every other code goes to DescribeImageFailure.
std::string WhyItFailed(ResultCode code, const Request& request, DiscImageEngine& engine) {
  switch (code) {
    case CancelCode:
      return "cancelled";
    case ResultInvalidParameter:
      return "cannot use recorder '" + request.recorder +
             "': no such recorder, or it is busy or writes no discs";
    case ResultMediaNotBlank:
      return "the disc in '" + request.recorder + "' is not blank";
    case ResultMediaNotSupported:
      return "recorder '" + request.recorder + "' cannot write the disc in it";
    default:
      break;
  }
  return DescribeImageFailure(engine, code, "the burn failed");
}

}  // namespace

int RunBurn(const std::vector<std::string>& args) {
  Request request;
  if (const int status = Parse(args, request); status >= 0) return status;
  // Filled only after Parse succeeds, so a failed parse never reads the clock.
  if (!request.labelGiven) request.label = DefaultLabel();

  DiscImageEngine engine;
  std::uint64_t total = 0;
  // total receives the summed sizes of the given files, which the summary line prints.
  if (std::string error; !AddPathsToImage(request.paths, engine, total, error)) {
    return Failure(error);
  }

  ResultCode code = ResultOk;
  {
    // The bar and the interrupt guard live only in this block, so both are gone before the failure
    // or summary text is printed.
    ProgressBar bar("Burning");
    // Ctrl+C (or SIGTERM) stops the write at its next step instead of leaving the disc
    // half-written.
    const InterruptAsCancel cancelOnInterrupt;
    // The burn window's arithmetic: the share of the track's sectors written so far.
    std::uint64_t bytesWritten = 0;
    ProgressFunction<BurnEvent> sink([&](const BurnEvent& event) {
      // Answering CancelCode is how an interrupt reaches BurnToDisc; the write stops at its next
      // progress step.
      if (InterruptAsCancel::Requested()) return CancelCode;
      const auto& [action, progress] = event;
      if (action == WriteAction::WritingData && progress.sectorCount > 0) {
        // Sectors written so far: for example, with startLba 1000, lastWrittenLba 1500 and
        // sectorCount 2000, done is 500. That gives 25 percent and 500 × 2048 = 1,024,000 bytes.
        const auto done = static_cast<std::int64_t>(progress.lastWrittenLba) - progress.startLba;
        // A negative difference is clamped to 0 before the cast so the byte count cannot wrap to a
        // huge unsigned value.
        bytesWritten = static_cast<std::uint64_t>(std::max<std::int64_t>(done, 0)) * 2048;
        bar.Update(static_cast<double>(done) * 100 / progress.sectorCount, bytesWritten);
      } else if (action == WriteAction::Completed) {
        // Forces the bar to 100 percent on completion and keeps the last byte count computed from
        // the data phase.
        bar.Update(100, bytesWritten);
      }
      return ResultOk;
    });
    code = BurnToDisc(engine, request.fileSystem->choice, request.label, request.recorder,
                      request.eject, request.closeMedia, &sink);
  }
  if (code != ResultOk) return Failure(WhyItFailed(code, request, engine));
  // The size shown is the sum of the given files' sizes, not a count of bytes written to the disc.
  std::printf("%s: burned %s of files as %s, label \"%s\"\n", request.recorder.c_str(),
              FormatSizeText(static_cast<std::int64_t>(total)).c_str(), request.fileSystem->shown,
              request.label.c_str());
  return kExitOk;
}

}  // namespace forge::cli
