// Producing images with the real service: source files that vanish or change, the tree while a
// result exists, removed rows, duplicate names, the descriptor limit and other threads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "authoring/disc_image_engine.h"
#include "authoring/file_system_image.h"
#include "authoring/image_production.h"
#include "authoring/iso_file_writer.h"
#include "image_check.h"
#include "support/test_files.h"

namespace forge {
namespace {

using namespace std::chrono_literals;

constexpr FileSystemChoice kAllChoices[] = {FileSystemChoice::IsoJoliet, FileSystemChoice::Iso9660,
                                            FileSystemChoice::Udf};

std::string ChoiceName(FileSystemChoice choice) {
  switch (choice) {
    case FileSystemChoice::Iso9660:
      return "iso9660";
    case FileSystemChoice::Udf:
      return "udf";
    default:
      return "joliet";
  }
}

test::TreeContents ReadImage(const std::filesystem::path& image, FileSystemChoice choice,
                             const std::filesystem::path& folder) {
  return test::ReadImage(image, choice == FileSystemChoice::Udf, folder);
}

TEST(Production, AMissingSourceFailsBeforeTheOutputIsTouched) {
  for (const auto choice : kAllChoices) {
    test::TempFolder temp;
    test::WriteFile(temp / "pick/a.txt", "a");
    test::WriteFile(temp / "pick/b.txt", "b");
    test::WriteFile(temp / "pick/c.txt", "c");
    DiscImageEngine engine;
    SourceItem item{true, 0, temp / "pick"};
    ASSERT_EQ(engine.AddItemToImage(item, nullptr), ResultOk);
    test::WriteFile(temp / "out.iso", "an older image");

    // Gone, or no longer a file.
    std::filesystem::remove(temp / "pick/b.txt");
    EXPECT_EQ(WriteIsoFile(engine, temp / "out.iso", nullptr, choice), ResultFileNotFound)
        << ChoiceName(choice);
    EXPECT_EQ(engine.Image()->LastFailedSource(), temp / "pick/b.txt");
    EXPECT_EQ(test::ReadFile(temp / "out.iso"), "an older image");

    test::WriteFile(temp / "pick/b.txt", "b");
    std::filesystem::remove(temp / "pick/c.txt");
    std::filesystem::create_directory(temp / "pick/c.txt");
    EXPECT_EQ(WriteIsoFile(engine, temp / "out.iso", nullptr, choice), ResultAccessDenied)
        << ChoiceName(choice);
    EXPECT_EQ(engine.Image()->LastFailedSource(), temp / "pick/c.txt");
    EXPECT_EQ(test::ReadFile(temp / "out.iso"), "an older image");
  }
}

// UDF stores a name in at most 255 bytes: 254 characters up to U+00FF, or 127 UTF-16 units.
// A longer name fails the UDF image with a clear code instead of being cut; ISO 9660 (Rock
// Ridge holds 255 bytes of UTF-8) still takes it.
TEST(Production, ANameUdfCannotHoldFailsOnlyTheUdfImage) {
  test::TempFolder temp;
  const std::string name = "\xE6\x97\xA5" + std::string(150, 'n');  // 151 UTF-16 units
  test::WriteFile(temp / "pick" / name, "x");
  test::WriteFile(temp / "pick" / std::string(254, 'w'), "fits in 8 bits");
  DiscImageEngine engine;
  SourceItem item{true, 0, temp / "pick"};
  ASSERT_EQ(engine.AddItemToImage(item, nullptr), ResultOk);
  EXPECT_EQ(WriteIsoFile(engine, temp / "out.iso", nullptr, FileSystemChoice::Udf), ResultNameTooLong);
  EXPECT_EQ(engine.Image()->LastFailedSource(), temp / "pick" / name);
  EXPECT_EQ(WriteIsoFile(engine, temp / "out.iso", nullptr, FileSystemChoice::Iso9660), ResultOk);

  std::filesystem::remove(temp / "pick" / name);
  SourceItem again{true, 0, temp / "pick"};
  DiscImageEngine fits;
  ASSERT_EQ(fits.AddItemToImage(again, nullptr), ResultOk);
  EXPECT_EQ(WriteIsoFile(fits, temp / "out.iso", nullptr, FileSystemChoice::Udf), ResultOk);
}

// A source file changed after the image was laid out, before it is opened or while it is being
// read, must fail the production with ResultFileChanged (or ResultFileNotFound when it is gone),
// never deliver a damaged image. That includes a file rewritten in place to the same size, which
// would otherwise go in as its old beginning and its new end.
TEST(Production, ASourceThatChangesWhileTheImageIsReadFailsIt) {
  enum class Change { Shrink, Grow, Vanish, RewriteBothEnds };
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const auto iso = FileSystems::Iso9660 | FileSystems::Joliet;
  const auto isoOnly = FileSystems::Iso9660;
  const auto udf = FileSystems::Udf;
  // `readFirst`: image bytes read before the change; 4 MiB reach into the changed file (the
  // ISO library reads at most about 3 MiB ahead of us, far less than the file's 32 MiB).
  const struct {
    FileSystems fileSystems;
    Change change;
    std::uint64_t readFirst;
    ResultCode expected;
  } cases[] = {
      {iso, Change::Shrink, 0, ResultFileChanged},
      {iso, Change::Grow, 0, ResultFileChanged},
      {iso, Change::Shrink, 4 * kMiB, ResultFileChanged},
      {iso, Change::Grow, 4 * kMiB, ResultFileChanged},
      {udf, Change::Shrink, 0, ResultFileChanged},
      {udf, Change::Grow, 0, ResultFileChanged},
      {udf, Change::Shrink, 4 * kMiB, ResultFileChanged},
      {udf, Change::Grow, 4 * kMiB, ResultFileChanged},
      // Once it is open a vanished file stays readable; the file data of both is read file by
      // file as the image is read, so one laid out second is not open yet.
      {udf, Change::Vanish, 0, ResultFileNotFound},
      {iso, Change::Vanish, 0, ResultFileNotFound},
      {isoOnly, Change::Vanish, 0, ResultFileNotFound},
      {iso, Change::RewriteBothEnds, 4 * kMiB, ResultFileChanged},
      {isoOnly, Change::RewriteBothEnds, 4 * kMiB, ResultFileChanged},
      {udf, Change::RewriteBothEnds, 4 * kMiB, ResultFileChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "file systems " << static_cast<int>(c.fileSystems)
                                    << ", change " << static_cast<int>(c.change) << " after "
                                    << c.readFirst);
    test::TempFolder temp;
    const auto first = temp / "a-first.bin";
    const auto changed = temp / "b-changed.bin";
    test::WriteFile(first, std::string(kMiB, 'a'));
    test::WriteFile(changed, std::string(32 * kMiB, 'b'));
    // Written long ago, as a file about to be rewritten usually is: the file system's clock
    // ticks coarsely, and a write in the tick of the last one would leave its times alone.
    std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) - 1h);
    auto image = CreateFileSystemImage();
    ASSERT_NE(image, nullptr);
    ImageFolder* root = nullptr;
    ASSERT_EQ(image->GetRoot(root), ResultOk);
    ASSERT_EQ(root->AddFile("a-first.bin", first), ResultOk);
    ASSERT_EQ(root->AddFile("b-changed.bin", changed), ResultOk);
    image->SetFileSystemsToCreate(c.fileSystems);
    std::unique_ptr<ImageResult> result;
    ASSERT_EQ(image->CreateResultImage(result), ResultOk);
    ImageStream& stream = result->GetImageStream();
    std::vector<std::byte> piece(65536);
    std::uint64_t left = stream.Size();
    ResultCode code = ResultOk;
    const auto readUpTo = [&](std::uint64_t stopAt) {
      while (left > stopAt && code == ResultOk) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left - stopAt, piece.size()));
        code = stream.Read({piece.data(), n});
        left -= n;
      }
    };
    readUpTo(stream.Size() - c.readFirst);
    ASSERT_EQ(code, ResultOk);

    switch (c.change) {
      case Change::Shrink:
        std::filesystem::resize_file(changed, 2 * kMiB);
        break;
      case Change::Grow:
        std::filesystem::resize_file(changed, 33 * kMiB);
        break;
      case Change::Vanish:
        std::filesystem::remove(changed);
        break;
      case Change::RewriteBothEnds:
        test::RewriteInPlace(changed, 0, std::string(kMiB, 'c'));
        test::RewriteInPlace(changed, 31 * kMiB, std::string(kMiB, 'c'));
        ASSERT_EQ(std::filesystem::file_size(changed), 32 * kMiB);
        break;
    }
    readUpTo(0);
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(stream.Read({piece.data(), 2048}), c.expected) << "a failure stays";
    EXPECT_EQ(image->LastFailedSource(), changed);
  }
}

TEST(Production, TheTreeHoldsStillWhileAResultExistsAndTheResultOutlivesTheImage) {
  test::TempFolder temp;
  test::WriteFile(temp / "a.txt", "a");
  for (const FileSystems fileSystems : {FileSystems::Iso9660, FileSystems::Udf}) {
    auto image = CreateFileSystemImage();
    ImageFolder* root = nullptr;
    ASSERT_EQ(image->GetRoot(root), ResultOk);
    ASSERT_EQ(root->AddFile("a.txt", temp / "a.txt"), ResultOk);
    image->SetFileSystemsToCreate(fileSystems);
    std::unique_ptr<ImageResult> result;
    ASSERT_EQ(image->CreateResultImage(result), ResultOk);
    EXPECT_EQ(root->AddFolder("more"), ResultBusy);
    EXPECT_EQ(root->RemoveFile("a.txt"), ResultBusy);

    image.reset();
    ImageStream& stream = result->GetImageStream();
    std::vector<std::byte> bytes(stream.Size());
    EXPECT_EQ(stream.Read(bytes), ResultOk);
    EXPECT_EQ(stream.Size() % 2048, 0u);
  }

  auto image = CreateFileSystemImage();
  ImageFolder* root = nullptr;
  ASSERT_EQ(image->GetRoot(root), ResultOk);
  {
    std::unique_ptr<ImageResult> result;
    ASSERT_EQ(image->CreateResultImage(result), ResultOk);
  }
  EXPECT_EQ(root->AddFolder("more"), ResultOk);
  // A bridge of UDF and ISO 9660, or nothing at all, is not something we make.
  std::unique_ptr<ImageResult> result;
  image->SetFileSystemsToCreate(FileSystems::Iso9660 | FileSystems::Udf);
  EXPECT_EQ(image->CreateResultImage(result), ResultInvalidParameter);
  image->SetFileSystemsToCreate(FileSystems::None);
  EXPECT_EQ(image->CreateResultImage(result), ResultInvalidParameter);
}

TEST(Production, AnOutputThatIsOneOfTheSourcesIsLeftAlone) {
  test::TempFolder temp;
  test::WriteFile(temp / "pick/old.iso", "precious");
  DiscImageEngine engine;
  SourceItem item{true, 0, temp / "pick"};
  ASSERT_EQ(engine.AddItemToImage(item, nullptr), ResultOk);
  std::filesystem::create_hard_link(temp / "pick/old.iso", temp / "alias.iso");
  for (const auto& output : {temp / "pick/old.iso", temp / "alias.iso"}) {
    EXPECT_EQ(WriteIsoFile(engine, output, nullptr, FileSystemChoice::Udf), ResultSharingViolation);
  }
  EXPECT_EQ(test::ReadFile(temp / "pick/old.iso"), "precious");
}

TEST(Production, RowsComeAndGoAndDuplicateNamesAreRefused) {
  FORGE_REQUIRE_PROGRAM("7zz");
  test::TempFolder temp;
  test::WriteFile(temp / "folder/a.txt", "a");
  test::WriteFile(temp / "folder/sub/b.txt", "b");
  test::WriteFile(temp / "x/same.txt", "first");
  test::WriteFile(temp / "y/same.txt", "second");
  test::WriteFile(temp / "x/gone.txt", "gone");
  DiscImageEngine engine;
  SourceItem folder{true, 0, temp / "folder"};
  SourceItem first{false, 5, temp / "x/same.txt"};
  SourceItem second{false, 6, temp / "y/same.txt"};
  SourceItem gone{false, 4, temp / "x/gone.txt"};
  ASSERT_EQ(engine.AddItemToImage(folder, nullptr), ResultOk);
  ASSERT_EQ(engine.AddItemToImage(first, nullptr), ResultOk);
  EXPECT_EQ(engine.AddItemToImage(second, nullptr), ResultFileExists);
  ASSERT_EQ(engine.AddItemToImage(gone, nullptr), ResultOk);
  const auto udf = temp / "before.iso";
  ASSERT_EQ(WriteIsoFile(engine, udf, nullptr, FileSystemChoice::Udf), ResultOk);
  EXPECT_EQ(ReadImage(udf, FileSystemChoice::Udf, temp / "before"),
            (test::TreeContents{{"folder", "<folder>"},
                                {"folder/a.txt", "a"},
                                {"folder/sub", "<folder>"},
                                {"folder/sub/b.txt", "b"},
                                {"same.txt", "first"},
                                {"gone.txt", "gone"}}));

  EXPECT_EQ(engine.RemoveItemFromImage(folder), ResultOk);
  EXPECT_EQ(engine.RemoveItemFromImage(gone), ResultOk);
  EXPECT_EQ(engine.RemoveItemFromImage(gone), ResultFileNotFound);
  const auto after = temp / "after.iso";
  ASSERT_EQ(WriteIsoFile(engine, after, nullptr, FileSystemChoice::Udf), ResultOk);
  EXPECT_EQ(ReadImage(after, FileSystemChoice::Udf, temp / "after"),
            (test::TreeContents{{"same.txt", "first"}}));
}

// Files are held by path: a thousand of them need no more descriptors than a handful.
// The ISO image comes out of the library's ring buffer whatever the size of the requests: one
// sector at a time as a recorder asks, the writer's pieces, pieces that end inside a block, and
// requests larger than the ring. The tree has files the ring and the read-ahead hold many times,
// empty ones and ones that end inside a block.
TEST(Production, IsoImagesReadTheSameInRequestsOfAnySize) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  test::TempFolder temp;
  const std::string large(3 * 1024 * 1024 + 1, 'L');
  test::WriteFile(temp / "tree/empty", "");
  test::WriteFile(temp / "tree/one", "1");
  test::WriteFile(temp / "tree/odd", std::string(5000, 'o'));
  test::WriteFile(temp / "tree/sub/large", large);
  for (int i = 0; i < 300; ++i) {
    test::WriteFile(temp / ("tree/small/f" + std::to_string(i)), std::string(100 + i, 's'));
  }
  const test::TreeContents expected = test::ReadTree(temp / "tree");
  constexpr std::size_t kSizes[] = {2048, 65536, 100000, 300000, 5 * 1024 * 1024};
  for (const std::size_t size : kSizes) {
    SCOPED_TRACE(testing::Message() << "requests of " << size << " bytes");
    auto image = CreateFileSystemImage();
    ASSERT_NE(image, nullptr);
    ImageFolder* root = nullptr;
    ASSERT_EQ(image->GetRoot(root), ResultOk);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp / "tree")) {
      const std::string name = entry.path().lexically_relative(temp / "tree").generic_string();
      ASSERT_EQ(entry.is_directory() ? root->AddFolder(name) : root->AddFile(name, entry.path()),
                ResultOk);
    }
    image->SetFileSystemsToCreate(FileSystems::Iso9660 | FileSystems::Joliet);
    std::unique_ptr<ImageResult> result;
    ASSERT_EQ(image->CreateResultImage(result), ResultOk);
    ImageStream& stream = result->GetImageStream();
    std::string bytes(stream.Size(), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t n = std::min(size, bytes.size() - done);
      ASSERT_EQ(stream.Read({reinterpret_cast<std::byte*>(bytes.data() + done), n}), ResultOk);
      done += n;
    }
    const auto file = temp / ("image-" + std::to_string(size) + ".iso");
    test::WriteFile(file, bytes);
    EXPECT_EQ(test::ReadImage(file, false, temp / ("read-" + std::to_string(size))), expected);
  }
}

// Rock Ridge gives every file and folder a serial number. libisofs numbers folders in the order
// of their addresses in memory, so two images made in one process may number them apart.
std::string WithoutSerialNumbers(std::string image) {
  constexpr std::string_view kEntry("PX\x2c\x01", 4);  // a POSIX attributes entry of 44 bytes
  for (auto at = image.find(kEntry); at != std::string::npos; at = image.find(kEntry, at + 1)) {
    if (at + 44 <= image.size()) image.replace(at + 36, 8, 8, '\0');
  }
  return image;
}

// libisofs lays out an ISO 9660 image and writes its directories; the file data we read from
// the sources ourselves. Made the slow way, with libisofs copying the data too, the same tree
// must give the same bytes: every file at the place its directory record gives.
TEST(Production, IsoFileDataReadByUsEqualsTheLibrarysCopy) {
  test::TempFolder temp;
  const auto tree = temp / "tree";
  test::WriteFile(tree / "a-empty", "");
  test::WriteFile(tree / "b-one", "1");
  test::WriteFile(tree / "c-block", std::string(2048, 'c'));
  test::WriteFile(tree / "d-block-and-one", std::string(2049, 'd'));
  test::WriteFile(tree / "sub/deeper/e-odd", std::string(5000, 'e'));
  test::WriteFile(tree / "sub/f-empty", "");
  test::WriteFile(tree / "sub/g-large", std::string(3 * 1024 * 1024 + 7, 'g'));
  std::filesystem::create_hard_link(tree / "d-block-and-one", tree / "sub/h-hard-link");
  for (int i = 0; i < 40; ++i) {
    test::WriteFile(tree / ("many/" + std::to_string(i)), std::string(i * 97, 'm'));
  }
  test::WriteFile(tree / "z-empty", "");

  const auto produce = [&](FileSystems fileSystems,
                           std::unique_ptr<FileSystemImage>& image) {
    image = CreateFileSystemImage();
    ImageFolder* root = nullptr;
    EXPECT_EQ(image->GetRoot(root), ResultOk);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
      const std::string name = entry.path().lexically_relative(tree).generic_string();
      EXPECT_EQ(entry.is_directory() ? root->AddFolder(name) : root->AddFile(name, entry.path()),
                ResultOk);
    }
    EXPECT_EQ(root->AddFile("b-one-again", tree / "b-one"), ResultOk);  // one file, two names
    image->SetFileSystemsToCreate(fileSystems);
    std::unique_ptr<ImageResult> result;
    EXPECT_EQ(image->CreateResultImage(result), ResultOk);
    return result;
  };
  const auto readAll = [](ImageResult& result, std::size_t request) {
    ImageStream& stream = result.GetImageStream();
    std::string bytes(stream.Size(), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t n = std::min(request, bytes.size() - done);
      EXPECT_EQ(stream.Read({reinterpret_cast<std::byte*>(bytes.data() + done), n}), ResultOk);
      done += n;
    }
    return bytes;
  };

  const FileSystems kChoices[] = {FileSystems::Iso9660 | FileSystems::Joliet, FileSystems::Iso9660};
  for (const auto fileSystems : kChoices) {
    for (const std::size_t request : {std::size_t{2048}, std::size_t{65536}, std::size_t{300001}}) {
      SCOPED_TRACE(testing::Message() << "file systems " << static_cast<int>(fileSystems)
                                      << ", requests of " << request);
      // Both images carry the time they were made; made in the same second, nothing else may
      // differ.
      std::string ours, library;
      for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        std::unique_ptr<FileSystemImage> ourImage, libraryImage;
        auto ourResult = produce(fileSystems, ourImage);
        SetIsoDataCopiedByLibrary(true);
        auto libraryResult = produce(fileSystems, libraryImage);
        SetIsoDataCopiedByLibrary(false);
        if (std::time(nullptr) != before) continue;
        ASSERT_TRUE(ourResult && libraryResult);
        ours = WithoutSerialNumbers(readAll(*ourResult, request));
        library = WithoutSerialNumbers(readAll(*libraryResult, request));
        break;
      }
      ASSERT_FALSE(ours.empty());
      ASSERT_EQ(ours.size(), library.size());
      EXPECT_TRUE(ours == library) << "the images differ first at byte "
                                   << std::mismatch(ours.begin(), ours.end(), library.begin())
                                              .first - ours.begin();
    }
  }
}

TEST(Production, ManyFilesDoNotNeedManyDescriptors) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  FORGE_REQUIRE_PROGRAM("7zz");
  test::TempFolder temp;
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) {
    test::WriteFile(temp / ("many/f" + std::to_string(i)), std::to_string(i));
  }
  for (const auto choice : {FileSystemChoice::IsoJoliet, FileSystemChoice::Udf}) {
    const auto image = temp / (ChoiceName(choice) + ".iso");
    {
      rlimit saved{};
      ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
      rlimit low = saved;
      low.rlim_cur = 64;
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
      DiscImageEngine engine;
      SourceItem item{true, 0, temp / "many"};
      const ResultCode added = engine.AddItemToImage(item, nullptr);
      const ResultCode written = WriteIsoFile(engine, image, nullptr, choice);
      ::setrlimit(RLIMIT_NOFILE, &saved);
      ASSERT_EQ(added, ResultOk);
      ASSERT_EQ(written, ResultOk) << ChoiceName(choice);
    }
    const auto tree = ReadImage(image, choice, temp / ChoiceName(choice));
    EXPECT_EQ(tree.size(), kFiles + 1u) << ChoiceName(choice);
    EXPECT_EQ(tree.at("many/f999"), "999");
  }
}

TEST(Production, TheEngineWorksFromAnotherThreadAndWritesTheSameTreeRepeatedly) {
  FORGE_REQUIRE_PROGRAM("xorriso");
  FORGE_REQUIRE_PROGRAM("7zz");
  test::TempFolder temp;
  test::WriteFile(temp / "pick/a.txt", "a");
  test::WriteFile(temp / "pick/sub/b.txt", std::string(300000, 'b'));
  DiscImageEngine engine;  // made on this thread, used on others
  ResultCode added = -1;
  std::thread([&] {
    SourceItem item{true, 0, temp / "pick"};
    added = engine.AddItemToImage(item, nullptr);
  }).join();
  ASSERT_EQ(added, ResultOk);
  const test::TreeContents expected = {{"pick", "<folder>"},
                                       {"pick/a.txt", "a"},
                                       {"pick/sub", "<folder>"},
                                       {"pick/sub/b.txt", std::string(300000, 'b')}};
  for (const auto choice : {FileSystemChoice::IsoJoliet, FileSystemChoice::Udf,
                            FileSystemChoice::IsoJoliet}) {
    const auto image = temp / "out.iso";
    ResultCode written = -1;
    std::thread([&] { written = WriteIsoFile(engine, image, nullptr, choice); }).join();
    ASSERT_EQ(written, ResultOk);
    const auto folder = temp / ("read-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ChoiceName(choice));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(ReadImage(image, choice, folder), expected) << ChoiceName(choice);
  }
}

}  // namespace
}  // namespace forge
