/*
 * Turns each progress event of the disc writer into a BurnEvent for the burn window's sink and
 * cancels the write when the sink answers non-zero. Connect puts the new sink into the writer's
 * single `sink_` slot, and the destructor empties that slot again. Update fills the times only for
 * WritingData and Finalizing, and the sector and buffer fields only for WritingData; all other
 * fields stay 0.
 */
#include "burning/disc_format_data_event.h"

namespace forge {

std::unique_ptr<CDiscFormatDataEvent> CDiscFormatDataEvent::Connect(CDiscFormatData& source,
                                                                   BurnProgressSink* target,
                                                                   ResultCode& error) {
  // Refusing a second sink keeps the slot with the one already connected, which alone clears it on
  // destruction.
  if (target == nullptr || source.sink_ != nullptr) {
    error = ResultInvalidParameter;
    return nullptr;
  }
  error = ResultOk;
  std::unique_ptr<CDiscFormatDataEvent> sink(new CDiscFormatDataEvent(source, *target));
  // The writer raises events through this raw pointer, so the returned sink must outlive the whole
  // Write.
  source.sink_ = sink.get();
  return sink;
}

CDiscFormatDataEvent::CDiscFormatDataEvent(CDiscFormatData& source, BurnProgressSink& target)
    : source_(&source), target_(&target) {}

CDiscFormatDataEvent::~CDiscFormatDataEvent() {
  if (source_->sink_ == this) source_->sink_ = nullptr;
}

void CDiscFormatDataEvent::Update(CDiscFormatData& source, const WriteEventArgs& args) {
  BurnEvent event{.action = args.action, .progress = {}};
  auto& progress = event.progress;
  const auto& v = args.values;
  if (args.action == WriteAction::WritingData || args.action == WriteAction::Finalizing) {
    progress.elapsedTime = v.elapsedTime;
    progress.remainingTime = v.remainingTime;
    progress.totalTime = v.totalTime;
  }
  if (args.action == WriteAction::WritingData) {
    progress.startLba = v.startLba;
    progress.sectorCount = v.sectorCount;
    progress.lastReadLba = v.lastReadLba;
    progress.lastWrittenLba = v.lastWrittenLba;
    progress.totalSystemBuffer = v.totalSystemBuffer;
    progress.usedSystemBuffer = v.usedSystemBuffer;
    progress.freeSystemBuffer = v.freeSystemBuffer;
  }
  const ResultCode answer = target_->OnProgress(event);
  if (answer == ResultOk) return;
  // Events raised after the cancel may answer again; keeping only the first answer lets the burn
  // return what actually stopped it.
  if (stopAnswer_ == ResultOk) stopAnswer_ = answer;
  source.CancelWrite();
}

}  // namespace forge
