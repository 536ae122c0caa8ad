// Disks an ordinary user may not open, opened by udisks2 on the user's behalf once polkit allows
// it; polkit asks the user through the desktop's authentication dialog.
#pragma once

#include <string>

#include "platform/device_opener.h"

namespace forge {

// A device is first opened directly: as root, or for a member of the device's group, that works
// and nobody is asked. Only when that is refused to a user other than root does the opener ask
// udisks2 on the system bus (Block.OpenForBackup) and take the descriptor udisks2 passes back
// over the bus. Where the system bus or udisks2 is absent, or udisks2 does not know the device,
// the direct refusal stands. A refusal through the bus (polkit says no, the user dismisses the
// dialog, the call fails or times out) answers EACCES.
//
// Each call makes a connection of its own and blocks until udisks2 answers, which takes as long
// as the user takes to authenticate (at most kAuthenticationTimeoutSeconds). Thread-safe.
class UdisksDeviceOpener final : public DeviceOpener {
 public:
  enum class Route {
    DirectFirst,  // as described above
    BusOnly,      // always through udisks2, also as root; ENOTCONN where udisks2 is absent
  };

  static constexpr unsigned kAuthenticationTimeoutSeconds = 600;

  explicit UdisksDeviceOpener(Route route = Route::DirectFirst) : route_(route) {}

  int OpenForReading(const std::string& devicePath, FileDescriptor& fd) override;

 private:
  Route route_;
};

}  // namespace forge
