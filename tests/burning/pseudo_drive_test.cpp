// Burns through libburn's pseudo-drives: a file (or device) that libburn writes like a disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>

#include "authoring/image_check.h"
#include "burning/burn_engine.h"
#include "burning/held_reads.h"
#include "burning/pattern_image.h"
#include "burning/recorders.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace forge {
namespace {

using test::PatternImage;
using test::PatternResult;

// Burns a pattern image of `size` bytes into `recorderId`; answers CancelCode to the first
// writing event when `cancelWhileWriting`. The image fails with ResultReadFault at `failAt`.
struct PatternBurn {
  std::uint64_t size;
  bool cancelWhileWriting = false;
  std::uint64_t failAt = UINT64_MAX;
  std::vector<BurnEvent> events{};

  ResultCode Run(const std::string& recorderId) {
    ProgressFunction<BurnEvent> sink([this](const BurnEvent& event) {
      events.push_back(event);
      return cancelWhileWriting && event.action == WriteAction::WritingData ? CancelCode
                                                                            : ResultOk;
    });
    return BurnImageToDisc(
        {.recorderId = recorderId, .eject = true, .closeMedia = false},
        [this](MediaType, std::unique_ptr<ImageResult>& image) {
          auto pattern = std::make_unique<PatternResult>(size);
          pattern->Image().FailAt(failAt, ResultReadFault);
          image = std::move(pattern);
          return ResultOk;
        },
        &sink);
  }
};

// A new or empty file is a blank disc; a file that holds anything is a disc with data on it,
// refused as such and left as it was.
TEST(PseudoDrive, BurnsIntoANewOrEmptyFileAndRefusesOneThatHoldsData) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  test::TempFolder folder;
  test::WriteFile(folder / "source" / "a.txt", "an earlier session");
  const auto earlierImage = folder / "earlier.iso";
  ASSERT_EQ(test::RunProgram({"xorriso", "-outdev", earlierImage.string(), "-map",
                              (folder / "source").string(), "/"})
                .status,
            0);
  const struct {
    const char* name;
    std::string contents;  // empty: no file at all or an empty one, as `exists` says
    bool exists;
    ResultCode expected;
  } cases[] = {
      {"a new file", "", false, ResultOk},
      {"an empty file", "", true, ResultOk},
      {"a file with an ISO session", test::ReadFile(earlierImage), true, ResultMediaNotBlank},
      {"a file with other data", std::string(3 << 20, 'x'), true, ResultMediaNotBlank},
      {"a file with one byte", "x", true, ResultMediaNotBlank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto disc = folder / "disc.img";
    std::filesystem::remove(disc);
    if (c.exists) test::WriteFile(disc, c.contents);

    PatternBurn burn{.size = (1 << 20) + 6 * 2048};
    ASSERT_EQ(burn.Run("stdio:" + disc.string()), c.expected);
    if (c.expected == ResultOk) {
      EXPECT_TRUE(test::ReadFile(disc) == PatternImage(burn.size).Contents());
      ASSERT_FALSE(burn.events.empty());
      EXPECT_EQ(burn.events.back().action, WriteAction::Completed);
    } else {
      EXPECT_TRUE(test::ReadFile(disc) == c.contents) << "the file was changed";
    }
  }
}

TEST(PseudoDrive, CancelFromTheHandlerStopsTheWrite) {
  test::TempFolder folder;
  test::HeldReads reads;  // nothing of the image is let through: the cancel lets the burn go
  const auto disc = folder / "disc.img";
  PatternBurn burn{.size = 1ull << 30, .cancelWhileWriting = true};
  EXPECT_EQ(burn.Run("stdio:" + disc.string()), CancelCode);
  EXPECT_LT(std::filesystem::file_size(disc), burn.size);
  EXPECT_NE(burn.events.back().action, WriteAction::Completed);
}

// An image that fails part way fails the burn with its code; the file holds only what came
// before the failure.
TEST(PseudoDrive, AnImageThatFailsFailsTheBurn) {
  test::TempFolder folder;
  const auto disc = folder / "disc.img";
  PatternBurn burn{.size = 8 << 20, .failAt = (3 << 20) + 5 * 2048 + 100};
  EXPECT_EQ(burn.Run("stdio:" + disc.string()), ResultReadFault);
  ASSERT_FALSE(burn.events.empty());
  EXPECT_NE(burn.events.back().action, WriteAction::Completed);
  const std::string written = test::ReadFile(disc);
  EXPECT_LE(written.size(), burn.failAt);
  EXPECT_TRUE(written == PatternImage(burn.size).Contents().substr(0, written.size()));
}

TEST(PseudoDrive, FailuresOfTheTarget) {
  test::TempFolder folder;
  {
    PatternBurn burn{.size = 1 << 20};
    EXPECT_EQ(burn.Run("stdio:" + (folder / "missing" / "disc.img").string()),
              ResultInvalidParameter);
    EXPECT_TRUE(burn.events.empty());
  }
  {
    // A character device is a write-once pseudo-disc; this one is always full.
    PatternBurn burn{.size = 1 << 20};
    EXPECT_EQ(burn.Run("stdio:/dev/full"), ResultDiskFull);
    EXPECT_NE(burn.events.back().action, WriteAction::Completed);
  }
}

TEST(PseudoDrive, OffersNoMediaChoice) {
  test::TempFolder folder;
  MediaClassFlags flags;
  std::vector<MediaChoice> choices;
  EXPECT_EQ(ListMediaChoices("stdio:" + (folder / "disc.img").string(), flags, choices),
            ResultOk);
  EXPECT_TRUE(choices.empty());
}

TEST(Recorders, ListingThisMachineSucceeds) {
  // Whatever drives there are (usually none here), listing them works and every entry can be
  // opened again by its identifier.
  std::vector<RecorderEntry> list;
  ASSERT_EQ(ListRecorders(list), ResultOk);
  for (const auto& entry : list) {
    EXPECT_FALSE(entry.uniqueId.empty());
    EXPECT_NE(entry.displayText.find(" ["), std::string::npos);
  }
}

}  // namespace
}  // namespace forge
