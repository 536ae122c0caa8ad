#include "ui/controls/file_type.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>

namespace forge::ui {
namespace {

struct FileType {
  QIcon icon;
  QString name;
};

const QFileIconProvider& IconProvider() {
  static const QFileIconProvider provider;
  return provider;
}

// Descriptions start in lower case in some languages' tables ("folder", "plain text document");
// a column of types reads better with each starting as a sentence does.
QString AsColumnText(QString description) {
  if (!description.isEmpty()) description[0] = description[0].toUpper();
  return description;
}

FileType LookUp(const QString& fileName) {
  static const QMimeDatabase mimeTypes;
  const QMimeType mime = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(mime.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
  if (icon.isNull()) icon = IconProvider().icon(QAbstractFileIconProvider::File);
  return {icon, AsColumnText(mime.comment())};
}

const FileType& TypeOf(const QString& fileName, bool isFolder) {
  static QHash<QString, FileType> known;
  // Types go by extension; the key of a folder cannot be an extension.
  const QString key = isFolder ? QStringLiteral("/") : QFileInfo(fileName).suffix().toLower();
  auto found = known.constFind(key);
  if (found != known.constEnd()) return *found;
  if (isFolder) {
    static const QMimeDatabase mimeTypes;
    const QMimeType folder = mimeTypes.mimeTypeForName(QStringLiteral("inode/directory"));
    return *known.insert(key, {IconProvider().icon(QAbstractFileIconProvider::Folder),
                               AsColumnText(folder.comment())});
  }
  return *known.insert(key, LookUp(fileName));
}

}  // namespace

QIcon FileTypeIcon(const QString& fileName, bool isFolder) {
  return TypeOf(fileName, isFolder).icon;
}

QString FileTypeName(const QString& fileName, bool isFolder) {
  return TypeOf(fileName, isFolder).name;
}

}  // namespace forge::ui
