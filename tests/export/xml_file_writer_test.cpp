#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "export/gpx_export.h"
#include "export/xml_serializer.h"
#include "export_test_support.h"

namespace tilor::exports {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr char kOldContent[] = "old content that is longer than the new document will be ......";

std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Sets the process umask for one test and restores it afterwards.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// Limits the size of files this process may write, so that a write fails the
// way it does on a full disk (EFBIG instead of SIGXFSZ).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

class ExportXmlFileWriter : public ::testing::Test {
 protected:
  ExportXmlFileWriter() { root_ = document_.append_child("r"); }

  void ExpectUnableToCreate(const std::string& path) {
    try {
      WriteXmlFile(document_, path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + path + "\"");
      EXPECT_EQ(e.path(), path);
    }
  }

  testing::TemporaryFolder folder_;
  pugi::xml_document document_;
  pugi::xml_node root_;
};

TEST_F(ExportXmlFileWriter, WritesTheSerialisedBytesToANewFile) {
  const ScopedUmask umask(022);
  const std::string path = folder_.File("tile.gpx");
  pugi::xml_document gpx;
  BuildGpxDocument(gpx, testing::kExampleDatasetName, testing::ExampleCorners());

  WriteXmlFile(gpx, path);

  EXPECT_EQ(ReadFile(path), ReadFile(testing::DataPath("tile_-5995_13000.gpx")));
  EXPECT_EQ(PermissionsOf(path), 0644u);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, ReplacesAnExistingFileWhollyAndKeepsItsPermissions) {
  const std::string path = folder_.File("tile.kml");
  WriteFile(path, kOldContent);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  WriteXmlFile(document_, path);

  EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
  EXPECT_EQ(PermissionsOf(path), 0640u);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.kml"});
}

TEST_F(ExportXmlFileWriter, WritesThroughASymbolicLink) {
  const std::string target = folder_.File("target.kml");
  const std::string link = folder_.File("link.kml");
  WriteFile(target, kOldContent);
  ASSERT_EQ(::symlink("target.kml", link.c_str()), 0);

  WriteXmlFile(document_, link);

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST_F(ExportXmlFileWriter, MissingFolderRaisesFileCreateError) {
  ExpectUnableToCreate(folder_.File("missing/tile.gpx"));
  EXPECT_TRUE(FolderEntries(folder_.path()).empty());
}

TEST_F(ExportXmlFileWriter, TargetThatIsAFolderIsLeftAsItWas) {
  const std::string path = folder_.File("tile.gpx");
  std::filesystem::create_directory(path);
  WriteFile(path + "/inside", kOldContent);

  ExpectUnableToCreate(path);

  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadFile(path + "/inside"), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, FailedWriteLeavesTheExistingFileUntouched) {
  const std::string path = folder_.File("tile.gpx");
  WriteFile(path, kOldContent);
  const std::string longText(4096, 'x');
  root_.append_child(pugi::node_pcdata).set_value(longText.c_str());
  {
    const ScopedFileSizeLimit limit(1024);
    ExpectUnableToCreate(path);
  }
  EXPECT_EQ(ReadFile(path), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

}  // namespace
}  // namespace tilor::exports
