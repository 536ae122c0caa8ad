/*
 * Turns a disk's byte length into whole cylinders and holds the process-wide disk source: an
 * atomic pointer a test may install, with the machine's source answering whenever it is null.
 */
#include "imaging/disk_source.h"

#include <atomic>

namespace forge {

DiskGeometry GeometryFromLength(std::uint64_t lengthBytes, std::uint32_t bytesPerSector,
                                std::uint32_t tracksPerCylinder, std::uint32_t sectorsPerTrack) {
  DiskGeometry geometry;
  geometry.bytesPerSector = bytesPerSector > 0 ? bytesPerSector : 512;
  geometry.tracksPerCylinder =
      tracksPerCylinder > 0 ? tracksPerCylinder : kDefaultTracksPerCylinder;
  geometry.sectorsPerTrack = sectorsPerTrack > 0 ? sectorsPerTrack : kDefaultSectorsPerTrack;
  // Integer division drops any partial cylinder: 1,000,000,000 bytes at 512 bytes per sector gives
  // 1,953,125 sectors, and dividing by 255 × 63 = 16,065 gives 121 cylinders.
  geometry.cylinders = lengthBytes / geometry.bytesPerSector / geometry.SectorsPerCylinder();
  return geometry;
}

namespace {

std::atomic<DiskSource*>& InstalledSource() {
  static std::atomic<DiskSource*> source{nullptr};
  return source;
}

}  // namespace

DiskSource& GetDiskSource() {
  DiskSource* source = InstalledSource().load();
  return source ? *source : SystemDiskSource();
}

void SetDiskSource(DiskSource* source) { InstalledSource().store(source); }

}  // namespace forge
