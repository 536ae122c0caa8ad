// Telling the image's file system from its volume descriptors.
#include "extraction/image_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_files.h"

namespace forge {
namespace {

// A recognition area of 2048-byte sectors, each starting with a type byte and the identifier.
std::vector<unsigned char> Area(const std::vector<std::string>& identifiers) {
  // The buffer is zero-filled, so everything after an identifier is zero. An empty list gives an
  // empty area.
  std::vector<unsigned char> area(identifiers.size() * 2048, 0);
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    // A type byte of 1 is set even for an empty identifier, which leaves a sector whose identifier
    // bytes are all zero; the "after the end of the area" case relies on this.
    area[i * 2048] = 1;
    for (std::size_t j = 0; j < identifiers[i].size(); ++j) {
      // Byte j of identifier i goes to i * 2048 + 1 + j; the third sector's first character lands
      // at 4097.
      area[i * 2048 + 1 + j] = static_cast<unsigned char>(identifiers[i][j]);
    }
  }
  return area;
}

TEST(ImageFormat, TheDescriptorsTellTheFormat) {
  const struct {
    const char* what;
    std::vector<std::string> sectors;
    ImageFormat format;
  } cases[] = {
      {"ISO 9660: primary, supplementary, terminator", {"CD001", "CD001", "CD001", "xxxxx"},
       ImageFormat::Iso9660},
      {"UDF alone", {"BEA01", "NSR02", "TEA01"}, ImageFormat::Udf},
      {"UDF 2", {"BEA01", "NSR03", "TEA01"}, ImageFormat::Udf},
      {"a bridge of both reads as UDF", {"CD001", "CD001", "BEA01", "NSR02", "TEA01"},
       ImageFormat::Udf},
      {"no descriptors", {"PK\x03\x04\x14", "CD001"}, ImageFormat::Unknown},
      {"a UDF name after the end of the area does not count", {"CD001", "", "BEA01", "NSR02"},
       ImageFormat::Iso9660},
      {"nothing at all", {}, ImageFormat::Unknown},
  };
  for (const auto& c : cases) {
    // Each row's sectors are built into an area and read back as a single format.
    EXPECT_EQ(FormatOfDescriptors(Area(c.sectors)), c.format) << c.what;
  }
  EXPECT_EQ(ArchiverTypeSwitch(ImageFormat::Iso9660), "-tiso");
  EXPECT_EQ(ArchiverTypeSwitch(ImageFormat::Udf), "-tudf");
  // A format that is not known gives no type switch.
  EXPECT_EQ(ArchiverTypeSwitch(ImageFormat::Unknown), "");
}

TEST(ImageFormat, FilesAreReadFromSectorSixteen) {
  test::TempFolder folder;
  // The 16 sectors before sector 16 are filled with 'z', so a reader that starts at offset 0 finds
  // no descriptor.
  std::string bytes(16 * 2048, 'z');
  // Sector 16 begins at byte 32768 with type 1 and the identifier.
  bytes += std::string(1, '\x01') + "CD001";
  // The padding brings the file to 20 sectors, 40960 bytes.
  bytes.resize(20 * 2048, '\0');
  test::WriteFile(folder / "a.iso", bytes);
  test::WriteFile(folder / "short.iso", "only a few bytes");
  // Starting at -1 shows that each call sets result itself.
  ResultCode result = -1;
  EXPECT_EQ(ReadImageFormat(folder / "a.iso", result), ImageFormat::Iso9660);
  EXPECT_EQ(result, ResultOk);
  // A file too short to hold the descriptors is Unknown and not an error.
  EXPECT_EQ(ReadImageFormat(folder / "short.iso", result), ImageFormat::Unknown);
  EXPECT_EQ(result, ResultOk);
  EXPECT_EQ(ReadImageFormat(folder / "missing.iso", result), ImageFormat::Unknown);
  // Only a file that cannot be found gives an error code.
  EXPECT_EQ(result, ResultFileNotFound);
}

}  // namespace
}  // namespace forge
