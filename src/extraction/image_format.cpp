#include "extraction/image_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"

namespace forge {
namespace {

constexpr std::size_t kSector = 2048;
constexpr off_t kAreaStart = 16 * kSector;
// Sectors read: more than any real recognition sequence has (an ISO 9660 volume's descriptors
// and the UDF sequence after them).
constexpr std::size_t kAreaSectors = 64;

}  // namespace

ImageFormat FormatOfDescriptors(std::span<const unsigned char> area) {
  bool iso = false;
  bool udf = false;
  for (std::size_t offset = 0; offset + kSector <= area.size(); offset += kSector) {
    // Every volume structure descriptor: a type byte, then a five-letter identifier.
    const std::string_view id(reinterpret_cast<const char*>(area.data() + offset + 1), 5);
    if (id == "CD001") {
      iso = true;
    } else if (id == "NSR02" || id == "NSR03") {
      udf = true;
    } else if (id != "BEA01" && id != "TEA01" && id != "BOOT2" && id != "CDW02") {
      break;  // the end of the recognition area
    }
  }
  if (udf) return ImageFormat::Udf;
  return iso ? ImageFormat::Iso9660 : ImageFormat::Unknown;
}

ImageFormat ReadImageFormat(const std::filesystem::path& image, ResultCode& result) {
  FileDescriptor file(::open(image.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    result = ResultFromErrno(errno);
    return ImageFormat::Unknown;
  }
  std::vector<unsigned char> area(kAreaSectors * kSector);
  std::size_t got = 0;
  while (got < area.size()) {
    const ssize_t n = ::pread(file.get(), area.data() + got, area.size() - got,
                              kAreaStart + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = ResultFromErrno(errno);
      return ImageFormat::Unknown;
    }
    if (n == 0) break;  // a short file: what there is counts
    got += static_cast<std::size_t>(n);
  }
  result = ResultOk;
  return FormatOfDescriptors(std::span(area.data(), got));
}

std::string ArchiverTypeSwitch(ImageFormat format) {
  switch (format) {
    case ImageFormat::Iso9660:
      return "-tiso";
    case ImageFormat::Udf:
      return "-tudf";
    case ImageFormat::Unknown:
      break;
  }
  return {};
}

}  // namespace forge
