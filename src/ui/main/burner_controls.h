// CBurnerControls, what the ISO Burner adds to the collection tab: the recorders in
// "ComboDevice", the disc types the chosen recorder writes in "ComboMediaType" (whose capacity
// is the limit of the capacity display), the volume label "EdtVolumeLabel", "OptCloseMedia",
// "OptEject" and "BtnBurnISO", which burns the collection onto the disc in the chosen recorder.
//
// The recorders are listed at first show and again a little after a drive comes or goes (an
// optical drive on USB plugged in while the program runs), keeping the user's recorder where it
// is still there; otherwise the first recorder that writes any disc type is chosen. Without any
// recorder, ComboDevice says so in its one entry, and Burn says so too. A list that falls due
// while a burn runs waits for the burn to end: the drive is in use.
//
// Owned by the collection page. UI thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "burning/recorders.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class ButtonUI;
class CCollectionPage;
class CMainWnd;
class ComboUI;
class ControlUI;
class EditUI;
class OptionUI;

// The timer of ComboDevice that lists the recorders again after drives came or went.
inline constexpr int kRecorderRefreshTimer = 0;
inline constexpr int kRecorderRefreshDelayMs = 3000;

// The label a burn proposes: the local date and time as 14 digits ("20261213034455").
QString DefaultVolumeLabel(const QDateTime& now);

class CBurnerControls {
 public:
  CBurnerControls(CMainWnd& frame, CCollectionPage& collection, ReportInfo& reports);

  void Bind();
  // First show: the recorders and the default label.
  void OnFirstShow();
  // A drive came or went: the recorders are listed again shortly.
  void OnDeviceChange();
  // Lists the recorders and fills both combo boxes, keeping the chosen recorder if it is there.
  void FillRecorders();

  // The capacity of the disc type chosen in ComboMediaType; 0 without one.
  std::uint64_t ChosenCapacity() const;
  const std::vector<RecorderEntry>& Recorders() const { return recorders_; }

  // The button's command.
  void Burn();

 private:
  void OnRecorderChosen(int index);

  CMainWnd& frame_;
  CCollectionPage& collection_;
  ReportInfo& reports_;

  ComboUI* comboDevice_ = nullptr;
  ComboUI* comboMediaType_ = nullptr;
  EditUI* edtVolumeLabel_ = nullptr;
  OptionUI* optCloseMedia_ = nullptr;
  OptionUI* optEject_ = nullptr;

  std::vector<RecorderEntry> recorders_;
  std::string selectedRecorder_;  // unique identifier; empty without one
  std::vector<std::uint64_t> mediaCapacities_;
  bool burning_ = false;
  bool refreshAfterBurn_ = false;
};

}  // namespace forge::ui
