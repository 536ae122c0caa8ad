/*
 * Tests ReportInfo, which collects a run's facts, fills an HTML template loaded from the program
 * folder and writes one report file per call into its report folder. The fixture builds a
 * ReportEnvironment with a language table whose English file carries the version, a fixed computer
 * and user, an opener that only records what it is asked to open, and a clock that returns now_,
 * so timestamps and file names are predictable. Tests move the clock by editing now_ between
 * calls, and call LoadReportTemplate before FillTemplate or WriteReport.
 */
#include "reports/report_info.h"

#include <gtest/gtest.h>

#include "app/language_table.h"
#include "platform/shell_open.h"
#include "support/test_files.h"

namespace forge {
namespace {

class RecordingOpener : public ShellOpener {
 public:
  void Open(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

class ReportInfoTest : public ::testing::Test {
 protected:
  ReportInfoTest() {
    test::WriteFile(program_ / "Languages/English.ini", "[MainWnd]\nVersion=9.8.7\n");
    // The clock lambda reads this field on each call, so a test that edits now_ after MakeRecord
    // changes the time the record sees.
    now_ = LocalTime{2014, 3, 5, 7, 9, 5, 0, 0};
  }

  // A program folder whose creator template is `text`.
  void WriteCreatorTemplate(std::string_view text) {
    test::WriteFile(program_ / "ReportTheme/iso-creator.html", text);
  }

  std::unique_ptr<ReportInfo> MakeRecord() {
    // The table is built here, after the constructor has written English.ini. The environment
    // keeps only the raw pointer, so language_ must outlive the record.
    language_ = std::make_unique<LanguageTable>(program_.path());
    ReportEnvironment environment;
    environment.reportFolder = data_ / "Norvessa Image Forge/Report/";
    environment.programFolder = program_.path();
    environment.language = language_.get();
    // The angle brackets in this name come out escaped in filled templates.
    environment.computer = "host<1>";
    environment.user = "alice";
    environment.opener = &opener_;
    environment.clock = [this] { return now_; };
    return std::make_unique<ReportInfo>(environment);
  }

  test::TempFolder program_;
  test::TempFolder data_;
  RecordingOpener opener_;
  LocalTime now_;
  std::unique_ptr<LanguageTable> language_;
};

TEST_F(ReportInfoTest, CreationMakesTheFolderAndTakesNamesAndVersion) {
  auto record = MakeRecord();
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "Norvessa Image Forge/Report"));
  EXPECT_EQ(record->ProgramVersion(), "9.8.7");
  EXPECT_EQ(record->Computer(), "host<1>");
  EXPECT_EQ(record->User(), "alice");
  EXPECT_TRUE(record->ReportFiles().empty());
}

TEST_F(ReportInfoTest, FolderThatCannotBeMadeLeavesTheRecordEmpty) {
  // A plain file where the data folder should go makes folder creation fail; the record then keeps
  // empty strings, even for the version it could have read.
  test::WriteFile(data_ / "Norvessa Image Forge", "a file where the folder belongs");
  auto record = MakeRecord();
  EXPECT_EQ(record->ProgramVersion(), "");
  EXPECT_EQ(record->Computer(), "");
  EXPECT_TRUE(record->ReportFiles().empty());
}

TEST_F(ReportInfoTest, FillsEveryPlaceholderInOrderAndEscapes) {
  WriteCreatorTemplate(
      "{Program version}|{Computer}|{User}|{Action}|{BackupType}|{Started}|{Finished}|{State}|"
      "{Errors}|{InfoTitle}|{ObjectTitle}|{Object}|{FileLocation}\n");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  record->SetAction("Create ISO File");
  record->SetBackupType("ISO9660 JOLIET");
  record->MarkStarted();
  // Moving the seconds between MarkStarted and MarkFinished puts 42 seconds between the two
  // stamps.
  now_.second = 42;
  record->MarkFinished();
  record->SetState("Completed");
  record->SetErrors("None");
  record->SetInfoTitle("ISO File Created Successfully");
  record->SetObjectTitle("Object");
  // The first object needs HTML escaping. The second holds a placeholder name that stays literal,
  // since inserted values are not scanned again. Each object ends in <br/> and a newline.
  record->AddObject("/data/<script>alert(1)</script>.iso");
  record->AddObject("/data/{State}.iso");
  record->SetFileLocation("/out/a&b.iso");

  EXPECT_EQ(record->FillTemplate(ReportTemplate::IsoCreator),
            "9.8.7|host&lt;1&gt;|alice|Create ISO File|ISO9660 JOLIET|2014-03-07 09:05:00|"
            "2014-03-07 09:05:42|Completed|None|ISO File Created Successfully|Object|"
            "/data/&lt;script&gt;alert(1)&lt;/script&gt;.iso<br/>\n/data/{State}.iso<br/>\n|"
            "/out/a&amp;b.iso\n");
}

TEST_F(ReportInfoTest, PlaceholderOutOfOrderStaysLiteral) {
  WriteCreatorTemplate("{User} {Computer} {Object}");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  // Placeholders are looked for in the fixed order, each after where the previous one was found,
  // so {User}, placed before {Computer}, is never reached. {Object}, with no objects added,
  // becomes empty.
  EXPECT_EQ(record->FillTemplate(ReportTemplate::IsoCreator), "{User} host&lt;1&gt; ");
}

TEST_F(ReportInfoTest, WritesUtf8WithCrLfAndOpensTheReport) {
  WriteCreatorTemplate("<p>\r\n{State} \xC3\xA9\r\n</p>\n");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  record->SetState("Completed");
  const auto path = record->WriteReport(ReportTemplate::IsoCreator);

  // The file name is the clock's time, with the colons of the time replaced by underscores.
  EXPECT_EQ(path, data_ / "Norvessa Image Forge/Report/2014-03-07 09_05_00.html");
  // Only the lone newline at the end becomes CR LF; existing CR LF pairs are not doubled, and the
  // other bytes are written unchanged.
  EXPECT_EQ(test::ReadFile(path), "<p>\r\nCompleted \xC3\xA9\r\n</p>\r\n");
  // Writing also passes the path, as a string, to the opener and appends it to the list.
  EXPECT_EQ(opener_.opened, std::vector<std::string>{path.string()});
  EXPECT_EQ(record->ReportFiles(), std::vector<std::filesystem::path>{path});
}

TEST_F(ReportInfoTest, ReportsOfTheSameSecondEachKeepTheirOwnFile) {
  WriteCreatorTemplate("{State}");
  const auto folder = data_ / "Norvessa Image Forge/Report";
  // A report of that second from another run of the program is there already.
  test::WriteFile(folder / "2014-03-07 09_05_00.html", "earlier");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  std::vector<std::filesystem::path> written;
  for (const char* state : {"first", "second"}) {
    record->SetState(state);
    written.push_back(record->WriteReport(ReportTemplate::IsoCreator));
  }
  // Numbering starts at (2) because the plain name is taken, and the second write in the same
  // second moves on to (3) rather than overwriting the first.
  EXPECT_EQ(written, (std::vector<std::filesystem::path>{folder / "2014-03-07 09_05_00 (2).html",
                                                          folder / "2014-03-07 09_05_00 (3).html"}));
  EXPECT_EQ(test::ReadFile(folder / "2014-03-07 09_05_00.html"), "earlier");
  EXPECT_EQ(test::ReadFile(written[0]), "first");
  EXPECT_EQ(test::ReadFile(written[1]), "second");
  EXPECT_EQ(record->ReportFiles().back(), written[1]);
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{written[0].string(), written[1].string()}));
}

TEST_F(ReportInfoTest, TemplateIsReadOncePerProcess) {
  WriteCreatorTemplate("old {State}");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  WriteCreatorTemplate("new {State}");
  // This second load keeps the text read first, although the file changed, so the result shows the
  // old wording.
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  EXPECT_EQ(record->FillTemplate(ReportTemplate::IsoCreator), "old ");
}

TEST_F(ReportInfoTest, MissingTemplateWritesAnEmptyReportAndIsTriedAgain) {
  auto record = MakeRecord();
  // With no burner template, loading leaves it empty, and the report is still written as an empty
  // file.
  record->LoadReportTemplate(ReportTemplate::IsoBurner);
  const auto path = record->WriteReport(ReportTemplate::IsoBurner);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(test::ReadFile(path), "");

  test::WriteFile(program_ / "ReportTheme/iso-burner.html", "now {State}");
  // An absent template is not remembered as loaded, so this load reads the file written since.
  record->LoadReportTemplate(ReportTemplate::IsoBurner);
  EXPECT_EQ(record->FillTemplate(ReportTemplate::IsoBurner), "now ");
}

TEST_F(ReportInfoTest, ReportThatCannotBeWrittenIsStillListedAndOpened) {
  WriteCreatorTemplate("{State}");
  auto record = MakeRecord();
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  // Removing the folder after creation makes the write fail; the path is still returned, listed
  // and passed to the opener.
  std::filesystem::remove_all(data_ / "Norvessa Image Forge");
  const auto path = record->WriteReport(ReportTemplate::IsoCreator);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(record->ReportFiles().size(), 1u);
  EXPECT_EQ(opener_.opened.size(), 1u);
}

TEST_F(ReportInfoTest, ListsEarlierReportsAndDeletesThemAll) {
  const auto folder = data_ / "Norvessa Image Forge/Report";
  test::WriteFile(folder / "2014-03-07 09_05_00.html", "a");
  test::WriteFile(folder / "2013-01-01 00_00_00.html", "b");
  auto record = MakeRecord();
  // Reports already in the folder are listed at creation, oldest name first.
  ASSERT_EQ(record->ReportFiles().size(), 2u);
  EXPECT_EQ(record->ReportFiles()[0].filename(), "2013-01-01 00_00_00.html");

  WriteCreatorTemplate("{State}");
  record->LoadReportTemplate(ReportTemplate::IsoCreator);
  record->WriteReport(ReportTemplate::IsoCreator);
  EXPECT_EQ(record->ReportFiles().size(), 3u);
  // The listed report of that second stays; the new one is the second of that second.
  EXPECT_EQ(record->ReportFiles().back().filename(), "2014-03-07 09_05_00 (2).html");

  // DeleteAllReports empties both the folder and the list.
  EXPECT_TRUE(record->DeleteAllReports());
  EXPECT_TRUE(record->ReportFiles().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace forge
