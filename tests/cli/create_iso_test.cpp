// image-forge-cli create-iso as a user runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/test_files.h"

namespace forge {
namespace {

// One line on standard error, starting with the program and the command.
void ExpectOneLineMessage(const test::ProgramRun& run, const std::string& part) {
  // The message must open with the program and the command, so output from anywhere else fails
  // this check.
  EXPECT_TRUE(run.output.starts_with("image-forge-cli: create-iso: ")) << run.output;
  // Exactly one newline: the whole message is one line ending in its newline, and anything printed
  // after it, such as a usage text, fails the test.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
}

TEST(CreateIso, WritesFilesAndFoldersInEachFileSystem) {
  // Reading each image back needs both tools, so the test is skipped rather than failed without
  // them.
  if (!test::HaveProgram("xorriso") || !test::HaveProgram("7zz")) {
    GTEST_SKIP() << "xorriso and 7zz are needed (scripts/install-deps adds them)";
  }
  test::TempFolder temp;
  test::WriteFile(temp / "docs/a.txt", "alpha");
  test::WriteFile(temp / "docs/sub/b.txt", "beta");
  test::WriteFile(temp / "single.txt", "single");
  // Each file system is written and then read back with a tool that reads it: 7zz for UDF,
  // xorriso's extraction for Joliet and ISO 9660.
  for (const std::string fs : {"joliet", "iso9660", "udf"}) {
    const auto image = temp / (fs + ".iso");
    const auto run = test::RunCli({"create-iso", "--fs", fs, "-o", image.string(),
                                   (temp / "docs").string(), (temp / "single.txt").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // On success the command names the image it wrote.
    EXPECT_NE(run.output.find(image.string()), std::string::npos) << run.output;

    const auto out = temp / ("read-" + fs);
    const auto read =
        fs == "udf" ? test::RunProgram({"7zz", "x", "-y", image.string(), "-o" + out.string()})
                    : test::RunProgram({"xorriso", "-osirrox", "on", "-indev", image.string(),
                                        "-extract", "/", out.string()});
    ASSERT_EQ(read.status, 0) << read.output;
    // A folder given as an argument appears at the image's root under its own name, and a single
    // file appears at the root itself.
    EXPECT_EQ(test::ReadFile(out / "docs/a.txt"), "alpha") << fs;
    EXPECT_EQ(test::ReadFile(out / "docs/sub/b.txt"), "beta") << fs;
    EXPECT_EQ(test::ReadFile(out / "single.txt"), "single") << fs;
  }
}

TEST(CreateIso, UsageErrorsExitWithTwo) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"create-iso", "/tmp"}, "no output file"},
      {{"create-iso", "-o", "x.iso"}, "nothing to put into the image"},
      {{"create-iso", "--fs", "fat32", "-o", "x.iso", "/tmp"}, "unknown file system 'fat32'"},
      {{"create-iso", "--verbose", "-o", "x.iso", "/tmp"}, "unknown option '--verbose'"},
      {{"create-iso", "/tmp", "-o"}, "-o needs a value"},
  };
  // Each case is a usage error: status 2 and a one-line message naming what is wrong.
  for (const auto& c : cases) {
    const auto run = test::RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    ExpectOneLineMessage(run, c.message);
  }
}

TEST(CreateIso, FailuresExitWithOneAndNameTheCause) {
  test::TempFolder temp;
  test::WriteFile(temp / "a/same.txt", "1");
  test::WriteFile(temp / "b/same.txt", "2");
  test::WriteFile(temp / "--odd name.txt", "odd");

  auto run = test::RunCli({"create-iso", "-o", (temp / "x.iso").string(), (temp / "missing").string()});
  EXPECT_EQ(run.status, 1);
  ExpectOneLineMessage(run, "missing: file not found");

  // Writing to /dev/full always fails for lack of space, so the disk-full message can be checked
  // without filling a real disk.
  run = test::RunCli({"create-iso", "-o", "/dev/full", (temp / "a").string()});
  EXPECT_EQ(run.status, 1);
  ExpectOneLineMessage(run, "cannot write /dev/full: the disk is full");

  // Both files would sit at the image's root under the same name, so the add fails.
  run = test::RunCli({"create-iso", "-o", (temp / "x.iso").string(), (temp / "a/same.txt").string(),
                      (temp / "b/same.txt").string()});
  EXPECT_EQ(run.status, 1);
  ExpectOneLineMessage(run, "two items would be named 'same.txt'");

  // The output may not be a file that goes into the image; it is left as it was.
  run = test::RunCli({"create-iso", "-o", (temp / "a/same.txt").string(), (temp / "a").string()});
  EXPECT_EQ(run.status, 1);
  ExpectOneLineMessage(run, "the output file is one of the files that go into the image");
  EXPECT_EQ(test::ReadFile(temp / "a/same.txt"), "1");

  // "--" ends the options, so names may start with dashes.
  run = test::RunCli({"create-iso", "-o", (temp / "x.iso").string(), "--",
                      (temp / "--odd name.txt").string()});
  EXPECT_EQ(run.status, 0) << run.output;
}

// As a user without rights (root reads everything, so the test drops to the user nobody): a
// folder that cannot be listed, and one that can be listed but not searched, fail the add with
// the folder named; no image is written. Before, such a folder went into the image empty.
TEST(CreateIso, FoldersThatCannotBeReadFailTheAddNamingThem) {
  namespace fs = std::filesystem;
  std::vector<std::string> command;
  // Only root drops to uid and gid 65534 through setpriv, since root would read the locked
  // folders; any other user runs the program directly under its own permissions.
  if (::geteuid() == 0) {
    if (!test::HaveProgram("setpriv")) GTEST_SKIP() << "setpriv is needed to run as a user";
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  command.push_back((test::BuildProgramFolder() / "image-forge-cli").string());
  test::TempFolder temp;
  // The work folder is opened to everyone so the dropped user can reach the trees below it.
  fs::permissions(temp.path(), fs::perms::all);
  const struct {
    const char* what;
    fs::perms perms;
  } cases[] = {
      {"no read permission", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec},
      {"no search permission",
       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path tree = temp / c.what;
    test::WriteFile(tree / "ok.txt", "ok");
    test::WriteFile(tree / "locked/secret.txt", "secret");
    // The tree and ok.txt are open to all, so the locked folder is the only cause a failure can
    // have.
    fs::permissions(tree, fs::perms::all);
    fs::permissions(tree / "ok.txt", fs::perms::all);
    // Exec alone lets the folder be entered but not listed; read alone lets it be listed but not
    // entered.
    fs::permissions(tree / "locked", c.perms);
    const fs::path image = temp / "out.iso";
    auto args = command;
    args.insert(args.end(), {"create-iso", "-o", image.string(), tree.string()});
    const auto run = test::RunProgram(args);
    // Rights are given back before the checks, so the tree is open again whatever they find.
    fs::permissions(tree / "locked", fs::perms::owner_all);
    EXPECT_EQ(run.status, 1) << run.output;
    ExpectOneLineMessage(run, "cannot add " + (tree / "locked").string() + ": permission denied");
    // The failed add writes no image at all.
    EXPECT_FALSE(fs::exists(image));
  }
}

}  // namespace
}  // namespace forge
