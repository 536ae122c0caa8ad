// Putting the texts of a language section on a window's controls.
#pragma once

#include <QString>

#include <string>

namespace forge::ui {

class SkinWindow;

// For every key of the active language's section `sectionName`, in key order, the control of
// that name (exact match) gets the key's text and its container lays out again. A key of a
// control's name followed by ".tooltip" gives the control's tooltip instead, which is also what
// a screen reader says for a button that shows only a picture. Keys naming no control are
// ignored. UI thread only.
void ApplyLanguageTexts(SkinWindow& window, const std::string& sectionName);

// The text of `key` in the active language's "Messages" section (message boxes, report hints,
// texts the pages compose). UI thread only.
QString MessageText(const std::string& key);

}  // namespace forge::ui
