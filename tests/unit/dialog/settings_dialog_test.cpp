// The settings dialog: what it shows at load, the music choice, the file chooser, "設定" and
// "ｷｬﾝｾﾙ", the light count, the link.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "core/last_result.h"
#include "dialog/settings_layout.h"
#include "dialog/zoom.h"
#include "platform/text_encoding.h"
#include "tests/unit/dialog/dialog_fixture.h"

namespace veloria {
namespace {

using testing::Dialog;
using Marks = std::array<std::optional<Mark>, 3>;
// Short names so that a row of three marks reads as a picture in the tables below.
constexpr Mark E = Mark::Empty, C = Mark::Chosen;

// The four writes of "設定" in order; the path goes to the file in the system's code page.
std::vector<std::string> Writes(const std::string& kind, const std::string& repeat, const std::string& file,
                                const std::string& lights) {
  // The null profile records each write as section/key=value, so comparing whole lists checks
  // keys, values and order at once.
  const std::string s = std::string(ini::kSection) + "/";
  return {s + ini::kBgmKind + "=" + kind, s + ini::kBgmRepeat + "=" + repeat, s + ini::kBgmFile + "=" + file,
          s + ini::kLightCount + "=" + lights};
}

// The state is optional, and value() throws while it is unset, so a load that never sets the
// button fails the test instead of passing as disabled.
bool FileButtonEnabled(Dialog& d) { return d.form.face(DialogButton::File).labelEnabled.value(); }

TEST(SettingsDialog, FirstStartLook) {
  Dialog d;
  Veloria_P& p = d.Load();
  // Kind 0 marks the first choice, which needs neither a repeat number nor a file; both controls
  // therefore start disabled.
  EXPECT_EQ(d.form.marks, (Marks{C, E, E}));
  EXPECT_FALSE(d.form.repeatEnabled);
  EXPECT_EQ(d.form.repeatText, "");
  EXPECT_FALSE(FileButtonEnabled(d));
  // Disabling must also repaint the button; the last painted skin is the one on view.
  EXPECT_EQ(d.form.face(DialogButton::File).painted.back(), Skin::Disable);
  EXPECT_EQ(d.form.fileCaption, "");
  EXPECT_EQ(d.form.lightsValue, 2);
  // The bar counts from 0 and the caption from 1, so a value of 2 reads "3".
  EXPECT_EQ(d.form.lightsCaption, "3");

  // The list opens with an empty entry, which stands for a repeat of 0, followed by 1 to 30.
  std::vector<std::string> entries{""};
  for (int i = 1; i <= 30; ++i) entries.push_back(std::to_string(i));
  EXPECT_EQ(d.form.repeatEntries, entries);
  EXPECT_EQ(d.form.panel, (Rgb{0, 0, 0}));
  // Centred across the screen, with a third of the free height above: 715 / 2 gives 357 and 420 /
  // 3 gives 140, the corner of the rectangle in the fixture.
  EXPECT_EQ(d.form.position, (ScreenPoint{(1280 - 565) / 2, (720 - 300) / 3}));
  EXPECT_EQ(p.FrameIndex(), 0);
  for (DialogButton b : {DialogButton::File, DialogButton::Set, DialogButton::Cancel})
    EXPECT_EQ(p.Button(b).State(), ButtonState::StateNormal);
  EXPECT_EQ(d.form.face(DialogButton::Set).text, "設定");
  EXPECT_EQ(d.form.face(DialogButton::Cancel).text, "ｷｬﾝｾﾙ");
  EXPECT_EQ(d.form.face(DialogButton::File).text, "...");
  EXPECT_EQ(d.form.face(DialogButton::Set).font, layout::kFont);
  EXPECT_EQ(d.screen.pointers, std::vector<ScreenPointer>{ScreenPointer::Default});
}

TEST(SettingsDialog, StoredSettingsShowAtLoad) {
  struct Case {
    std::int16_t kind, repeat;
    Marks marks;
    bool repeatEnabled, fileEnabled;
    std::string repeatText;
  };
  // Kind 1 enables the repeat list and kind 2 the file button. Kinds outside 0 to 2 mark nothing
  // and enable neither. A repeat of 0 shows as empty text, and any other number shows even while
  // its list is disabled, as the 3 does.
  for (const Case& c : {Case{1, 7, {E, C, E}, true, false, "7"}, Case{2, 0, {E, E, C}, false, true, ""},
                        Case{5, 3, {E, E, E}, false, false, "3"}, Case{-1, 0, {E, E, E}, false, false, ""}}) {
    Dialog d;
    d.settings.BgmKind = c.kind;
    d.settings.BgmRepeat = c.repeat;
    d.settings.BgmFile = "/music/曲.mp3";
    d.Load();
    EXPECT_EQ(d.form.marks, c.marks) << c.kind;
    EXPECT_EQ(d.form.repeatEnabled, c.repeatEnabled) << c.kind;
    EXPECT_EQ(FileButtonEnabled(d), c.fileEnabled) << c.kind;
    EXPECT_EQ(d.form.repeatText, c.repeatText) << c.kind;
    // The stored path is shown whatever the kind, even where the file button is disabled.
    EXPECT_EQ(d.form.fileCaption, "/music/曲.mp3");
  }
}

TEST(SettingsDialog, AStoredKindOfFiveIsWrittenBackUnlessAChoiceIsClicked) {
  Dialog d;
  // An unknown kind is kept as it is, neither corrected at load nor at saving, so pressing "設定"
  // does not silently change the stored choice.
  d.settings.BgmKind = 5;
  d.Load();
  d.Press(DialogButton::Set);
  EXPECT_EQ(d.profile.writes, Writes("5", "0", "", "2"));
}

TEST(SettingsDialog, AMusicChoiceTakesAnyMouseButtonOnTheMarkOrTheCaption) {
  struct Case {
    int index, button;
    bool onMark;
    Marks marks;
    bool repeatEnabled, fileEnabled;
  };
  // The button values 1, 2 and 4 all work, and so do both places to click. The rows mix them
  // instead of trying every combination.
  for (const Case& c : {Case{1, 2, true, {E, C, E}, true, false}, Case{1, 1, false, {E, C, E}, true, false},
                        Case{2, 4, false, {E, E, C}, false, true}, Case{2, 1, true, {E, E, C}, false, true},
                        Case{0, 2, false, {C, E, E}, false, false}}) {
    Dialog d;
    d.settings.BgmKind = 1;  // start elsewhere so that every choice shows a change
    // Choice 1 would otherwise start out already chosen and the click would prove nothing.
    if (c.index == 1) d.settings.BgmKind = 2;
    d.Load();
    if (c.onMark)
      d.form.events->MarkMouseDown(c.index, c.button, 0, 3, 3);
    else
      d.form.events->MarkCaptionMouseDown(c.index, c.button, 0, 3, 3);
    // The click changes the settings in memory at once; only "設定" carries them to the file.
    EXPECT_EQ(d.settings.BgmKind, c.index);
    EXPECT_EQ(d.form.marks, c.marks) << c.index << " button " << c.button;
    EXPECT_EQ(d.form.repeatEnabled, c.repeatEnabled) << c.index;
    EXPECT_EQ(FileButtonEnabled(d), c.fileEnabled) << c.index;
  }
}

TEST(SettingsDialog, SetWritesTheFourKeysInOrderWithTheRepeatTextRounded) {
  struct Case {
    std::string text, stored;
  };
  // Halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4. The range counts after
  // rounding: 32767.4 still fits, 32767.5 does not. The list's 1 to 30 is no limit, as -3 is
  // stored unchanged.
  for (const Case& c : {Case{"12", "12"}, Case{"abc", "0"}, Case{"", "0"}, Case{"2.5", "2"}, Case{"3.5", "4"},
                        Case{" 30 ", "30"}, Case{"-3", "-3"}, Case{"32767.4", "32767"},
                        // Outside 16 bits: stored as 0 like any text that is no track, the other keys still written.
                        Case{"70000", "0"}, Case{"32767.5", "0"}, Case{"-40000", "0"}}) {
    Dialog d;
    d.settings.BgmKind = 1;
    d.settings.BgmFile = "/music/song.mp3";
    d.Load();
    // Set after Load, which fills this text from the stored repeat and would overwrite it.
    d.form.repeatText = c.text;
    d.Press(DialogButton::Set);
    EXPECT_EQ(d.profile.writes, Writes("1", c.stored, "/music/song.mp3", "2")) << "'" << c.text << "'";
    // The settings in memory take the same number as the file.
    EXPECT_EQ(d.settings.BgmRepeat, std::stoi(c.stored));
    EXPECT_EQ(d.form.closed, 1);
  }
}

TEST(SettingsDialog, SetWritesIntoTheUsersSettingsFolderWhenTheProgramsFolderCannotBeWritten) {
  Dialog d;
  d.files.unwritableFolders = {d.files.ProgramFolder()};
  d.Load();
  d.Press(DialogButton::Set);
  const std::string userIni = d.files.userSettingsFolder + PathSeparator(kNativePathStyle) + ini::kFileName;
  // The user's folder is created as part of saving, and no other folder is made.
  EXPECT_EQ(d.files.madeFolders, std::set<std::string>{d.files.userSettingsFolder});
  // All four keys move to the fallback file together; none is left out.
  EXPECT_EQ(d.profile.files[userIni][ini::kSection].size(), 4u);
  // Looked up with count, because indexing the map would create the very entry that must be
  // absent.
  EXPECT_EQ(d.profile.files.count(d.files.ProgramFolder() + PathSeparator(kNativePathStyle) + ini::kFileName), 0u);
}

// A settings folder that another user may change is never written in; the dialog still closes.
TEST(SettingsDialog, SetWritesNothingIntoAUsersSettingsFolderThatOthersMayChange) {
  Dialog d;
  d.files.unwritableFolders = {d.files.ProgramFolder()};
  // With this, both places are ruled out: the first cannot be written, and the second is open to
  // changes by others.
  d.files.sharedFolders = {d.files.userSettingsFolder};
  d.Load();
  d.Press(DialogButton::Set);
  EXPECT_TRUE(d.profile.writes.empty());
  EXPECT_EQ(d.form.closed, 1);
}

TEST(SettingsDialog, ChoosingSoundFileWithoutAFileStoresKindTwoAndAnEmptyPath) {
  Dialog d;
  d.Load();
  // The click chooses the sound file kind without opening the chooser, so no path is ever given.
  // Saving accepts this and writes the path as an empty value.
  d.form.events->MarkCaptionMouseDown(2, 1, 0, 1, 1);
  d.Press(DialogButton::Set);
  EXPECT_EQ(d.profile.writes, Writes("2", "0", "", "2"));
}

TEST(SettingsDialog, CancelLeavesTheFileUntouched) {
  Dialog d;
  // A value already in the file lets the check below tell an untouched section from an emptied or
  // extended one.
  d.profile.files[d.Ini()][ini::kSection][ini::kBgmKind] = "1";
  d.Load();
  // The kind and the light count both change before cancelling, so a write made too early for
  // either would be seen.
  d.form.events->MarkCaptionMouseDown(2, 1, 0, 1, 1);
  d.form.lightsValue = 8;
  d.form.events->LightsChange();
  d.Press(DialogButton::Cancel);
  EXPECT_TRUE(d.profile.writes.empty());
  // The whole section is compared, so an added key would fail as well as a changed one.
  EXPECT_EQ(d.Stored(), (NullProfile::Keys{{ini::kBgmKind, "1"}}));
  EXPECT_EQ(d.form.closed, 1);
}

TEST(SettingsDialog, TheScrollBarsEnds) {
  struct Case {
    std::int16_t value;
    std::string shown, stored;
  };
  for (const Case& c : {Case{8, "9", "8"}, Case{0, "1", "0"}}) {
    Dialog d;
    d.Load();
    d.form.lightsValue = c.value;  // the bar moved by the user
    // Assigning the field raises no event, so the test reports the movement itself; the caption
    // follows from that event.
    d.form.events->LightsChange();
    EXPECT_EQ(d.form.lightsCaption, c.shown);
    d.Press(DialogButton::Set);
    // Only the last entry, the light count, is compared; the other arguments just fill the list.
    EXPECT_EQ(d.profile.writes.back(), Writes("0", "0", "", c.stored).back());
  }
}

TEST(SettingsDialog, AStoredLightCountOutsideTheBarShowsAndStoresTheNearestEnd) {
  struct Case {
    std::int16_t stored;
    std::int16_t bar;
    std::string shown;
  };
  // The bar runs from 0 to 8. 9 is the first value beyond it and becomes 8, -1 becomes 0, and 8
  // itself stays.
  for (const Case& c : {Case{40, 8, "9"}, Case{-1, 0, "1"}, Case{9, 8, "9"}, Case{8, 8, "9"}}) {
    Dialog d;
    d.settings.LightCount = c.stored;
    d.Load();
    EXPECT_EQ(d.form.lightsValue, c.bar) << c.stored;
    EXPECT_EQ(d.form.lightsCaption, c.shown) << c.stored;
    d.Press(DialogButton::Set);
    // The bar's value is saved, not the one loaded: a stored 40 is replaced by 8 even if the user
    // never touches the bar.
    EXPECT_EQ(d.profile.writes.back(), Writes("0", "0", "", std::to_string(c.bar)).back());
  }
}

TEST(SettingsDialog, ChooseFile) {
  // A folder with Japanese characters, written the platform's way.
  const std::string folder = kNativePathStyle == PathStyle::Windows ? "C:\\ユーザー\\音楽" : "/home/ユーザー/音楽";
  const std::string file = folder + PathSeparator(kNativePathStyle) + "波の音.wav";
  Dialog d;
  d.settings.BgmKind = 2;
  d.settings.BgmFolder = "/music";
  d.Load();
  // The fake chooser's answer: its return value, then the path it hands back.
  d.shell.answer = {1, file};
  d.Press(DialogButton::File);
  ASSERT_EQ(d.shell.requests.size(), 1u);
  const OpenFileRequest& r = d.shell.requests[0];
  EXPECT_EQ(r.owner, NullSettingsForm::kHandle);
  EXPECT_EQ(r.filterName, "BGMﾌｧｲﾙ (MP3 WAV)");
  EXPECT_EQ(r.filterPattern, "*.MP3;*.WAV");
  // The chooser opens in the folder remembered in the settings, not in one derived from the
  // current file.
  EXPECT_EQ(r.initialFolder, "/music");
  EXPECT_EQ(r.title, "ﾌｧｲﾙを開く");
  EXPECT_EQ(r.capacity, 255u);
  EXPECT_EQ(LastResult, 1);
  EXPECT_EQ(d.settings.BgmFile, file);
  EXPECT_EQ(d.form.fileCaption, file);
  // The chosen file's folder, without its closing separator, becomes the start for the next time.
  EXPECT_EQ(d.settings.BgmFolder, folder);
  d.Press(DialogButton::Set);
  // Where the code page cannot hold the path (a Western Windows) and no file there gives a short
  // name for it, the value stored before stays: "?" in its place would name no file.
  std::vector<std::string> stored = Writes("2", "0", ToAnsi(file), "2");
  // The third entry is the path. If converting it to the code page and back changes it, that write
  // is left out and only three are expected.
  if (FromAnsi(ToAnsi(file)) != file) stored.erase(stored.begin() + 2);
  EXPECT_EQ(d.profile.writes, stored);

  // The answer carries a path even in these cases, so the dialog has to go by the return value and
  // ignore the path unless the call succeeded. File, folder and caption all keep their old values.
  for (std::int32_t failed : {0, -1}) {
    Dialog c;
    c.settings.BgmKind = 2;
    c.settings.BgmFile = "/music/a.mp3";
    c.settings.BgmFolder = "/music";
    c.Load();
    c.shell.answer = {failed, "/elsewhere/b.mp3"};
    c.Press(DialogButton::File);
    EXPECT_EQ(LastResult, failed);
    EXPECT_EQ(c.settings.BgmFile, "/music/a.mp3");
    EXPECT_EQ(c.settings.BgmFolder, "/music");
    EXPECT_EQ(c.form.fileCaption, "/music/a.mp3");
  }
}

TEST(SettingsDialog, TheFileButtonDoesNothingWhileDisabled) {
  Dialog d;
  d.Load();
  // A first start leaves the button disabled, yet the click is still delivered to it; the button
  // itself must ignore it, so the chooser is never asked.
  d.Press(DialogButton::File);
  EXPECT_TRUE(d.shell.requests.empty());
}

TEST(SettingsDialog, TheLinkOpensWithTheHourglassAroundTheCall) {
  Dialog d;
  const std::string beside = d.files.programFolder + PathSeparator(kNativePathStyle) + "veloria-help.html";
  // Marking the page as readable makes the dialog find it beside the program and open it there,
  // without writing a copy.
  d.files.readable.insert(beside);
  d.Load();
  // Load has already set the default pointer once; clearing leaves only what the click does.
  d.screen.pointers.clear();
  d.form.events->LinkClick();
  ASSERT_EQ(d.shell.executed.size(), 1u);
  const auto& e = d.shell.executed[0];
  EXPECT_EQ(e.owner, NullSettingsForm::kHandle);
  EXPECT_EQ(e.verb, "open");
  EXPECT_EQ(e.file, beside);
  EXPECT_EQ(e.parameters, "");
  EXPECT_EQ(e.folder, "");
  EXPECT_EQ(e.show, 1);
  // The hourglass has to be taken back after the call, or the pointer would stay busy.
  EXPECT_EQ(d.screen.pointers, (std::vector<ScreenPointer>{ScreenPointer::Hourglass, ScreenPointer::Default}));
}

// The program copied alone: the page that ships inside it is written to the user's cache folder
// and opened from there; the caption never shows a machine's path.
TEST(SettingsDialog, TheLinkOpensTheHelpPageInsideTheProgramWhenNoneLiesBesideIt) {
  Dialog d;
  d.Load();
  d.form.events->LinkClick();
  const std::string copy = d.files.cacheFolder + PathSeparator(kNativePathStyle) + "veloria-help.html";
  ASSERT_EQ(d.shell.executed.size(), 1u);
  EXPECT_EQ(d.shell.executed[0].file, copy);
  ASSERT_TRUE(d.files.written.count(copy));
  EXPECT_EQ(d.files.written[copy], EmbeddedAsset("veloria-help.html"));
  // Guards against an empty page, which would pass the comparison above if the embedded asset were
  // empty too.
  EXPECT_NE(d.files.written[copy].find("<html"), std::string::npos);
  EXPECT_EQ(Veloria_P::LinkCaption(), "veloria-help.html");
}

TEST(SettingsDialog, WithoutACacheFolderTheLinkOpensNothing) {
  Dialog d;
  // An empty name means there is no cache folder. No page lies beside the program either, so there
  // is nothing left to open.
  d.files.cacheFolder.clear();
  d.Load();
  d.form.events->LinkClick();
  EXPECT_TRUE(d.shell.executed.empty());
  // The pointer returns to normal on this path too, although nothing was opened.
  EXPECT_EQ(d.screen.pointers.back(), ScreenPointer::Default);
}

TEST(SettingsDialog, TheCloseBoxZoomsBackWithoutWriting) {
  Dialog d;
  d.screen.cursor = ScreenPoint{100, 50};
  d.Load();
  // The close box takes the same way out as cancelling: zoom back, close once, write nothing.
  d.form.events->CloseRequest();
  EXPECT_TRUE(d.profile.writes.empty());
  EXPECT_EQ(d.form.closed, 1);
  ASSERT_EQ(d.screen.animations.size(), 2u);
  EXPECT_EQ(d.screen.animations[1].from, (ScreenRect{357, 140, 922, 440}));
  // The cursor's place at load, again as a rectangle without extent.
  EXPECT_EQ(d.screen.animations[1].to, (ScreenRect{100, 50, 100, 50}));
  // Tick returns how many timers it fired. A frame timer left running would go on drawing on a
  // closed form.
  EXPECT_EQ(d.loop.Tick(150), 0) << "the animation stops with the dialog";
}

}  // namespace
}  // namespace veloria
