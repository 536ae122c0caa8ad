// A hold on how far libburn's burns read their image (BurnReadHold), installed for the life of
// the object: a test lets the burn through step by step from its progress handler.
#pragma once

#include "burning/burn_read_hold.h"

namespace forge::test {

class HeldReads {
 public:
  HeldReads() { SetBurnReadHold(&hold_); }
  ~HeldReads() { SetBurnReadHold(nullptr); }
  HeldReads(const HeldReads&) = delete;
  HeldReads& operator=(const HeldReads&) = delete;

  void LetThrough(std::uint64_t bytes) { hold_.LetThrough(bytes); }
  void Open() { hold_.Open(); }

 private:
  BurnReadHold hold_;
};

}  // namespace forge::test
