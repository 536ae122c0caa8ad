/*
 * Streams the file data area, one file at a time: Append records each file and grows the total by
 * its size rounded up to whole blocks. Read then opens the files in that order through one reader,
 * copying each file's bytes and then its zero padding; `padding_` carries owed zeros across calls.
 * OpenNext gives the reader the laid-out size and identity to check, and records a failure with
 * the file's path.
 */
#include "authoring/file_data_area.h"

#include <algorithm>
#include <cstring>

namespace forge {

void FileDataArea::Append(const LaidOutFile& file) {
  files_.push_back(&file);
  // Rounds up to whole blocks, e.g. 5000 bytes → (5000 + 2047) / 2048 * 2048 = 6144; an empty file
  // adds 0.
  size_ += (file.size + kBlock - 1) / kBlock * kBlock;
}

ResultCode FileDataArea::OpenNext(ProductionFailure& failure) {
  if (next_ == files_.size()) return ResultInvalidParameter;  // past the end
  current_ = files_[next_++];
  SourceInfo laidOut;
  laidOut.size = current_->size;
  laidOut.identity = current_->identity;
  if (const ResultCode code = reader_.Open(*current_->path, laidOut); code != ResultOk) {
    failure.Record(code, *current_->path);
    return code;
  }
  // An empty file is opened only to be checked; closing it at once lets Read move on with no
  // padding owed.
  if (current_->size == 0) reader_.Close();
  return ResultOk;
}

ResultCode FileDataArea::Read(std::span<std::byte> out, ProductionFailure& failure) {
  while (!out.empty()) {
    if (padding_ > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(padding_, out.size()));
      std::memset(out.data(), 0, n);
      padding_ -= n;
      out = out.subspan(n);
      continue;
    }
    if (!reader_.IsOpen()) {
      if (const ResultCode code = OpenNext(failure); code != ResultOk) return code;
      continue;
    }
    // Capped at the bytes the current file has left, so one read never runs into the next file.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(reader_.Remaining(),
                                                                     out.size()));
    if (const ResultCode code = reader_.Read(out.first(n)); code != ResultOk) {
      reader_.Close();
      failure.Record(code, *current_->path);
      return code;
    }
    out = out.subspan(n);
    if (reader_.Remaining() == 0) {
      reader_.Close();
      // E.g. 5000 bytes: 5000 % 2048 = 904, so 1144 zeros; the outer % turns a whole-block size
      // into 0.
      padding_ = (kBlock - current_->size % kBlock) % kBlock;
    }
  }
  // Empty files right after the bytes asked for take no room, so nothing would read them; they
  // are checked now, while they are next.
  while (padding_ == 0 && !reader_.IsOpen() && next_ < files_.size() && files_[next_]->size == 0) {
    if (const ResultCode code = OpenNext(failure); code != ResultOk) return code;
  }
  return ResultOk;
}

}  // namespace forge
