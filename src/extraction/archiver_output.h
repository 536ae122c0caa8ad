// What an archiver run's output and exit status say about its success.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/result_codes.h"

namespace forge {

// Watches the archiver's output, block by block, for what its exit status does not tell: that a
// path operand matched nothing ("No files to process", with status 0), the system error behind
// a failure ("errno=28 : No space left on device"), and the archiver's own words for what went
// wrong ("Cannot open the file as [Iso] archive", "Unexpected end of archive"). Keeps only the
// line being read and a few reason lines. One thread.
class ArchiverOutputWatch {
 public:
  void Feed(std::span<const char> bytes);
  // Takes a last line that ended without a line feed.
  void Finish();

  bool NothingMatched() const { return nothingMatched_; }
  // The first errno the archiver reported, 0 if none.
  int SystemError() const { return systemError_; }
  // The archiver's error lines, "; " between them; empty if it reported none.
  const std::string& Reason() const { return reason_; }

 private:
  void CheckLine(std::string_view line);
  void AddReason(std::string_view text);

  static constexpr std::size_t kLongestLineOfInterest = 256;
  static constexpr int kMostReasonLines = 4;
  std::string line_;
  bool lineTooLong_ = false;
  bool inErrorList_ = false;  // within the "ERRORS:" block at the end of the output
  bool nextLineIsReason_ = false;
  int reasonLines_ = 0;
  std::string reason_;
  bool nothingMatched_ = false;
  int systemError_ = 0;
};

// The result of one run from its exit status: 0 (success) and 1 (warnings) succeed, unless a
// run with path operands matched nothing in the image (ResultFileNotFound). Other statuses fail
// with the system error the archiver reported, or else with ResultFromArchiverStatus.
ResultCode ArchiverRunResult(int exitStatus, const ArchiverOutputWatch& output, bool withPaths);

}  // namespace forge
