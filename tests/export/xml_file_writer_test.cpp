/*
 * Tests how files are saved: a target is either replaced completely or stays as it was, and no
 * temporary file remains. Most tests prepare a target in a fresh folder, save over it, and then
 * compare contents, permissions and the folder's list of entries. Failures are provoked with real
 * means of the system, such as size limits, permissions, a small mounted file system or a killed
 * child process, and are expected as FileCreateError with its path, errno value and refusal. Cases
 * that need privileges are skipped or run without the part concerned.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "export/gpx_export.h"
#include "export/xml_serializer.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// 63 characters against the 44 bytes of the <r/> document: overwriting in place without truncation
// would leave a visible tail.
constexpr char kOldContent[] = "old content that is longer than the new document will be ......";

// The iterator also returns names that start with a dot, so leftover temporary files show up in
// the comparisons.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits.
mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Sets the process umask for one test and restores it afterwards.
class ScopedUmask {
 public:
  // umask sets the new mask and returns the old one, so a single call both applies and saves.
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
    // By default SIGXFSZ ends the process. It is ignored before the limit is lowered, and the
    // destructor lifts the limit before it brings the old handler back.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    // Only the soft limit changes; an unprivileged process could not raise a lowered hard limit
    // again.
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
  // The default document is just <r/>; tests that need a large one append text to root_.
  ExportXmlFileWriter() { root_ = document_.append_child("r"); }

  // Expects the save to fail and compares every part of the error. The refusal defaults to kNone,
  // for failures that come from a system call and not from a check of the target.
  void ExpectUnableToCreate(const std::string& path, int systemError,
                            FileRefusal refusal = FileRefusal::kNone) {
    try {
      WriteXmlFile(document_, path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + path + "\"");
      EXPECT_EQ(e.path(), path);
      EXPECT_EQ(e.systemError(), systemError) << std::strerror(e.systemError());
      EXPECT_EQ(e.refusal(), refusal);
    }
  }

  testing::TemporaryFolder folder_;
  pugi::xml_document document_;
  pugi::xml_node root_;
};

TEST_F(ExportXmlFileWriter, WritesTheSerialisedBytesToANewFile) {
  // With this mask a new file gets 0666 & ~022 = 0644. Fixing it makes the result independent of
  // the environment, and a temporary file's private mode such as 0600 would be noticed.
  const ScopedUmask umask(022);
  const std::string path = folder_.File("tile.gpx");
  pugi::xml_document gpx;
  BuildGpxDocument(gpx, testing::kExampleDatasetName, testing::ExampleCorners());

  WriteXmlFile(gpx, path);

  EXPECT_EQ(ReadFile(path), ReadFile(testing::DataPath("export", "tile_-5995_13000.gpx")));
  EXPECT_EQ(PermissionsOf(path), 0644u);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, ReplacesAnExistingFileWhollyAndKeepsItsPermissions) {
  const std::string path = folder_.File("tile.kml");
  WriteFile(path, kOldContent);
  // 0640 differs from the 0644 that a new file gets under the common mask 022, so a mode that was
  // not carried over is noticed.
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
  // A relative link target is resolved from the folder of the link, not from the working
  // directory.
  ASSERT_EQ(::symlink("target.kml", link.c_str()), 0);

  WriteXmlFile(document_, link);

  // Renaming a finished file onto the link's own path would replace the link and leave the target
  // with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST_F(ExportXmlFileWriter, MissingFolderRaisesFileCreateError) {
  ExpectUnableToCreate(folder_.File("missing/tile.gpx"), ENOENT);
  EXPECT_TRUE(FolderEntries(folder_.path()).empty());
}

TEST_F(ExportXmlFileWriter, TargetThatIsAFolderIsLeftAsItWas) {
  const std::string path = folder_.File("tile.gpx");
  std::filesystem::create_directory(path);
  WriteFile(path + "/inside", kOldContent);

  // A folder is reported through the errno value alone, without a refusal, unlike the pipes and
  // devices below.
  ExpectUnableToCreate(path, EISDIR);

  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadFile(path + "/inside"), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

// A save onto a pipe or a device node would put a regular file in its place.
TEST_F(ExportXmlFileWriter, RefusesATargetThatIsNotARegularFileAndLeavesItAsItWas) {
  // Nothing reads from this pipe, so an ordinary blocking open for writing would hang the test.
  const std::string fifo = folder_.File("pipe.kml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string link = folder_.File("link.kml");
  ASSERT_EQ(::symlink("pipe.kml", link.c_str()), 0);
  // The link is listed with the type of the pipe because stat follows links.
  std::vector<std::pair<std::string, mode_t>> targets = {{fifo, S_IFIFO}, {link, S_IFIFO}};
  // A device node like /dev/full, where this writer may make one.
  const std::string device = folder_.File("full.kml");
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
    targets.emplace_back(device, S_IFCHR);
  }

  for (const auto& [path, kind] : targets) {
    SCOPED_TRACE(path);
    // The system error is 0 because the refusal comes from looking at the target, not from a
    // failed call.
    ExpectUnableToCreate(path, 0, FileRefusal::kNotRegularFile);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, kind);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Equal counts mean that every target is still there and nothing was added.
  EXPECT_EQ(FolderEntries(folder_.path()).size(), targets.size());
}

TEST_F(ExportXmlFileWriter, FailedWriteLeavesTheExistingFileUntouched) {
  const std::string path = folder_.File("tile.gpx");
  WriteFile(path, kOldContent);
  const std::string longText(4096, 'x');
  root_.append_child(pugi::node_pcdata).set_value(longText.c_str());
  {
    // The 4096 characters of text exceed the limit of 1024 bytes, so the save fails. The block
    // ends the limit before the checks that follow.
    const ScopedFileSizeLimit limit(1024);
    ExpectUnableToCreate(path, EFBIG);
  }
  EXPECT_EQ(ReadFile(path), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, RefusesAWriteProtectedFileEvenWhenItCouldWriteIt) {
  const std::string path = folder_.File("tile.gpx");
  WriteFile(path, kOldContent);
  // Replacing a file by renaming needs write permission on the folder, not on the file, and a
  // privileged user passes the file's mode anyway. The refusal therefore depends on an explicit
  // look at the mode bits.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  ExpectUnableToCreate(path, EACCES, FileRefusal::kWriteProtected);

  EXPECT_EQ(ReadFile(path), kOldContent);
  EXPECT_EQ(PermissionsOf(path), 0444u);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged writer may give a file away";
  // Owner and group differ from each other and from the privileged writer's own ids, so swapped or
  // default values would be noticed.
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 8765;
  const std::string path = folder_.File("tile.kml");
  WriteFile(path, kOldContent);
  ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  WriteXmlFile(document_, path);

  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kOwner);
  EXPECT_EQ(status.st_gid, kGroup);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

// A save killed in the middle of writing its bytes.
TEST_F(ExportXmlFileWriter, ASaveKilledWhileWritingLeavesNothingBehind) {
  const std::string path = folder_.File("tile.gpx");
  WriteFile(path, kOldContent);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on every path. If it returned from the test body, it would run
  // the fixture's destructor and delete the folder the parent still has to inspect.
  if (child == 0) {
    try {
      WriteFileSafely(path, [](ByteSink& sink) {
        // 1 << 20 is 1 MiB, handed over before the kill. SIGKILL cannot be caught, so no handler
        // or destructor in the child gets to tidy up.
        sink.Write(std::string(1 << 20, 'x'));
        ::kill(::getpid(), SIGKILL);
      });
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A normal exit would mean that the kill inside the callback was never reached, and the checks
  // below would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(ReadFile(path), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()), std::set<std::string>{"tile.gpx"});
}

TEST_F(ExportXmlFileWriter, ASaveRemovesStaleTemporaryFilesOfKilledSaves) {
  // Each of these lacks one property of a stale temporary file: the first has the prefix and
  // suffix but is new, the second has another suffix, the third another prefix.
  const std::set<std::string> kept = {".tilor-Fresh1.tmp", ".tilor-notes.txt", "tile.gpx.tmp"};
  for (const std::string& name : kept) WriteFile(folder_.File(name), kOldContent);
  WriteFile(folder_.File(".tilor-aB3dE9.tmp"), kOldContent);
  const std::time_t dayAgo = std::time(nullptr) - 24 * 60 * 60;
  // The two names that do not fit the pattern are aged as well, so only their names can save them.
  // ".tilor-Fresh1.tmp" keeps its current time.
  for (const std::string name : {".tilor-aB3dE9.tmp", ".tilor-notes.txt", "tile.gpx.tmp"}) {
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{dayAgo, 0}, {dayAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder_.File(name).c_str(), times, 0), 0);
  }

  // The saved name has nothing to do with the stale file: the clean-up goes by folder, not by
  // target.
  WriteXmlFile(document_, folder_.File("tile.kml"));

  std::set<std::string> expected = kept;
  expected.insert("tile.kml");
  EXPECT_EQ(FolderEntries(folder_.path()), expected);
}

TEST_F(ExportXmlFileWriter, NamesAsLongAsTheFolderAllowsSave) {
  // The length includes the four characters of ".gpx". A name of 255 bytes is the usual Linux
  // maximum, so a temporary name formed by lengthening the target's name would already fail for
  // 248 or 250.
  for (const size_t length : {248, 250, 255}) {
    SCOPED_TRACE(length);
    const std::string path = folder_.File(std::string(length - 4, 'n') + ".gpx");
    WriteXmlFile(document_, path);
    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
    std::filesystem::remove(path);
  }
  // 252 + 4 = 256, one byte too many.
  ExpectUnableToCreate(folder_.File(std::string(252, 'n') + ".gpx"), ENAMETOOLONG);
  EXPECT_TRUE(FolderEntries(folder_.path()).empty());
}

TEST_F(ExportXmlFileWriter, AFolderWithoutWritePermissionIsReportedAsSuch) {
  const std::string locked = folder_.File("locked");
  std::filesystem::create_directory(locked);
  // mkdtemp creates the folder with mode 0700. Without this change the ordinary user could not
  // even pass through it, and the EACCES would not come from the locked folder.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  // A privileged writer passes any folder's permissions: the save runs as an
  // ordinary user in a child process, which reports the error it met.
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to change first, since after setuid the process may no longer do it. Exit code
    // 100 keeps a failure here apart from the expected EACCES.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    try {
      WriteXmlFile(document_, locked + "/tile.gpx");
    } catch (const FileCreateError& error) {
      ::_exit(error.systemError());
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child's exit code carries the errno value. A save that succeeds, or an exception of
  // another type, ends in 0 and fails here.
  EXPECT_EQ(WEXITSTATUS(status), EACCES);
}

// A file system of 64 KiB, mounted for the test: a save that does not fit.
TEST_F(ExportXmlFileWriter, AFullDiskIsReportedAndLeavesTheFileAsItWas) {
  const std::string small = folder_.File("small");
  std::filesystem::create_directory(small);
  if (::mount("tilor-test", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  // Unmounts on every way out of the test. The local is destroyed before the fixture's folder_,
  // whose clean-up could not remove a folder that is still a mount point.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::string path = small + "/tile.gpx";
  WriteFile(path, kOldContent);
  // 256 KiB of text cannot fit into the 64 KiB file system, whereas the old content does.
  const std::string longText(256 * 1024, 'x');
  root_.append_child(pugi::node_pcdata).set_value(longText.c_str());

  ExpectUnableToCreate(path, ENOSPC);

  EXPECT_EQ(ReadFile(path), kOldContent);
  EXPECT_EQ(FolderEntries(small), std::set<std::string>{"tile.gpx"});
}

// Files written together: a failure in any of them, or a target refused,
// leaves every target as it was and no temporary file behind.
TEST_F(ExportXmlFileWriter, FilesWrittenTogetherAreAllReplacedOrNoneIs) {
  const std::string heights = folder_.File("tile.png");
  const std::string description = folder_.File("tile.json");
  const std::string elsewhere = folder_.File("elsewhere.json");
  // The second writer can fail after it has written its bytes, when the first file's content is
  // already done; that is the moment at which a half-replaced pair could arise.
  const auto writeBoth = [&](const std::string& second, bool secondFails) {
    WriteFilesTogether({{heights, [](ByteSink& sink) { sink.Write("new heights"); }},
                        {second, [&](ByteSink& sink) {
                           sink.Write("new description");
                           if (secondFails) throw FileCreateError(second, ENOSPC);
                         }}});
  };
  WriteFile(heights, kOldContent);
  WriteFile(description, kOldContent);
  EXPECT_THROW(writeBoth(description, true), FileCreateError);
  WriteFile(elsewhere, kOldContent);
  ASSERT_EQ(::unlink(description.c_str()), 0);
  // A single save follows a symbolic link, but a group refuses one, and the error must name the
  // link's path and not that of the first file.
  ASSERT_EQ(::symlink("elsewhere.json", description.c_str()), 0);
  try {
    writeBoth(description, false);
    ADD_FAILURE() << "a symbolic link was written through";
  } catch (const FileCreateError& e) {
    EXPECT_EQ(e.path(), description);
    EXPECT_EQ(e.refusal(), FileRefusal::kSymbolicLink);
  }
  EXPECT_EQ(ReadFile(heights), kOldContent);
  EXPECT_EQ(ReadFile(elsewhere), kOldContent);
  EXPECT_EQ(FolderEntries(folder_.path()),
            (std::set<std::string>{"elsewhere.json", "tile.json", "tile.png"}));

  // This removes the link, not the file it points to. The group then replaces one existing file
  // and creates one new file in the same call.
  ASSERT_EQ(::unlink(description.c_str()), 0);
  writeBoth(description, false);
  EXPECT_EQ(ReadFile(heights), "new heights");
  EXPECT_EQ(ReadFile(description), "new description");
  EXPECT_EQ(FolderEntries(folder_.path()),
            (std::set<std::string>{"elsewhere.json", "tile.json", "tile.png"}));
}

// A batch syncs each folder once at its end: the files are in place as soon
// as each save returns, and the folder handed over is the one whose entry
// changed, the link's target's for a save through a symbolic link.
TEST_F(ExportXmlFileWriter, DeferredSavesLeaveEachFolderThatTookAFileToSyncOnce) {
  const std::string real = folder_.File("real");
  const std::string links = folder_.File("links");
  ASSERT_TRUE(std::filesystem::create_directory(real));
  ASSERT_TRUE(std::filesystem::create_directory(links));
  WriteFile(real + "/tile.tif", kOldContent);
  ASSERT_EQ(::symlink("../real/tile.tif", (links + "/tile.tif").c_str()), 0);
  FolderSyncs syncs;

  WriteFileSafely(
      links + "/tile.tif", [](ByteSink& sink) { sink.Write("heights"); }, &syncs);
  EXPECT_EQ(ReadFile(real + "/tile.tif"), "heights");
  // The saved path lies in links, but the replaced directory entry is in real.
  EXPECT_EQ(syncs.Pending(), std::vector<std::string>{real});

  WriteFilesTogether({{links + "/a.png", [](ByteSink& sink) { sink.Write("png"); }},
                      {links + "/a.json", [](ByteSink& sink) { sink.Write("json"); }}},
                     &syncs);
  EXPECT_EQ(ReadFile(links + "/a.json"), "json");
  // Two files went into links, yet it is listed once, and real stays pending from the earlier save
  // until SyncAll empties the list.
  EXPECT_EQ(syncs.Pending(), (std::vector<std::string>{links, real}));

  syncs.SyncAll();
  EXPECT_TRUE(syncs.Pending().empty());
  EXPECT_EQ(FolderEntries(links), (std::set<std::string>{"a.json", "a.png", "tile.tif"}));
}

TEST(ExportStreamWriter, AFailedWriteOnTheStreamIsReportedWithItsCause) {
  // Writes to /dev/full fail with ENOSPC, although opening it succeeds.
  std::ofstream full("/dev/full");
  ASSERT_TRUE(full.is_open());
  try {
    // The "-" only labels the stream in the error; the bytes go to the stream passed in. 1 << 17
    // is 128 KiB, more than a file stream usually buffers.
    WriteToStream(full, "-", [](ByteSink& sink) { sink.Write(std::string(1 << 17, 'x')); });
    ADD_FAILURE() << "no error";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(error.path(), "-");
    EXPECT_EQ(error.systemError(), ENOSPC);
  }
}

}  // namespace
}  // namespace tilor::exports
