#include "platform/udisks_device_opener.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace forge {
namespace {

constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kManagerPath[] = "/org/freedesktop/UDisks2/Manager";
constexpr char kManagerInterface[] = "org.freedesktop.UDisks2.Manager";
constexpr char kBlockInterface[] = "org.freedesktop.UDisks2.Block";
// Looking the device up needs no authentication: the bus's usual timeout.
constexpr std::uint64_t kDefaultTimeout = 0;
constexpr std::uint64_t kAuthenticationTimeoutUsec =
    std::uint64_t{UdisksDeviceOpener::kAuthenticationTimeoutSeconds} * 1000000;

struct BusUnref {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

class BusError {
 public:
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error_); }
  sd_bus_error* get() { return &error_; }
  // True when the error says that udisks2, or this method of it, is not there.
  bool MeansAbsent() const {
    for (const char* name : {SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                             SD_BUS_ERROR_UNKNOWN_METHOD, SD_BUS_ERROR_UNKNOWN_OBJECT,
                             SD_BUS_ERROR_UNKNOWN_INTERFACE}) {
      if (sd_bus_error_has_name(&error_, name)) return true;
    }
    return false;
  }
  bool IsSet() const { return sd_bus_error_is_set(&error_); }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

enum class BusAnswer { Opened, Absent, Refused };

// udisks2's object of the block device `devicePath`; empty when udisks2 is absent or does not
// know the device.
std::string ResolveDevice(sd_bus* bus, const std::string& devicePath) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kService, kManagerPath, kManagerInterface,
                                     "ResolveDevice") < 0) {
    return {};
  }
  const Message call(raw);
  // ResolveDevice({"path": <devicePath>}, {})
  if (sd_bus_message_append(call.get(), "a{sv}a{sv}", 1, "path", "s", devicePath.c_str(), 0) <
      0) {
    return {};
  }
  BusError error;
  raw = nullptr;
  if (sd_bus_call(bus, call.get(), kDefaultTimeout, error.get(), &raw) < 0) return {};
  const Message reply(raw);
  const char* object = nullptr;
  if (sd_bus_message_enter_container(reply.get(), 'a', "o") < 0 ||
      sd_bus_message_read(reply.get(), "o", &object) <= 0 || object == nullptr) {
    return {};
  }
  return object;
}

BusAnswer OpenThroughUdisks(const std::string& devicePath, FileDescriptor& fd) {
  sd_bus* raw = nullptr;
  // DBUS_SYSTEM_BUS_ADDRESS, where set, names the bus.
  if (sd_bus_open_system(&raw) < 0) return BusAnswer::Absent;
  const Bus bus(raw);
  const std::string object = ResolveDevice(bus.get(), devicePath);
  if (object.empty()) return BusAnswer::Absent;

  sd_bus_message* rawCall = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &rawCall, kService, object.c_str(),
                                     kBlockInterface, "OpenForBackup") < 0) {
    return BusAnswer::Refused;
  }
  const Message call(rawCall);
  // No options: udisks2 then lets polkit ask the user. The header flag lets polkit ask at all.
  if (sd_bus_message_append(call.get(), "a{sv}", 0) < 0 ||
      sd_bus_message_set_allow_interactive_authorization(call.get(), 1) < 0) {
    return BusAnswer::Refused;
  }
  BusError error;
  sd_bus_message* rawReply = nullptr;
  if (sd_bus_call(bus.get(), call.get(), kAuthenticationTimeoutUsec, error.get(), &rawReply) < 0) {
    // A udisks2 too old to know the method counts as absent; anything else is a refusal
    // (NotAuthorized, NotAuthorizedCanObtain, NotAuthorizedDismissed, a failure, a timeout).
    return error.MeansAbsent() ? BusAnswer::Absent : BusAnswer::Refused;
  }
  const Message reply(rawReply);
  // The descriptor came over the socket with SCM_RIGHTS; the message owns it until it goes.
  int passed = -1;
  if (sd_bus_message_read(reply.get(), "h", &passed) <= 0 || passed < 0) return BusAnswer::Refused;
  fd.reset(::fcntl(passed, F_DUPFD_CLOEXEC, 3));
  return fd.valid() ? BusAnswer::Opened : BusAnswer::Refused;
}

}  // namespace

int UdisksDeviceOpener::OpenForReading(const std::string& devicePath, FileDescriptor& fd) {
  int directError = ENOTCONN;
  if (route_ == Route::DirectFirst) {
    directError = DirectDeviceOpener().OpenForReading(devicePath, fd);
    // Root needs nobody's permission; other failures (no such device) are not the bus's to fix.
    if (directError == 0 || (directError != EACCES && directError != EPERM) || ::geteuid() == 0) {
      return directError;
    }
  }
  switch (OpenThroughUdisks(devicePath, fd)) {
    case BusAnswer::Opened:
      return 0;
    case BusAnswer::Absent:
      return directError;
    case BusAnswer::Refused:
      break;
  }
  return EACCES;
}

}  // namespace forge
