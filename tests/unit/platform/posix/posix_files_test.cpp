#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/files_posix.h"
#include "platform/posix/profile_file.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

class PosixFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders made here are the user's own, writable by nobody else, whatever the umask.
    umask_ = umask(022);
    folder_ = fs::temp_directory_path() / ("veloria-files-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    umask(umask_);
  }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path folder_;
  mode_t umask_ = 0;
  PosixFiles files_;
};

TEST_F(PosixFilesTest, OnlyRegularFilesOpenForReading) {
  std::ofstream(In("song.mp3")) << "x";
  mkfifo(In("pipe").c_str(), 0600);
  fs::create_directory(In("folder"));
  EXPECT_TRUE(files_.CanOpenForReading(In("song.mp3")));
  EXPECT_FALSE(files_.CanOpenForReading(In("folder")));
  EXPECT_FALSE(files_.CanOpenForReading(In("pipe")));
  EXPECT_FALSE(files_.CanOpenForReading(In("missing.mp3")));
  EXPECT_FALSE(files_.CanOpenForReading(""));
}

TEST_F(PosixFilesTest, ProgramFolderIsWhereTheProgramIsNotTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  EXPECT_EQ(files_.ProgramFolder(), fs::canonical("/proc/self/exe").parent_path().string());
  fs::current_path(before);
}

TEST_F(PosixFilesTest, DeletesOnlyTheFileThatItWrote) {
  const std::optional<FileIdentity> written = files_.WriteWholeFile(In("a.bmp"), std::string("BM\0\x01", 4));
  ASSERT_TRUE(written);
  EXPECT_EQ(Read(In("a.bmp")), std::string("BM\0\x01", 4));
  EXPECT_TRUE(files_.DeleteIfSame(In("a.bmp"), *written));
  EXPECT_FALSE(fs::exists(In("a.bmp")));
  EXPECT_FALSE(files_.DeleteIfSame(In("a.bmp"), *written));

  // Another file took the name meanwhile: it stays.
  const std::optional<FileIdentity> again = files_.WriteWholeFile(In("a.bmp"), "ours");
  ASSERT_TRUE(again);
  fs::remove(In("a.bmp"));
  std::ofstream(In("a.bmp")) << "theirs";
  EXPECT_FALSE(files_.DeleteIfSame(In("a.bmp"), *again));
  EXPECT_EQ(Read(In("a.bmp")), "theirs");

  EXPECT_FALSE(files_.WriteWholeFile(In("no/such/folder/a.bmp"), "x"));
}

// A link planted at the name is replaced by the new file: its target is never written, and a
// dangling link creates nothing where it points.
TEST_F(PosixFilesTest, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  std::ofstream(In("users-file")) << "mine";
  fs::create_symlink(In("users-file"), In("a.bmp"));
  fs::create_symlink(In("elsewhere/new-file"), In("b.bmp"));
  fs::create_directory(In("elsewhere"));
  for (const char* name : {"a.bmp", "b.bmp"}) {
    SCOPED_TRACE(name);
    const std::optional<FileIdentity> written = files_.WriteWholeFile(In(name), "sprite");
    ASSERT_TRUE(written);
    EXPECT_FALSE(fs::is_symlink(In(name)));
    EXPECT_EQ(Read(In(name)), "sprite");
    EXPECT_TRUE(files_.DeleteIfSame(In(name), *written));
  }
  EXPECT_EQ(Read(In("users-file")), "mine");
  EXPECT_TRUE(fs::is_empty(In("elsewhere")));
}

TEST_F(PosixFilesTest, ReadsOnlyRegularFilesUpToTheirBound) {
  std::ofstream(In("small")) << "12345";
  std::ofstream(In("large")) << std::string(100, 'x');
  mkfifo(In("pipe").c_str(), 0600);
  fs::create_directory(In("folder"));
  fs::create_symlink("/dev/zero", In("zeros"));
  fs::create_symlink(In("small"), In("link-to-small"));
  struct Case {
    const char* name;
    std::optional<std::string> content;
    int error;
  };
  for (const Case& c :
       {Case{"small", "12345", 0}, Case{"link-to-small", "12345", 0}, Case{"large", {}, EFBIG},
        Case{"pipe", {}, EINVAL}, Case{"folder", {}, EISDIR}, Case{"zeros", {}, EINVAL}, Case{"missing", {}, ENOENT}}) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_EQ(ReadRegularFile(In(c.name), 64), c.content);
    if (c.error) {
      EXPECT_EQ(errno, c.error);
    }
  }
}

// A write that cannot finish (here: the file-size limit, as a full disk would) must leave the
// settings file exactly as it was, and no temporary file behind.
TEST_F(PosixFilesTest, AnInterruptedProfileWriteKeepsTheOldFile) {
  const std::string ini = In("Veloria.ini");
  const std::string old = "[Section]\r\nkey=old\r\n";
  std::ofstream(ini, std::ios::binary) << old;

  ProfileFile profile;
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = profile.WriteString("Section", "key", std::string(200, 'n'), ini);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(Read(ini), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(PosixFilesTest, AProfileWriteIntoAMissingFolderFailsQuietly) {
  ProfileFile profile;
  EXPECT_FALSE(profile.WriteString("Section", "k", "v", In("gone/Veloria.ini")));
  EXPECT_EQ(profile.ReadString("Section", "k", In("gone/Veloria.ini")), "");
}

// A folder, a FIFO or a device at the settings file's name reads as no file and is never replaced.
TEST_F(PosixFilesTest, AProfileThatIsNoRegularFileIsNeitherReadNorReplaced) {
  fs::create_directory(In("folder"));
  mkfifo(In("pipe").c_str(), 0600);
  fs::create_symlink("/dev/zero", In("zeros"));
  ProfileFile profile;
  for (const char* name : {"folder", "pipe", "zeros"}) {
    SCOPED_TRACE(name);
    const auto type = fs::symlink_status(In(name)).type();
    EXPECT_EQ(profile.ReadString("Section", "k", In(name)), "");
    EXPECT_FALSE(profile.WriteString("Section", "k", "v", In(name)));
    EXPECT_EQ(fs::symlink_status(In(name)).type(), type);
  }
}

// Settings kept elsewhere (a repository of dotfiles) and linked in stay linked: the write goes to
// the link's target.
TEST_F(PosixFilesTest, AProfileWriteGoesThroughALinkToARegularFile) {
  fs::create_directory(In("dotfiles"));
  std::ofstream(In("dotfiles/Veloria.ini"), std::ios::binary) << "[Section]\r\nk=old\r\n";
  fs::create_symlink(In("dotfiles/Veloria.ini"), In("Veloria.ini"));
  ProfileFile profile;
  EXPECT_TRUE(profile.WriteString("Section", "k", "new", In("Veloria.ini")));
  EXPECT_TRUE(fs::is_symlink(In("Veloria.ini")));
  EXPECT_EQ(Read(In("dotfiles/Veloria.ini")), "[Section]\r\nk=new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(In("dotfiles")), fs::directory_iterator()), 1);
}

// A folder that another user may write in, or that belongs to another user: he could have planted
// a link there that leads the write into one of this user's files. The link is replaced by the new
// settings file; its target is neither written nor read into the new file.
TEST_F(PosixFilesTest, AProfileLinkInAFolderThatOthersMayWriteIsReplacedNotFollowed) {
  struct Case {
    const char* name;
    fs::perms mode;
    bool otherOwner;
  };
  std::vector<Case> cases = {{"everyone", fs::perms::all, false},
                             {"group", fs::perms::owner_all | fs::perms::group_all, false}};
  if (geteuid() == 0) cases.push_back({"another-user", fs::perms::owner_all, true});
  const std::string secret = "export SECRET=1\n";
  std::ofstream(In("bashrc"), std::ios::binary) << secret;
  ProfileFile profile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shared = In(c.name);
    fs::create_directory(shared);
    fs::create_symlink(In("bashrc"), shared / "Veloria.ini");
    fs::permissions(shared, c.mode);
    if (c.otherOwner) {
      ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
    }
    EXPECT_TRUE(profile.WriteString("Section", "k", "v", (shared / "Veloria.ini").string()));
    EXPECT_FALSE(fs::is_symlink(shared / "Veloria.ini"));
    EXPECT_EQ(Read((shared / "Veloria.ini").string()), "[Section]\r\nk=v\r\n");
    EXPECT_EQ(Read(In("bashrc")), secret);
  }
}

// The user's own link kept in his private folder, but leading through a folder that another user
// may change (where that user could swap the file for a link of his own): nothing is written.
TEST_F(PosixFilesTest, AProfileLinkLeadingThroughAFolderThatOthersMayWriteIsNotWritten) {
  fs::create_directory(In("shared"));
  std::ofstream(In("bashrc"), std::ios::binary) << "mine";
  fs::create_symlink(In("bashrc"), In("shared/Veloria.ini"));  // planted by the other user
  fs::permissions(In("shared"), fs::perms::all);
  fs::create_directory(In("own"));
  fs::create_symlink(In("shared/Veloria.ini"), In("own/Veloria.ini"));
  ProfileFile profile;
  EXPECT_FALSE(profile.WriteString("Section", "k", "v", In("own/Veloria.ini")));
  EXPECT_EQ(Read(In("bashrc")), "mine");
  EXPECT_TRUE(fs::is_symlink(In("own/Veloria.ini")));
  EXPECT_TRUE(fs::is_symlink(In("shared/Veloria.ini")));
}

// As a read-only file on Windows: the write fails and the file stays byte for byte, also for
// root, who may write any file; a missing file is still made.
TEST_F(PosixFilesTest, AReadOnlyProfileIsNotReplaced) {
  const std::string ini = In("Veloria.ini");
  const std::string old = "[Section]\r\nk=old\r\n";
  std::ofstream(ini, std::ios::binary) << old;
  fs::permissions(ini, fs::perms::owner_read);
  ProfileFile profile;
  EXPECT_FALSE(profile.WriteString("Section", "k", "new", ini));
  EXPECT_EQ(Read(ini), old);
  EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all, fs::perms::owner_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary file left";
  EXPECT_TRUE(profile.WriteString("Section", "k", "new", In("New.ini")));
  EXPECT_EQ(Read(In("New.ini")), "[Section]\r\nk=new\r\n");
}

// A link whose target is gone: the link is replaced by the new file, and nothing is made where it led.
TEST_F(PosixFilesTest, AProfileLinkToAMissingFileIsReplaced) {
  fs::create_directory(In("dotfiles"));
  fs::create_symlink(In("dotfiles/Veloria.ini"), In("Veloria.ini"));
  ProfileFile profile;
  EXPECT_TRUE(profile.WriteString("Section", "k", "v", In("Veloria.ini")));
  EXPECT_FALSE(fs::is_symlink(In("Veloria.ini")));
  EXPECT_EQ(Read(In("Veloria.ini")), "[Section]\r\nk=v\r\n");
  EXPECT_TRUE(fs::is_empty(In("dotfiles")));
}

TEST_F(PosixFilesTest, AProfileWriteRemovesTheTemporaryFilesOfInterruptedWrites) {
  std::ofstream(In(".Veloria.ini.a1B2c3")) << "[Section]\r\nk=half";
  std::ofstream(In(".Veloria.ini.keep")) << "not one of ours";
  ProfileFile profile;
  EXPECT_TRUE(profile.WriteString("Section", "k", "v", In("Veloria.ini")));
  EXPECT_FALSE(fs::exists(In(".Veloria.ini.a1B2c3")));
  EXPECT_TRUE(fs::exists(In(".Veloria.ini.keep")));
}

// Sets an environment variable for one scope (unset for a null value), then puts it back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PosixFilesTest, TheUsersSettingsFolderFollowsTheXdgBaseFolders) {
  const struct {
    const char *config, *home, *folder;
  } cases[] = {
      {"/home/u/conf", "/home/u", "/home/u/conf/veloria"},
      {nullptr, "/home/u", "/home/u/.config/veloria"},
      {"", "/home/u", "/home/u/.config/veloria"},
      {"relative/conf", "/home/u", "/home/u/.config/veloria"},  // a relative one is ignored
  };
  for (const auto& c : cases) {
    ScopedEnvironment config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
    EXPECT_EQ(files_.UserSettingsFolder(), c.folder) << (c.config ? c.config : "(unset)");
  }
  ScopedEnvironment config("XDG_CONFIG_HOME", nullptr), home("HOME", nullptr);
  EXPECT_TRUE(files_.UserSettingsFolder().ends_with("/.config/veloria")) << "the home folder of the user database";
}

TEST_F(PosixFilesTest, MakeFoldersMakesTheMissingParentsPrivateToTheUser) {
  const std::string folder = In("config/veloria");
  EXPECT_TRUE(files_.MakeFolders(folder));
  EXPECT_TRUE(files_.MakeFolders(folder)) << "an existing folder is fine";
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(files_.CanWriteInFolder(folder));
  std::ofstream(In("file")) << "x";
  EXPECT_FALSE(files_.MakeFolders(In("file"))) << "a file stands where the folder should be";
  EXPECT_FALSE(files_.CanWriteInFolder(In("missing")));
}

// The settings and cache folders hold the program's files only where nobody else may change them.
TEST_F(PosixFilesTest, MakeFoldersRefusesAFolderThatOthersMayChange) {
  struct Case {
    const char* name;
    fs::perms mode;
    bool otherOwner;
    bool link;
  };
  std::vector<Case> cases = {
      {"everyone", fs::perms::all, false, false},
      {"group", fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec, false, false},
      {"link", fs::perms::owner_all, false, true}};
  if (geteuid() == 0) cases.push_back({"another-user", fs::perms::owner_all, true, false});
  fs::create_directory(In("private"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = In(c.name);
    if (c.link) {
      fs::create_directory_symlink(In("private"), folder);
    } else {
      fs::create_directory(folder);
      fs::permissions(folder, c.mode);
    }
    if (c.otherOwner) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    EXPECT_FALSE(files_.MakeFolders(folder));
    ScopedEnvironment cache("XDG_CACHE_HOME", folder_.c_str());
    fs::rename(folder, In("veloria"));
    EXPECT_EQ(files_.CacheFolder(), "") << "the cache folder is held to the same rule";
    fs::rename(In("veloria"), folder);
  }
  EXPECT_TRUE(files_.MakeFolders(In("private")));
}

}  // namespace
}  // namespace veloria
