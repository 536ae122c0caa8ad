// The ISO Burner on the real main window: the recorders and their disc types (over the recording
// layer's double), the default label, the checks of Burn, the report of every outcome, drives
// that come and go, and burns into libburn pseudo-drives read back by other programs.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app/formatting.h"
#include "app/language_table.h"
#include "app/result_codes.h"
#include "authoring/image_check.h"
#include "burning/fake_recording_layer.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "ui/main/burner_controls.h"
#include "ui/main/collection_page.h"
#include "ui/main/main_window_fixture.h"
#include "ui/popups/burn_iso_process_wnd.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/edit.h"

namespace forge::ui::test {
namespace {

namespace fs = std::filesystem;
using forge::test::FakeDrive;
using forge::test::FakeRecordingLayer;
using forge::test::ReadFile;
using forge::test::WriteFile;

// Callers change the returned drive's fields after Add to stage other discs, as the outcome cases
// below do.
FakeDrive DvdWriter(std::string address) {
  return {.address = std::move(address),
          .profiles = forge::test::DvdWriterProfiles(),
          .currentProfile = 0x1b};  // a blank DVD+R
}

// A drive that reads discs but writes none: it offers no disc type.
FakeDrive DvdReader(std::string address) {
  // The reader is listed among the recorders, but when it is chosen the page offers no disc type
  // and a limit of zero.
  return {.address = std::move(address),
          .product = "DVD-ROM DH16NS40",
          .announcesWriting = false,
          .profiles = {0x10, 0x08},
          .currentProfile = 0x10};
}

// Expected texts come from the Messages section by key, so the checks follow the language table
// instead of repeating its wording.
std::string Messages(const char* key) {
  return LanguageTable::Instance().GetSection("Messages").LookupText(key);
}

struct SeenBox {
  QString title;
  QString message;
};

class BurnerPageTest : public MainWindowTest {
 protected:
  // The drives must be there when the window first shows.
  void StartWith(std::vector<FakeDrive> drives) {
    // Drives are added before Start because the page lists recorders when it first shows. The
    // sources tree holds a.txt and photos/one.png, which is 100 bytes.
    for (FakeDrive& drive : drives) layer_.Add(std::move(drive));
    Start();
    Choose("OptBurner");
    sources_ = folder_ / "sources";
    WriteFile(sources_ / "a.txt", "alpha");
    WriteFile(sources_ / "photos" / "one.png", std::string(100, '1'));
  }

  ComboUI& Devices() { return *Window().FindControl<ComboUI>(QStringLiteral("ComboDevice")); }
  ComboUI& MediaTypes() {
    return *Window().FindControl<ComboUI>(QStringLiteral("ComboMediaType"));
  }
  QString PathOf(const fs::path& path) { return QString::fromStdString(path.string()); }
  QStringList Texts(ComboUI& combo) {
    QStringList texts;
    for (int i = 0; i < combo.ItemCount(); ++i) texts << combo.ItemText(i);
    return texts;
  }
  // Builds the label through the same FormatSizeText the page uses, so the size format is not
  // repeated here. MaxSize(0) is the label with no disc type.
  static QString MaxSize(std::uint64_t bytes) {
    return QStringLiteral("Max Size: %1")
        .arg(QString::fromStdString(FormatSizeText(static_cast<std::int64_t>(bytes))));
  }

  void AddToCollection(const QStringList& paths) {
    // AnsweringDialogs hands these paths to the folder dialog that BtnAddFolder opens.
    dialogs_.folders = paths;
    Click(Window(), QStringLiteral("BtnAddFolder"));
  }

  // Presses Burn; every message box is answered with OK and recorded.
  std::optional<SeenBox> PressBurn() {
    std::optional<SeenBox> seen;
    // The watch answers every modal box raised during the click. If several appear, seen keeps
    // only the last one.
    ModalWatch watch([&seen](SkinWindow& box) {
      seen = SeenBox{box.FindControl(QStringLiteral("title"))->Text(),
                     box.FindControl(QStringLiteral("message"))->Text()};
      Click(box, QStringLiteral("okbtn"));
    });
    Click(Window(), QStringLiteral("BtnBurnISO"));
    return seen;
  }

  std::string LastReport() {
    // Returns an empty string when no report exists yet, so a find on it fails instead of reading
    // from an empty list.
    if (Reports().ReportFiles().empty()) return {};
    return ReadFile(Reports().ReportFiles().back());
  }

  FakeRecordingLayer layer_;
  AnsweringDialogs dialogs_;
  fs::path sources_;
};

TEST_F(BurnerPageTest, TheFirstRecorderThatWritesIsChosenWithItsDiscTypes) {
  StartWith({DvdReader("/dev/sr0"), DvdWriter("/dev/sr1")});
  EXPECT_EQ(Texts(Devices()),
            (QStringList{"/dev/sr0 [DVD-ROM DH16NS40]", "/dev/sr1 [DVDRAM GH24NSD1]"}));
  EXPECT_TRUE(Devices().IsEnabled());
  // Index 1 is sr1. The reader at index 0 is listed but passed over because it writes nothing.
  EXPECT_EQ(Devices().CurSel(), 1);
  EXPECT_EQ(Texts(MediaTypes()),
            (QStringList{"700MB CD Media", "4.7GB DVD Media", "8.5GB Dual-Layer DVD"}));
  EXPECT_EQ(MediaTypes().CurSel(), 0);
  // The first disc type's limit is 734,003,200 bytes, which is 700 × 1024 × 1024.
  EXPECT_EQ(TextOf("LblMaxCapacity"), MaxSize(734'003'200));
  AddToCollection({PathOf(sources_)});
  SaveScreenshot(Window(), QStringLiteral("burner_page_recorders"));

  // Another disc type moves the limit; the reader offers none, and the limit goes.
  MediaTypes().SelectItem(1);
  EXPECT_EQ(TextOf("LblMaxCapacity"), MaxSize(4'692'251'770));
  // Choosing the reader empties the disc types and drops the limit to zero. The collection added
  // above then exceeds it, so Burn shows the same MSG0208 warning as an oversize collection and no
  // write starts on sr0.
  Devices().SelectItem(0);
  EXPECT_EQ(MediaTypes().ItemCount(), 0);
  EXPECT_EQ(TextOf("LblMaxCapacity"), MaxSize(0));
  const auto seen = PressBurn();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, "Warning");
  EXPECT_EQ(seen->message.toStdString(), Messages("MSG0208"));
  EXPECT_EQ(layer_.Log("/dev/sr0").writesStarted, 0);
}

TEST_F(BurnerPageTest, TheLabelIsTheDateAndTimeOfTheStart) {
  // One second of margin on each side, because the label has whole seconds and the clock may tick
  // during Start.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  StartWith({DvdWriter("/dev/sr0")});
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  const QString label = Window().FindControl<EditUI>(QStringLiteral("EdtVolumeLabel"))->Text();
  // The label must be exactly fourteen digits, read back with the yyyyMMddhhmmss pattern, so every
  // field is zero padded.
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(label).hasMatch()) << label.toStdString();
  const QDateTime stamped = QDateTime::fromString(label, QStringLiteral("yyyyMMddhhmmss"));
  EXPECT_LE(before, stamped);
  EXPECT_LE(stamped, after);
  EXPECT_EQ(DefaultVolumeLabel(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "20260102030405");
}

TEST_F(BurnerPageTest, WithoutAnyRecorderThePageSaysSo) {
  StartWith({});
  EXPECT_EQ(Texts(Devices()), QStringList{"No recorder found"});
  EXPECT_FALSE(Devices().IsEnabled());
  EXPECT_EQ(MediaTypes().ItemCount(), 0);
  EXPECT_EQ(TextOf("LblMaxCapacity"), MaxSize(0));

  // The empty collection is checked first and gets MSG0203 as Information. Only after a folder is
  // added does the missing recorder give MSG0210 as a Warning, and neither case writes a report.
  auto seen = PressBurn();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, "Information");
  EXPECT_EQ(seen->message.toStdString(), Messages("MSG0203"));

  AddToCollection({PathOf(sources_)});
  SaveScreenshot(Window(), QStringLiteral("burner_page_no_recorder"));
  seen = PressBurn();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, "Warning");
  EXPECT_EQ(seen->message.toStdString(), Messages("MSG0210"));
  EXPECT_TRUE(Reports().ReportFiles().empty());
}

TEST_F(BurnerPageTest, ACollectionOfExactlyTheCapacityMayBeBurnedOneByteMoreMayNot) {
  StartWith({DvdWriter("/dev/sr0")});
  // 700 MB in one sparse file: the CD's capacity, the first disc type.
  const fs::path big = folder_ / "big" / "cd.bin";
  WriteFile(big, "");
  // resize_file makes a sparse file of exactly the CD limit without writing its bytes, and
  // CollectedBytes must count all of it.
  fs::resize_file(big, 734'003'200);
  dialogs_.files = QStringList{PathOf(big)};
  Click(Window(), QStringLiteral("BtnAddFile"));
  ASSERT_EQ(Window().CollectionPage().CollectedBytes(), 734'003'200u);
  // The page lets it go; the disc in the recorder is written already and refuses it.
  FakeRecordingLayer writtenDisc;
  // Like the cases below, a fresh layer stands for a fresh disc in sr0. This disc is full, so a
  // burn that passes the size check fails with the not-blank hint MSG0602.
  writtenDisc.Add(DvdWriter("/dev/sr0")).status = DiscStatus::Full;
  auto seen = PressBurn();
  EXPECT_FALSE(seen.has_value());
  ASSERT_EQ(Reports().ReportFiles().size(), 1u);
  EXPECT_NE(LastReport().find(Messages("MSG0602")), std::string::npos);

  // The one-byte file brings the collection to 734,003,201 bytes, one over the limit. Burn then
  // stops at MSG0208 before any report is written.
  WriteFile(folder_ / "one-more" / "x", "x");
  dialogs_.files = QStringList{PathOf(folder_ / "one-more" / "x")};
  Click(Window(), QStringLiteral("BtnAddFile"));
  seen = PressBurn();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->message.toStdString(), Messages("MSG0208"));
  EXPECT_EQ(Reports().ReportFiles().size(), 1u);
}

TEST_F(BurnerPageTest, EveryOutcomeOfABurnIsInItsReport) {
  struct Case {
    const char* name;
    std::function<void(FakeDrive&)> setUp;
    const char* state;
    const char* infoTitle;
    std::optional<std::string> hint;  // the object line of a failure; none: the item paths
  };
  // Each case stages the drive of a fresh layer. The report must hold the state word, the info
  // title, the task name and the file system text, plus either the hint without the source path
  // or, on success, the source path.
  const Case cases[] = {
      {"a blank disc", [](FakeDrive&) {}, "Completed", "ISO File Burned Successfully", {}},
      {"a disc that is not blank", [](FakeDrive& d) { d.status = DiscStatus::Full; },
       "Not Completed", "Failed to burn the ISO file", Messages("MSG0602")},
      {"a pressed disc", [](FakeDrive& d) {
         d.status = DiscStatus::Full;
         // This case differs from the not-blank one only in its current profile, and that alone
         // must turn the hint from MSG0602 to MSG0603.
         d.currentProfile = 0x10;
       }, "Not Completed", "Failed to burn the ISO file", Messages("MSG0603")},
      {"a write that fails", [](FakeDrive& d) { d.failAfterSectors = 20; },
       "Not Completed", "Failed to burn the ISO file", DescribeResult(ResultWriteFault)},
  };
  StartWith({DvdWriter("/dev/sr0")});
  AddToCollection({PathOf(sources_)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRecordingLayer layer;  // a fresh disc in the same recorder
    c.setUp(layer.Add(DvdWriter("/dev/sr0")));
    const std::size_t reportsBefore = Reports().ReportFiles().size();
    EXPECT_FALSE(PressBurn().has_value());
    ASSERT_EQ(Reports().ReportFiles().size(), reportsBefore + 1);
    const std::string report = LastReport();
    // The angle brackets keep Completed from also matching inside Not Completed.
    EXPECT_NE(report.find(std::string(">") + c.state + "<"), std::string::npos) << report;
    EXPECT_NE(report.find(c.infoTitle), std::string::npos);
    EXPECT_NE(report.find("Burn ISO File"), std::string::npos);
    EXPECT_NE(report.find("ISO9660 JOLIET"), std::string::npos);
    // The volume label stands where the Creator names its file.
    const QString label = Window().FindControl<EditUI>(QStringLiteral("EdtVolumeLabel"))->Text();
    EXPECT_NE(report.find(label.toStdString()), std::string::npos);
    if (c.hint) {
      EXPECT_NE(report.find(*c.hint), std::string::npos);
      EXPECT_EQ(report.find(sources_.string()), std::string::npos);
    } else {
      EXPECT_NE(report.find(sources_.string()), std::string::npos);
    }
  }
  // The collection stays for the next disc.
  EXPECT_EQ(Window().CollectionPage().Items().size(), 1u);
  // Every burn, whatever its outcome, opens its report once, so the opener holds one entry per
  // case.
  EXPECT_EQ(opener_.Opened().size(), std::size(cases));
}

TEST_F(BurnerPageTest, ACancelledBurnIsReportedWithoutAHint) {
  StartWith({DvdWriter("/dev/sr0")});
  AddToCollection({PathOf(sources_)});
  // The write waits at its first step until the cancel has been confirmed.
  std::mutex mutex;
  std::condition_variable confirmed;
  bool release = false;
  FakeRecordingLayer layer;
  FakeDrive& drive = layer.Add(DvdWriter("/dev/sr0"));
  // The write blocks here until release is set. The timer sets it only after the process window
  // has recorded the cancel, so the cancel arrives while the write is still at its first step.
  drive.beforeWritingStep = [&](std::int32_t) {
    std::unique_lock lock(mutex);
    confirmed.wait(lock, [&] { return release; });
  };
  // The first watch takes only the burn process window and presses Cancel there. The second
  // presses OK on the other boxes, which confirms the cancel.
  ModalWatch burnWindow([](SkinWindow& window) { return dynamic_cast<CBurnISOProcessWnd*>(&window) != nullptr; },
                        [](SkinWindow& window) { Click(window, QStringLiteral("BtnCancel")); });
  ModalWatch question([&](SkinWindow& box) {
    Click(box, QStringLiteral("okbtn"));
  });
  QTimer releaser;
  releaser.setInterval(1);
  // The timer polls every millisecond from the event loops that run during the modal windows, and
  // frees the write only once cancelRequested is set.
  QObject::connect(&releaser, &QTimer::timeout, [&] {
    if (!CBurnISOProcessWnd::State().cancelRequested) return;
    std::lock_guard lock(mutex);
    release = true;
    confirmed.notify_all();
  });
  releaser.start();
  Click(Window(), QStringLiteral("BtnBurnISO"));
  {
    // Release is set again after the click, so no writing step stays blocked on the condition once
    // the test goes on.
    std::lock_guard lock(mutex);
    release = true;
    confirmed.notify_all();
  }
  const std::string report = LastReport();
  EXPECT_NE(report.find(">Not Completed<"), std::string::npos);
  EXPECT_NE(report.find("Failed to burn the ISO file"), std::string::npos);
  EXPECT_EQ(layer.Log("/dev/sr0").cancels, 1);
  // No hint line, and no item line either.
  EXPECT_EQ(report.find(sources_.string()), std::string::npos);
  // The described cancel result must not appear either: a cancel adds no hint line.
  EXPECT_EQ(report.find(DescribeResult(CancelCode)), std::string::npos);
}

TEST_F(BurnerPageTest, RecordersFollowDrivesThatComeAndGoKeepingTheChoice) {
  StartWith({DvdWriter("/dev/sr0"), DvdWriter("/dev/sr1")});
  Devices().SelectItem(1);
  // The new drive is appended as index 2, and the refresh must keep index 1 chosen.
  FakeDrive& usb = layer_.Add(DvdWriter("/dev/sr2"));
  usb.product = "USB DVD WRITER";
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  // The device change is handled later through the event loop, so the test waits for the list to
  // grow.
  ASSERT_TRUE(ProcessEventsUntil([&] { return Devices().ItemCount() == 3; }));
  EXPECT_EQ(Devices().ItemText(2), "/dev/sr2 [USB DVD WRITER]");
  EXPECT_EQ(Devices().CurSel(), 1) << "the chosen recorder stays chosen";
  EXPECT_EQ(MediaTypes().ItemCount(), 3);

  // The chosen one goes: the first that writes is chosen again.
  Devices().SelectItem(2);
  // With listed false, sr2 drops out of the next scan. The choice falls back to index 0, the first
  // writer, along with its three disc types.
  usb.listed = false;
  Window().OnDeviceChange(DeviceChangeKind::Removal);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Devices().ItemCount() == 2; }));
  EXPECT_EQ(Devices().CurSel(), 0);
  EXPECT_EQ(Texts(MediaTypes()).size(), 3);
}

// libburn's pseudo-drive behind a scanned address, with the disc types of a DVD writer so that
// the page offers a disc: a burn from the page writes into a file through the real library.
class PseudoDriveLayer final : public RecordingLayer {
 public:
  // GetRecordingLayer is read before SetRecordingLayer, so real_ is the layer that was active
  // before this one, not this one.
  explicit PseudoDriveLayer(fs::path disc) : real_(GetRecordingLayer()), disc_(std::move(disc)) {
    SetRecordingLayer(this);
  }
  ~PseudoDriveLayer() override { SetRecordingLayer(nullptr); }

  // The stdio: prefix and the image path form the address that the real Grab receives.
  std::string Address() const { return "stdio:" + disc_.string(); }

  ResultCode ScanDrives(std::vector<ScannedDrive>& drives) override {
    // The scan reports the single pseudo-drive, so the page lists exactly one recorder.
    drives = {{Address(), "Image", "Pseudo Writer"}};
    return ResultOk;
  }
  std::vector<std::string> MountPaths(const std::string&) override { return {}; }
  std::unique_ptr<RecorderDrive> Grab(const std::string& address, bool loadTray,
                                      ResultCode& error) override {
    auto drive = real_.Grab(address, loadTray, error);
    if (!drive) return nullptr;
    return std::make_unique<AsDvdWriter>(std::move(drive));
  }
  std::vector<LayerMessage> TakeMessages() override { return real_.TakeMessages(); }

 private:
  // Only AnnouncesWriting and Profiles are replaced. Every other call, the write included, goes to
  // the real drive.
  class AsDvdWriter final : public RecorderDrive {
   public:
    explicit AsDvdWriter(std::unique_ptr<RecorderDrive> real) : real_(std::move(real)) {}
    DriveRole Role() override { return real_->Role(); }
    bool AnnouncesWriting() override { return true; }
    std::vector<int> Profiles() override { return forge::test::DvdWriterProfiles(); }
    int CurrentProfile() override { return real_->CurrentProfile(); }
    DiscStatus Status() override { return real_->Status(); }
    bool CanStayAppendable() override { return real_->CanStayAppendable(); }
    ResultCode StartWrite(ImageStream& image, bool keepAppendable) override {
      return real_->StartWrite(image, keepAppendable);
    }
    DrivePhase Poll(DriveProgress& progress) override { return real_->Poll(progress); }
    void AwaitProgress() override { real_->AwaitProgress(); }
    void CancelWrite() override { real_->CancelWrite(); }
    bool WroteWell() override { return real_->WroteWell(); }
    void Eject() override { real_->Eject(); }

   private:
    std::unique_ptr<RecorderDrive> real_;
  };

  RecordingLayer& real_;
  fs::path disc_;
};

class PseudoDriveBurnTest : public MainWindowTest {};

TEST_F(PseudoDriveBurnTest, EachFileSystemBurnedFromThePageReadsBackAsTheCollection) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  FORGE_REQUIRE_PROGRAM("7zz");
  const fs::path disc = folder_ / "disc.img";
  PseudoDriveLayer layer(disc);
  Start();
  Choose("OptBurner");
  const fs::path sources = folder_ / "sources";
  WriteFile(sources / "a.txt", "alpha");
  WriteFile(sources / "deep" / "Grüße.txt", "unicode");
  // 307,207 bytes fill 150 sectors of 2048 bytes and run 7 bytes into the next one.
  WriteFile(sources / "deep" / "data.bin", std::string(300 * 1024 + 7, 'd'));
  AnsweringDialogs dialogs;
  dialogs.folders = QStringList{QString::fromStdString(sources.string())};
  Click(Window(), QStringLiteral("BtnAddFolder"));
  ASSERT_EQ(Window().CollectionPage().Items().size(), 1u);

  forge::test::TreeContents expected;
  // Keys carry the sources/ prefix because the folder itself is added to the collection, and the
  // folder gets its own <folder> entry.
  for (const auto& [name, contents] : forge::test::ReadTree(sources)) {
    expected["sources/" + name] = contents;
  }
  expected["sources"] = "<folder>";
  const struct {
    const char* option;
    bool udf;
  } cases[] = {{"OptISOT1", false}, {"OptISOT2", false}, {"OptISOT3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    fs::remove(disc);  // a blank disc for each burn
    Choose(c.option);
    // Any message box during a burn is a failure. Its text goes to the test log and the box is
    // answered so the burn can return.
    ModalWatch noBox([](SkinWindow& box) {
      ADD_FAILURE() << box.FindControl(QStringLiteral("message"))->Text().toStdString();
      Click(box, QStringLiteral("okbtn"));
    });
    Click(Window(), QStringLiteral("BtnBurnISO"));
    ASSERT_TRUE(fs::exists(disc));
    const std::string report = ReadFile(Reports().ReportFiles().back());
    EXPECT_NE(report.find("ISO File Burned Successfully"), std::string::npos) << report;

    const fs::path read = folder_ / (std::string(c.option) + "-read");
    EXPECT_EQ(forge::test::ReadImage(disc, c.udf, read), expected);
    if (!c.udf) {
      // 7-Zip reads the image too; with Joliet it sees the whole names.
      const fs::path seven = folder_ / (std::string(c.option) + "-7z");
      const auto run = forge::test::RunProgram({"7zz", "x", "-y", "-tiso", disc.string(), "-o" + seven.string()});
      EXPECT_EQ(run.status, 0) << run.output;
      // Only OptISOT1's 7zz extraction is compared in full. For OptISOT2 just the exit status is
      // checked.
      if (c.option == std::string("OptISOT1")) {
        EXPECT_EQ(forge::test::ReadTree(seven), expected);
      }
    }
  }
}

}  // namespace
}  // namespace forge::ui::test
