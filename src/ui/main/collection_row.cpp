/*
 * Builds one collection list row from a SourceItem: the name with its file-type icon and type, the
 * folder holding it, the formatted size and the last-change time, with the full path kept as the
 * row's user data.
 */
#include "ui/main/collection_row.h"

#include <filesystem>
#include <system_error>

#include "app/formatting.h"
#include "app/paths.h"
#include "ui/controls/file_type.h"

namespace forge::ui {

namespace {

void SetColumn(ListRow& row, CollectionColumn column, const std::string& text) {
  row.SetText(static_cast<int>(column), QString::fromStdString(text));
}

}  // namespace

CollectionRow::CollectionRow(SourceItem item) : item_(std::move(item)) {
  const std::string& path = item_.fullPath;
  // When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the
  // name; "/home/a/b.txt" gives "b.txt".
  const std::string name = path.substr(path.rfind('/') + 1);
  const QString shownName = QString::fromStdString(name);
  SetUserData(QString::fromStdString(path));
  SetIcon(FileTypeIcon(shownName, item_.isFolder));
  SetColumn(*this, CollectionColumn::Name, name);
  SetColumn(*this, CollectionColumn::Location, GetFolderOfPath(path));
  SetColumn(*this, CollectionColumn::Size, FormatSizeText(static_cast<std::int64_t>(item_.size)));
  SetText(static_cast<int>(CollectionColumn::Type), FileTypeName(shownName, item_.isFolder));
  std::error_code error;
  // The error_code overload does not throw, so a path whose time cannot be read leaves the Time
  // column empty.
  const auto changed = std::filesystem::last_write_time(path, error);
  if (!error) SetColumn(*this, CollectionColumn::Time, FormatFileTimeText(changed));
}

}  // namespace forge::ui
