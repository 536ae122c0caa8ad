/*
 * Builds the loop-device test disk and the reference reads with command-line tools. WriteDiskImage
 * writes an MBR and patterned gaps into an image file. LoopDisk attaches that file with losetup,
 * adds its partitions with partx, and undoes both when destroyed. Failures are kept in problem_
 * instead of being thrown, so callers check problem() after construction. ReadWithDd and ReadWhole
 * supply the bytes that backups are compared with.
 */
#include "loop_disk.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/run_program.h"

namespace forge::test {
namespace {

// Returns the last non-blank line of tool output, without trailing newlines or spaces: for
// "x\n/dev/loop3\n" it gives "/dev/loop3", and for output made only of newlines and spaces it
// gives an empty string.
std::string LastLine(const std::string& text) {
  auto end = text.find_last_not_of("\n ");
  if (end == std::string::npos) return {};
  const auto start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

std::string LoopDiskObstacle() {
  if (::geteuid() != 0) return "attaching loop devices needs root";
  for (const char* tool : {"losetup", "partx", "mkfs.vfat", "mkfs.ext4", "dd"}) {
    if (!HaveProgram(tool)) return std::string(tool) + " is not installed";
  }
  return {};
}

LoopDisk::LoopDisk(const std::filesystem::path& image) {
  // Another process may take the free device losetup found before it is ours; try again then.
  ProgramRun attach;
  std::string device;
  for (int attempt = 0; attempt < 5; ++attempt) {
    attach = RunProgram({"losetup", "--find", "--show", image.string()});
    device = LastLine(attach.output);
    // A zero status alone is not trusted; the last line must also name a loop device.
    if (attach.status == 0 && device.starts_with("/dev/loop")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (attach.status != 0 || !device.starts_with("/dev/loop")) {
    problem_ = "loop devices are not allowed here: losetup says " + LastLine(attach.output);
    return;
  }
  // This is set before partx runs, so a partx failure still leaves the destructor a device to
  // detach.
  device_ = device;
  const auto partitions = RunProgram({"partx", "--add", device_});
  if (partitions.status != 0) {
    problem_ = "partx cannot add the partitions: " + LastLine(partitions.output);
    return;
  }
  // The partition nodes appear in /dev shortly after the kernel learns of them.
  for (int wait = 0; wait < 100 && !std::filesystem::exists(Partition(1)); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!std::filesystem::exists(Partition(1))) problem_ = Partition(1) + " did not appear";
}

LoopDisk::~LoopDisk() {
  if (device_.empty()) return;
  // Partitions are deleted before their device is detached, and failures of either step are
  // ignored.
  RunProgram({"partx", "--delete", device_});
  RunProgram({"losetup", "--detach", device_});
}

void WriteDiskImage(const std::filesystem::path& path) {
  std::string mbr(kSector, '\0');
  const struct {
    std::uint8_t type;
    Extent extent;
  } entries[] = {{0x0C, kFat}, {0x83, kExt}};
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    // Standard MBR layout: 16-byte entries start at byte 446, byte 4 is the type, and bytes 8–11
    // and 12–15 hold the little-endian start sector and sector count. For kFat's start of 2048
    // those bytes are 00 08 00 00.
    char* entry = mbr.data() + 446 + 16 * i;
    entry[1] = entry[5] = static_cast<char>(0xFE);  // CHS fields unused: "beyond CHS"
    entry[2] = entry[3] = entry[6] = entry[7] = static_cast<char>(0xFF);
    entry[4] = static_cast<char>(entries[i].type);
    for (int b = 0; b < 4; ++b) {
      entry[8 + b] = static_cast<char>((entries[i].extent.start >> (8 * b)) & 0xFF);
      entry[12 + b] = static_cast<char>((entries[i].extent.count >> (8 * b)) & 0xFF);
    }
  }
  mbr[440] = 0x46;  // disk signature
  mbr[510] = 0x55;
  mbr[511] = static_cast<char>(0xAA);

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(mbr.data(), static_cast<std::streamsize>(mbr.size()));
  for (const auto gap : {kFirstGap, kLastGap}) {
    std::string bytes(gap.count * kSector, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    file.seekp(static_cast<std::streamoff>(gap.start * kSector));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  file.close();
  std::filesystem::resize_file(path, kDiskSectors * kSector);
}

std::string ReadWithDd(const std::string& device, Extent extent,
                       const std::filesystem::path& scratch) {
  // iflag=skip_bytes,count_bytes makes skip and count byte counts rather than 1 MiB blocks. For
  // kFat that gives skip=1048576 and count=40960000.
  const auto run = RunProgram({"dd", "if=" + device, "of=" + scratch.string(), "bs=1M",
                               "status=none", "iflag=skip_bytes,count_bytes",
                               "skip=" + std::to_string(extent.start * kSector),
                               "count=" + std::to_string(extent.count * kSector)});
  return run.status == 0 ? ReadWhole(scratch) : std::string();
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace forge::test
