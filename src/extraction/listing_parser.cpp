/*
 * Turns the archiver's list output into the entries of one folder of the image. ParseListing cuts
 * the text at line feeds and hands each line to a ListingParser, stopping as soon as AddLine
 * answers false. AddLine skips everything up to the first separator line, reads each table row by
 * fixed columns, and ends at the second separator. A row becomes an entry only if its name is
 * non-empty after the folder prefix is cut off and holds no further "/". Rows deeper down still
 * mark the folder as seen.
 */
#include "extraction/listing_parser.h"

#include <algorithm>
#include <limits>

namespace forge {
namespace {

// Column positions of a table line.
constexpr std::size_t kDateLength = 19;
// The attributes start one past the 19-character date and its space. Each number field is 12 wide,
// and the name follows the packed-size field and two spaces, which matches the separator's dash
// groups.
constexpr std::size_t kAttributesColumn = 20;
constexpr std::size_t kSizeColumn = 26;
constexpr std::size_t kPackedSizeColumn = 39;
constexpr std::size_t kNumberWidth = 12;
constexpr std::size_t kNameColumn = 53;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// The right-aligned decimal number in one column; 0 when the column is blank (folders).
std::int64_t ReadNumberColumn(std::string_view line, std::size_t column) {
  if (column >= line.size()) return 0;
  std::string_view field = line.substr(column, kNumberWidth);
  // find_first_not_of answers npos on an all-blank field; clamping to the size strips it whole, so
  // the loop reads nothing and yields 0.
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  std::int64_t value = 0;
  for (const char c : field) {
    // The first non-digit ends the number: a field reading "12x4" gives 12.
    if (c < '0' || c > '9') break;
    // Stops before value * 10 + digit would pass the int64 maximum, keeping the digits taken so
    // far.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ListingParser::ListingParser(std::string_view prefix, std::vector<ArchiveEntry>& entries)
    : prefix_(prefix), topFolder_(prefix.empty() || prefix == "/"), entries_(entries) {}

bool ListingParser::AddLine(std::string_view line) {
  switch (stage_) {
    case Stage::BeforeTable:
      if (line.starts_with(kListingSeparator)) stage_ = Stage::InTable;
      return true;
    case Stage::AfterTable:
      return false;
    case Stage::InTable:
      break;
  }
  if (line.starts_with(kListingSeparator)) {
    stage_ = Stage::AfterTable;
    return false;
  }
  // A row too short to reach the name column is skipped but does not end the table.
  if (line.size() <= kNameColumn) return true;
  std::string_view name = line.substr(kNameColumn);
  if (!topFolder_) {
    // The folder's own row: its path without the closing "/".
    if (!folderSeen_ && line[kAttributesColumn] == 'D' && name.size() + 1 == prefix_.size() &&
        StartsWithIgnoringCase(prefix_, name)) {
      folderSeen_ = true;
    }
    if (!StartsWithIgnoringCase(name, prefix_)) return true;
    // Any row under the prefix proves the folder exists, even one deeper down that the check below
    // drops.
    folderSeen_ = true;
    name.remove_prefix(prefix_.size());
  }
  // An empty name is the folder's own row written with its "/"; a name still holding "/" lies in a
  // subfolder.
  if (name.empty() || name.find('/') != std::string_view::npos) return true;

  ArchiveEntry entry;
  entry.isFolder = line[kAttributesColumn] == 'D';
  entry.size = ReadNumberColumn(line, kSizeColumn);
  entry.packedSize = ReadNumberColumn(line, kPackedSizeColumn);
  // The date is kept as the 19 characters the archiver printed.
  entry.modified = line.substr(0, kDateLength);
  entry.name = name;
  entries_.push_back(std::move(entry));
  return true;
}

void ParseListing(std::string_view listing, std::string_view prefix,
                  std::vector<ArchiveEntry>& entries) {
  ListingParser parser(prefix, entries);
  while (!listing.empty()) {
    const auto end = listing.find('\n');
    const std::string_view line = listing.substr(0, end);
    // A last line without a line feed is still fed, and then the loop ends.
    if (!parser.AddLine(line) || end == std::string_view::npos) break;
    listing.remove_prefix(end + 1);
  }
}

}  // namespace forge
