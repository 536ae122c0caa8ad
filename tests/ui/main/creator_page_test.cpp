// The ISO Creator on the real main window: adding files and folders through answered pickers
// (and by dropping them onto the list), the rows and the total, removing rows, the checks of
// Create ISO, the create-ISO job with its report, cancels of both windows, a disk that fills
// up, and the images of each file system read back by other programs.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "app/formatting.h"
#include "authoring/image_check.h"
#include "support/test_files.h"
#include "ui/controls/file_type.h"
#include "ui/main/collection_page.h"
#include "ui/main/collection_row.h"
#include "ui/main/main_window_fixture.h"
#include "ui/popups/build_disc_wnd.h"
#include "ui/popups/count_file_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/progress.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;
using forge::test::ReadFile;
using forge::test::WriteFile;

// What a message box said, and the answer given to it.
struct SeenBox {
  QString title;
  QString message;
  QSize size;
};

class CreatorPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Start();
    Choose("OptCreator");
    sources_ = folder_ / "sources";
    WriteFile(sources_ / "a.txt", "alpha");
    WriteFile(sources_ / "b.bin", std::string(3000, 'b'));
    WriteFile(sources_ / "photos" / "one.png", std::string(100, '1'));
    WriteFile(sources_ / "photos" / "deep" / "two.png", std::string(20, '2'));
    WriteFile(sources_ / "photos" / ".hidden", "left out");
  }

  CCollectionPage& Page() { return Window().CollectionPage(); }
  ListUI& FileList() { return *Window().FindControl<ListUI>(QStringLiteral("FileList")); }
  QString PathOf(const fs::path& path) { return QString::fromStdString(path.string()); }

  // Presses a page button with the dialogs answering `answer` (files or folders).
  void AddFilesWith(const QStringList& answer) {
    dialogs_.files = answer;
    Click(Window(), QStringLiteral("BtnAddFile"));
  }
  void AddFoldersWith(const QStringList& answer) {
    dialogs_.folders = answer;
    Click(Window(), QStringLiteral("BtnAddFolder"));
  }

  // Selects exactly these rows, as Ctrl+clicks would.
  void SelectRows(std::initializer_list<int> rows) {
    QTreeView* view = FileList().View();
    view->selectionModel()->clearSelection();
    for (const int row : rows) {
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  std::vector<std::string> RowPaths() {
    std::vector<std::string> paths;
    for (const SourceItem* item : Page().Items()) paths.push_back(item->fullPath);
    return paths;
  }

  // Runs Create ISO with the save dialog answering `output`; every message box is answered
  // with OK and recorded.
  std::optional<SeenBox> CreateIsoTo(const fs::path& output) {
    dialogs_.files = QStringList{PathOf(output)};
    std::optional<SeenBox> seen;
    ModalWatch watch([&seen](SkinWindow& box) {
      seen = SeenBox{box.FindControl(QStringLiteral("title"))->Text(),
                     box.FindControl(QStringLiteral("message"))->Text(), box.size()};
      Click(box, QStringLiteral("okbtn"));
    });
    Click(Window(), QStringLiteral("BtnCreateFileISO"));
    return seen;
  }

  std::string LastReport() {
    if (Reports().ReportFiles().empty()) return {};
    return ReadFile(Reports().ReportFiles().back());
  }

  AnsweringDialogs dialogs_;
  fs::path sources_;
};

TEST_F(CreatorPageTest, AddingAndRemovingKeepsRowsImageAndTotalTogether) {
  AddFilesWith({PathOf(sources_ / "a.txt"), PathOf(sources_ / "b.bin")});
  ASSERT_EQ(FileList().RowCount(), 2);
  EXPECT_EQ(Page().CollectedBytes(), 3005u);
  EXPECT_EQ(dialogs_.fileRequests.back().mode, PickMode::Open);
  EXPECT_TRUE(dialogs_.fileRequests.back().several);

  // The row of a file: name with the type's icon, folder, size, type, time.
  const ListRow& file = *FileList().RowAt(1);
  EXPECT_EQ(file.Text(0), QStringLiteral("b.bin"));
  EXPECT_EQ(file.Text(1), PathOf(sources_) + QStringLiteral("/"));
  EXPECT_EQ(file.Text(2), QStringLiteral("2.93 KB"));
  EXPECT_EQ(file.Text(3), FileTypeName(QStringLiteral("b.bin"), false));
  EXPECT_EQ(file.Text(4), QString::fromStdString(FormatFileTimeText(
                              fs::last_write_time(sources_ / "b.bin"))));
  EXPECT_FALSE(file.Icon().isNull());
  EXPECT_EQ(file.UserData(), PathOf(sources_ / "b.bin"));

  // A folder: the sum of its files (hidden ones left out) and the folder type.
  AddFoldersWith({PathOf(sources_ / "photos")});
  ASSERT_EQ(FileList().RowCount(), 3);
  const ListRow& folder = *FileList().RowAt(2);
  EXPECT_EQ(folder.Text(0), QStringLiteral("photos"));
  EXPECT_EQ(folder.Text(2), QStringLiteral("120 Bytes"));
  EXPECT_EQ(folder.Text(3), FileTypeName(QStringLiteral("photos"), true));
  EXPECT_EQ(Page().CollectedBytes(), 3125u);
  EXPECT_EQ(TextOf("LblCurCapacity"), QStringLiteral("Total Size: 3.05 KB"));
  EXPECT_EQ(TextOf("LblMaxCapacity"), QStringLiteral("Max Size: 5.00 GB"));

  // The same paths again (one with a trailing separator) add nothing.
  AddFilesWith({PathOf(sources_ / "a.txt")});
  AddFoldersWith({PathOf(sources_ / "photos") + QStringLiteral("/")});
  EXPECT_EQ(FileList().RowCount(), 3);
  EXPECT_EQ(Page().CollectedBytes(), 3125u);

  // Removing two adjacent rows, then the last one; nothing selected removes nothing.
  SelectRows({0, 1});
  Click(Window(), QStringLiteral("BtnRemoveFile"));
  EXPECT_EQ(RowPaths(), std::vector<std::string>{(sources_ / "photos").string()});
  EXPECT_EQ(Page().CollectedBytes(), 120u);
  SelectRows({});
  Click(Window(), QStringLiteral("BtnRemoveFile"));
  EXPECT_EQ(FileList().RowCount(), 1);
  SelectRows({0});
  Click(Window(), QStringLiteral("BtnRemoveFile"));
  EXPECT_EQ(FileList().RowCount(), 0);
  EXPECT_EQ(Page().CollectedBytes(), 0u);
  EXPECT_EQ(TextOf("LblCurCapacity"), QStringLiteral("Total Size: 0 Bytes"));

  // What was removed is out of the image too: it can be added again and written.
  AddFilesWith({PathOf(sources_ / "a.txt")});
  ASSERT_EQ(FileList().RowCount(), 1);
  EXPECT_FALSE(CreateIsoTo(folder_ / "again.iso").has_value());
  EXPECT_NE(LastReport().find("ISO File Created Successfully"), std::string::npos);
}

TEST_F(CreatorPageTest, MenuCommandsAndDroppedFilesDoWhatTheButtonsDo) {
  dialogs_.files = QStringList{PathOf(sources_ / "a.txt")};
  Window().OnMenuCommand(MenuCommand::AddFiles, 0, 0);
  dialogs_.folders = QStringList{PathOf(sources_ / "photos")};
  Window().OnMenuCommand(MenuCommand::AddFolder, 0, 0);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{(sources_ / "a.txt").string(),
                                                  (sources_ / "photos").string()}));
  SelectRows({0});
  Window().OnMenuCommand(MenuCommand::Remove, 0, 0);
  EXPECT_EQ(RowPaths(), std::vector<std::string>{(sources_ / "photos").string()});

  // A drop of a file and a folder from a file manager; a drop of a web address is refused.
  QWidget* viewport = FileList().View()->viewport();
  const auto drop = [viewport](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    return accepted;
  };
  EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.txt"))}));
  EXPECT_TRUE(drop({QUrl::fromLocalFile(PathOf(sources_ / "b.bin")),
                    QUrl::fromLocalFile(PathOf(sources_ / "photos" / "deep") + "/")}));
  ASSERT_TRUE(ProcessEventsUntil([this] { return FileList().RowCount() == 3; }));
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{(sources_ / "photos").string(),
                                                  (sources_ / "b.bin").string(),
                                                  (sources_ / "photos" / "deep").string()}));
  EXPECT_EQ(Page().CollectedBytes(), 120u + 3000u + 20u);
}

TEST_F(CreatorPageTest, ItemsThatCannotBeAddedGetNoRowAndAWarning) {
  struct Case {
    const char* name;
    std::vector<fs::path> picked;
    bool warned;                         // MSG0209
    std::vector<std::string> rows;       // relative to the sources
    std::uint64_t total;
  };
  const Case cases[] = {
      {"missing file last", {"photos", "gone.txt"}, true, {"photos"}, 120},
      // The window closes with 1 (a folder came last), yet the file is missing from the list.
      {"missing file first", {"gone.txt", "photos"}, true, {"photos"}, 120},
      {"all added", {"a.txt", "photos"}, false, {"a.txt", "photos"}, 125},
      {"name taken by a row", {"a.txt", "other/a.txt"}, true, {"a.txt"}, 5},
      // Two folders of one name would be one folder of the image, and removing either row
      // would remove both.
      {"folder name taken", {"photos", "other/photos"}, true, {"photos"}, 120},
      {"folder name taken by a file", {"files/photos", "photos"}, true, {"files/photos"}, 6},
      {"file name taken by a folder", {"photos", "files/photos"}, true, {"photos"}, 120},
  };
  WriteFile(sources_ / "other" / "a.txt", "another a");
  WriteFile(sources_ / "other" / "photos" / "one.png", "another one");
  WriteFile(sources_ / "files" / "photos", "a file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileList().View()->selectAll();
    Click(Window(), QStringLiteral("BtnRemoveFile"));
    ASSERT_EQ(FileList().RowCount(), 0);

    std::optional<SeenBox> seen;
    ModalWatch watch([&seen](SkinWindow& box) {
      seen = SeenBox{box.FindControl(QStringLiteral("title"))->Text(),
                     box.FindControl(QStringLiteral("message"))->Text(), box.size()};
      Click(box, QStringLiteral("okbtn"));
    });
    QStringList answer;
    for (const auto& path : c.picked) answer.push_back(PathOf(sources_ / path));
    AddFilesWith(answer);
    ASSERT_EQ(seen.has_value(), c.warned);
    if (seen) {
      EXPECT_EQ(seen->title, QString::fromUtf16(kTitleWarning));
      EXPECT_EQ(seen->message, QStringLiteral("Some files could not be added to the ISO image. "
                                              "Please check that they exist and can be read."));
      EXPECT_EQ(seen->size, QSize(400, 160));
    }
    std::vector<std::string> expected;
    for (const auto& row : c.rows) expected.push_back((sources_ / row).string());
    EXPECT_EQ(RowPaths(), expected);
    EXPECT_EQ(Page().CollectedBytes(), c.total);
  }
}

TEST_F(CreatorPageTest, CreateIsoChecksTheListAndTheLimitBeforeAskingForAPath) {
  // An empty list.
  std::optional<SeenBox> seen = CreateIsoTo(folder_ / "empty.iso");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, QString::fromUtf16(kTitleInformation));
  EXPECT_EQ(seen->message, QStringLiteral("The list is empty. Please add files or folders first."));
  EXPECT_EQ(seen->size, QSize(300, 170));
  EXPECT_TRUE(dialogs_.fileRequests.empty());

  // Sparse files of exactly the limit, and one byte more.
  struct Case {
    std::uint64_t size;
    bool refused;
  };
  for (const Case c : {Case{CCollectionPage::kCreatorMaxBytes, false},
                       Case{CCollectionPage::kCreatorMaxBytes + 1, true}}) {
    SCOPED_TRACE(c.size);
    FileList().View()->selectAll();
    Click(Window(), QStringLiteral("BtnRemoveFile"));
    const fs::path big = folder_ / ("big-" + std::to_string(c.size));
    { std::ofstream(big).flush(); }
    fs::resize_file(big, c.size);
    AddFilesWith({PathOf(big)});
    ASSERT_EQ(Page().CollectedBytes(), c.size);
    dialogs_.fileRequests.clear();
    dialogs_.files.reset();  // the save dialog is cancelled: nothing is written
    ModalWatch watch([&seen](SkinWindow& box) {
      seen = SeenBox{box.FindControl(QStringLiteral("title"))->Text(),
                     box.FindControl(QStringLiteral("message"))->Text(), box.size()};
      Click(box, QStringLiteral("okbtn"));
    });
    seen.reset();
    Click(Window(), QStringLiteral("BtnCreateFileISO"));
    EXPECT_EQ(seen.has_value(), c.refused);
    EXPECT_EQ(dialogs_.fileRequests.size(), c.refused ? 0u : 1u);
    if (seen) {
      EXPECT_EQ(seen->title, QString::fromUtf16(kTitleWarning));
      EXPECT_EQ(seen->size, QSize(400, 170));
    }
    if (!c.refused) {
      const FileDialogOptions& save = dialogs_.fileRequests.front();
      EXPECT_EQ(save.mode, PickMode::Save);
      EXPECT_EQ(save.defaultSuffix, QStringLiteral("iso"));
      EXPECT_TRUE(save.confirmOverwrite);
    }
    EXPECT_TRUE(Reports().ReportFiles().empty());
  }
  // Above the limit the bar is full and the label tells the true total.
  EXPECT_EQ(Window().FindControl<ProgressUI>(QStringLiteral("ISOCapacity"))->Value(), 100);
  EXPECT_EQ(TextOf("LblCurCapacity"), QStringLiteral("Total Size: 5.00 GB"));
}

// Holds a progress window class's lock from the test's thread, so that its worker waits at its
// first report until the test lets go.
class HeldProgress {
 public:
  explicit HeldProgress(CProgressWnd::ClassState& state) : lock_(state.progressLock) {}
  void Release() {
    if (lock_.owns_lock()) lock_.unlock();
  }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// Cancels the next progress window of class `Window` as soon as it runs: its cancel button,
// then "yes" to the question once the worker is free to go on.
template <class Window>
struct CancelWhenRunning {
  explicit CancelWhenRunning(HeldProgress& held)
      : windowWatch([](SkinWindow& w) { return dynamic_cast<Window*>(&w) != nullptr; },
                    [](SkinWindow& w) { Click(w, QStringLiteral("BtnCancel")); }),
        questionWatch([this, &held](SkinWindow& box) {
          question = box.FindControl(QStringLiteral("message"))->Text();
          held.Release();
          Click(box, QStringLiteral("okbtn"));
        }) {}
  ModalWatch windowWatch;
  ModalWatch questionWatch;
  QString question;
};

TEST_F(CreatorPageTest, CancelledCountKeepsTheFoldersWithWhatTheyGot) {
  HeldProgress held(CCountFileProcessWnd::State());
  CancelWhenRunning<CCountFileProcessWnd> cancel(held);
  AddFilesWith({PathOf(sources_ / "photos"), PathOf(sources_ / "a.txt")});
  held.Release();
  EXPECT_EQ(cancel.question, QStringLiteral("Do you really want to cancel? The window closes when "
                                            "the current step has finished."));
  // The folder went in before its first file was offered; the file after the cancel did not.
  EXPECT_EQ(RowPaths(), std::vector<std::string>{(sources_ / "photos").string()});
  EXPECT_EQ(Page().CollectedBytes(), 0u);
  EXPECT_EQ(FileList().RowAt(0)->Text(2), QStringLiteral("0 Bytes"));
}

TEST_F(CreatorPageTest, CancelledWriteLeavesTheCancelReport) {
  WriteFile(sources_ / "large.bin", std::string(1 << 20, 'L'));
  AddFilesWith({PathOf(sources_ / "large.bin")});
  HeldProgress held(CBuildDiscProcessWnd::State());
  CancelWhenRunning<CBuildDiscProcessWnd> cancel(held);
  const fs::path output = folder_ / "cancelled.iso";
  dialogs_.files = QStringList{PathOf(output)};
  Click(Window(), QStringLiteral("BtnCreateFileISO"));
  held.Release();
  EXPECT_EQ(cancel.question, QStringLiteral("Do you really want to cancel? What has been written "
                                            "so far will not be usable."));
  const std::string report = LastReport();
  EXPECT_NE(report.find("Not Completed"), std::string::npos);
  EXPECT_NE(report.find("Failed to create the ISO file"), std::string::npos);
  EXPECT_NE(report.find("The job was cancelled by the user. The ISO file is incomplete."),
            std::string::npos);
  EXPECT_EQ(report.find("large.bin"), std::string::npos);
  EXPECT_TRUE(fs::exists(output));
  EXPECT_EQ(opener_.Opened().back(), Reports().ReportFiles().back().string());
  // The collection stays for another try.
  EXPECT_EQ(FileList().RowCount(), 1);
}

// A small file system of its own, where root may mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : path_(where) {
    fs::create_directories(path_);
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

TEST_F(CreatorPageTest, FullDiskGivesTheDiskFullReport) {
  WriteFile(sources_ / "large.bin", std::string(1 << 20, 'L'));
  AddFilesWith({PathOf(sources_ / "large.bin")});
  SmallDisk small(folder_ / "small");
  std::vector<fs::path> outputs = {"/dev/full"};
  if (small.Mounted()) outputs.push_back(folder_ / "small" / "out.iso");
  for (const fs::path& output : outputs) {
    SCOPED_TRACE(output);
    const std::size_t before = Reports().ReportFiles().size();
    EXPECT_FALSE(CreateIsoTo(output).has_value());
    ASSERT_EQ(Reports().ReportFiles().size(), before + 1);
    const std::string report = LastReport();
    EXPECT_NE(report.find("Not Completed"), std::string::npos);
    EXPECT_NE(report.find("The destination disk is full. Please free some space or choose "
                          "another location."),
              std::string::npos);
  }
  if (!small.Mounted()) std::printf("note: no small tmpfs (not root); /dev/full only\n");
}

TEST_F(CreatorPageTest, EachFileSystemIsReadBackWholeAndReported) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  FORGE_REQUIRE_PROGRAM("7zz");
  const std::string odd = "<b>&\"x\".txt";
  WriteFile(sources_ / odd, "escaped");
  WriteFile(sources_ / "photos" / "Grüße.txt", "unicode");
  AddFilesWith({PathOf(sources_ / "a.txt"), PathOf(sources_ / odd)});
  AddFoldersWith({PathOf(sources_ / "photos")});
  ASSERT_EQ(FileList().RowCount(), 3);

  struct Case {
    const char* option;
    const char* backupType;
    bool udf;
  };
  const Case cases[] = {
      {"OptISOT1", "ISO9660 JOLIET", false},
      {"OptISOT2", "ISO9660", false},
      {"OptISOT3", "ISOUDF", true},
  };
  forge::test::TreeContents expected;
  expected["a.txt"] = "alpha";
  expected[odd] = "escaped";
  expected["photos"] = "<folder>";
  expected["photos/one.png"] = std::string(100, '1');
  expected["photos/Grüße.txt"] = "unicode";
  expected["photos/deep"] = "<folder>";
  expected["photos/deep/two.png"] = std::string(20, '2');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Choose(c.option);
    const fs::path output = folder_ / (std::string(c.option) + ".iso");
    EXPECT_FALSE(CreateIsoTo(output).has_value());
    EXPECT_EQ(forge::test::ReadImage(output, c.udf, folder_ / (std::string(c.option) + "-read")),
              expected);

    const std::string report = LastReport();
    EXPECT_NE(report.find("Completed"), std::string::npos);
    EXPECT_EQ(report.find("Not Completed"), std::string::npos);
    EXPECT_NE(report.find("ISO File Created Successfully"), std::string::npos);
    EXPECT_NE(report.find(c.backupType), std::string::npos);
    EXPECT_NE(report.find(output.string()), std::string::npos);
    // Every row is an object line; the odd name arrives escaped.
    EXPECT_NE(report.find((sources_ / "photos").string()), std::string::npos);
    EXPECT_NE(report.find("&lt;b&gt;&amp;&quot;x&quot;.txt"), std::string::npos);
    EXPECT_EQ(report.find("<b>&"), std::string::npos);
  }
  // Three writes, three reports, each opened.
  EXPECT_EQ(Reports().ReportFiles().size(), 3u);
  EXPECT_EQ(opener_.Opened().size(), 3u);
}

// The page with rows, and both windows in mid-job (their workers held at a report while the
// test makes one of its own), saved for a look.
TEST_F(CreatorPageTest, ScreenshotsOfThePageAndItsWindowsInMidJob) {
  WriteFile(sources_ / "Holiday video.mkv", std::string(4096, 'v'));
  WriteFile(sources_ / "notes.pdf", std::string(1500, 'p'));
  AddFilesWith({PathOf(sources_ / "a.txt"), PathOf(sources_ / "Holiday video.mkv"),
                PathOf(sources_ / "notes.pdf")});
  AddFoldersWith({PathOf(sources_ / "photos")});
  SelectRows({1});
  QCoreApplication::processEvents();
  ExpectTextsFit(Window(), "creator page");
  SaveScreenshot(Window(), QStringLiteral("creator_page_rows"));

  {
    HeldProgress held(CCountFileProcessWnd::State());
    QString shownPath;
    ModalWatch watch([](SkinWindow& w) { return dynamic_cast<CCountFileProcessWnd*>(&w); },
                     [&](SkinWindow& w) {
                       auto& count = static_cast<CCountFileProcessWnd&>(w);
                       const SourceItem entry{false, 100,
                                              (sources_ / "photos" / "one.png").string()};
                       EXPECT_EQ(count.OnProgress(entry), 0);
                       ProcessEventsUntil([&] {
                         return count.DotCount() >= 3 &&
                                !count.FindControl(QStringLiteral("LblFilePath"))->Text().isEmpty();
                       });
                       shownPath = count.FindControl(QStringLiteral("LblFilePath"))->Text();
                       ExpectTextsFit(count, "count window");
                       SaveScreenshot(count, QStringLiteral("creator_count_window"));
                       held.Release();
                     });
    AddFilesWith({PathOf(sources_ / "b.bin")});
    EXPECT_EQ(shownPath, PathOf(sources_ / "photos" / "one.png"));
  }
  {
    HeldProgress held(CBuildDiscProcessWnd::State());
    QString percent;
    ModalWatch watch([](SkinWindow& w) { return dynamic_cast<CBuildDiscProcessWnd*>(&w); },
                     [&](SkinWindow& w) {
                       auto& build = static_cast<CBuildDiscProcessWnd&>(w);
                       EXPECT_EQ(build.OnProgress(WriteProgress{42, 42 * 1024}), 0);
                       ProcessEventsUntil([&] {
                         return build.FindControl<ProgressUI>(QStringLiteral("progress"))
                                    ->Value() == 42;
                       });
                       percent = build.FindControl(QStringLiteral("percent"))->Text();
                       ExpectTextsFit(build, "create-ISO window");
                       SaveScreenshot(build, QStringLiteral("creator_build_window"));
                       held.Release();
                     });
    dialogs_.files = QStringList{PathOf(folder_ / "shot.iso")};
    Click(Window(), QStringLiteral("BtnCreateFileISO"));
    EXPECT_EQ(percent, QStringLiteral("Current progress: 42%"));
  }
  EXPECT_NE(LastReport().find("ISO File Created Successfully"), std::string::npos);
}

}  // namespace
}  // namespace forge::ui::test
