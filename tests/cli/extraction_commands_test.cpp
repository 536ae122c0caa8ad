// image-forge-cli list and extract as a user runs them, with the real archiver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/fixture_images.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

class ExtractionCommands : public ::testing::Test {
 protected:
  // The test is skipped when the tools that make a Joliet image are missing.
  void SetUp() override {
    if (const auto missing = test::MissingImageTools(test::ImageKind::Joliet); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
    // The earlier value, or its absence, is kept so TearDown puts back exactly that.
    const char* old = std::getenv("XDG_DATA_HOME");
    savedDataHome_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (work_ / "data").c_str(), 1);
    test::MakeFixtureTree(tree_);
    test::MakeImage(test::ImageKind::Joliet, tree_, image_);
  }
  void TearDown() override {
    if (savedDataHome_) {
      ::setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }

  test::TempFolder work_;
  // Members are set up in order of declaration, so work_ exists before tree_ and image_ are built
  // from it.
  const fs::path tree_ = work_ / "tree";
  const fs::path image_ = work_ / "fixture.iso";
  std::optional<std::string> savedDataHome_;
};

TEST_F(ExtractionCommands, ListPrintsTypeSizeDateAndName) {
  // One line per entry in this order: type, size aligned right, date, time, name.
  const std::string twoFiles =
      "File                2  2014-03-07 09:05:00  b.txt\n"
      "File           100000  2014-03-07 09:05:00  big.bin\n";
  // A folder given with or without leading and trailing slashes lists the same entries.
  for (const char* folder : {"Docs/2013", "/Docs/2013/"}) {
    const auto run = test::RunCli({"list", image_.string(), folder});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, twoFiles) << folder;
  }
  const auto top = test::RunCli({"list", image_.string()});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.output.find("Folder              0  2014-03-07 09:05:00  Docs\n"), std::string::npos)
      << top.output;
  // Only the top level is listed: a.txt lies in Docs and must not appear.
  EXPECT_EQ(top.output.find("a.txt"), std::string::npos);
}

TEST_F(ExtractionCommands, ExtractsTheWholeImageOrTheGivenPaths) {
  const auto all = test::RunCli({"extract", image_.string(), "-o", (work_ / "all").string()});
  EXPECT_EQ(all.status, 0) << all.output;
  // Extracting with no paths gives back the whole source tree, file for file.
  EXPECT_EQ(test::SnapshotTree(work_ / "all"), test::SnapshotTree(tree_));

  // After "--", "-o.txt" is a path to extract, not an option.
  const auto some = test::RunCli({"extract", image_.string(), "-o", (work_ / "some").string(), "--",
                                  "/Docs/2013/", "-o.txt"});
  EXPECT_EQ(some.status, 0) << some.output;
  EXPECT_EQ(test::ReadFile(work_ / "some/Docs/2013/b.txt"), "b\n");
  EXPECT_EQ(test::ReadFile(work_ / "some/-o.txt"), "switch\n");
  // Only the chosen paths are extracted: a.txt, beside the chosen folder, stays out.
  EXPECT_FALSE(fs::exists(work_ / "some/Docs/a.txt"));
}

TEST_F(ExtractionCommands, FailuresAndUsageErrors) {
  test::WriteFile(work_ / "text.iso", "not an image\n");
  // An image cut short: its descriptors are there, the rest is not.
  {
    const std::string whole = test::ReadFile(image_);
    test::WriteFile(work_ / "cut.iso", whole.substr(0, 40000));
  }
  const std::string out = (work_ / "out").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string_view says;
  } cases[] = {
      {{"extract", (work_ / "text.iso").string(), "-o", out}, 1, "not an ISO 9660 or UDF image"},
      {{"extract", image_.string(), "-o", out, "Docs/missing.txt"}, 1, "file not found"},
      {{"extract", image_.string(), "-o", out, "Docs/missing.txt", "readme.txt", "Gone"}, 1,
       "these paths were not extracted (the others were):\n  Docs/missing.txt\n  Gone"},
      {{"list", (work_ / "missing.iso").string()}, 1, "cannot list"},
      {{"list", image_.string(), "Docs/Missing"}, 1, "folder not found"},
      {{"list", (work_ / "text.iso").string()}, 1, "not an ISO 9660 or UDF image"},
      // The archiver's own reason comes with its exit status.
      {{"list", (work_ / "cut.iso").string()}, 1, "Unexpected end of archive"},
      {{"extract", (work_ / "cut.iso").string(), "-o", out}, 1, "Unexpected end of archive"},
      // "--" lets an image name begin with a dash.
      {{"list", "--", "-missing.iso"}, 1, "cannot list -missing.iso"},
      {{"extract", image_.string()}, 2, "extract: no destination folder"},
      {{"extract", image_.string(), "-o"}, 2, "extract: -o needs a value"},
      {{"extract", image_.string(), "-o", out, "-o", out}, 2, "extract: -o is given twice"},
      {{"extract", image_.string(), "-o", out, "-x"}, 2, "extract: unknown option '-x'"},
      {{"list"}, 2, "list: no image given"},
      {{"list", image_.string(), "Docs", "extra"}, 2, "list: unexpected argument 'extra'"},
  };
  // Each case checks its exit status and that the output holds the expected words.
  for (const auto& c : cases) {
    const auto run = test::RunCli(c.args);
    // The last argument names the case in a failure message.
    EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // The paths after a failed one were extracted all the same.
  EXPECT_EQ(test::ReadFile(work_ / "out/readme.txt"), "readme\n");
}

}  // namespace
}  // namespace forge
