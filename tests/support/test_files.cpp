/*
 * Implements the file helpers the tests share: a temporary folder that removes itself, whole-file
 * writes and reads in binary mode, in-place rewrites, and the build and source folders fixed at
 * compile time.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace forge::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "forge-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why the pattern is passed as
  // writable data and then taken as the path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder";
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Tests may leave read-only folders behind; make everything writable before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  // trunc makes a shorter write fully replace a longer existing file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

void RewriteInPlace(const std::filesystem::path& path, std::uint64_t offset,
                    std::string_view contents) {
  // Opening with in and out neither truncates nor creates, so the file must already exist.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  file.flush();
  ASSERT_TRUE(file.good()) << "cannot rewrite " << path;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path BuildProgramFolder() { return FORGE_PROGRAM_DIR; }
std::filesystem::path SourceFolder() { return FORGE_SOURCE_DIR; }

}  // namespace forge::test
