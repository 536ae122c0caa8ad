/*
 * Tests the two free functions that list and delete report files. ListReportFiles takes the direct
 * entries of a folder whose names end in lowercase .html and do not start with a dot, folders
 * included. It sorts them by name, with same-second copy numbers compared as numbers.
 * DeleteReportFiles removes each path it is given and carries on past failures.
 */
#include "reports/report_store.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace forge {
namespace {

// Reduces paths to bare file names so the expectations do not depend on the temporary folder.
std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(path.filename().string());
  return names;
}

TEST(ListReportFiles, TakesOnlyHtmlNamesOldestFirst) {
  test::TempFolder folder;
  for (const char* name : {"2014-03-07 09_05_00.html", "a.html", "notes.txt", "old.HTML", ".hidden.html",
                           "2013-12-31 23_59_59.html", "page.html.bak"}) {
    test::WriteFile(folder / name, "x");
  }
  std::filesystem::create_directory(folder / "folder.html");
  std::filesystem::create_directories(folder / "sub");
  test::WriteFile(folder / "sub/inner.html", "x");

  // old.HTML, .hidden.html, page.html.bak, notes.txt and the file in sub are left out; a missing
  // folder gives an empty list.
  EXPECT_EQ(Names(ListReportFiles(folder.path())),
            (std::vector<std::string>{"2013-12-31 23_59_59.html", "2014-03-07 09_05_00.html", "a.html",
                                      "folder.html"}));
  EXPECT_TRUE(ListReportFiles(folder / "missing").empty());
}

TEST(ListReportFiles, ReportsOfOneSecondFollowTheirCopyNumbers) {
  test::TempFolder folder;
  for (const char* name : {"2014-03-07 09_05_00 (10).html", "2014-03-07 09_05_00 (2).html",
                           "2014-03-07 09_05_01.html", "2014-03-07 09_05_00.html",
                           "2014-03-07 09_05_00 (x).html"}) {
    test::WriteFile(folder / name, "x");
  }
  // Copy numbers sort as numbers, so (10) follows (2). The unnumbered name comes first, and a
  // non-numeric (x) still stays with its second, before the next second.
  EXPECT_EQ(Names(ListReportFiles(folder.path())),
            (std::vector<std::string>{"2014-03-07 09_05_00.html", "2014-03-07 09_05_00 (2).html",
                                      "2014-03-07 09_05_00 (10).html",
                                      "2014-03-07 09_05_00 (x).html",
                                      "2014-03-07 09_05_01.html"}));
}

TEST(DeleteReportFiles, GoesOnAfterAFailure) {
  test::TempFolder folder;
  test::WriteFile(folder / "a.html", "x");
  test::WriteFile(folder / "readonly.html", "x");
  std::filesystem::permissions(folder / "readonly.html", std::filesystem::perms::owner_read);
  // A folder with contents cannot be removed as a file: the deletion that fails.
  test::WriteFile(folder / "stuck.html/inside", "x");
  test::WriteFile(folder / "z.html", "x");

  const auto files = ListReportFiles(folder.path());
  ASSERT_EQ(files.size(), 4u);
  // An empty path and one that never existed are appended to check that they do not stop the loop.
  const auto withVanished = [&] {
    auto list = files;
    list.push_back(folder / "vanished.html");
    list.push_back({});
    return list;
  }();

  // The folder stuck.html cannot be removed, so the result is false, yet every file listed after
  // it is gone.
  EXPECT_FALSE(DeleteReportFiles(withVanished));
  // A read-only file in a writable folder can be deleted on this platform.
  EXPECT_EQ(Names(ListReportFiles(folder.path())), std::vector<std::string>{"stuck.html"});
}

TEST(DeleteReportFiles, VanishedFilesAreNotFailures) {
  test::TempFolder folder;
  EXPECT_TRUE(DeleteReportFiles({folder / "gone.html"}));
}

}  // namespace
}  // namespace forge
