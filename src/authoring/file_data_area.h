// The file data at the end of an ISO 9660 image, read straight from the source files: each
// file's bytes in the order the layout placed them, padded with zeros to whole 2 KiB blocks.
// Read this way, the data is copied once (by the kernel, into the reader's buffer); through
// libisofs it would be copied three more times, in 2 KiB pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/result_codes.h"
#include "authoring/file_system_image.h"
#include "authoring/image_production.h"
#include "authoring/source_file.h"

namespace forge {

// A source file as the layout saw it.
struct LaidOutFile {
  const std::string* path = nullptr;  // owned by the image tree, which outlives the production
  std::uint64_t size = 0;
  FileIdentity identity;
};

class FileDataArea {
 public:
  static constexpr std::uint64_t kBlock = 2048;

  // Files in the order of their data. Each is opened, checked and read when its turn comes; an
  // empty file takes no block, but is still checked to be the file that was laid out.
  void Append(const LaidOutFile& file);
  void Seal() { files_.shrink_to_fit(); }

  std::size_t FileCount() const { return files_.size(); }
  const LaidOutFile& File(std::size_t index) const { return *files_[index]; }

  // Length of the area in bytes.
  std::uint64_t Size() const { return size_; }

  // Fills `out` with the next bytes, which must not run past the end. A source that vanished,
  // changed or cannot be read gives its code and is recorded in `failure`.
  ResultCode Read(std::span<std::byte> out, ProductionFailure& failure);

 private:
  ResultCode OpenNext(ProductionFailure& failure);

  std::vector<const LaidOutFile*> files_;
  std::uint64_t size_ = 0;
  std::size_t next_ = 0;  // the file to open after the current one
  const LaidOutFile* current_ = nullptr;
  SourceReader reader_;
  std::uint64_t padding_ = 0;  // zeros still owed after the current file
};

}  // namespace forge
