/*
 * Answers questions about a place where an image may be written: its free space, its file-system
 * name, and whether it lies on a given block device. Each question starts from NearestExisting, so
 * a path not yet created is judged by the closest existing folder above it. GetDestinationQueries
 * returns a process-wide default unless SetDestinationQueries has installed another object. That
 * object is held only as an atomic pointer, and storing null restores the default.
 */
#include "imaging/destination_file_system.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "imaging/block_probe.h"
#include "imaging/mounted_file_system.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// `path` itself or the nearest folder above it that exists.
ResultCode NearestExisting(const fs::path& path, fs::path& existing, struct stat& status) {
  std::error_code error;
  // Made absolute first, so climbing through parent_path ends at the root rather than at an empty
  // relative path.
  fs::path current = fs::absolute(path, error);
  if (error) return ResultFromErrno(error.value());
  for (;;) {
    if (::stat(current.c_str(), &status) == 0) {
      existing = current;
      return ResultOk;
    }
    // Only "does not exist" keeps the climb going; any other error, such as a denied permission,
    // is returned as it is.
    if (errno != ENOENT && errno != ENOTDIR) return ResultFromErrno(errno);
    // The root itself could not be found: nothing is left to climb to.
    if (!current.has_relative_path()) return ResultFromErrno(ENOENT);
    current = current.parent_path();
  }
}

}  // namespace

ResultCode GetDriveFreeBytes(const fs::path& path, std::uint64_t& freeBytes) {
  fs::path folder;
  struct stat status {};
  if (const auto result = NearestExisting(path, folder, status); result != ResultOk) return result;
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) != 0) return ResultFromErrno(errno);
  // Blocks available to unprivileged users, in fragment-size units: 1,000 blocks of 4096 bytes
  // give 4,096,000 bytes.
  freeBytes = std::uint64_t{space.f_bavail} * space.f_frsize;
  return ResultOk;
}

ResultCode GetDriveFileSystem(const fs::path& path, std::string& fileSystem) {
  fs::path folder;
  struct stat status {};
  if (const auto result = NearestExisting(path, folder, status); result != ResultOk) return result;
  const auto mounts = ReadMountTable();
  // The last mount of the device is the one in force where several stack on one place.
  const auto mount = std::find_if(mounts.rbegin(), mounts.rend(), [&](const MountEntry& entry) {
    return entry.device == status.st_dev;
  });
  if (mount == mounts.rend()) return ResultFromErrno(ENOENT);
  BlockProbe probe;
  // A block device's own probed name is preferred. Otherwise, or when the probe finds none, the
  // name comes from the mount entry.
  if (mount->source.starts_with("/dev/") && ProbeBlockDevice(mount->source, probe) &&
      !probe.fileSystem.empty()) {
    fileSystem = probe.fileSystem;
  } else {
    fileSystem = MountedFileSystemName(*mount);
  }
  return ResultOk;
}

bool IsOnBlockDevice(const fs::path& path, const fs::path& device) {
  fs::path folder;
  struct stat where {};
  struct stat volume {};
  if (NearestExisting(path, folder, where) != ResultOk) return false;
  if (::stat(device.c_str(), &volume) != 0 || !S_ISBLK(volume.st_mode)) return false;
  // A file's st_dev equals the device node's st_rdev when the file system sits directly on that
  // device.
  if (where.st_dev == volume.st_rdev) return true;
  // Some file systems (btrfs) give their files a device number of their own: the mount table
  // names the device they were mounted from.
  for (const auto& mount : ReadMountTable()) {
    struct stat source {};
    if (mount.device == where.st_dev && mount.source.starts_with("/dev/") &&
        ::stat(mount.source.c_str(), &source) == 0 && S_ISBLK(source.st_mode) &&
        source.st_rdev == volume.st_rdev) {
      return true;
    }
  }
  return false;
}

namespace {

std::atomic<DestinationQueries*>& InstalledQueries() {
  static std::atomic<DestinationQueries*> queries{nullptr};
  return queries;
}

}  // namespace

DestinationQueries& GetDestinationQueries() {
  // Used whenever nothing is installed.
  static DestinationQueries machine;
  DestinationQueries* queries = InstalledQueries().load();
  return queries ? *queries : machine;
}

void SetDestinationQueries(DestinationQueries* queries) { InstalledQueries().store(queries); }

}  // namespace forge
