// The event sink of a burn: connected to the data writer for the length of one write, it hands
// every progress event synchronously to the burn window's progress sink and cancels the write
// when that answers non-zero. Lives on the burning thread; of its events it keeps only the first
// non-zero answer.
#pragma once

#include <memory>

#include "app/result_codes.h"
#include "burning/burn_progress.h"
#include "burning/disc_format_data.h"

namespace forge {

class CDiscFormatDataEvent {
 public:
  // Connects a new sink to `source`, forwarding to `target`. Null, with `error` set, when the
  // forwarding cannot be set up: no target, or the source has a sink already.
  static std::unique_ptr<CDiscFormatDataEvent> Connect(CDiscFormatData& source,
                                                      BurnProgressSink* target,
                                                      ResultCode& error);
  // Disconnects from the source.
  ~CDiscFormatDataEvent();
  CDiscFormatDataEvent(const CDiscFormatDataEvent&) = delete;
  CDiscFormatDataEvent& operator=(const CDiscFormatDataEvent&) = delete;

  // One event of `source`: the record carries the three times for writing and finalising, the
  // sector numbers and buffers for writing only, nothing for the other actions.
  void Update(CDiscFormatData& source, const WriteEventArgs& args);

  // The target's first non-zero answer, the one that cancelled the write; 0 while it has only
  // answered to go on.
  ResultCode StopAnswer() const { return stopAnswer_; }

 private:
  CDiscFormatDataEvent(CDiscFormatData& source, BurnProgressSink& target);

  CDiscFormatData* source_;
  BurnProgressSink* target_;
  ResultCode stopAnswer_ = ResultOk;
};

}  // namespace forge
