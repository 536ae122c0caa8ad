// Judging archiver runs from their recorded output (fixtures/, made by record.sh) and exit status.
#include "extraction/archiver_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_files.h"

namespace forge {
namespace {

// Cuts the output into pieces of blockSize bytes and feeds them in order, the last piece taking
// only what is left: 10 bytes in blocks of 7 arrive as 7 and then 3. Finish comes once, after the
// last piece and before the watch is judged.
ResultCode Judge(std::string_view output, int status, bool withPaths, std::size_t blockSize) {
  ArchiverOutputWatch watch;
  for (std::size_t at = 0; at < output.size(); at += blockSize) {
    // The min keeps the last piece inside the output, so substr never reads past its end.
    const auto piece = output.substr(at, std::min(blockSize, output.size() - at));
    watch.Feed({piece.data(), piece.size()});
  }
  watch.Finish();
  // The verdict combines the exit status with what the watch collected; withPaths is passed
  // through unchanged.
  return ArchiverRunResult(status, watch, withPaths);
}

TEST(ArchiverRunResult, RecordedRuns) {
  const struct {
    std::string_view fixture;
    int status;  // as record.sh reported it, unless the case says otherwise
    bool withPaths;
    ResultCode expected;
  } cases[] = {
      {"folder-extract.txt", 0, true, ResultOk},
      {"folder-extract.txt", 1, true, ResultOk},  // warnings only
      {"joliet-list.txt", 0, false, ResultOk},
      {"no-such-path-extract.txt", 0, true, ResultFileNotFound},
      {"unreadable-extract.txt", 2, false, ResultFromArchiverStatus(2)},
      {"unreadable-list.txt", 2, false, ResultFromArchiverStatus(2)},
      {"missing-list.txt", 2, false, ResultFileNotFound},
      {"disk-full-extract.txt", 2, false, ResultDiskFull},
  };
  // Each recorded run is judged three times with different splits, and all three must give the
  // expected code.
  for (const auto& c : cases) {
    const std::string output =
        test::ReadFile(test::SourceFolder() / "tests/extraction/fixtures" / c.fixture);
    // An unreadable or misnamed fixture would give empty output, which would judge only the status
    // and could still pass; this stops the case early.
    ASSERT_FALSE(output.empty()) << c.fixture;
    // Blocks that split lines anywhere must not change the verdict.
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{7}, output.size()}) {
      // A size of 1 splits every line, 7 splits lines at arbitrary places, and the whole size
      // feeds the output in one piece.
      EXPECT_EQ(Judge(output, c.status, c.withPaths, blockSize), c.expected)
          << c.fixture << " status " << c.status << " in blocks of " << blockSize;
    }
  }
}

// The archiver's own words for a failure, whatever form its output gives them.
TEST(ArchiverOutputWatch, KeepsTheArchiversReasons) {
  const struct {
    std::string_view output;
    std::string_view reason;
  } cases[] = {
      {"ERROR: t.iso : t.iso\nOpen ERROR: Cannot open the file as [Iso] archive\n\n\nERRORS:\n"
       "Unexpected end of archive\n\nFiles: 0\n",
       "Cannot open the file as [Iso] archive; Unexpected end of archive"},
      {"ERROR: unreadable.iso\nCannot open the file as archive\n\nCan't open as archive: 1\n",
       "Cannot open the file as archive"},
      {"ERROR: unreadable.iso : Cannot open the file as archive\nErrors: 1\n",
       "unreadable.iso : Cannot open the file as archive"},
      {"ERROR: Data Error : Docs/a.txt\nERROR: Data Error : Docs/a.txt\n",
       "Data Error : Docs/a.txt"},
      {"ERROR: errno=2 : No such file or directory\nmissing.iso\n", ""},
      {"Everything is Ok\n", ""},
  };
  for (const auto& c : cases) {
    // The same three kinds of split as the recorded runs, with 5 in place of 7.
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{5}, c.output.size()}) {
      ArchiverOutputWatch watch;
      for (std::size_t at = 0; at < c.output.size(); at += blockSize) {
        const auto piece = c.output.substr(at, std::min(blockSize, c.output.size() - at));
        watch.Feed({piece.data(), piece.size()});
      }
      watch.Finish();
      // As the cases expect: several reasons are joined with "; ", a repeated line yields its
      // reason once, and an errno line or a clean run yields no reason.
      EXPECT_EQ(watch.Reason(), c.reason) << c.output << " in blocks of " << blockSize;
    }
  }
}

TEST(ArchiverRunResult, StatusAloneWhenTheOutputSaysNothing) {
  // With nothing to read, the status alone decides: 0 gives ResultOk.
  EXPECT_EQ(Judge("", 0, true, 1), ResultOk);
  // Any other status goes through ResultFromArchiverStatus, here with 7.
  EXPECT_EQ(Judge("", 7, false, 1), ResultFromArchiverStatus(7));
  // A line that names no known failure leaves the status to decide, even for 127.
  EXPECT_EQ(Judge("extract: 7zz not found\n", 127, false, 1), ResultFromArchiverStatus(127));
  // A long line before the message does not hide it.
  EXPECT_EQ(Judge(std::string(300, 'x') + "\nerrno=28 : No space left on device\n", 2, false, 64),
            ResultDiskFull);
  // Only the whole line counts.
  EXPECT_EQ(Judge("No files to process.txt\n", 0, true, 1), ResultOk);
}

}  // namespace
}  // namespace forge
