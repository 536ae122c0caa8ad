// Opening device nodes: the process's opener and its replacement, the direct opener, and the
// udisks2 opener's choice between opening directly and asking the system bus.
#include "platform/device_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/udisks_device_opener.h"
#include "support/recording_device_opener.h"
#include "support/scoped_environment.h"
#include "support/test_files.h"

namespace forge {
namespace {

bool CloseOnExec(const FileDescriptor& fd) { return (::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC) != 0; }

TEST(DeviceOpener, TheProcessUsesTheDirectOpenerUntilAnotherIsInstalled) {
  EXPECT_EQ(&GetDeviceOpener(), &DirectDeviceOpener());
  test::RecordingDeviceOpener recording;
  {
    const test::InstalledDeviceOpener installation(recording);
    EXPECT_EQ(&GetDeviceOpener(), &recording);
  }
  EXPECT_EQ(&GetDeviceOpener(), &DirectDeviceOpener());
}

// Without a bus to ask, both openers open what the process may open itself and pass other
// failures on; asked to go through the bus alone, the udisks2 opener says the bus is not there.
TEST(DeviceOpener, OpensDirectlyAndFallsBackWhereUdisksIsAbsent) {
  test::TempFolder folder;
  const auto readable = folder / "disk";
  test::WriteFile(readable, "sectors");
  const test::ScopedEnvironment noBus("DBUS_SYSTEM_BUS_ADDRESS",
                                    "unix:path=" + (folder / "no-bus-here").string());
  UdisksDeviceOpener directFirst;
  UdisksDeviceOpener busOnly(UdisksDeviceOpener::Route::BusOnly);
  struct Case {
    const char* what;
    DeviceOpener& opener;
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {"direct, readable", DirectDeviceOpener(), readable.string(), 0},
      {"direct, missing", DirectDeviceOpener(), (folder / "missing").string(), ENOENT},
      {"udisks2 first tries directly", directFirst, readable.string(), 0},
      {"a missing device is not the bus's to find", directFirst, (folder / "missing").string(),
       ENOENT},
      {"the bus alone, where there is none", busOnly, readable.string(), ENOTCONN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileDescriptor fd;
    EXPECT_EQ(c.opener.OpenForReading(c.path, fd), c.expected);
    EXPECT_EQ(fd.valid(), c.expected == 0);
    if (fd.valid()) {
      EXPECT_TRUE(CloseOnExec(fd));
      char bytes[7] = {};
      EXPECT_EQ(::read(fd.get(), bytes, sizeof bytes), 7);
      // Read-only: nothing can be written through it.
      EXPECT_EQ(::write(fd.get(), "x", 1), -1);
    }
  }
}

}  // namespace
}  // namespace forge
