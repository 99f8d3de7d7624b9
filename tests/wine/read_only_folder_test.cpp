// "Veloria.scr /s" in a folder it cannot write, as in C:\Windows for a standard user: no sprite
// file can be made, and the lights are the same soft glow, made from the sprite in memory.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/light_measures.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

// The folder made immutable on the Unix side: nobody, root included, can make a file in it.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const ProgramFolder& folder) : unixPath_(UnixPath(folder.path())) {
    RunUnix("chattr +i '" + unixPath_ + "'");
    const HANDLE probe = CreateFileA(folder.File("probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    unwritable_ = probe == INVALID_HANDLE_VALUE;
    if (!unwritable_) CloseHandle(probe);
  }
  ~UnwritableFolder() { RunUnix("chattr -i '" + unixPath_ + "'"); }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool unwritable() const { return unwritable_; }

 private:
  std::string unixPath_;
  bool unwritable_ = false;
};

TEST(ReadOnlyFolderTest, TheLightsAreTheSameSoftGlowWithoutASpriteFile) {
  ProgramFolder folder("read-only");
  const UnwritableFolder unwritable(folder);
  if (!unwritable.unwritable()) GTEST_SKIP() << "chattr +i is not available here";

  ScrProcess saver(folder.Program(), "/s");
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(Eventually([] { return FindTopLevel("Veloria_Main2") != nullptr; }, 60s)) << "the scene never came";
  long hardSteps = std::numeric_limits<long>::max();  // the fewest among the screenshots
  int shots = 0;
  EXPECT_TRUE(Eventually(
      [&] {
        const std::optional<Image> shot = Screenshot();
        if (!shot || !testing::LightsShown(*shot)) return false;
        hardSteps = std::min(hardSteps, testing::HardSteps(*shot));
        return ++shots == 3;
      },
      30s))
      << "lights";
  EXPECT_LT(hardSteps, testing::kMostHardStepsOfTheGlow) << "a soft glow, not flat wedges";
  EXPECT_FALSE(folder.Has("Veloria.bmp"));

  PressKey("space");
  EXPECT_EQ(saver.WaitForExit(15s), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace veloria::wine
