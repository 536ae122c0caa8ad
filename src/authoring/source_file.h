// The source files of an image: examined when an image is laid out, read when it is produced.
// A file is held by its path; a descriptor is open only while its data is being read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

#include "app/result_codes.h"
#include "authoring/file_system_image.h"
#include "platform/file_descriptor.h"

namespace forge {

// What the layout needs to know of a source file.
struct SourceInfo {
  std::uint64_t size = 0;
  timespec modified{};
  bool executable = false;  // the owner may execute it
  FileIdentity identity;
};

// Examines the file at `path` (following symbolic links). Fails with the errno's code when it
// cannot be reached, and with ResultAccessDenied when it is not a regular file.
ResultCode ExamineSource(const std::string& path, SourceInfo& info);

// Reads one source file from its start to its end and makes sure it is still the file that
// was laid out (the same file, a regular file of the expected size) and that nobody wrote to it
// while it was read: its size, modification time and change time at the last byte are those
// it had when it was opened. A file rewritten in place while it is read, even to the same size,
// would otherwise go into the image as its old beginning and its new end. One thread at a time.
class SourceReader {
 public:
  // Opens the file. ResultFileChanged when it is no longer the file `laidOut` describes (another
  // file at that path, or another size).
  ResultCode Open(const std::string& path, const SourceInfo& laidOut);

  // Reads the next `buffer.size()` bytes, which must not run past the expected size. When the
  // last byte has been read, also checks that the file has not been written to since it was
  // opened. Read errors give the errno's code (EIO gives ResultReadFault); a file that ends
  // early or was written to gives ResultFileChanged.
  ResultCode Read(std::span<std::byte> buffer);

  std::uint64_t Remaining() const { return expected_ - done_; }
  bool IsOpen() const { return fd_.valid(); }
  void Close() { fd_.reset(); }

 private:
  FileDescriptor fd_;
  timespec openedModified_{};
  timespec openedChanged_{};
  std::uint64_t expected_ = 0;
  std::uint64_t done_ = 0;
};

}  // namespace forge
