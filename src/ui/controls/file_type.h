// What the desktop shows for a type of file: its icon from the desktop's icon theme and its
// description ("PNG image", "Folder"), found from the name alone, so that names inside an image
// get the same icons as files on disk. Unknown types get the theme's plain file icon and the
// description of arbitrary data.
//
// UI thread only (the answers are kept per extension).
#pragma once

#include <QIcon>
#include <QString>

namespace forge::ui {

QIcon FileTypeIcon(const QString& fileName, bool isFolder);
QString FileTypeName(const QString& fileName, bool isFolder);

}  // namespace forge::ui
