/*
 * Implements the fake recording layer and the drive object it hands out. Grab finds a FakeDrive by
 * address and returns a FakeRecorderDrive that reads that FakeDrive by reference and records into
 * the address's FakeDriveLog. The drive queues its start and end messages back on the layer, and
 * TakeMessages drains them. A write advances only through Poll: the configured phases before
 * writing, then up to sectorsPerPoll sectors of the image per call, then the closing phases, then
 * Idle with the outcome that WroteWell reports. The layer installs itself with SetRecordingLayer
 * when built and removes itself when destroyed.
 */
#include "burning/fake_recording_layer.h"

#include <algorithm>
#include <utility>

namespace forge::test {
namespace {

class FakeRecorderDrive final : public RecorderDrive {
 public:
  FakeRecorderDrive(FakeRecordingLayer& layer, const FakeDrive& drive, FakeDriveLog& log)
      : layer_(layer), drive_(drive), log_(log) {}
  // Each grab of one address shares one log, so releases add up across grabs, and ejected stays
  // true once any of them asked for an eject.
  ~FakeRecorderDrive() override {
    ++log_.releases;
    log_.ejected = log_.ejected || eject_;
  }

  DriveRole Role() override { return drive_.role; }
  bool AnnouncesWriting() override { return drive_.announcesWriting; }
  std::vector<int> Profiles() override { return drive_.profiles; }
  int CurrentProfile() override { return drive_.currentProfile; }
  DiscStatus Status() override { return drive_.status; }
  bool CanStayAppendable() override { return drive_.canStayAppendable; }

  // The write is counted and the start messages are queued even when the configured result refuses
  // the start; a refused start leaves running_ false, so Poll answers Idle.
  ResultCode StartWrite(ImageStream& source, bool keepAppendable) override {
    ++log_.writesStarted;
    log_.keepAppendable = keepAppendable;
    layer_.Queue(drive_.messagesOnStart);
    if (drive_.startWriteResult != ResultOk) return drive_.startWriteResult;
    source_ = &source;
    // Only whole 2048-byte sectors count: an image of 1 MiB plus 100 bytes gives 512 sectors, and
    // its last 100 bytes are never read.
    sectors_ = static_cast<std::int32_t>(source.Size() / 2048);
    step_ = 0;
    written_ = 0;
    bytesRead_ = 0;
    imageResult_ = ResultOk;
    running_ = true;
    wroteWell_ = false;
    return ResultOk;
  }

  DrivePhase Poll(DriveProgress& progress) override {
    // Progress is reset on every poll, so sector and buffer fields are zero except on a Writing
    // step.
    progress = {};
    progress.bytesRead = bytesRead_;
    progress.imageResult = imageResult_;
    if (!running_) return DrivePhase::Idle;
    // step_ counts the phases already returned, first from phasesBefore and then from phasesAfter;
    // writing steps never advance it.
    const auto before = drive_.phasesBefore.size();
    if (step_ < before) {
      ++step_;
      return drive_.phasesBefore[step_ - 1];
    }
    // The hook gets the sectors written so far, so a test can block the burning thread at an exact
    // point; it is not called after a cancel or once every sector is written.
    if (drive_.beforeWritingStep && written_ < sectors_ && !cancelled_) {
      drive_.beforeWritingStep(written_);
    }
    // Both stops are checked before each chunk: with failAfterSectors 32 and 16 sectors per poll,
    // two polls write and the third ends the write not well, while 0 ends it before any sector.
    if (cancelled_ || (drive_.failAfterSectors >= 0 && written_ >= drive_.failAfterSectors)) {
      return End(false);
    }
    if (written_ < sectors_) {
      // libburn counts the sector it is at, and the track's size once writing has begun.
      const auto chunk = std::min(drive_.sectorsPerPoll, sectors_ - written_);
      // A failed read leaves written_ unchanged and carries the image's code out in
      // progress.imageResult.
      if (!Take(chunk)) {
        progress.imageResult = imageResult_;
        return End(false);
      }
      written_ += chunk;
      progress.startSector = drive_.startSector;
      progress.sectors = sectors_;
      progress.sector = written_;
      progress.bytesRead = bytesRead_;
      progress.bufferSize = 4 << 20;
      progress.bufferFree = (4 << 20) - 65536;
      return DrivePhase::Writing;
    }
    // After writing, step_ equals before plus the closing phases already returned, so this
    // difference indexes phasesAfter.
    const auto closing = step_ - before;
    if (closing < drive_.phasesAfter.size()) {
      ++step_;
      return drive_.phasesAfter[closing];
    }
    return End(true);
  }

  void AwaitProgress() override {}

  void CancelWrite() override {
    ++log_.cancels;
    cancelled_ = true;
  }

  bool WroteWell() override { return wroteWell_; }
  void Eject() override { eject_ = true; }

 private:
  // Reads like libburn: whole sectors in order; past a read limit the track is padded.
  bool Take(std::int32_t sectors) {
    // With readsUpTo 20 and 16 written, a 16-sector chunk reads only 4; from then on clamp gives 0
    // and nothing is read, yet Poll still counts the whole chunk as written, which is the padding.
    if (drive_.readsUpTo >= 0) sectors = std::clamp(drive_.readsUpTo - written_, 0, sectors);
    std::string buffer(static_cast<std::size_t>(sectors) * 2048, '\0');
    // Any nonzero code from Read fails the step and is kept as the image result.
    if (const auto code = source_->Read(std::as_writable_bytes(std::span(buffer)))) {
      imageResult_ = code;
      return false;
    }
    bytesRead_ += static_cast<std::int64_t>(buffer.size());
    log_.written += buffer;
    return true;
  }

  // Clearing running_ makes later polls return Idle without queueing the end messages again.
  DrivePhase End(bool well) {
    running_ = false;
    wroteWell_ = well;
    layer_.Queue(drive_.messagesAtEnd);
    return DrivePhase::Idle;
  }

  FakeRecordingLayer& layer_;
  const FakeDrive& drive_;
  FakeDriveLog& log_;
  ImageStream* source_ = nullptr;
  std::int32_t sectors_ = 0;
  std::size_t step_ = 0;
  std::int32_t written_ = 0;
  std::int64_t bytesRead_ = 0;
  ResultCode imageResult_ = ResultOk;
  bool running_ = false;
  bool cancelled_ = false;
  bool wroteWell_ = false;
  bool eject_ = false;
};

}  // namespace

FakeRecordingLayer::FakeRecordingLayer() {
  // Drive objects hold references to elements of drives_, so the vector must not reallocate while
  // any of them is alive; the reserve keeps that true for up to 16 drives.
  drives_.reserve(16);  // drive objects point into this
  SetRecordingLayer(this);
}

FakeRecordingLayer::~FakeRecordingLayer() { SetRecordingLayer(nullptr); }

// The returned reference lets a test change the drive after adding it, while no later Add
// reallocates.
FakeDrive& FakeRecordingLayer::Add(FakeDrive drive) {
  drives_.push_back(std::move(drive));
  return drives_.back();
}

ResultCode FakeRecordingLayer::ScanDrives(std::vector<ScannedDrive>& drives) {
  // A set scanResult is returned before anything is appended; otherwise unlisted drives are
  // skipped and the caller's vector is appended to, not cleared.
  if (scanResult != ResultOk) return scanResult;
  for (const auto& drive : drives_) {
    if (drive.listed) drives.push_back({drive.address, drive.vendor, drive.product});
  }
  return ResultOk;
}

std::vector<std::string> FakeRecordingLayer::MountPaths(const std::string& address) {
  for (const auto& drive : drives_) {
    if (drive.address == address) return drive.mountPaths;
  }
  return {};
}

std::unique_ptr<RecorderDrive> FakeRecordingLayer::Grab(const std::string& address,
                                                        bool loadTray, ResultCode& error) {
  for (const auto& drive : drives_) {
    // A drive whose grab fails is passed over as if absent; when nothing matches, the error is
    // ResultInvalidParameter and no log entry is made.
    if (drive.address != address || drive.grabFails) continue;
    // logs_ is a map, so this entry stays at its address as other addresses are added and the
    // drive object's reference stays valid.
    auto& log = logs_[address];
    ++log.grabs;
    log.loadTray = loadTray;
    error = ResultOk;
    return std::make_unique<FakeRecorderDrive>(*this, drive, log);
  }
  error = ResultInvalidParameter;
  return nullptr;
}

// exchange returns every queued message and leaves the queue empty, so each message is taken once.
std::vector<LayerMessage> FakeRecordingLayer::TakeMessages() { return std::exchange(queue_, {}); }

void FakeRecordingLayer::Queue(std::vector<LayerMessage> messages) {
  queue_.insert(queue_.end(), messages.begin(), messages.end());
}

std::vector<int> DvdWriterProfiles() {
  return {0x12, 0x11, 0x15, 0x16, 0x14, 0x13, 0x1a, 0x1b, 0x2b, 0x10, 0x0a, 0x09, 0x08, 0x02};
}

// The first four profiles come before the DVD writer's list, which follows unchanged.
std::vector<int> BluRayWriterProfiles() {
  return {0x43, 0x41, 0x42, 0x40, 0x12, 0x11, 0x15, 0x16, 0x14, 0x13, 0x1a, 0x1b,
          0x2b, 0x10, 0x0a, 0x09, 0x08, 0x02};
}

}  // namespace forge::test
