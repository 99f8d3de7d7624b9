// One table of private-profile behaviours, run against the profile of this build: natively our
// own ProfileFile, under Wine the GetPrivateProfileStringA / WritePrivateProfileStringA of Windows,
// which is the reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/win32/profile_win32.h"
using SystemProfile = veloria::Win32Profile;
#else
#include "platform/posix/profile_file.h"
using SystemProfile = veloria::ProfileFile;
#endif

namespace veloria {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and the path of an ini file in it. Put and Bytes go
// round the profile, so that a test can set and compare the exact bytes on disk.
class ProfileTable : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("veloria-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was broken off may have left a folder of the same name, and its file would change
    // what the tests find.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Only the path is set here; the tests for a missing file and for a newly created one need the
    // file to be absent.
    file_ = folder_ / "Veloria.ini";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The cast takes u8string's characters whether they are char or, from C++20 on, char8_t.
  std::string Path() const { return reinterpret_cast<const char*>(file_.u8string().c_str()); }
  // Binary mode keeps each \n as written under Windows too. The stream is a temporary, so the file
  // is flushed and closed before the profile opens it.
  void Put(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
  // An absent file gives nullopt and an empty one an empty string, so that the two can be told
  // apart.
  std::optional<std::string> Bytes() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  SystemProfile profile_;
  fs::path folder_, file_;
};

const std::string kSjisKeys[] = {"BGM\x8B\xE6\x95\xAA", "BGM\xD8\xCB\xDF\xB0\xC4", "BGM\xCC\xA7\xB2\xD9",
                                 "\xD7\xB2\xC4\x82\xCC\x90\x94"};

TEST_F(ProfileTable, Reads) {
  // One section has LF line ends and the other CRLF. Blanks outside the quotes go first, then one
  // matching pair of quotes, so that q4 keeps the blanks within as " in ", while q3 and q5 have no
  // matching pair and stay whole.
  Put("; comment\n"
      "[Section]\n"
      "plain=1\n"
      "spaced =  x y  \n"
      "tabbed\t=\tv\t\n"
      "q1=\"a b\"\n"
      "q2='c d'\n"
      "q3=\"lone\n"
      "q4=  \" in \"  \n"
      "q5=\"mix'\n"
      "q6=\"\"\n"
      "bare\n"
      "Mixed=case\n"
      "\r\n"
      "[ Other ]\r\n"
      "crlf=yes\r\n"
      "plain=2\r\n");
  // Names match in any case, and the same key in two sections gives each section's own value. A
  // bare key and a missing one both read as empty.
  const struct {
    std::string section, key, value;
  } cases[] = {
      {"Section", "plain", "1"},    {"Section", "spaced", "x y"}, {"Section", "tabbed", "v"},
      {"Section", "q1", "a b"},     {"Section", "q2", "c d"},     {"Section", "q3", "\"lone"},
      {"Section", "q4", " in "},    {"Section", "q5", "\"mix'"},  {"Section", "q6", ""},
      {"Section", "bare", ""},      {"Section", "missing", ""},   {"SECTION", "PLAIN", "1"},
      {"section", "mixed", "case"}, {"Other", "crlf", "yes"},     {"other", "plain", "2"},
      {"Nowhere", "plain", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(profile_.ReadString(c.section, c.key, Path()), c.value) << c.section << "/" << c.key;
}

TEST_F(ProfileTable, MissingFileReadsEmpty) {
  EXPECT_EQ(profile_.ReadString("Section", "plain", Path()), "");
  // Reading must not create the file.
  EXPECT_FALSE(Bytes().has_value());
}

TEST_F(ProfileTable, LongValuesAreCutAt255BytesAfterTheirQuotes) {
  // The quoted value is 302 bytes with its quotes. Cut before unquoting, it would come back as the
  // opening quote and 254 y's.
  Put("[Section]\nlong=" + std::string(300, 'x') + "\nquoted=\"" + std::string(300, 'y') + "\"\n");
  EXPECT_EQ(profile_.ReadString("Section", "long", Path()), std::string(255, 'x'));
  EXPECT_EQ(profile_.ReadString("Section", "quoted", Path()), std::string(255, 'y'));
}

TEST_F(ProfileTable, WritingCreatesTheFileWithCrlfLines) {
  EXPECT_TRUE(profile_.WriteString("Section", "a", "1", Path()));
  EXPECT_EQ(Bytes(), "[Section]\r\na=1\r\n");
  profile_.WriteString("Section", "b", "2", Path());
  profile_.WriteString("Other", "c", "3", Path());
  EXPECT_EQ(Bytes(), "[Section]\r\na=1\r\nb=2\r\n[Other]\r\nc=3\r\n");
}

TEST_F(ProfileTable, WritingReplacesInPlaceKeepingTheStoredNames) {
  Put("[Section]\r\na=1\r\nb=2\r\n[Other]\r\nc=3\r\n");
  // The names match in another case, yet the file keeps "section" and "a" as they were first
  // spelt.
  profile_.WriteString("section", "A", "x y", Path());
  // An empty value leaves the key in place as "c="; it does not delete the line.
  profile_.WriteString("Other", "c", "", Path());
  EXPECT_EQ(Bytes(), "[Section]\r\na=x y\r\nb=2\r\n[Other]\r\nc=\r\n");
  EXPECT_EQ(profile_.ReadString("Other", "c", Path()), "");
}

TEST_F(ProfileTable, WritingAddsAtTheEndOfTheSectionAndTidiesTheFile) {
  // One write rewrites the whole file: blanks around the equals sign and at line ends go, empty
  // lines go and LF becomes CRLF, while the comment and the quotes stay.
  Put("; comment\n[Section]\nkey = \"quoted\" \n\nother=1\n\n[Two]\nz=9\n");
  profile_.WriteString("Section", "new", "v", Path());
  EXPECT_EQ(Bytes(), "; comment\r\n[Section]\r\nkey=\"quoted\"\r\nother=1\r\nnew=v\r\n[Two]\r\nz=9\r\n");
}

TEST_F(ProfileTable, WritingAfterALastLineWithoutNewline) {
  // The last line must get its line end before the new key, or the two would run together.
  Put("[Section]\r\nlast=1");
  profile_.WriteString("Section", "add", "2", Path());
  EXPECT_EQ(Bytes(), "[Section]\r\nlast=1\r\nadd=2\r\n");
}

TEST_F(ProfileTable, WritingIntoAnEmptyFile) {
  Put("");
  profile_.WriteString("Section", "k", "v", Path());
  EXPECT_EQ(Bytes(), "[Section]\r\nk=v\r\n");
}

TEST_F(ProfileTable, LeadingBlanksOfAWrittenValueAreDroppedAndReadingTrimsTheRest) {
  profile_.WriteString("Section", "b", " sp ", Path());
  // Only the leading blank is lost in writing; the trailing one is stored and goes when the value
  // is read.
  EXPECT_EQ(Bytes(), "[Section]\r\nb=sp \r\n");
  EXPECT_EQ(profile_.ReadString("Section", "b", Path()), "sp");
}

TEST_F(ProfileTable, ShiftJisKeysAndValueBytesRoundTrip) {
  const std::string value = "C:\\\x89\xB9\x8A\x79\\\x81\x40\xFF\x80.mp3";  // Shift_JIS bytes and 1252 gaps
  // All keys are written before any is read, so that two keys wrongly taken for the same would
  // show as an overwritten line.
  for (const std::string& key : kSjisKeys) profile_.WriteString("Section", key, value, Path());
  for (const std::string& key : kSjisKeys) EXPECT_EQ(profile_.ReadString("Section", key, Path()), value);
  std::string expected = "[Section]\r\n";
  for (const std::string& key : kSjisKeys) expected.append(key).append("=").append(value).append("\r\n");
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(ProfileTable, TheFirstOfTwoSectionsWithOneNameCounts) {
  // The second section is never searched: key3 reads as empty although it stands there, and
  // writing it adds a line to the first section.
  Put("[Section]\nkey1=v\n[Section]\nkey3=dup\n");
  EXPECT_EQ(profile_.ReadString("Section", "key3", Path()), "");
  profile_.WriteString("Section", "key3", "w", Path());
  EXPECT_EQ(Bytes(), "[Section]\r\nkey1=v\r\nkey3=w\r\n[Section]\r\nkey3=dup\r\n");
}

}  // namespace
}  // namespace veloria
