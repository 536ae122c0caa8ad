// CollectionRow, one row of the collection list "FileList": a file or folder the user added,
// with the record that went into the image (is-folder flag, size, full path). The row shows
// the name with the file type's icon, the folder holding it, the size, the type and the time
// the item was last changed.
#pragma once

#include <memory>

#include "authoring/disc_image_engine.h"
#include "ui/toolkit/list.h"

namespace forge::ui {

// Columns of "FileList".
enum class CollectionColumn : int { Name = 0, Location = 1, Size = 2, Type = 3, Time = 4 };

class CollectionRow : public ListRow {
 public:
  // Fills the columns from `item`; the time is read from the file system now.
  explicit CollectionRow(SourceItem item);

  const SourceItem& Item() const { return item_; }

 private:
  SourceItem item_;
};

}  // namespace forge::ui
