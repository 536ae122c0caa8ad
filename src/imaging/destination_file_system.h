// Questions about the file system that will hold an image file, asked before a copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/result_codes.h"

namespace forge {

// The file system holding `path` is that of its nearest existing folder, so the file itself need
// not exist yet. Both answer 0 on success, else the code of the failing call.

// Bytes this program may still write there.
ResultCode GetDriveFreeBytes(const std::filesystem::path& path, std::uint64_t& freeBytes);

// The file system's name: "NTFS", "FAT32", "FAT" (FAT12 and FAT16), "exFAT", or the type the
// system mounted it as ("ext4", "btrfs", "tmpfs", ...).
ResultCode GetDriveFileSystem(const std::filesystem::path& path, std::string& fileSystem);

// True when `path` would be written into the file system mounted from the block device
// `device` ("/dev/sdb1"); false when it is not, or when either cannot be examined.
bool IsOnBlockDevice(const std::filesystem::path& path, const std::filesystem::path& device);

// The questions above as the window program asks them, so that tests can answer them for
// file systems this machine does not have. Thread-safe as the functions are.
class DestinationQueries {
 public:
  virtual ~DestinationQueries() = default;
  virtual ResultCode FreeBytes(const std::filesystem::path& path, std::uint64_t& freeBytes) {
    return GetDriveFreeBytes(path, freeBytes);
  }
  virtual ResultCode FileSystem(const std::filesystem::path& path, std::string& fileSystem) {
    return GetDriveFileSystem(path, fileSystem);
  }
  virtual bool OnBlockDevice(const std::filesystem::path& path,
                             const std::filesystem::path& device) {
    return IsOnBlockDevice(path, device);
  }
};

// The machine's answers unless a test installed its own.
DestinationQueries& GetDestinationQueries();
// Not owned; null restores the machine's answers.
void SetDestinationQueries(DestinationQueries* queries);

}  // namespace forge
