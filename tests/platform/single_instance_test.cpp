// One running program per user: the lock, the socket that carries "show your window", and what
// a crashed program leaves behind.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/test_files.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder inside a fresh temporary folder; the chmod to 0700 makes it
// owner-only, as GetInstanceFolder's fallback folder is expected to be.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() : folder_(temp_ / "run") {
    fs::create_directories(folder_);
    ::chmod(folder_.c_str(), 0700);
  }

  test::TempFolder temp_;
  fs::path folder_;
};

TEST_F(SingleInstanceTest, OnlyTheFirstHoldsTheLockUntilItEnds) {
  // The first instance sits in an optional so reset() can destroy it mid-test; the second
  // instance's Acquire succeeds only after that destructor has let go of the lock.
  std::optional<SingleInstance> first(std::in_place, folder_);
  ASSERT_TRUE(first->Acquire());
  SingleInstance second(folder_);
  EXPECT_FALSE(second.Acquire());
  first.reset();
  EXPECT_TRUE(second.Acquire());
}

TEST_F(SingleInstanceTest, ALaterStartReachesTheFirstOnlyOnceItListens) {
  SingleInstance first(folder_);
  ASSERT_TRUE(first.Acquire());
  SingleInstance later(folder_);
  ASSERT_FALSE(later.Acquire());
  // Before its window exists the first one does not answer.
  EXPECT_FALSE(later.AskFirstToShow());
  // Listen gives a non-negative value once the socket is up and a negative one when it fails. The
  // request refused before this point was not queued, so the first take is empty.
  ASSERT_GE(first.Listen(), 0);
  EXPECT_TRUE(first.TakeShowRequests().empty());
  EXPECT_TRUE(later.AskFirstToShow());
  EXPECT_TRUE(later.AskFirstToShow());
  // Each request without a path arrives as one empty string, in the order sent, and taking them
  // empties the queue.
  EXPECT_EQ(first.TakeShowRequests(), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(first.TakeShowRequests().empty());
}

// A later start with an image hands its path over, whatever characters it holds.
TEST_F(SingleInstanceTest, ALaterStartHandsItsImageToTheFirst) {
  SingleInstance first(folder_);
  ASSERT_TRUE(first.Acquire());
  ASSERT_GE(first.Listen(), 0);
  SingleInstance later(folder_);
  ASSERT_FALSE(later.Acquire());
  // The odd path holds a space, a backslash, a newline and bytes outside ASCII, and the long one
  // is 5000 characters plus its slash and extension, so the transfer cannot rely on separators or
  // short sizes.
  const std::string odd = "/media/disc/a b\\c \xC3\xA9t\xC3\xA9\n.iso";
  const std::string longPath = "/" + std::string(5000, 'x') + ".iso";
  EXPECT_TRUE(later.AskFirstToShow("/home/user/Downloads/debian.iso"));
  EXPECT_TRUE(later.AskFirstToShow());
  EXPECT_TRUE(later.AskFirstToShow(odd));
  EXPECT_TRUE(later.AskFirstToShow(longPath));
  EXPECT_EQ(first.TakeShowRequests(),
            (std::vector<std::string>{"/home/user/Downloads/debian.iso", "", odd, longPath}));
}

TEST_F(SingleInstanceTest, WhatAnEndedProgramLeftDoesNotStopTheNextOne) {
  {
    SingleInstance ended(folder_);
    ASSERT_TRUE(ended.Acquire());
    ASSERT_GE(ended.Listen(), 0);
    ASSERT_TRUE(fs::exists(ended.SocketPath()));
  }
  // A program that was killed leaves its socket file; nobody listens on it any more.
  test::WriteFile(folder_ / "norvessa-image-forge.socket", "");
  // A plain file now sits at the socket's path. Acquire still succeeds, and Listen must still come
  // up there, because the later start reaches next through that path.
  SingleInstance next(folder_);
  ASSERT_TRUE(next.Acquire());
  ASSERT_GE(next.Listen(), 0);
  SingleInstance later(folder_);
  EXPECT_FALSE(later.Acquire());
  EXPECT_TRUE(later.AskFirstToShow());
  EXPECT_EQ(next.TakeShowRequests().size(), 1u);
}

TEST_F(SingleInstanceTest, WithoutAUsableFolderTheProgramCountsAsTheFirst) {
  // Both an empty path and a folder that does not exist leave no lock to take. Acquire still
  // reports success, while Listen fails and no request can be sent.
  for (const fs::path& folder : {fs::path(), folder_ / "missing"}) {
    SingleInstance instance(folder);
    EXPECT_TRUE(instance.Acquire()) << folder;
    EXPECT_LT(instance.Listen(), 0);
    EXPECT_FALSE(instance.AskFirstToShow());
  }
}

TEST(InstanceFolder, IsTheRuntimeFolderOrAPrivateOneInTmp) {
  // The variable is saved and put back by hand so later tests see the environment they started
  // with.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(GetInstanceFolder(), fs::path("/run/user/4242"));
  ::unsetenv("XDG_RUNTIME_DIR");
  const fs::path fallback = GetInstanceFolder();
  // With the variable unset, the folder name ends in the effective user id, so each user gets a
  // separate folder. lstat checks the path itself, so a link there would not pass for a 0700
  // folder.
  EXPECT_EQ(fallback, fs::path("/tmp/norvessa-image-forge-" + std::to_string(::geteuid())));
  struct stat status {};
  ASSERT_EQ(::lstat(fallback.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  if (restore) ::setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
}

}  // namespace
}  // namespace forge
