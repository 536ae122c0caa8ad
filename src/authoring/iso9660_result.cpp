// ISO 9660 images through libisofs: ISO level 3 (files of 4 GiB and more in several extents),
// Rock Ridge for whole names on Linux and macOS, Joliet with long names for Windows, deep
// folder trees kept in place.
//
// libisofs lays out the whole image and writes everything before the file data: the volume
// descriptors, the directories and path tables. The file data, the bulk of an image, we read
// ourselves straight from the sources (FileDataArea). To know where each file goes we give
// libisofs the order: every file gets its own sort weight, so the data lies in the order of our
// list. When libisofs comes to open the first file, its part is done and it stops. Should its
// layout ever differ from ours (a total that does not add up, another file first), libisofs
// copies the data itself through our stream class, as it does when a test asks for it.
#include <stdint.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include "authoring/file_data_area.h"
#include "authoring/image_production.h"
#include "authoring/iso_ring_reader.h"
#include "authoring/source_file.h"

namespace forge {
namespace {

// libisofs declares its stream object only for C (a member is called "class"); this copy has
// the same layout under other names, as the library's own documentation suggests for C++.
struct IsoStreamObject {
  IsoStreamIface* iface;
  int refcount;
  void* data;
};

// File system number our streams report, so that only files with the same device and inode
// (hard links, or one file added twice) share their data in the image.
constexpr unsigned int kSourceFsId = 0x4E494653;

// Bytes read from a source file at a time; libisofs asks for 2 KiB pieces.
constexpr std::size_t kReadAhead = 256 * 1024;

// The ring buffer between the library's writer thread and us, in 2 KiB blocks. The reader waits
// for a quarter of it at a time (see IsoRingReader).
constexpr std::size_t kRingBlocks = 1024;

// Requests smaller than this (a recorder asks for one sector at a time, the .iso writer for
// 64 KiB) are served from a staging piece of this size; larger ones are taken from the ring
// straight into the caller's buffer. The ring wakes its writer thread for every read, so reading
// it in large pieces saves more than the copy out of the staging piece costs.
constexpr std::size_t kStagingBytes = 256 * 1024;

// Who copies the file data into the image. Decided once libisofs has laid the image out.
enum class DataCopier { Undecided, Us, Library };

// Requests of this size or more for file data that we copy go straight into the caller's
// buffer; smaller ones (a recorder's single sectors) are collected in the staging piece.
constexpr std::size_t kStraightFromSources = 32 * 1024;

// What every file stream of one production shares: one source file is read at a time, on the
// library's writer thread, so the descriptor and the read-ahead exist once, not per file.
struct SourceFeed {
  ProductionFailure failure;
  SourceReader reader;
  std::unique_ptr<std::byte[]> buffer;  // from the first open on
  std::size_t filled = 0;
  std::size_t used = 0;
  IsoRingReader* ring = nullptr;  // set before the writer thread starts

  // The hand-over of the file data, between the writer thread's first open and the reader.
  std::mutex handover;
  std::condition_variable decided;
  DataCopier copier = DataCopier::Undecided;  // under `handover`
  const LaidOutFile* firstFile = nullptr;     // what the layout should have put first
  std::atomic<bool> libraryStopped{false};    // libisofs stopped at the first file, as planned
};

// One file of the image: what is needed to find it again and check it is still the same.
struct SourceStream {
  LaidOutFile file;
  SourceFeed* feed = nullptr;
};

bool SameSource(const LaidOutFile& a, const LaidOutFile& b) {
  return a.identity == b.identity && a.size == b.size;
}

// On the writer thread, when libisofs opens the first file: stops libisofs when the file is
// the one we put first. True when it stopped.
bool StopAtFirstFile(SourceFeed& feed, const LaidOutFile& opened) {
  std::unique_lock lock(feed.handover);
  feed.decided.wait(lock, [&] { return feed.copier != DataCopier::Undecided; });
  if (feed.copier != DataCopier::Us) return false;
  if (feed.firstFile == nullptr || !SameSource(opened, *feed.firstFile)) {
    feed.copier = DataCopier::Library;  // not our layout: libisofs copies after all
    return false;
  }
  feed.libraryStopped.store(true, std::memory_order_release);
  return true;
}

SourceStream& DataOf(IsoStream* stream) {
  return *static_cast<SourceStream*>(reinterpret_cast<IsoStreamObject*>(stream)->data);
}

int StreamOpen(IsoStream* stream) {
  const SourceStream& source = DataOf(stream);
  SourceFeed& feed = *source.feed;
  if (feed.failure.Code() != ResultOk) return ISO_CANCELED;
  if (StopAtFirstFile(feed, source.file)) return ISO_CANCELED;
  SourceInfo laidOut;
  laidOut.size = source.file.size;
  laidOut.identity = source.file.identity;
  const ResultCode code = feed.reader.Open(*source.file.path, laidOut);
  if (code != ResultOk) {
    feed.failure.Record(code, *source.file.path);
    return ISO_FILE_ERROR;
  }
  if (!feed.buffer) {
    feed.buffer.reset(new (std::nothrow) std::byte[kReadAhead]);
    if (!feed.buffer) {
      feed.reader.Close();
      feed.failure.Record(ResultOutOfMemory, *source.file.path);
      return ISO_OUT_OF_MEM;
    }
  }
  feed.filled = feed.used = 0;
  feed.ring->FileOpened();
  return ISO_SUCCESS;
}

int StreamClose(IsoStream* stream) {
  SourceFeed& feed = *DataOf(stream).feed;
  feed.reader.Close();
  feed.filled = feed.used = 0;
  feed.ring->FileClosed();
  return ISO_SUCCESS;
}

off_t StreamGetSize(IsoStream* stream) { return static_cast<off_t>(DataOf(stream).file.size); }

int StreamRead(IsoStream* stream, void* out, size_t count) {
  const SourceStream& source = DataOf(stream);
  SourceFeed& feed = *source.feed;
  feed.ring->BlockWanted();
  if (!feed.reader.IsOpen() && feed.used == feed.filled) return 0;
  if (feed.used == feed.filled) {
    const auto piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(kReadAhead, feed.reader.Remaining()));
    if (piece == 0) return 0;
    // A failure is recorded before libisofs gets (and pads) the piece, so the consumer of the
    // image sees it no later than the bytes it spoils.
    const ResultCode code = feed.reader.Read({feed.buffer.get(), piece});
    if (code != ResultOk) {
      feed.failure.Record(code, *source.file.path);
      feed.reader.Close();
      return ISO_FILE_READ_ERROR;
    }
    feed.filled = piece;
    feed.used = 0;
  }
  const std::size_t n = std::min(count, feed.filled - feed.used);
  std::memcpy(out, feed.buffer.get() + feed.used, n);
  feed.used += n;
  return static_cast<int>(n);
}

int StreamIsRepeatable(IsoStream*) { return 1; }

void StreamGetId(IsoStream* stream, unsigned int* fsId, dev_t* device, ino_t* inode) {
  const SourceStream& source = DataOf(stream);
  *fsId = kSourceFsId;
  *device = source.file.identity.device;
  *inode = source.file.identity.inode;
}

void StreamFree(IsoStream* stream) { delete &DataOf(stream); }

int StreamUpdateSize(IsoStream*) { return ISO_SUCCESS; }

IsoStreamIface kSourceStreamClass = {
    1, {'u', 's', 'e', 'r'}, StreamOpen, StreamClose, StreamGetSize, StreamRead,
    StreamIsRepeatable, StreamGetId, StreamFree, StreamUpdateSize, nullptr, nullptr, nullptr,
};

IsoStream* NewSourceStream(const std::string& path, const SourceInfo& info, SourceFeed& feed,
                           const LaidOutFile*& file) {
  auto* object = static_cast<IsoStreamObject*>(std::malloc(sizeof(IsoStreamObject)));
  if (object == nullptr) return nullptr;
  auto* data = new (std::nothrow) SourceStream;
  if (data == nullptr) {
    std::free(object);
    return nullptr;
  }
  data->file.path = &path;
  data->file.size = info.size;
  data->file.identity = info.identity;
  data->feed = &feed;
  file = &data->file;
  object->iface = &kSourceStreamClass;
  object->refcount = 1;
  object->data = data;
  return reinterpret_cast<IsoStream*>(object);
}

ResultCode CodeOfLibraryError(int error) {
  if (error == static_cast<int>(ISO_OUT_OF_MEM)) return ResultOutOfMemory;
  if (error == static_cast<int>(ISO_NODE_NAME_NOT_UNIQUE)) return ResultFileExists;
  if (error == static_cast<int>(ISO_RR_NAME_TOO_LONG)) return ResultNameTooLong;
  return ResultImageFault;
}

void FreeBurnSource(burn_source* source) {
  if (source != nullptr && --source->refcount == 0) {
    if (source->free_data != nullptr) source->free_data(source);
    std::free(source);
  }
}

struct ImageReleaser {
  void operator()(IsoImage* image) const { iso_image_unref(image); }
};
using ImagePtr = std::unique_ptr<IsoImage, ImageReleaser>;

struct OptionsReleaser {
  void operator()(IsoWriteOpts* options) const { iso_write_opts_free(options); }
};
using OptionsPtr = std::unique_ptr<IsoWriteOpts, OptionsReleaser>;

class IsoResult final : public ImageResult, public ImageStream {
 public:
  explicit IsoResult(std::shared_ptr<ImageState> state) : lease_(std::move(state)) {}

  ~IsoResult() override {
    if (source_ != nullptr) {
      if (fetched_ < size_ && source_->cancel != nullptr) source_->cancel(source_);
      FreeBurnSource(source_);  // joins the library's writer thread
    }
    image_.reset();  // frees our streams, before the failure record they point to
  }

  // Builds the library's tree from ours, examining every source file.
  ResultCode Build(const ProductionSettings& settings) {
    IsoImage* image = nullptr;
    if (const int error = iso_image_new(settings.volumeName.c_str(), &image); error < 0) {
      return CodeOfLibraryError(error);
    }
    image_.reset(image);
    iso_image_set_truncate_mode(image, 0, 255);
    const time_t now = std::time(nullptr);

    struct Pending {
      const ImageTree::Node* node;
      IsoDir* dir;
    };
    std::vector<PlacedFile> placed;
    std::deque<Pending> queue{{&lease_.Tree().Root(), iso_image_get_root(image)}};
    while (!queue.empty()) {
      const Pending folder = queue.front();
      queue.pop_front();
      for (const auto& [name, child] : folder.node->children) {
        IsoNode* node = nullptr;
        if (child->isFolder) {
          IsoDir* dir = nullptr;
          const int error = iso_image_add_new_dir(image, folder.dir, name.c_str(), &dir);
          if (error < 0) return CodeOfLibraryError(error);
          node = reinterpret_cast<IsoNode*>(dir);
          iso_node_set_permissions(node, 0555);
          SetTimes(node, now);
          queue.push_back({child.get(), dir});
        } else {
          SourceInfo info;
          if (const ResultCode code = ExamineSource(child->source, info); code != ResultOk) {
            lease_.State().SetFailedSource(child->source);
            return code;
          }
          const LaidOutFile* laidOut = nullptr;
          IsoStream* stream = NewSourceStream(child->source, info, feed_, laidOut);
          if (stream == nullptr) return ResultOutOfMemory;
          IsoFile* file = nullptr;
          const int error = iso_image_add_new_file(image, folder.dir, name.c_str(), stream, &file);
          if (error < 0) {
            iso_stream_unref(stream);
            return CodeOfLibraryError(error);
          }
          node = reinterpret_cast<IsoNode*>(file);
          iso_node_set_permissions(node, info.executable ? 0555 : 0444);
          SetTimes(node, info.modified.tv_sec);
          sources_.Add(info.identity);
          placed.push_back({laidOut, node, placed.size()});
        }
        iso_node_set_uid(node, 0);
        iso_node_set_gid(node, 0);
      }
    }
    sources_.Seal();
    PlanFileData(placed);
    placed = {};  // freed before libisofs makes its own trees
    return Start(settings);
  }

  ImageStream& GetImageStream() override { return *this; }
  bool ReadsSourceFile(const FileIdentity& identity) const override {
    return sources_.Contains(identity);
  }

  std::uint64_t Size() const override { return size_; }

  ResultCode Read(std::span<std::byte> buffer) override {
    if (failed_ != ResultOk) return failed_;
    if (buffer.size() > size_ - position_) return ResultInvalidParameter;
    while (!buffer.empty()) {
      std::size_t n = 0;
      if (stagedFrom_ < stagedTo_) {
        n = std::min(buffer.size(), stagedTo_ - stagedFrom_);
        std::memcpy(buffer.data(), staging_.data() + stagedFrom_, n);
        stagedFrom_ += n;
      } else if (buffer.size() >= (fromSources_ ? kStraightFromSources : kStagingBytes)) {
        n = buffer.size();
        if (const ResultCode code = Fetch(buffer); code != ResultOk) return Fail(code);
      } else {
        if (staging_.empty()) staging_.resize(kStagingBytes);
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(kStagingBytes, size_ - fetched_));
        if (const ResultCode code = Fetch({staging_.data(), want}); code != ResultOk) {
          return Fail(code);
        }
        stagedFrom_ = 0;
        stagedTo_ = want;
        continue;
      }
      position_ += n;
      buffer = buffer.subspan(n);
    }
    return ResultOk;
  }

 private:
  struct PlacedFile {
    const LaidOutFile* file;
    IsoNode* node;
    std::size_t order;  // in our walk of the tree
  };

  // Orders the file data as our walk met the files: each file gets a sort weight, heavier the
  // earlier it came, and libisofs places heavier files first. Names of one source (hard links,
  // or a file added twice) share one copy of the data in the image, and so one weight: the
  // weight of their first name. libisofs tells such names apart by device, inode and size.
  void PlanFileData(std::vector<PlacedFile>& placed) {
    if (placed.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return;
    const auto key = [](const PlacedFile& p) {
      return std::tuple(p.file->identity.device, p.file->identity.inode, p.file->size, p.order);
    };
    std::sort(placed.begin(), placed.end(),
              [&](const PlacedFile& a, const PlacedFile& b) { return key(a) < key(b); });
    const int heaviest = static_cast<int>(placed.size());
    std::size_t groupStart = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (i > 0 && !SameSource(*placed[i].file, *placed[groupStart].file)) groupStart = i;
      const std::size_t first = placed[groupStart].order;
      iso_node_set_sort_weight(placed[i].node, heaviest - static_cast<int>(first));
      if (i != groupStart) placed[i].file = nullptr;  // its data is its first name's
    }
    std::erase_if(placed, [](const PlacedFile& p) { return p.file == nullptr; });
    std::sort(placed.begin(), placed.end(),
              [](const PlacedFile& a, const PlacedFile& b) { return a.order < b.order; });
    for (const PlacedFile& p : placed) area_.Append(*p.file);
    area_.Seal();
  }

  static void SetTimes(IsoNode* node, time_t time) {
    iso_node_set_mtime(node, time);
    iso_node_set_atime(node, time);
    iso_node_set_ctime(node, time);
  }

  ResultCode Start(const ProductionSettings& settings) {
    IsoWriteOpts* raw = nullptr;
    if (const int error = iso_write_opts_new(&raw, 0); error < 0) return CodeOfLibraryError(error);
    OptionsPtr options(raw);
    iso_write_opts_set_iso_level(raw, 3);
    iso_write_opts_set_rockridge(raw, 1);
    iso_write_opts_set_allow_deep_paths(raw, 1);
    iso_write_opts_set_allow_longer_paths(raw, 1);
    iso_write_opts_set_always_gmt(raw, 1);
    iso_write_opts_set_fifo_size(raw, kRingBlocks);
    iso_write_opts_set_sort_files(raw, 1);
    if (HasFileSystem(settings.fileSystems, FileSystems::Joliet)) {
      iso_write_opts_set_joliet(raw, 1);
      iso_write_opts_set_joliet_long_names(raw, 1);
      iso_write_opts_set_joliet_longer_paths(raw, 1);
      iso_write_opts_set_joliet_utf16(raw, 1);
      // Joliet names as they are: no ";1" version and no dot added to names without one.
      iso_write_opts_set_omit_version_numbers(raw, 2);
      iso_write_opts_set_no_force_dots(raw, 2);
      iso_write_opts_set_dir_rec_mtime(raw, 1 | 2);
    } else {
      iso_write_opts_set_dir_rec_mtime(raw, 1);
    }
    // The streams reach the ring reader from the writer thread, which starts right away.
    ring_ = std::make_unique<IsoRingReader>(kRingBlocks);
    feed_.ring = ring_.get();
    burn_source* source = nullptr;
    if (const int error = iso_image_create_burn_source(image_.get(), raw, &source); error < 0) {
      return CodeOfLibraryError(error);
    }
    source_ = source;
    ring_->Attach(source);
    size_ = static_cast<std::uint64_t>(source->get_size(source));
    DecideCopier(raw);
    return ResultOk;
  }

  // Once libisofs has laid out the image: we copy the file data when its layout is ours, that
  // is, when the data starts after libisofs's zero block and runs to the end of the image.
  void DecideCopier(IsoWriteOpts* options) {
    DataCopier copier = DataCopier::Library;
    std::uint32_t dataStart = 0;
    if (area_.FileCount() > 0 && !GetIsoDataCopiedByLibrary() &&
        iso_write_opts_get_data_start(options, &dataStart, 0) == 1) {
      const std::uint64_t from = (std::uint64_t{dataStart} + 1) * FileDataArea::kBlock;
      if (from + area_.Size() == size_) {
        copier = DataCopier::Us;
        dataFrom_ = from;
      }
    }
    {
      std::lock_guard lock(feed_.handover);
      feed_.firstFile = area_.FileCount() > 0 ? &area_.File(0) : nullptr;
      feed_.copier = copier;
    }
    feed_.decided.notify_all();
  }

  // Takes the next bytes of the image: from the library's ring buffer up to the file data, and
  // the file data from the sources when we copy it.
  ResultCode Fetch(std::span<std::byte> out) {
    while (!out.empty()) {
      std::size_t n = out.size();
      if (fromSources_) {
        if (const ResultCode code = area_.Read(out, feed_.failure); code != ResultOk) return code;
      } else {
        if (dataFrom_ != 0 && fetched_ == dataFrom_) {
          if (const ResultCode code = HandOver(out, n); code != ResultOk) return code;
          if (n == 0) continue;
        } else {
          if (fetched_ < dataFrom_) {
            n = static_cast<std::size_t>(std::min<std::uint64_t>(n, dataFrom_ - fetched_));
          }
          const std::size_t got = ring_->Take(out.first(n));
          if (const ResultCode code = feed_.failure.Code(); code != ResultOk) return code;
          if (got != n) return ResultImageFault;
        }
      }
      fetched_ += n;
      out = out.subspan(n);
    }
    return ResultOk;
  }

  // At the start of the file data, libisofs either stopped, as planned, or went on copying the
  // data itself (and may have put a block of it into `out`: `taken` says how much).
  ResultCode HandOver(std::span<std::byte> out, std::size_t& taken) {
    dataFrom_ = 0;
    const std::size_t n = std::min<std::size_t>(out.size(), IsoRingReader::kBlock);
    const std::size_t got = ring_->Take(out.first(n));  // until libisofs stopped or went on
    if (feed_.libraryStopped.load(std::memory_order_acquire)) {
      StopLibrary();
      fromSources_ = true;
      taken = 0;
      return ResultOk;
    }
    if (const ResultCode code = feed_.failure.Code(); code != ResultOk) return code;
    if (got != n) return ResultImageFault;
    taken = n;
    return ResultOk;
  }

  // Ends the library's writer thread and frees its copy of the layout.
  void StopLibrary() {
    if (source_->cancel != nullptr) source_->cancel(source_);
    FreeBurnSource(source_);
    source_ = nullptr;
  }

  ResultCode Fail(ResultCode code) {
    failed_ = code;
    const std::string culprit = feed_.failure.Source();
    if (!culprit.empty()) lease_.State().SetFailedSource(culprit);
    return code;
  }

  TreeLease lease_;
  SourceFeed feed_;
  SourceIdentities sources_;
  ImagePtr image_;
  burn_source* source_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;  // delivered to the caller
  std::uint64_t fetched_ = 0;   // taken from the ring buffer or the sources
  std::unique_ptr<IsoRingReader> ring_;
  FileDataArea area_;  // the file data in the order we gave libisofs; empty when we gave none
  std::uint64_t dataFrom_ = 0;  // where we take over the file data; 0: libisofs copies it
  bool fromSources_ = false;    // we have taken over
  std::vector<std::byte> staging_;  // only for small requests
  std::size_t stagedFrom_ = 0;
  std::size_t stagedTo_ = 0;
  ResultCode failed_ = ResultOk;
};

}  // namespace

namespace {
std::atomic<bool> isoDataCopiedByLibrary{false};
}

void SetIsoDataCopiedByLibrary(bool library) { isoDataCopiedByLibrary.store(library); }
bool GetIsoDataCopiedByLibrary() { return isoDataCopiedByLibrary.load(); }

bool StartIsoLibrary() {
  static const bool started = [] {
    // bit 0: leave the process's locale alone; names are handed over as UTF-8.
    if (iso_init_with_flag(1) < 0) return false;
    static char utf8[] = "UTF-8";
    iso_set_local_charset(utf8, 0);
    // Engines show nothing: no messages on standard error, none queued. A source file that
    // fails stops the image at once instead of being filled with zeros.
    static char never[] = "NEVER";
    static char prefix[] = "";
    iso_set_msgs_severities(never, never, prefix);
    static char mishap[] = "MISHAP";
    iso_set_abort_severity(mishap);
    return true;
  }();
  return started;
}

ResultCode CreateIsoResult(std::shared_ptr<ImageState> state, const ProductionSettings& settings,
                           std::unique_ptr<ImageResult>& result) {
  auto production = std::make_unique<IsoResult>(std::move(state));
  if (const ResultCode code = production->Build(settings); code != ResultOk) return code;
  result = std::move(production);
  return ResultOk;
}

}  // namespace forge
