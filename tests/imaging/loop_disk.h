// A disk image attached as a loop device with its partitions, for tests on real block devices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace forge::test {

// Attaches an image file with losetup and adds its partitions with partx. Detaches everything
// it attached when it goes, whatever happened in between.
class LoopDisk {
 public:
  explicit LoopDisk(const std::filesystem::path& image);
  ~LoopDisk();
  LoopDisk(const LoopDisk&) = delete;
  LoopDisk& operator=(const LoopDisk&) = delete;

  // "/dev/loopN"; empty when attaching failed.
  const std::string& device() const { return device_; }
  // "/dev/loopNpK"
  std::string Partition(int number) const { return device_ + "p" + std::to_string(number); }
  // Why attaching failed, for the skip message.
  const std::string& problem() const { return problem_; }

 private:
  std::string device_;
  std::string problem_;
};

// Why loop-device tests cannot run here (not root, a tool missing); empty when they can.
std::string LoopDiskObstacle();

// The test disk: 96 MiB with an MBR of two primary partitions (FAT32 type, then Linux) and
// unallocated space between them and after them.
inline constexpr std::uint64_t kSector = 512;
inline constexpr std::uint64_t kDiskSectors = 196608;  // 96 MiB
struct Extent {
  std::uint64_t start;
  std::uint64_t count;
};
inline constexpr Extent kFat{2048, 80000};
inline constexpr Extent kExt{100000, 60000};
inline constexpr Extent kFirstGap{82048, 17952};
inline constexpr Extent kLastGap{160000, kDiskSectors - 160000};

// Writes the test disk: the MBR, recognisable bytes in the unallocated space, everything else
// zero (the partitions get their file systems from mkfs once attached).
void WriteDiskImage(const std::filesystem::path& path);

// The sectors of `extent` as dd reads them from `device`, through the file `scratch`; empty
// when dd fails.
std::string ReadWithDd(const std::string& device, Extent extent,
                       const std::filesystem::path& scratch);

// The whole file, read in large pieces (the images here are tens of megabytes).
std::string ReadWhole(const std::filesystem::path& path);

}  // namespace forge::test
