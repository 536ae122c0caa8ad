// The one progress contract of every engine. An engine tells its sink about each step, on the
// thread the engine runs on; the event is valid only during the call. The sink answers 0 to go
// on, or any other code (normally CancelCode, once the user has confirmed cancelling) to stop:
// the engine then stops at once and returns that answer unchanged as its result.
//
// Each engine names its event next to its own interface (AddProgressSink, WriteProgressSink,
// BackupProgressSink, BurnProgressSink); a window or a command adapts to all of them the same
// way, by deriving from ProgressSink<Event> or by wrapping a function in ProgressFunction.
#pragma once

#include <functional>
#include <utility>

#include "app/result_codes.h"

namespace forge {

template <class Event>
class ProgressSink {
 public:
  // 0 goes on; anything else stops the engine, which returns this answer.
  virtual ResultCode OnProgress(const Event& event) = 0;

 protected:
  ~ProgressSink() = default;
};

// A sink that hands every event to a function, for the command line and the tests:
//   ProgressFunction<WriteProgress> sink([&](const WriteProgress& step) { ...; return 0; });
template <class Event>
class ProgressFunction final : public ProgressSink<Event> {
 public:
  using Answer = std::function<ResultCode(const Event&)>;

  explicit ProgressFunction(Answer answer) : answer_(std::move(answer)) {}

  ResultCode OnProgress(const Event& event) override { return answer_(event); }

 private:
  Answer answer_;
};

}  // namespace forge
