// The listing parser on recorded archiver output (fixtures/, made by record.sh) and on tables
// written here for what no real image can hold.
#include "extraction/listing_parser.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "extraction/archive_entry_printer.h"
#include "support/test_files.h"

namespace forge {
namespace {

std::string Recorded(std::string_view name) {
  return test::ReadFile(test::SourceFolder() / "tests/extraction/fixtures" / name);
}

// Fills a fresh vector per call, so results from different prefixes never mix.
std::vector<ArchiveEntry> Parse(std::string_view listing, std::string_view prefix) {
  std::vector<ArchiveEntry> entries;
  ParseListing(listing, prefix, entries);
  return entries;
}

ArchiveEntry Folder(std::string name, std::string modified = "2014-03-07 09:05:00") {
  // The brace order is the folder flag, size, packed size, modified time and name; folders always
  // get sizes of 0.
  return {true, 0, 0, std::move(modified), std::move(name)};
}

ArchiveEntry File(std::string name, std::int64_t size, std::int64_t packed,
                  std::string modified = "2014-03-07 09:05:00") {
  return {false, size, packed, std::move(modified), std::move(name)};
}

// Each prefix must list only the entries directly inside that folder, as the expected lists show.
TEST(ParseListing, RecordedJolietListingGivesEachFoldersDirectEntries) {
  const std::string listing = Recorded("joliet-list.txt");
  const struct {
    std::string_view prefix;
    std::vector<ArchiveEntry> entries;
  } cases[] = {
      {"/",
       {Folder("-dash"), File("-o.txt", 7, 7), Folder("2013"), File("@list.txt", 5, 5),
        Folder("Docs"), Folder("DocsArchive"), Folder("empty"), File("empty.bin", 0, 0),
        File("readme.txt", 7, 7), File("star_.txt", 5, 5), File("what_.txt", 9, 9),
        Folder("with space")}},
      // Not DocsArchive's entries, although its name begins with Docs.
      {"Docs/",
       {Folder("2013", "2013-05-06 07:08:09"), File("a.txt", 2, 2, "2013-05-06 07:08:09"),
        File("ünïcödé 日本.txt", 8, 8)}},
      {"docs/",
       {Folder("2013", "2013-05-06 07:08:09"), File("a.txt", 2, 2, "2013-05-06 07:08:09"),
        File("ünïcödé 日本.txt", 8, 8)}},
      {"Docs/2013/", {File("b.txt", 2, 2), File("big.bin", 100000, 100000)}},
      {"DocsArchive/", {File("c.txt", 2, 2)}},
      {"2013/", {File("inside.txt", 7, 7)}},
      {"with space/", {File("it's \"quoted\".txt", 7, 7)}},
      {"-dash/", {File("-leading.txt", 5, 5)}},
      {"empty/", {}},
      {"Missing/", {}},
  };
  // "docs/" expects the same entries as "Docs/", so the folder name is matched without regard to
  // case. "Missing/" expects none.
  for (const auto& c : cases) EXPECT_EQ(Parse(listing, c.prefix), c.entries) << c.prefix;
  // An empty prefix means the root, just as "/" does.
  EXPECT_EQ(Parse(listing, ""), Parse(listing, "/"));
}

// An empty folder and a folder the image does not hold both list nothing; only the first is
// there. A name that merely begins like the folder does not count.
TEST(ListingParser, TellsWhetherTheFolderIsThere) {
  const std::string listing = Recorded("joliet-list.txt");
  for (const auto& [prefix, seen] : {std::pair{"/", true},
                                     {"empty/", true},
                                     {"EMPTY/", true},
                                     {"Docs/2013/", true},
                                     {"Missing/", false},
                                     {"Doc/", false},
                                     {"readme.txt/", false}}) {
    std::vector<ArchiveEntry> entries;
    // The parser writes its entries into the vector it is given.
    ListingParser parser(prefix, entries);
    std::string_view rest = listing;
    // Splits the listing on '\n' by hand, so the test can stop as soon as AddLine returns false.
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      // AddLine runs before the npos check, so a last line with no line feed is still read. substr
      // with npos takes the rest.
      if (!parser.AddLine(rest.substr(0, end)) || end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    // "EMPTY/" counts as seen, so the match ignores case; "readme.txt/" names a file, not a
    // folder.
    EXPECT_EQ(parser.FolderSeen(), seen) << prefix;
  }
}

TEST(ParseListing, RecordedUdfListingReadsLinesLongerThan2047BytesWhole) {
  const std::string listing = Recorded("udf-list.txt");
  // The names make-tree.sh gives the deep folders.
  std::string word;
  // Each character is 3 bytes in UTF-8, so word is 120 bytes.
  for (int i = 0; i < 40; ++i) word += "長";
  std::string prefix = "deep/";
  for (int level = 1; level <= 16; ++level) {
    // Each level adds 240 bytes of name, its number and a slash: 242 bytes for levels 1 to 9 and
    // 243 for 10 to 16, 3884 bytes with "deep/".
    prefix += word + word + std::to_string(level) + "/";
  }
  // The 53 is the fixed-width head that Line writes before a path (19 + 1 + 5 + 1 + 12 + 1 + 12 +
  // 2), so the whole table line is longer than 2047 bytes.
  ASSERT_GT(prefix.size() + 53, 2047u);
  // The packed size of 2048 is the single UDF block taken by the 5-byte file.
  EXPECT_EQ(Parse(listing, prefix), std::vector{File(word + ".txt", 5, 2048)});
  // Packed sizes are the UDF blocks taken.
  EXPECT_EQ(Parse(listing, "Docs/2013/"),
            (std::vector{File("b.txt", 2, 2048), File("big.bin", 100000, 100352)}));
}

// A table line as the archiver prints it.
std::string Line(std::string_view date, std::string_view attributes, std::string_view size,
                 std::string_view packed, std::string_view path) {
  char head[64];
  // The precision arguments bound each string_view, since none is null-terminated. The date and
  // attributes are left-aligned in 19 and 5 columns and the sizes right-aligned in 12. The 53
  // bytes fit the 64-byte buffer.
  std::snprintf(head, sizeof head, "%-19.*s %-5.*s %12.*s %12.*s  ", static_cast<int>(date.size()),
                date.data(), static_cast<int>(attributes.size()), attributes.data(),
                static_cast<int>(size.size()), size.data(), static_cast<int>(packed.size()),
                packed.data());
  // The path goes outside the buffer, so names of any length survive.
  return head + std::string(path);
}

std::string Table(const std::vector<std::string>& lines) {
  // A header line and one separator open the table; no closing separator is added, so lines run to
  // the end of the text.
  std::string text = "header\n" + std::string(kListingSeparator) + "\n";
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(ParseListing, WrittenTables) {
  // 300 bytes is more than the 259 the case name mentions.
  const std::string longName(300, 'n');
  const std::string separator(kListingSeparator);
  const std::string date = "2001-02-03 04:05:06";
  const struct {
    std::string_view what;
    std::string listing;
    std::string_view prefix;
    std::vector<ArchiveEntry> entries;
  } cases[] = {
      {"no table at all", "ERROR: x.iso : Cannot open the file as archive\n", "/", {}},
      {"a name longer than 259 bytes",
       Table({Line(date, ".....", "1", "1", "F/" + longName)}), "F/",
       {File(longName, 1, 1, date)}},
      {"the last line without a line feed keeps its last character",
       "header\n" + separator + "\n" + Line(date, ".....", "12", "14", "Docs/ab"), "Docs/",
       {File("ab", 12, 14, date)}},
      {"lines after the table are ignored",
       Table({Line(date, ".....", "1", "1", "a"), separator, Line(date, ".....", "2", "2", "b")}),
       "/", {File("a", 1, 1, date)}},
      {"a line too short to hold a name is skipped", Table({"2001-02-03 04:05:06 D....", ""}), "/",
       {}},
      {"a folder named by digits has no size", Table({Line(date, "D....", "", "", "2013")}), "/",
       {Folder("2013", date)}},
      {"sizes beyond 32 bits", Table({Line(date, ".....", "6000000000", "6000002048", "big")}),
       "/", {File("big", 6000000000, 6000002048, date)}},
      {"an entry named like the folder is not inside it",
       Table({Line(date, "D....", "", "", "Docs"), Line(date, ".....", "1", "1", "Docs/x")}),
       "Docs/", {File("x", 1, 1, date)}},
  };
  // In the unterminated-line case, the table is built without Table, so its last row ends without
  // a line feed.
  for (const auto& c : cases) EXPECT_EQ(Parse(c.listing, c.prefix), c.entries) << c.what;
}

TEST(ListingParser, StopsAtTheSecondSeparator) {
  std::vector<ArchiveEntry> entries;
  // A parser that collects the entries under "/", fed one line at a time.
  ListingParser parser("/", entries);
  // The header and the first separator both return true; the separator opens the table.
  EXPECT_TRUE(parser.AddLine("header"));
  EXPECT_TRUE(parser.AddLine(kListingSeparator));
  EXPECT_TRUE(parser.AddLine(Line("2001-02-03 04:05:06", ".....", "1", "1", "a")));
  // The closing separator returns false, which tells the caller to stop feeding lines.
  EXPECT_FALSE(parser.AddLine(kListingSeparator));
  // Once closed, the table stays closed: a valid row after it returns false and is not added.
  EXPECT_FALSE(parser.AddLine(Line("2001-02-03 04:05:06", ".....", "1", "1", "b")));
  // Only "a", the row between the separators, is kept.
  EXPECT_EQ(entries.size(), 1u);
}

}  // namespace
}  // namespace forge
