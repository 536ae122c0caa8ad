/*
 * Checks source files by path: ExamineSource snapshots one at layout time, and SourceReader later
 * opens it, compares it with that snapshot, reads it strictly forward and compares again after the
 * last byte. Open closes any earlier descriptor and resets the counters before it can fail, so a
 * failed Open leaves the reader closed.
 */
#include "authoring/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "authoring/long_path.h"

namespace forge {
namespace {

// Both fields must match, so a write within the same second still counts as a change.
bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

ResultCode ExamineSource(const std::string& path, SourceInfo& info) {
  struct stat status{};
  if (StatLongPath(path, status) != 0) return ResultFromErrno(errno);
  if (!S_ISREG(status.st_mode)) return ResultAccessDenied;
  info.size = static_cast<std::uint64_t>(status.st_size);
  info.modified = status.st_mtim;
  info.executable = (status.st_mode & S_IXUSR) != 0;
  info.identity = {status.st_dev, status.st_ino};
  return ResultOk;
}

ResultCode SourceReader::Open(const std::string& path, const SourceInfo& laidOut) {
  Close();
  expected_ = laidOut.size;
  done_ = 0;
  // Non-blocking, so that a file replaced by a pipe cannot stall the image; regular files are
  // not affected by the flag.
  fd_.reset(OpenLongPath(path, O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (!fd_.valid()) return ResultFromErrno(errno);
  struct stat status{};
  if (::fstat(fd_.get(), &status) != 0) {
    const ResultCode code = ResultFromErrno(errno);
    Close();
    return code;
  }
  if (!S_ISREG(status.st_mode)) {
    Close();
    return ResultAccessDenied;
  }
  const FileIdentity identity{status.st_dev, status.st_ino};
  // Identity is the device and inode pair, so another file renamed onto the path fails here even
  // at the same size.
  if (static_cast<std::uint64_t>(status.st_size) != expected_ || identity != laidOut.identity) {
    Close();
    return ResultFileChanged;
  }
  // Kept from the open descriptor for Read's check after the last byte.
  openedModified_ = status.st_mtim;
  openedChanged_ = status.st_ctim;
  ::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return ResultOk;
}

ResultCode SourceReader::Read(std::span<std::byte> buffer) {
  // Refusing more than Remaining keeps done_ from passing expected_, so the check below fires when
  // the last byte arrives.
  if (!fd_.valid() || buffer.size() > Remaining()) return ResultInvalidParameter;
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = ::read(fd_.get(), buffer.data() + filled, buffer.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno);
    }
    if (got == 0) return ResultFileChanged;  // shrank since it was laid out
    filled += static_cast<std::size_t>(got);
  }
  done_ += filled;
  if (done_ == expected_) {
    struct stat status{};
    if (::fstat(fd_.get(), &status) != 0) return ResultFromErrno(errno);
    if (static_cast<std::uint64_t>(status.st_size) != expected_ ||
        !SameTime(status.st_mtim, openedModified_) || !SameTime(status.st_ctim, openedChanged_)) {
      return ResultFileChanged;
    }
  }
  return ResultOk;
}

}  // namespace forge
