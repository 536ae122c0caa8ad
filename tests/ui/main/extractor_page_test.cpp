// The ISO Extractor page with the real archiver (build/bin/extract, 7-Zip) on images of the
// extraction fixture tree made by xorriso, genisoimage and our own UDF writer: opening an image,
// browsing its folders, extracting all of it, a folder or chosen entries, the report, the
// messages for files that are no readable image, cancelling, dropping an image and opening the
// destination folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "app/paths.h"
#include "extraction/archive_entry.h"
#include "reports/report_info.h"
#include "support/fixture_images.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "ui/controls/file_tree.h"
#include "ui/controls/file_type.h"
#include "ui/main/extractor_page.h"
#include "ui/main/main_window_fixture.h"
#include "ui/popups/extract_iso_process_wnd.h"
#include "ui/popups/menu_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;
using forge::test::ImageKind;
using Snapshot = std::map<std::string, std::string>;

enum class Maker { Xorriso, Genisoimage, OurUdf };

const char* MakerName(Maker maker) {
  switch (maker) {
    case Maker::Xorriso: return "xorriso";
    case Maker::Genisoimage: return "genisoimage";
    case Maker::OurUdf: return "our UDF writer";
  }
  return "";
}

// The snapshot entries at and below `paths` (and the folders above them).
Snapshot Part(const Snapshot& snapshot, const std::vector<std::string>& paths) {
  Snapshot part;
  for (const auto& [path, contents] : snapshot) {
    for (const auto& selected : paths) {
      if (path == selected || path.starts_with(selected + "/") || selected.starts_with(path + "/")) {
        part[path] = contents;
      }
    }
  }
  return part;
}

class ExtractorPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The archiver beside the program, through a launcher that waits for one byte of the gate
    // (a FIFO) before each run while a test holds the gate.
    program_ = GetModuleFolder();
    const fs::path launcher = program_ / "extract";
    fs::remove(launcher);
    forge::test::WriteFile(
        launcher, "#!/bin/sh\n"
                  "if [ -p \"$0.gate\" ]; then head -c 1 \"$0.gate\" >/dev/null; fi\n"
                  "exec '" + (forge::test::BuildProgramFolder() / "extract").string() + "' \"$@\"\n");
    fs::permissions(launcher, fs::perms::owner_all);
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }

  void TearDown() override { CloseGate(); }

  bool MakeFixtureImage(Maker maker, const fs::path& image) {
    forge::test::MakeFixtureTree(tree_);
    if (maker == Maker::OurUdf) {
      const auto run = forge::test::RunCli(
          {"create-iso", "--fs", "udf", "-o", image.string(), tree_.string() + "/"});
      EXPECT_EQ(run.status, 0) << run.output;
      return run.status == 0;
    }
    const ImageKind kind = maker == Maker::Xorriso ? ImageKind::Joliet : ImageKind::Udf;
    if (!forge::test::MissingImageTools(kind).empty()) return false;
    forge::test::MakeImage(kind, tree_, image);
    return true;
  }

  void OpenGate() { ASSERT_EQ(::mkfifo((program_ / "extract.gate").c_str(), 0600), 0); gate_ = ::open((program_ / "extract.gate").c_str(), O_RDWR); ASSERT_GE(gate_, 0); }
  // Lets one waiting (or the next) archiver run go.
  void Release() { ASSERT_EQ(::write(gate_, "x", 1), 1); }
  void CloseGate() {
    if (gate_ >= 0) ::close(gate_);
    gate_ = -1;
    fs::remove(program_ / "extract.gate");
  }

  CExtractorPage& Page() { return Window().ExtractorPage(); }
  CFileTreeUI& Tree() { return *Window().FindControl<CFileTreeUI>(QStringLiteral("FileTree")); }
  ListUI& List() { return *Window().FindControl<ListUI>(QStringLiteral("ExtractFileList")); }

  // Texts of the tree's shown rows, indented by level.
  std::vector<std::string> ShownTree() {
    std::vector<std::string> rows;
    for (int i = 0; i < Tree().ShownRowCount(); ++i) {
      const auto* node = CFileTreeUI::NodeOf(Tree().ShownRow(i));
      rows.push_back(std::string(static_cast<size_t>(node->Level()) * 2, ' ') +
                     Tree().ShownRow(i)->Text(0).toStdString());
    }
    return rows;
  }
  std::set<std::string> ListNames() {
    std::set<std::string> names;
    for (int i = 0; i < List().RowCount(); ++i) names.insert(List().RowAt(i)->Text(0).toStdString());
    return names;
  }
  CListExUI::Node* Child(CListExUI::Node* node, const char* name) {
    for (const auto& child : node->Children()) {
      if (child->Row()->Text(0) == QString::fromUtf8(name)) return child.get();
    }
    ADD_FAILURE() << "no folder " << name;
    return nullptr;
  }
  void SelectNode(CListExUI::Node* node) { Tree().SelectRow(Tree().IndexOf(node->Row())); }
  void SelectRows(const std::vector<std::string>& names) {
    List().SelectRow(-1, false);
    QItemSelection selection;
    auto* model = List().View()->model();
    for (int i = 0; i < List().ShownRowCount(); ++i) {
      const auto name = List().ShownRow(i)->Text(0).toStdString();
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        selection.select(model->index(i, 0), model->index(i, model->columnCount() - 1));
      }
    }
    List().View()->selectionModel()->select(selection, QItemSelectionModel::Select);
    ASSERT_EQ(List().SelectedIndexes().size(), names.size());
  }
  std::string LastReport() {
    if (Reports().ReportFiles().empty()) return {};
    return forge::test::ReadFile(Reports().ReportFiles().back());
  }
  // Extracts with the destination answered, as a click on "BtnExtractISO" (lParam 1: from the
  // tree's menu).
  void ExtractInto(const fs::path& destination, std::int64_t lParam = 0) {
    AnsweringDialogs dialogs;
    dialogs.folders = QStringList{QString::fromStdString(destination.string())};
    Window().SendNotify(Window().FindControl(QStringLiteral("BtnExtractISO")),
                        QStringLiteral("click"), 0, lParam);
  }

  fs::path program_;
  fs::path tree_ = folder_ / "tree";
  fs::path image_ = folder_ / "disc <b>&.iso";
  int gate_ = -1;
};

// Every message box shown while it lives: its text; answered with its first button.
class MessageBoxes {
 public:
  MessageBoxes()
      : watch_([this](SkinWindow& box) {
          texts.push_back(box.FindControl(QStringLiteral("message"))->Text().toStdString());
          Click(box, QStringLiteral("okbtn"));
        }) {}
  std::vector<std::string> texts;

 private:
  ModalWatch watch_;
};

class ExtractorImageTest : public ExtractorPageTest, public ::testing::WithParamInterface<Maker> {};

TEST_P(ExtractorImageTest, OpensBrowsesAndExtractsLikeTheSourceTree) {
  if (!MakeFixtureImage(GetParam(), image_)) GTEST_SKIP() << "no " << MakerName(GetParam());
  Start();
  Choose("OptExtractor");
  const Snapshot source = forge::test::SnapshotTree(tree_);

  // Open ISO: the image as the root, its top folders below, the top folder's entries listed.
  AnsweringDialogs dialogs;
  dialogs.files = QStringList{QString::fromStdString(image_.string())};
  Click(Window(), QStringLiteral("BtnLoadISO"));
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].nameFilters, QStringList{"ISO Files (*.iso)"});
  CListExUI::Node* root = Tree().TopNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Row()->Text(0), "disc <b>&");
  std::set<std::string> topFolders, topEntries;
  for (const auto& child : fs::directory_iterator(tree_)) {
    // 7-Zip shows "*" and "?" of ISO 9660 names as "_", and UDF names as they are.
    const std::string name = child.path().filename().string();
    topEntries.insert(GetParam() == Maker::OurUdf ? name : forge::test::NameAsListed(name));
    if (child.is_directory()) topFolders.insert(child.path().filename().string());
  }
  std::set<std::string> shownFolders;
  for (const auto& child : root->Children()) shownFolders.insert(child->Row()->Text(0).toStdString());
  EXPECT_EQ(shownFolders, topFolders);
  EXPECT_TRUE(root->ChildrenShown());
  EXPECT_EQ(ListNames(), topEntries);
  for (int i = 0; i < List().RowCount(); ++i) {
    const ListRow* row = List().RowAt(i);
    SCOPED_TRACE(row->Text(0).toStdString());
    EXPECT_FALSE(row->Icon().isNull());
    EXPECT_FALSE(row->Text(2).isEmpty());
    // (Our UDF writer stamps folders with the time it wrote them.)
    if (GetParam() != Maker::OurUdf || row->Tag() == 0) {
      EXPECT_EQ(row->Text(3).toStdString(), "2014-03-07 09:05:00");
    }
    if (row->Text(0) == "Docs") {
      EXPECT_EQ(row->Text(2), FileTypeName("Docs", true));
    }
  }

  // Opening Docs fetches its sub-folders once; selecting Docs/2013 lists it.
  CListExUI::Node* docs = Child(root, "Docs");
  ASSERT_NE(docs, nullptr);
  Tree().ExpandRow(Tree().IndexOf(docs->Row()), true);
  ASSERT_EQ(docs->Children().size(), 1u);
  Tree().ExpandRow(Tree().IndexOf(docs->Row()), false);
  Tree().ExpandRow(Tree().IndexOf(docs->Row()), true);
  ASSERT_EQ(docs->Children().size(), 1u);
  CListExUI::Node* y2013 = Child(docs, "2013");
  SelectNode(y2013);
  EXPECT_EQ(ListNames(), (std::set<std::string>{"b.txt", "big.bin"}));

  struct Case {
    const char* what;
    std::vector<const char*> node;         // tree path from the root; empty: the root
    std::vector<std::string> rows;         // rows selected in the list of that folder
    std::int64_t lParam;                   // 1: from the tree's menu
    std::vector<std::string> expected;     // source paths extracted; empty: everything
    const char* backupType;
    std::vector<std::string> objects;      // report object lines; empty: the image path
  };
  const Case cases[] = {
      {"the whole image", {}, {}, 0, {}, "All", {}},
      {"every row of the top folder", {}, std::vector<std::string>(topEntries.begin(), topEntries.end()),
       0, {}, "All", std::vector<std::string>(topEntries.begin(), topEntries.end())},
      {"one folder", {"Docs"}, {}, 0, {"Docs"}, "Partial", {"Docs"}},
      {"a file and a folder", {}, {"readme.txt", "DocsArchive"}, 0, {"readme.txt", "DocsArchive"},
       "Partial", {"readme.txt", "DocsArchive"}},
      {"a file at depth", {"Docs", "2013"}, {"big.bin"}, 0, {"Docs/2013/big.bin"}, "Partial",
       {"Docs/2013/big.bin"}},
      {"the tree's menu ignores the rows", {"Docs", "2013"}, {"big.bin"}, 1, {"Docs/2013"},
       "Partial", {"Docs/2013"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CListExUI::Node* node = root;
    for (const char* name : c.node) {
      Tree().ExpandRow(Tree().IndexOf(node->Row()), true);
      node = Child(node, name);
    }
    SelectNode(node);
    SelectRows(c.rows);
    const fs::path destination = folder_ / ("out" + std::to_string(run++));
    const auto opened = opener_.Opened().size();
    ExtractInto(destination, c.lParam);

    Snapshot expected = source;
    if (!c.expected.empty()) expected = Part(source, c.expected);
    EXPECT_EQ(forge::test::SnapshotTree(destination), expected);

    // The report, written and opened, names the destination and what was extracted.
    const std::string report = LastReport();
    ASSERT_EQ(opener_.Opened().size(), opened + 1);
    EXPECT_EQ(opener_.Opened().back(), Reports().ReportFiles().back().string());
    EXPECT_NE(report.find(">Completed<"), std::string::npos);
    std::string typeCell = ">";
    typeCell.append(c.backupType).append("<");
    EXPECT_NE(report.find(typeCell), std::string::npos);
    EXPECT_NE(report.find(destination.string()), std::string::npos);
    if (c.objects.empty()) {
      // The image path, escaped: "disc &lt;b&gt;&amp;.iso".
      EXPECT_NE(report.find("disc &lt;b&gt;&amp;.iso"), std::string::npos);
      EXPECT_EQ(report.find("disc <b>"), std::string::npos);
    }
    for (const auto& object : c.objects) EXPECT_NE(report.find(object), std::string::npos) << object;
    EXPECT_EQ(Page().LastDestination(), destination);
  }
}

INSTANTIATE_TEST_SUITE_P(Makers, ExtractorImageTest,
                         ::testing::Values(Maker::Xorriso, Maker::Genisoimage, Maker::OurUdf),
                         [](const auto& info) {
                           return std::string(info.param == Maker::Xorriso       ? "Xorriso"
                                              : info.param == Maker::Genisoimage ? "Genisoimage"
                                                                                 : "OurUdf");
                         });

TEST_F(ExtractorPageTest, ExistingFilesInTheDestinationAreKept) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  const fs::path destination = folder_ / "out";
  forge::test::WriteFile(destination / "readme.txt", "mine\n");
  forge::test::WriteFile(destination / "Docs/a.txt", "my a\n");
  ExtractInto(destination);
  const Snapshot out = forge::test::SnapshotTree(destination);
  EXPECT_EQ(out.at("readme.txt"), "mine\n");
  EXPECT_EQ(out.at("Docs/a.txt"), "my a\n");
  // The extracted ones are there under other names.
  int readmes = 0, as = 0;
  for (const auto& [path, contents] : out) {
    readmes += path != "readme.txt" && path.starts_with("readme") && contents == "readme\n";
    as += path != "Docs/a.txt" && path.starts_with("Docs/a") && contents == "a\n";
  }
  EXPECT_EQ(readmes, 1);
  EXPECT_EQ(as, 1);
  EXPECT_NE(LastReport().find(">Completed<"), std::string::npos);
}

// A file that is no readable image is said so, and never shown as an empty image.
TEST_F(ExtractorPageTest, FilesThatAreNoReadableImageAreSaidSo) {
  const bool haveImage = MakeFixtureImage(Maker::Xorriso, image_);
  const fs::path text = folder_ / "notes.iso";
  forge::test::WriteFile(text, std::string(100000, 'x'));
  const fs::path empty = folder_ / "empty.iso";
  forge::test::WriteFile(empty, "");
  const fs::path truncated = folder_ / "cut.iso";
  if (haveImage) {
    const std::string bytes = forge::test::ReadFile(image_);
    forge::test::WriteFile(truncated, std::string_view(bytes).substr(0, 40 * 2048));
  }
  Start();
  Choose("OptExtractor");
  struct Case {
    fs::path file;
    std::string message;  // the start of the message
  };
  std::vector<Case> cases = {
      {text, "This file is not an ISO image."},
      {empty, "This file is not an ISO image."},
      {folder_ / "missing.iso", "The ISO file cannot be read completely."},
  };
  if (haveImage) cases.push_back({truncated, "The ISO file cannot be read completely."});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    MessageBoxes boxes;
    EXPECT_FALSE(Page().OpenImage(QString::fromStdString(c.file.string())));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].starts_with(c.message)) << boxes.texts[0];
    if (c.file == truncated) {
      // The cause goes with it; whatever could be listed stays browsable.
      EXPECT_NE(boxes.texts[0].find("archiver"), std::string::npos) << boxes.texts[0];
    } else {
      EXPECT_EQ(Tree().RowCount(), 0);
      EXPECT_EQ(List().RowCount(), 0);
      EXPECT_TRUE(Page().ImagePath().isEmpty());
    }
  }
}

TEST_F(ExtractorPageTest, ExtractWithNothingListedSaysSoAndAsksNothing) {
  Start();
  MessageBoxes boxes;
  AnsweringDialogs dialogs;
  dialogs.folders = QStringList{QString::fromStdString((folder_ / "out").string())};
  Window().SendNotify(Window().FindControl(QStringLiteral("BtnExtractISO")), QStringLiteral("click"));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"There is nothing to extract. Please open an ISO file first."});
  EXPECT_EQ(dialogs.folderRequests, 0);
  EXPECT_TRUE(Reports().ReportFiles().empty());
}

// A confirmed cancel waits for the running archiver; a selection then stops before its next
// path and the report says so. A listing is never cut short.
TEST_F(ExtractorPageTest, CancelDuringListingAndDuringExtraction) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  OpenGate();
  bool asked = false;
  // The next extract window: its close button is pressed while the archiver waits at the
  // gate; the question is answered yes, and only then the archiver may go.
  std::optional<ModalWatch> window;
  const auto cancelNextWindow = [&] {
    asked = false;
    window.emplace(
        [](SkinWindow& w) { return dynamic_cast<CExtractISOProcessWnd*>(&w) != nullptr; },
        [this, &asked](SkinWindow& w) {
          // The worker has begun once the waiting dots move.
          ASSERT_TRUE(ProcessEventsUntil([&w] {
            return w.FindControl(QStringLiteral("percent"))->Text().endsWith("..");
          }));
          ModalWatch question([this, &asked](SkinWindow& box) {
            asked = true;
            Click(box, QStringLiteral("okbtn"));
            Release();
          });
          Click(w, QStringLiteral("closebtn"));
        });
  };
  cancelNextWindow();
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(ListNames().empty());

  cancelNextWindow();
  SelectRows({"2013", "DocsArchive", "readme.txt"});
  const fs::path destination = folder_ / "out";
  ExtractInto(destination);
  EXPECT_TRUE(asked);
  // Only the first path (in the list's order) was extracted.
  const Snapshot out = forge::test::SnapshotTree(destination);
  EXPECT_EQ(out, Part(forge::test::SnapshotTree(tree_), {"2013"}));
  const std::string report = LastReport();
  EXPECT_NE(report.find(">Not Completed<"), std::string::npos);
}

TEST_F(ExtractorPageTest, AnImageDroppedOnThePageOpensAsOpenIsoWould) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  Choose("OptExtractor");
  QWidget* page = &Tree();
  while (page->parentWidget() && page->parentWidget()->objectName() != "TabPage" &&
         !page->acceptDrops()) {
    page = page->parentWidget();
  }
  ASSERT_TRUE(page->acceptDrops());
  for (const fs::path& file : {fs::path(folder_ / "other.txt"), image_}) {
    forge::test::WriteFile(folder_ / "other.txt", "x");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(page, &enter);
    EXPECT_EQ(enter.isAccepted(), file == image_);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(page, &drop);
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return Tree().TopNode() != nullptr && List().RowCount() > 0; }));
  EXPECT_EQ(Page().ImagePath().toStdString(), image_.string());
}

// The image the program was started with (from a file manager's "Open with") opens once the
// welcome window has gone; one a later start hands over opens whatever page is shown.
TEST_F(ExtractorPageTest, AnImageGivenAtTheStartOrByALaterStartOpensOnTheExtractor) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  const QString image = QString::fromStdString(image_.string());
  beforeShow_ = [&](CMainWnd& window) { window.OpenImage(image); };
  Start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Tree().TopNode() != nullptr && List().RowCount() > 0; }));
  EXPECT_EQ(Window().Mode(), PageMode::Extractor);
  EXPECT_EQ(Page().ImagePath(), image);

  Choose("OptReport");
  Tree().RemoveAllRows();
  Window().OpenImage(image);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Tree().TopNode() != nullptr; }));
  EXPECT_EQ(Window().Mode(), PageMode::Extractor);
  EXPECT_TRUE(Window().FindControl<OptionUI>(QStringLiteral("OptExtractor"))->IsSelected());
  EXPECT_TRUE(Tree().isVisible());
}

TEST_F(ExtractorPageTest, OpenFolderInTheMenuOpensTheLastDestination) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  Choose("OptExtractor");
  const auto openFolderFromMenu = [this] {
    RightClick(Tree(), QPoint(20, 10));
    ASSERT_TRUE(ProcessEventsUntil([] { return CMenuWindow::OpenMenuCount() == 1; }));
    auto* menu = dynamic_cast<CMenuWindow*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindControl(QStringLiteral("ItemOpenFolder"))->Text(), "Open folder");
    Click(*menu, QStringLiteral("ItemOpenFolder"));
    ASSERT_TRUE(ProcessEventsUntil([] { return CMenuWindow::OpenMenuCount() == 0; }));
  };
  {
    // Nothing extracted yet: said so, nothing opened.
    MessageBoxes boxes;
    openFolderFromMenu();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes.texts.empty(); }));
    EXPECT_TRUE(boxes.texts[0].starts_with("Nothing has been extracted yet."));
    EXPECT_TRUE(opener_.Opened().empty());
  }
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  const fs::path destination = folder_ / "out dir";
  ExtractInto(destination);
  const auto opened = opener_.Opened().size();
  openFolderFromMenu();
  ASSERT_TRUE(ProcessEventsUntil([&] { return opener_.Opened().size() == opened + 1; }));
  EXPECT_EQ(opener_.Opened().back(), destination.string());
}

}  // namespace
}  // namespace forge::ui::test

namespace forge::ui::test {
namespace {

// The extract window itself: in list mode only the close button shows; "BtnOpen" opens the
// destination while the archiver is still running; the finished text and the OK button come
// when the extraction has ended.
TEST_F(ExtractorPageTest, TheExtractWindowsButtonsInEachMode) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  {
    // Closed before its job began: nothing was listed, and the result does not say success.
    ListingBuffer buffer;
    std::vector<ArchiveEntry> entries;
    CExtractISOProcessWnd window;
    window.SetListJob(image_, "/", buffer, entries);
    ASSERT_TRUE(window.CreatePopup(&Window(), 350, 200));
    window.Close(PopupCancelled);
    EXPECT_EQ(window.RunModal(), PopupCancelled);
    EXPECT_EQ(window.Result(), CancelCode);
    EXPECT_TRUE(entries.empty());
  }
  OpenGate();
  {
    ListingBuffer buffer;
    std::vector<ArchiveEntry> entries;
    CExtractISOProcessWnd window;
    window.SetListJob(image_, "/", buffer, entries);
    ASSERT_TRUE(window.CreatePopup(&Window(), 350, 200));
    EXPECT_TRUE(window.FindControl(QStringLiteral("closebtn"))->isVisibleTo(&window));
    EXPECT_FALSE(window.FindControl(QStringLiteral("BtnOpen"))->isVisibleTo(&window));
    EXPECT_FALSE(window.FindControl(QStringLiteral("BtnCancel"))->isVisibleTo(&window));
    Release();
    EXPECT_EQ(window.RunModal(), PopupDone);
    EXPECT_EQ(window.Result(), ResultOk);
    EXPECT_FALSE(entries.empty());
  }
  {
    const fs::path destination = folder_ / "out";
    CExtractISOProcessWnd window;
    window.SetExtractJob(image_, {}, destination);
    ASSERT_TRUE(window.CreatePopup(&Window(), 350, 200));
    ModalWatch running(
        [](SkinWindow& w) { return dynamic_cast<CExtractISOProcessWnd*>(&w) != nullptr; },
        [this, destination](SkinWindow& w) {
          // The archiver waits at the gate: the job is running.
          EXPECT_FALSE(w.FindControl(QStringLiteral("BtnCancel"))->IsEnabled());
          SaveScreenshot(w, QStringLiteral("english_extract_window"));
          Click(w, QStringLiteral("BtnOpen"));
          EXPECT_EQ(opener_.Opened(), std::vector<std::string>{destination.string()});
          Release();
        });
    EXPECT_EQ(window.RunModal(), PopupDone);
    EXPECT_EQ(window.Result(), ResultOk);
    EXPECT_EQ(window.FindControl(QStringLiteral("percent"))->Text(), "Extraction finished.");
    EXPECT_TRUE(window.FindControl(QStringLiteral("BtnCancel"))->IsEnabled());
    EXPECT_EQ(forge::test::SnapshotTree(destination), forge::test::SnapshotTree(tree_));
  }
}

TEST_F(ExtractorPageTest, PicturesOfThePageWithAnImage) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  Choose("OptExtractor");
  {
    QAccessibleInterface* open = QAccessible::queryAccessibleInterface(
        Window().FindControl(QStringLiteral("BtnLoadISO")));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(QAccessible::Name), "Open ISO");
  }
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  QCoreApplication::processEvents();
  ExpectTextsFit(Window(), "extractor_loaded");
  SaveScreenshot(Window(), QStringLiteral("english_main_extractor_loaded"));
  CListExUI::Node* docs = Child(Tree().TopNode(), "Docs");
  ASSERT_NE(docs, nullptr);
  Tree().ExpandRow(Tree().IndexOf(docs->Row()), true);
  CListExUI::Node* y2013 = Child(docs, "2013");
  Tree().ExpandRow(Tree().IndexOf(y2013->Row()), true);
  SelectNode(y2013);
  SelectRows({"big.bin"});
  QCoreApplication::processEvents();
  SaveScreenshot(Window(), QStringLiteral("english_main_extractor_expanded"));
  RightClick(List(), QPoint(20, 10));
  ASSERT_TRUE(ProcessEventsUntil([] { return CMenuWindow::OpenMenuCount() == 1; }));
  auto* menu = dynamic_cast<CMenuWindow*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ExpectTextsFit(*menu, "extractor_menu");
  SaveScreenshot(*menu, QStringLiteral("english_main_extractor_menu"));
  CMenuWindow::CloseAllMenus();
}

}  // namespace
}  // namespace forge::ui::test

namespace forge::ui::test {
namespace {

// Moving through the tree with the arrow keys lists each folder reached, and the keyboard stays
// in the tree after each listing window.
TEST_F(ExtractorPageTest, TheArrowKeysWalkTheTreeListingEachFolder) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  Choose("OptExtractor");
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  QTreeView* view = Tree().View();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(0, 0));
  ASSERT_TRUE(ProcessEventsUntil([&] { return view->hasFocus(); }));
  std::vector<std::string> reached;
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(TypeKey(Qt::Key_Down));
    const auto* node = Tree().SelectedNode();
    ASSERT_NE(node, nullptr);
    reached.push_back(node->Row()->Text(0).toStdString());
    ASSERT_TRUE(ProcessEventsUntil([&] { return view->hasFocus(); })) << "after " << reached.back();
  }
  // The image's top folders in the archiver's order: the list shows the last one reached.
  const auto* last = Tree().SelectedNode();
  std::set<std::string> expected;
  for (const auto& child : fs::directory_iterator(tree_ / last->Row()->Text(0).toStdString())) {
    expected.insert(forge::test::NameAsListed(child.path().filename().string()));
  }
  EXPECT_EQ(reached.size(), 3u);
  EXPECT_EQ(ListNames(), expected);
  // Right opens the folder reached (fetching its sub-folders), Left closes it.
  ASSERT_TRUE(TypeKey(Qt::Key_Right));
  EXPECT_TRUE(Tree().SelectedNode()->ChildrenShown());
  EXPECT_TRUE(Tree().IsFetched(Tree().SelectedNode()));
  ASSERT_TRUE(ProcessEventsUntil([&] { return view->hasFocus(); }));
  ASSERT_TRUE(TypeKey(Qt::Key_Left));
  EXPECT_FALSE(Tree().SelectedNode()->ChildrenShown());
}

}  // namespace
}  // namespace forge::ui::test

namespace forge::ui::test {
namespace {

// An extraction that fails is reported as not completed, with its cause, never as done.
TEST_F(ExtractorPageTest, AFailedExtractionIsReportedWithItsCause) {
  if (!MakeFixtureImage(Maker::Xorriso, image_)) GTEST_SKIP() << "no xorriso";
  Start();
  ASSERT_TRUE(Page().OpenImage(QString::fromStdString(image_.string())));
  // The destination cannot be made: a file stands where its parent folder should be.
  forge::test::WriteFile(folder_ / "file", "x");
  ExtractInto(folder_ / "file" / "out");
  const std::string report = LastReport();
  EXPECT_NE(report.find(">Not Completed<"), std::string::npos);
  // The errors cell names the cause as the command line does.
  const std::string cellStart = "r-errors\"><span class=\"k\">Errors</span><span class=\"v\">";
  const auto start = report.find(cellStart);
  ASSERT_NE(start, std::string::npos);
  const auto from = start + cellStart.size();
  const std::string errors = report.substr(from, report.find('<', from) - from);
  EXPECT_NE(errors, "None");
  EXPECT_NE(errors, "Error");
  EXPECT_FALSE(errors.empty());
  EXPECT_NE(errors.find("exists"), std::string::npos) << errors;
}

}  // namespace
}  // namespace forge::ui::test
