// The lock that marks the running copy where there is no X display.
#include "platform/posix/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/posix/user_posix.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own that holds no lock file yet, so no claim can meet a lock
// left by another test.
class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/veloria-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;  // mkdtemp makes it 0700, the user's own
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path LockFile() const { return folder_ / kInstanceLockName; }

  fs::path folder_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeUntilItEnds) {
  {
    InstanceLock first;
    EXPECT_EQ(first.Claim(folder_), InstanceClaim::Taken);
    EXPECT_EQ(first.Claim(folder_), InstanceClaim::Taken) << "a holder asking again keeps it";
    // lstat does not follow links, so a symbolic link in place of the lock file would fail the
    // regular-file check.
    struct stat status {};
    ASSERT_EQ(lstat(LockFile().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // The second claim comes from the same process, so a lock that counts per process, as fcntl
    // record locks do, would let it through and fail here.
    InstanceLock second;
    EXPECT_EQ(second.Claim(folder_), InstanceClaim::HeldByAnother);
    // Another process is turned away as well.
    const pid_t child = fork();
    // The child reports through its exit status, since a failed EXPECT in it would not reach the
    // parent. _exit keeps it from running on into TearDown, which would delete the folder the
    // parent still uses.
    if (child == 0) {
      InstanceLock other;
      _exit(other.Claim(folder_) == InstanceClaim::HeldByAnother ? 0 : 1);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  }
  InstanceLock later;
  EXPECT_EQ(later.Claim(folder_), InstanceClaim::Taken) << "the mark goes with its holder";
}

TEST_F(InstanceLockTest, AProcessThatEndsLeavesNoMark) {
  const pid_t child = fork();
  if (child == 0) {
    auto* lock = new InstanceLock;  // never destroyed: the process ends with the lock held
    _exit(lock->Claim(folder_) == InstanceClaim::Taken ? 0 : 1);
  }
  int raw = 0;
  // Waiting makes sure the child has ended before the next claim, and status 0 shows that it
  // really held the lock until then.
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  InstanceLock lock;
  EXPECT_EQ(lock.Claim(folder_), InstanceClaim::Taken);
}

// What is found where the folder or the lock file should be; none of it is followed or taken.
struct UnsafePlace {
  const char* name;
  // Runs once the lock folder exists with mode 0700, so what it changes is the one reason for the
  // refusal.
  std::function<void(const fs::path& folder, const fs::path& lockFile)> make;
};
// GoogleTest finds this by argument lookup and prints the name of a failing case instead of its
// raw bytes.
void PrintTo(const UnsafePlace& place, std::ostream* out) { *out << place.name; }

class InstanceLockRefuses : public InstanceLockTest, public ::testing::WithParamInterface<UnsafePlace> {};

TEST_P(InstanceLockRefuses, WithoutTouchingWhatIsThere) {
  const fs::path outside = folder_ / "outside";
  fs::create_directory(outside);
  chmod(outside.c_str(), 0700);
  const fs::path lockFolder = folder_ / "run";
  fs::create_directory(lockFolder);
  // create_directory leaves the mode to the umask. With a umask of 002 the folder would be
  // writable by its group, and every case would be refused for that reason instead of its own.
  chmod(lockFolder.c_str(), 0700);
  GetParam().make(lockFolder, lockFolder / kInstanceLockName);

  InstanceLock lock;
  EXPECT_EQ(lock.Claim(lockFolder.string()), InstanceClaim::NoSafePlace);
  EXPECT_TRUE(fs::is_empty(outside)) << "nothing made through a link";
  // PosixUser turns the three results into two: NoSafePlace lets the copy run, and a lock held by
  // another copy stops it, as the last test shows.
  PosixUser user(lockFolder.string());
  EXPECT_TRUE(user.ClaimSingleInstance()) << "where no lock can be kept, the copy runs";
}

INSTANTIATE_TEST_SUITE_P(
    Places, InstanceLockRefuses,
    ::testing::Values(UnsafePlace{"LinkToAFile",
                                  [](const fs::path& folder, const fs::path& file) {
                                    // The link's target does not exist, so an open that followed
                                    // the link and created the file would leave "target" in the
                                    // outside folder, where the is_empty check finds it.
                                    fs::create_symlink(folder.parent_path() / "outside" / "target", file);
                                  }},
                      UnsafePlace{"LinkToAFolder",
                                  [](const fs::path& folder, const fs::path& file) {
                                    fs::create_directory_symlink(folder.parent_path() / "outside", file);
                                  }},
                      UnsafePlace{"Fifo", [](const fs::path&,
                                             const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
                      UnsafePlace{"Folder", [](const fs::path&, const fs::path& file) { fs::create_directory(file); }},
                      UnsafePlace{"FolderWritableByOthers",
                                  [](const fs::path& folder, const fs::path&) { chmod(folder.c_str(), 0777); }},
                      UnsafePlace{"FolderWritableByItsGroup",
                                  [](const fs::path& folder, const fs::path&) { chmod(folder.c_str(), 0770); }},
                      UnsafePlace{"NoFolder", [](const fs::path& folder, const fs::path&) { fs::remove(folder); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstanceLockTest, NeedsAnAbsoluteFolder) {
  InstanceLock lock;
  EXPECT_EQ(lock.Claim(""), InstanceClaim::NoSafePlace);
  EXPECT_EQ(lock.Claim("relative/run"), InstanceClaim::NoSafePlace);
  // A relative value counts the same as an empty one: "run/user" gives "", while "/run/user/7"
  // comes back unchanged.
  for (const auto& [value, folder] : {std::pair{"", ""}, {"run/user", ""}, {"/run/user/7", "/run/user/7"}}) {
    setenv("XDG_RUNTIME_DIR", value, 1);
    EXPECT_EQ(RuntimeFolder(), folder) << value;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(RuntimeFolder(), "");
}

// Folders and lock files of another user are never used (only root can make them here).
TEST_F(InstanceLockTest, RefusesWhatAnotherUserOwns) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  // chown by number needs no account with this id; it only has to differ from root's 0.
  constexpr uid_t kOther = 65534;
  {
    ASSERT_EQ(chown(folder_.c_str(), kOther, kOther), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Claim(folder_), InstanceClaim::NoSafePlace) << "a folder of another user";
    EXPECT_FALSE(fs::exists(LockFile()));
    // Back to root, so that in the second half the owner of the lock file is the only thing wrong.
    ASSERT_EQ(chown(folder_.c_str(), 0, 0), 0);
  }
  // The temporary stream closes at the end of the statement, which leaves an empty file for chown.
  std::ofstream(LockFile()) << "";
  ASSERT_EQ(chown(LockFile().c_str(), kOther, kOther), 0);
  InstanceLock lock;
  EXPECT_EQ(lock.Claim(folder_), InstanceClaim::NoSafePlace) << "a lock file of another user";
}

TEST_F(InstanceLockTest, TheUserWithoutAnXDisplayRunsOneCopy) {
  // Both users live to the end of the test, so the first still holds the lock when the second
  // asks.
  PosixUser first(folder_.string()), second(folder_.string());
  EXPECT_FALSE(first.WindowTitledExists({"<Veloria>"}));
  EXPECT_TRUE(first.ClaimSingleInstance());
  EXPECT_FALSE(second.ClaimSingleInstance());
}

}  // namespace
}  // namespace veloria
