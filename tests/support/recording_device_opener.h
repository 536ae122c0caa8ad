// A device opener for tests: records the paths it is asked for and answers with a fixed errno,
// or by opening a stand-in path of the test's choosing.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device_opener.h"

namespace forge::test {

// Thread-safe: the page asks on the interface thread, a copy on its worker.
class RecordingDeviceOpener final : public DeviceOpener {
 public:
  // Answers `error` to every request; with 0 it opens `standIn` instead of the device.
  explicit RecordingDeviceOpener(int error = EACCES, std::string standIn = {})
      : error_(error), standIn_(std::move(standIn)) {}

  int OpenForReading(const std::string& devicePath, FileDescriptor& fd) override {
    std::lock_guard lock(mutex_);
    asked_.push_back(devicePath);
    if (error_ != 0) return error_;
    fd.reset(::open(standIn_.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.valid() ? 0 : errno;
  }

  std::vector<std::string> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  const int error_;
  const std::string standIn_;
  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
};

// Installs `opener` as the process's device opener for its lifetime.
class InstalledDeviceOpener {
 public:
  explicit InstalledDeviceOpener(DeviceOpener& opener) { SetDeviceOpener(&opener); }
  ~InstalledDeviceOpener() { SetDeviceOpener(nullptr); }
  InstalledDeviceOpener(const InstalledDeviceOpener&) = delete;
  InstalledDeviceOpener& operator=(const InstalledDeviceOpener&) = delete;
};

}  // namespace forge::test
