// image-forge-cli backup: a disk, or a range of its sectors, byte for byte into an image file.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/formatting.h"
#include "cli/commands.h"
#include "cli/imaging_commands.h"
#include "cli/interrupt.h"
#include "cli/progress_bar.h"
#include "imaging/byte_backup_engine.h"
#include "imaging/drive_inventory.h"
#include "platform/udisks_device_opener.h"

namespace forge::cli {
namespace {

// Parse fills these fields. After Parse succeeds, start and count are either both set or both
// empty, and count is never zero.
struct BackupOptions {
  std::string disk;  // a disk number, or the disk's device path
  // Parse sets this only for a numeric --disk. For a device path it stays -1 until
  // RunBackupCommand copies in the number of the listed disk on that device.
  std::int32_t diskNumber = -1;
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> count;
  std::string output;
};

constexpr char kCommand[] = "backup";

int UsageError(const std::string& text) { return cli::UsageError(kCommand, text); }
int Failure(const std::string& text) { return cli::Failure(kCommand, text); }

// Accepts only text that parses completely as a non-negative value: "12x" stops at 'x', "-3"
// parses but fails the sign test, and empty or out-of-range text makes from_chars report an error.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Parses the arguments; returns -1 when they are fine, else the exit status.
int Parse(const std::vector<std::string>& args, BackupOptions& options) {
  ArgumentReader reader(args);
  while (reader.Next()) {
    const std::string& arg = reader.Current();
    std::string value;
    std::int64_t number = 0;
    // Checks run in this order: stray operand, unknown option, missing value, then the option's
    // own value. So "--bogus" is reported as unknown even when no value follows it.
    if (reader.IsOperand()) {
      return UsageError("unexpected argument '" + arg + "'");
    } else if (arg != "--disk" && arg != "--start" && arg != "--count" && arg != "-o" &&
               arg != "--output") {
      return UsageError("unknown option '" + arg + "'");
    } else if (!reader.TakeValue(value)) {
      return UsageError(arg + " needs a value");
    } else if (arg == "-o" || arg == "--output") {
      options.output = value;
    } else if (arg == "--disk") {
      options.disk = value;
      // A value starting with '/' is kept as a path without parsing. Anything else must be a disk
      // number, which is written straight into diskNumber.
      if (!value.starts_with("/") && !ParseNumber(value, options.diskNumber)) {
        return UsageError("--disk takes a disk number or a device path, not '" + value + "'");
      }
    } else if (!ParseNumber(value, number)) {
      return UsageError(arg + " takes a whole number, not '" + value + "'");
    } else if (arg == "--start") {
      options.start = number;
    } else {
      options.count = number;
    }
  }
  if (options.disk.empty()) return UsageError("--disk is required");
  if (options.output.empty()) return UsageError("-o is required");
  // Giving only one of --start and --count is refused, so a range is either complete or absent.
  if (options.start.has_value() != options.count.has_value()) {
    return UsageError("--start and --count go together");
  }
  // Comparing the optional with 0 is false when count is empty, so only an explicit "--count 0" is
  // rejected.
  if (options.count == 0) return UsageError("--count must be at least 1");
  return -1;
}

// True when both paths name the same block device (through links such as /dev/disk/by-id/...).
bool SameBlockDevice(const std::string& a, const std::string& b) {
  // stat follows symbolic links, so a by-id link matches its target's device number. A missing
  // path or a non-block file gives false.
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         S_ISBLK(first.st_mode) && S_ISBLK(second.st_mode) && first.st_rdev == second.st_rdev;
}

// What a user lacking the right to read `device` needs to be given.
std::string MissingPermission(const std::string& device) {
  // The group hint is added only for a device group other than gid 0, and only when getgrgid_r
  // finds the group. A lookup error, including a group entry too large for the 4096-byte buffer,
  // leaves the hint out.
  struct stat status {};
  std::string groupName;
  if (::stat(device.c_str(), &status) == 0 && status.st_gid != 0) {
    struct group entry {};
    struct group* found = nullptr;
    char names[4096];
    if (::getgrgid_r(status.st_gid, &entry, names, sizeof names, &found) == 0 && found) {
      groupName = found->gr_name;
    }
  }
  return "reading " + device +
         " needs read permission on it: authenticate when asked (udisks2 and polkit), run as "
         "root" +
         (groupName.empty() ? std::string() : " or as a member of the group '" + groupName + "'");
}

// Forwards the engine's progress to the bar and turns a requested interrupt into CancelCode as the
// return value handed back to the engine.
class BarSink final : public BackupProgressSink {
 public:
  explicit BarSink(std::uint64_t sectorBytes) : sectorBytes_(sectorBytes), bar_("Backing up") {}

  ResultCode OnProgress(const BackupProgress& step) override {
    // This is recorded before the interrupt check, so SectorsDone still reports the last step even
    // when this step cancels.
    sectorsDone_ = step.sectorsDone;
    if (InterruptAsCancel::Requested()) return CancelCode;
    if (bar_.Enabled()) {
      const std::uint64_t done = step.sectorsDone;
      const std::uint64_t total = step.sectorsTotal;
      // Example: 500 of 2000 sectors with 512-byte sectors shows 25% and 256000 bytes.
      bar_.Update(100.0 * static_cast<double>(done) / static_cast<double>(total),
                  done * sectorBytes_,
                  std::to_string(done) + "/" + std::to_string(total) + " sectors");
    }
    return ResultOk;
  }

  std::uint64_t SectorsDone() const { return sectorsDone_; }
  void Finish() { bar_.Finish(); }

 private:
  std::uint64_t sectorBytes_;
  std::uint64_t sectorsDone_ = 0;
  ProgressBar bar_;
};

}  // namespace

int RunBackupCommand(const std::vector<std::string>& args) {
  BackupOptions options;
  // Parse answers -1 when the arguments are fine. Any status of 0 or more is an exit status to
  // return at once.
  if (const int status = Parse(args, options); status >= 0) return status;

  // A disk the user may not open is opened by udisks2 once the user has authenticated (polkit
  // asks through the desktop's dialog, or its text agent where one runs).
  static UdisksDeviceOpener diskOpener;
  // The opener is static so the pointer handed to SetDeviceOpener stays valid after this function
  // returns.
  SetDeviceOpener(&diskOpener);
  auto& source = SystemDiskSource();
  std::vector<DiskEntry> disks;
  source.ListDisks(disks);
  std::string device;
  std::string description;
  // There is no break, so the last listed disk matching by number or by device path wins.
  for (const auto& disk : disks) {
    if (disk.number == options.diskNumber ||
        (options.disk.starts_with("/") && SameBlockDevice(disk.devicePath, options.disk))) {
      options.diskNumber = disk.number;
      device = disk.devicePath;
      description = disk.description;
    }
  }
  DiskGeometry geometry;
  std::uint64_t length = 0;
  // Fails when no disk matched, or when the geometry or byte length of the matched disk cannot be
  // read.
  if (device.empty() || source.QueryGeometry(options.diskNumber, geometry) != ResultOk ||
      GetDiskLengthBytes(options.diskNumber, length, source) != ResultOk) {
    return Failure("there is no disk " + options.disk +
                   " with a medium (see image-forge-cli disks)");
  }
  const std::int32_t diskNumber = options.diskNumber;
  // Integer division drops a trailing partial sector, e.g. 1000204886016 bytes at 512 bytes per
  // sector give 1953525168 sectors.
  const std::uint64_t diskSectors = length / geometry.bytesPerSector;
  // Writing the test as count > diskSectors - start avoids overflowing start + count. With 1000
  // sectors, start 990 with count 10 passes, while count 11 or start 1000 fails.
  if (options.start &&
      (static_cast<std::uint64_t>(*options.start) >= diskSectors ||
       static_cast<std::uint64_t>(*options.count) > diskSectors - *options.start)) {
    return Failure("the range ends after the last sector of disk " + std::to_string(diskNumber) +
                   " (" + device + " has " + std::to_string(diskSectors) + " sectors)");
  }
  if (source.WritesToDisk(diskNumber, options.output)) {
    return Failure(options.output + " is disk " + std::to_string(diskNumber) +
                   " itself; the image must go elsewhere");
  }
  // Disk numbers hold for one listing only: say which device the number stood for this time.
  std::printf("Disk %d is %s, %s%s\n", diskNumber, device.c_str(),
              FormatSizeText(static_cast<std::int64_t>(length)).c_str(),
              description.empty() ? "" : (", " + description).c_str());
  // Flushing shows the line before the open below, which may wait while udisks2 asks for
  // authentication.
  std::fflush(stdout);
  std::unique_ptr<DiskReader> probe;
  // The disk is opened here so that access errors are reported before any copying starts. The open
  // reader is then handed to the engine.
  if (const auto result = source.OpenForReading(diskNumber, probe); result != ResultOk) {
    std::string cause = DescribeResult(result);
    if (result == ResultAccessDenied) {
      // Root lacks no permission: the system itself refuses (a device locked by its driver, a
      // security policy).
      cause = ::geteuid() == 0 ? "the system refuses to open " + device +
                                     " for reading, even for root (" + cause + ")"
                               : MissingPermission(device);
    }
    return Failure("cannot read disk " + std::to_string(diskNumber) + ": " + cause);
  }

  // The guard lasts through Run, which lets BarSink see an interrupt as a cancel request.
  const InterruptAsCancel cancelOnInterrupt;
  BarSink sink(geometry.bytesPerSector);
  ByteBackupEngine engine(source);
  // The disk stays open from the check: the user is asked for permission once.
  engine.UseOpenDisk(std::move(probe));
  // Without a range, Run receives 0 for both start and count.
  const auto result = engine.Run(diskNumber, options.start.value_or(0), options.count.value_or(0),
                                 options.output, &sink);
  sink.Finish();
  // The last reported sector count serves both the partial-output note and the success line.
  const auto copied = sink.SectorsDone();
  if (result != ResultOk) {
    std::string message = result == CancelCode ? "cancelled"
                                               : "cannot copy disk " + std::to_string(diskNumber) +
                                                     ": " + DescribeResult(result);
    // The partial-output note is added only when at least one sector was reported before the
    // failure or cancel.
    if (copied > 0) {
      message += "; " + options.output + " keeps the first " + std::to_string(copied) + " sectors";
    }
    return Failure(message);
  }
  // The size is the sector count times the disk's sector size, matching what the progress bar
  // showed.
  std::printf("Copied %llu sectors (%s) of disk %d (%s) to %s\n",
              static_cast<unsigned long long>(copied),
              FormatSizeText(static_cast<std::int64_t>(copied * geometry.bytesPerSector)).c_str(),
              diskNumber, device.c_str(), options.output.c_str());
  return kExitOk;
}

}  // namespace forge::cli
