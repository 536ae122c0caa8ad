// CBurnISOProcessWnd, the window of a burn ("xml\BurnISOProcessWnd.xml", 350 x 200): its worker
// lays the collection out as a new image and burns it onto the disc in the chosen recorder; the
// writer's steps become a percentage in "percent" and "progress".
//
// The cancel question ("closebtn", "BtnCancel") does not hold the burn: a disc being written
// cannot wait for an answer, so the steps keep coming and the display keeps moving while the
// question is open. A confirmed cancel stops the write at its next step; one confirmed after the
// last step comes too late, and the burn completes. The window always ends with 1; the caller
// reads the burn's result from Result().
#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <string>

#include "authoring/disc_image_engine.h"
#include "burning/burn_progress.h"
#include "ui/popups/progress_wnd.h"


namespace forge::ui {

// The written share of a burn step in percent (0 to 100), or nothing for a step that does not
// move the display: the steps before and after writing the data, and a writing step that does
// not know its length.
std::optional<int> BurnPercent(const BurnEvent& event);

class CBurnISOProcessWnd : public CProgressWnd, private BurnProgressSink {
 public:
  struct Burn {
    DiscImageEngine* engine = nullptr;  // null: nothing is burned
    std::string recorderId;
    bool closeMedia = true;
    bool eject = true;
    FileSystemChoice fileSystem = FileSystemChoice::IsoJoliet;
    QString volumeLabel;
  };

  explicit CBurnISOProcessWnd(Burn burn);

  static ClassState& State() {
    static ClassState state;
    return state;
  }

  // The burn's result once the window has ended: 0, CancelCode or the failure's code.
  int Result() const { return result_; }

  // The display's side of one step: the percentage where the step has one (any thread).
  int OnProgress(int percent);

 protected:
  QString GetSkinFile() const override { return QStringLiteral("xml\\BurnISOProcessWnd.xml"); }
  int RunJob() override;

 private:
  ResultCode OnProgress(const BurnEvent& event) override;

  const Burn burn_;
  std::atomic<int> result_{0};
};

}  // namespace forge::ui
