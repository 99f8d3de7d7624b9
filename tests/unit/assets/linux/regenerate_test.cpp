// The committed pictures are exactly what the generator draws: it runs again into a new folder and
// every file is compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/unit/assets/committed_files.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

// Leaves other kinds of file in assets/ out of the comparison. The extension is matched with its
// dot and in lower case.
bool IsPictureFile(const fs::path& path) {
  static const std::set<std::string> kinds = {".bmp", ".jpg", ".png", ".ico", ".cur"};
  return kinds.count(path.extension().string()) > 0;
}

// Names are relative to the folder and include subfolders, so the sets of two different trees can
// be compared directly.
std::set<std::string> PictureFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsPictureFile(entry.path()))
      names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

class RegenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/veloria-assetgen-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    out_ = folder;
  }
  void TearDown() override { fs::remove_all(out_); }

  // Returns the status from std::system, which is 0 when the generator succeeds. The single quotes
  // keep a path with spaces in one argument.
  int Generate() {
    const std::string command = std::string("'") + VELORIA_ASSETGEN + "' '" + (out_ / "assets").string() + "' '" +
                                (out_ / "contact-sheet.png").string() + "'";
    return std::system(command.c_str());
  }

  fs::path out_;
};

TEST_F(RegenerateTest, CommittedFilesAreTheGeneratorsOutput) {
  ASSERT_EQ(Generate(), 0);
  const fs::path committed = fs::path(VELORIA_SOURCE_DIR) / "assets";
  const std::set<std::string> made = PictureFiles(out_ / "assets");
  // Comparing the names both ways catches a committed picture that the generator no longer draws,
  // which the loop over the made files would pass by.
  EXPECT_EQ(PictureFiles(committed), made) << "run the target regenerate-assets and commit assets/";
  for (const std::string& name : made) {
    // A file missing from the committed tree reads as empty and so differs from the one just made.
    EXPECT_TRUE(testing::ReadWholeFile(out_ / "assets" / name) == testing::ReadWholeFile(committed / name))
        << name << " differs from its code: run the target regenerate-assets and commit assets/";
  }
  EXPECT_TRUE(testing::ReadWholeFile(out_ / "contact-sheet.png") == testing::ReadSourceFile("docs/contact-sheet.png"))
      << "docs/contact-sheet.png differs: run the target regenerate-assets";
}

TEST_F(RegenerateTest, RefusesAMissingArgument) {
  // Passes the output folder but no contact sheet path. The generator must fail before it writes
  // anything, which the empty folder shows.
  const std::string command = std::string("'") + VELORIA_ASSETGEN + "' '" + out_.string() + "' 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
}  // namespace veloria
