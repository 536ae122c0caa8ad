// Opening a disk's device node for reading: the one step of reading a disk that needs the
// system's permission.
#pragma once

#include <string>

#include "platform/file_descriptor.h"

namespace forge {

// Opens device nodes read-only. Implementations are called from any thread (the interface
// thread checks a disk, a worker thread copies it) and keep no state between calls.
class DeviceOpener {
 public:
  virtual ~DeviceOpener() = default;
  // Opens `devicePath` read-only and close-on-exec into `fd`, which must be empty. Answers 0, or
  // the errno of the failure: EACCES when this user may not read the device (the system refused,
  // or the user declined to authenticate).
  virtual int OpenForReading(const std::string& devicePath, FileDescriptor& fd) = 0;
};

// open(2) on the node itself, with this process's rights.
DeviceOpener& DirectDeviceOpener();

// The opener disks are read through: DirectDeviceOpener unless the program or a test installed
// another.
DeviceOpener& GetDeviceOpener();

// Makes GetDeviceOpener return `opener` (not owned; null restores DirectDeviceOpener). Set once
// by whoever assembles the program, before disks are read; tests install doubles.
void SetDeviceOpener(DeviceOpener* opener);

}  // namespace forge
