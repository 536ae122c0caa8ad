/*
 * Turns OS errno values and archiver exit statuses into result codes, and result codes into short
 * English text. Known errno values map through a table to named codes. Any other errno is packed
 * under kErrnoCodePrefix with the errno in the low 16 bits, and DescribeResult unpacks it again
 * through strerror. Archiver statuses work the same way under their own prefix, keeping the low 8
 * bits.
 */
#include "app/result_codes.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace forge {
namespace {

struct ErrnoMapping {
  int error;
  ResultCode code;
};

// Several errno values share one code: ENOSPC, EDQUOT and EFBIG all give ResultDiskFull.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOSPC, ResultDiskFull},         {EDQUOT, ResultDiskFull},
    {EFBIG, ResultDiskFull},          {EIO, ResultReadFault},
    {ENOENT, ResultFileNotFound},     {ENOTDIR, ResultPathNotFound},
    {EACCES, ResultAccessDenied},     {EPERM, ResultAccessDenied},
    {EMFILE, ResultTooManyOpenFiles}, {ENFILE, ResultTooManyOpenFiles},
    {ENOMEM, ResultOutOfMemory},      {EROFS, ResultWriteProtected},
    {EEXIST, ResultFileExists},       {EINVAL, ResultInvalidParameter},
    {EBUSY, ResultBusy},              {ENAMETOOLONG, ResultNameTooLong},
};

struct CodeText {
  ResultCode code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {ResultOk, "success"},
    {CancelCode, "cancelled by the user"},
    {ResultFileNotFound, "file not found"},
    {ResultPathNotFound, "folder not found"},
    {ResultTooManyOpenFiles, "too many open files"},
    {ResultAccessDenied, "permission denied"},
    {ResultOutOfMemory, "not enough memory"},
    {ResultWriteProtected, "the medium is write-protected"},
    {ResultWriteFault, "write fault"},
    {ResultReadFault, "read fault"},
    {ResultSharingViolation, "the file is in use"},
    {ResultFileExists, "the file exists"},
    {ResultInvalidParameter, "invalid parameter"},
    {ResultBusy, "the device is busy"},
    {ResultNameTooLong, "file name too long"},
    {ResultFileChanged, "a source file changed while the image was made"},
    {ResultServiceUnavailable, "the service is not available"},
    {ResultDiskFull, "the disk is full"},
    {ResultMediaNotBlank, "the disc is not blank"},
    {ResultMediaNotSupported, "the drive cannot write this medium"},
    {ResultNoMedia, "there is no disc in the drive"},
    {ResultImageFault, "the image could not be laid out"},
    {ResultNotDiscImage, "the file is not an ISO 9660 or UDF image"},
};

}  // namespace

ResultCode ResultFromErrno(int error) {
  for (const auto& row : kErrnoTable) {
    if (row.error == error) return row.code;
  }
  // Masking to 16 bits keeps the prefix intact for any input. For example, an unlisted errno of 40
  // becomes 0xE0EE0028.
  return static_cast<ResultCode>(kErrnoCodePrefix | (static_cast<std::uint32_t>(error) & 0xFFFFu));
}

ResultCode ResultFromArchiverStatus(int exitStatus) {
  // Only the low 8 bits survive: a status of 300 becomes 300 & 0xFF = 44, giving 0xE0AC002C.
  return static_cast<ResultCode>(kArchiverCodePrefix | (static_cast<std::uint32_t>(exitStatus) & 0xFFu));
}

std::string DescribeResult(ResultCode code) {
  std::string text;
  for (const auto& row : kCodeTexts) {
    if (row.code == code) {
      text = row.text;
      break;
    }
  }
  const auto bits = static_cast<std::uint32_t>(code);
  // This prefix check runs only when the table had no text for the code, so listed codes never
  // reach strerror.
  if (text.empty() && (bits & 0xFFFF0000u) == kErrnoCodePrefix) {
    text = std::strerror(static_cast<int>(bits & 0xFFFFu));
  }
  if (text.empty() && (bits & 0xFFFF0000u) == kArchiverCodePrefix) {
    text = "the archiver failed with exit status " + std::to_string(bits & 0xFFu);
  }
  // A code that is neither listed nor prefixed still gets a text, with its number appended below.
  if (text.empty()) text = "error";
  if (code == ResultOk || code == CancelCode) return text;
  char number[32];
  // Codes with the high bit set print in hex; for example, ResultDiskFull gives "the disk is full
  // (code 0x80070070)". Positive codes print in decimal, as in " (code 5)".
  if (code < 0) {
    std::snprintf(number, sizeof number, " (code 0x%08X)", bits);
  } else {
    std::snprintf(number, sizeof number, " (code %d)", code);
  }
  return text + number;
}

}  // namespace forge
