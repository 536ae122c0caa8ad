#include "authoring/iso_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "authoring/long_path.h"
#include "platform/file_descriptor.h"

namespace forge {
namespace {

// Bytes handed to the kernel per write call. Copying 3 GiB into a new file in 64 KiB calls took
// about twice the system time of 16 or 32 KiB calls on our build machines (Linux 6.18), and
// varied more from run to run; smaller calls only add system calls.
constexpr std::size_t kWriteCall = 32 * 1024;

// The output file, open for writing from its start.
class OutputFile {
 public:
  ResultCode Open(const std::string& path) {
    fd_.reset(OpenLongPath(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    return fd_.valid() ? ResultOk : ResultFromErrno(errno);
  }

  ResultCode Write(std::span<const std::byte> data) {
    while (!data.empty()) {
      const ssize_t written = ::write(fd_.get(), data.data(), std::min(data.size(), kWriteCall));
      if (written < 0) {
        if (errno == EINTR) continue;
        return ResultFromErrno(errno);
      }
      data = data.subspan(static_cast<std::size_t>(written));
    }
    return ResultOk;
  }

  // Some file systems report a failed write only when the file is closed.
  ResultCode Close() {
    return ::close(fd_.release()) != 0 && errno != EINTR ? ResultFromErrno(errno) : ResultOk;
  }

 private:
  FileDescriptor fd_;
};

}  // namespace

ResultCode WriteIsoFile(DiscImageEngine& engine, const std::filesystem::path& outputPath,
                        WriteProgressSink* sink, FileSystemChoice choice) {
  FileSystemImage* image = engine.Image();
  if (image == nullptr) return ResultServiceUnavailable;
  image->SetFileSystemsToCreate(ToFileSystems(choice));
  image->SetVolumeName(kIsoVolumeName);
  image->ChooseImageDefaultsForMediaType(MediaType::Disk);

  std::unique_ptr<ImageResult> result;
  if (const ResultCode code = image->CreateResultImage(result); code != ResultOk) return code;
  ImageStream& stream = result->GetImageStream();

  // Replacing one of the image's own sources would destroy the data the image is made of.
  struct stat existing{};
  if (StatLongPath(outputPath.native(), existing) == 0 && S_ISREG(existing.st_mode) &&
      result->ReadsSourceFile({existing.st_dev, existing.st_ino})) {
    return ResultSharingViolation;
  }

  OutputFile output;
  if (const ResultCode code = output.Open(outputPath.native()); code != ResultOk) return code;

  const std::uint64_t total = stream.Size();
  std::uint64_t done = 0;
  std::vector<std::byte> piece(kIsoCopyPiece);
  ResultCode code = ResultOk;
  while (done < total) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kIsoCopyPiece, total - done));
    const std::span<std::byte> chunk(piece.data(), n);
    if ((code = stream.Read(chunk)) != ResultOk) break;
    if ((code = output.Write(chunk)) != ResultOk) break;
    done += n;
    if (sink != nullptr) {
      const auto percent = static_cast<int>(done * 100 / total);
      if ((code = sink->OnProgress({percent, done})) != ResultOk) break;
    }
  }
  const ResultCode closed = output.Close();
  return code != ResultOk ? code : closed;
}

}  // namespace forge
