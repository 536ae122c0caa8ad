/*
 * Copies a disk range into an image file in chunks of whole sectors. Run calls Open, which takes
 * the disk (or the reader UseOpenDisk gave), reads its geometry, settles the sector range and
 * opens the image. Copy then reads and writes one chunk at a time and reports to the sink after
 * each. Close runs even after a failed Open, so the disk and image are released on every path. The
 * chunk buffer is freed after each Run, so an idle engine holds no chunk memory.
 */
#include "imaging/byte_backup_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

namespace forge {
namespace {

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// done * 100 would wrap above max / 100, so large values divide total by 100 first. Copy never
// calls this with total 0. Example: done 250, total 1000 gives 25.
std::int32_t Percent(std::uint64_t done, std::uint64_t total) {
  if (done <= std::numeric_limits<std::uint64_t>::max() / 100) {
    return static_cast<std::int32_t>(done * 100 / total);
  }
  return static_cast<std::int32_t>(done / (total / 100));
}

}  // namespace

ByteBackupEngine::ByteBackupEngine(DiskSource& source, MillisecondClock clock)
    : source_(source), clock_(clock ? std::move(clock) : MillisecondClock(SteadyMilliseconds)) {}

ResultCode ByteBackupEngine::Run(std::int32_t diskNumber, std::int64_t startSector,
                                 std::int64_t sectorCount, const std::filesystem::path& imagePath,
                                 BackupProgressSink* sink) {
  ResultCode result = Open(diskNumber, startSector, sectorCount, imagePath, sink);
  if (result == ResultOk) result = Copy();
  Close(result);
  buffer_ = {};
  return result;
}

ResultCode ByteBackupEngine::Open(std::int32_t diskNumber, std::int64_t startSector,
                                  std::int64_t sectorCount, const std::filesystem::path& imagePath,
                                  BackupProgressSink* sink) {
  sink_ = sink;
  // Reset per run, so a failed geometry query leaves sectorSize() at 512 rather than the previous
  // disk's value.
  sectorSize_ = 512;
  imageWritten_ = 0;

  // A reader given by UseOpenDisk is used once: Close resets device_, so the next Run opens the
  // disk itself.
  if (!device_) {
    if (const auto result = source_.OpenForReading(diskNumber, device_); result != ResultOk) {
      return result;
    }
  }
  DiskGeometry geometry;
  if (const auto result = source_.QueryGeometry(diskNumber, geometry); result != ResultOk) {
    return result;
  }
  sectorSize_ = static_cast<std::int32_t>(geometry.bytesPerSector);
  const auto sectorBytes = static_cast<std::uint64_t>(sectorSize_);

  if (startSector < 0 || sectorCount < 0) return ResultInvalidParameter;
  startSector_ = static_cast<std::uint64_t>(startSector);
  sectorCount_ = static_cast<std::uint64_t>(sectorCount);
  // Zero means the whole disk: its length in bytes divided by the sector size, e.g. 1,000,000,000
  // bytes / 512 = 1,953,125 sectors. If the length is unknown or zero, cylinders times sectors per
  // cylinder is used instead.
  if (sectorCount_ == 0) {
    std::uint64_t lengthBytes = 0;
    if (source_.QueryLength(diskNumber, lengthBytes) == ResultOk) {
      sectorCount_ = lengthBytes / sectorBytes;
    }
    if (sectorCount_ == 0) sectorCount_ = geometry.cylinders * geometry.SectorsPerCylinder();
  }
  // The range must be addressable in bytes.
  constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // Bounding each operand first keeps their sum from wrapping in uint64 before it is compared.
  if (startSector_ > kMaxOffset / sectorBytes || sectorCount_ > kMaxOffset / sectorBytes ||
      (startSector_ + sectorCount_) > kMaxOffset / sectorBytes) {
    return ResultInvalidParameter;
  }
  readOffset_ = startSector_ * sectorBytes;

  // Writing the image onto the disk being read would destroy what is being saved.
  if (source_.WritesToDisk(diskNumber, imagePath)) return ResultInvalidParameter;
  // The image holds every byte of the range, other users' files included: only its owner may
  // read it.
  image_.reset(::open(imagePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  if (!image_.valid()) return ResultFromErrno(errno);
  return ResultOk;
}

ResultCode ByteBackupEngine::Copy() {
  const auto sectorBytes = static_cast<std::uint64_t>(sectorSize_);
  const std::uint64_t total = sectorCount_ * sectorBytes;
  if (total == 0) return ResultOk;
  // Whole sectors per chunk, at least one.
  std::uint64_t chunk = std::max<std::uint64_t>(1, kChunkBytes / sectorBytes) * sectorBytes;
  buffer_.resize(chunk);

  const std::int64_t startTick = clock_();
  std::int64_t estimateTick = startTick;
  std::int32_t secondsLeft = -1;
  std::uint64_t done = 0;
  std::uint64_t remaining = total;
  while (remaining != 0) {
    // The last chunk shrinks to what remains, which is always whole sectors.
    chunk = std::min(chunk, remaining);
    std::uint64_t sectorsRead = 0;
    if (const auto result = ReadSectors(chunk / sectorBytes, sectorsRead); result != ResultOk) {
      return result;
    }
    std::uint64_t sectorsWritten = 0;
    if (const auto result = WriteSectors(sectorsRead, sectorsWritten); result != ResultOk) {
      return result;
    }
    const std::uint64_t copied = sectorsRead * sectorBytes;
    remaining -= copied;
    done += copied;

    const std::int64_t now = clock_();
    // Recomputed at most every kEstimateIntervalMs, so secondsLeft is -1 until the first interval
    // has passed. Example: 10 s in with 200 MB done of 1000 MB gives 20 MB/s and 800 MB / 20 = 40
    // seconds.
    if (now - estimateTick >= kEstimateIntervalMs) {
      const auto elapsedSeconds = static_cast<std::uint64_t>((now - startTick) / 1000);
      // Elapsed seconds are truncated; under one second, the bytes done serve as the speed. The
      // floor of 1 keeps the division defined.
      std::uint64_t speed = elapsedSeconds > 0 ? done / elapsedSeconds : done;
      if (speed == 0) speed = 1;
      secondsLeft = static_cast<std::int32_t>(std::min<std::uint64_t>(
          (total - done) / speed, std::numeric_limits<std::int32_t>::max()));
      estimateTick = now;
    }
    if (sink_ != nullptr) {
      const auto answer = sink_->OnProgress(
          {Percent(done, total), done / sectorBytes, total / sectorBytes, secondsLeft});
      if (answer != ResultOk) return answer;
    }
  }
  return ResultOk;
}

ResultCode ByteBackupEngine::ReadSectors(std::uint64_t count, std::uint64_t& sectorsRead) {
  const auto sectorBytes = static_cast<std::uint64_t>(sectorSize_);
  const std::uint64_t wanted = count * sectorBytes;
  std::uint64_t got = 0;
  ResultCode result = ResultOk;
  while (got < wanted) {
    std::size_t piece = 0;
    const auto target = std::span(buffer_).subspan(got, wanted - got);
    // A zero-byte read counts as a fault, so a device that stops delivering cannot keep the loop
    // spinning.
    if (device_->ReadAt(readOffset_ + got, target, piece) != ResultOk || piece == 0) {
      result = ResultReadFault;
      break;
    }
    got += piece;
  }
  // The offset advances by what arrived, even on failure; a partial sector is not counted in
  // sectorsRead.
  readOffset_ += got;
  sectorsRead = got / sectorBytes;
  return result;
}

ResultCode ByteBackupEngine::WriteSectors(std::uint64_t count, std::uint64_t& sectorsWritten) {
  const auto sectorBytes = static_cast<std::uint64_t>(sectorSize_);
  const std::uint64_t wanted = count * sectorBytes;
  std::uint64_t put = 0;
  ResultCode result = ResultOk;
  while (put < wanted) {
    const ssize_t written = ::write(image_.get(), buffer_.data() + put, wanted - put);
    // An interrupted write is retried; a write of zero bytes becomes ResultWriteFault.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      result = written < 0 ? ResultFromErrno(errno) : ResultWriteFault;
      break;
    }
    put += static_cast<std::uint64_t>(written);
    // Counts partial writes too, so the truncation in Close keeps every byte that reached the
    // file.
    imageWritten_ += static_cast<std::uint64_t>(written);
  }
  sectorsWritten = put / sectorBytes;
  return result;
}

void ByteBackupEngine::Close(ResultCode& result) {
  // Released first, so the disk is let go even when the image was never opened.
  device_.reset();
  if (!image_.valid()) return;
  // An older, longer file at the same path would otherwise keep its tail after the copy.
  struct stat status {};
  // Only a regular file is cut, and only when it is longer than this copy wrote; a truncation
  // error replaces only a successful result.
  if (::fstat(image_.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > imageWritten_ &&
      ::ftruncate(image_.get(), static_cast<off_t>(imageWritten_)) != 0 && result == ResultOk) {
    result = ResultFromErrno(errno);
  }
  // A file system may report a failed write only when the file is closed.
  if (::close(image_.release()) != 0 && result == ResultOk) result = ResultFromErrno(errno);
}

}  // namespace forge
