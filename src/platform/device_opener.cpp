/*
 * Holds the process-wide device opener: an atomic pointer that the program or a test installs,
 * with a static opener calling open(2) directly whenever it is null.
 */
#include "platform/device_opener.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>

namespace forge {
namespace {

class Direct final : public DeviceOpener {
 public:
  int OpenForReading(const std::string& devicePath, FileDescriptor& fd) override {
    fd.reset(::open(devicePath.c_str(), O_RDONLY | O_CLOEXEC));
    // errno is read only after open failed, so it carries that failure's code.
    return fd.valid() ? 0 : errno;
  }
};

std::atomic<DeviceOpener*> g_installed{nullptr};

}  // namespace

DeviceOpener& DirectDeviceOpener() {
  static Direct direct;
  return direct;
}

DeviceOpener& GetDeviceOpener() {
  DeviceOpener* opener = g_installed.load();
  return opener ? *opener : DirectDeviceOpener();
}

void SetDeviceOpener(DeviceOpener* opener) { g_installed.store(opener); }

}  // namespace forge
