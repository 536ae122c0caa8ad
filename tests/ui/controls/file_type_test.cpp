// File types by name: the same type whatever the case of the extension, folders apart from
// files, and always an icon, also for names the desktop does not know.
#include <gtest/gtest.h>

#include "ui/controls/file_type.h"

namespace forge::ui {
namespace {

TEST(FileType, GoesByExtensionWhateverItsCase) {
  EXPECT_EQ(FileTypeName(QStringLiteral("a.png"), false),
            FileTypeName(QStringLiteral("/x/B.PNG"), false));
  EXPECT_NE(FileTypeName(QStringLiteral("a.png"), false),
            FileTypeName(QStringLiteral("a.txt"), false));
}

TEST(FileType, FolderIsNotTheFileOfTheSameName) {
  EXPECT_NE(FileTypeName(QStringLiteral("photos.png"), true),
            FileTypeName(QStringLiteral("photos.png"), false));
  EXPECT_EQ(FileTypeName(QStringLiteral("a"), true), FileTypeName(QStringLiteral("b.txt"), true));
}

TEST(FileType, EveryNameHasAnIconAndADescriptionStartingInUpperCase) {
  for (const char* name : {"a.png", "a.txt", "no-extension", "x.unknown-extension-42", ".hidden", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileTypeIcon(QString::fromUtf8(name), false).isNull());
    const QString description = FileTypeName(QString::fromUtf8(name), false);
    ASSERT_FALSE(description.isEmpty());
    EXPECT_TRUE(description[0].isUpper() || !description[0].isLetter());
  }
  EXPECT_EQ(FileTypeName(QStringLiteral("a"), true), QStringLiteral("Folder"));
  EXPECT_FALSE(FileTypeIcon(QStringLiteral("folder"), true).isNull());
}

}  // namespace
}  // namespace forge::ui
