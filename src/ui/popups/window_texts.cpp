/*
 * Copies a language section's texts onto a window's controls by name, sending ".tooltip" keys to
 * tooltips, and looks up single texts in "Messages".
 */
#include "ui/popups/window_texts.h"

#include "app/language_table.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

void ApplyLanguageTexts(SkinWindow& window, const std::string& sectionName) {
  auto& section = LanguageTable::Instance().GetSection(sectionName);
  static const QString kTooltip = QStringLiteral(".tooltip");
  for (const auto& [key, text] : section.Entries()) {
    const QString name = QString::fromStdString(key);
    if (auto* control = window.FindControl(name)) {
      control->SetText(QString::fromStdString(text));
      control->NeedParentUpdate();
    } else if (name.endsWith(kTooltip)) {
      // Example: the key "BtnBurn.tooltip", with no control of that full name, sets the tooltip of
      // "BtnBurn". A control named exactly like the key takes the text instead.
      if (auto* pictured = window.FindControl(name.chopped(kTooltip.size()))) {
        pictured->setToolTip(QString::fromStdString(text));
      }
    }
  }
}

QString MessageText(const std::string& key) {
  return QString::fromStdString(LanguageTable::Instance().GetSection("Messages").LookupText(key));
}

}  // namespace forge::ui
