// Which file system a disc image holds, told from its own volume descriptors, so that the
// archiver is asked to read exactly that format and nothing else: a ZIP or tar file named
// ".iso" never reaches the archiver's other readers.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "app/result_codes.h"

namespace forge {

enum class ImageFormat {
  Iso9660,  // ISO 9660 volume descriptors ("CD001") and no UDF
  Udf,      // a UDF volume recognition sequence ("NSR02"/"NSR03"), with or without ISO 9660
  Unknown,  // neither
};

// The format of the descriptors in the volume recognition area: `area` holds the image's bytes
// from sector 16 (offset 32,768) on, in 2048-byte sectors; the area ends at the first sector
// that is no volume structure descriptor.
ImageFormat FormatOfDescriptors(std::span<const unsigned char> area);

// Reads the volume recognition area of `image`; sets `result` to 0, or to why the file could
// not be read (it is then Unknown).
ImageFormat ReadImageFormat(const std::filesystem::path& image, ResultCode& result);

// The archiver's switch that names the format ("-tiso", "-tudf"); empty for Unknown.
std::string ArchiverTypeSwitch(ImageFormat format);

}  // namespace forge
