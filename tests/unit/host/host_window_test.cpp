/*
 * Takes the host window through its life on fakes: loading covers the screen with a desktop
 * snapshot and starts the chosen music, a one-shot timer plays the intro and shows the scene, and
 * closing stops the music. The fixture owns the fakes and shares them with each window it makes,
 * so tests that make several windows clear the recorded state they compare. Timers fire when a
 * test calls Tick, and the fake clock moves on with the loop's waits.
 */
#include "host/host_window.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "platform/null/null_user.h"
#include "settings/settings.h"
#include "tests/fakes/host_fakes.h"

namespace veloria {
namespace {

using Calls = std::vector<std::string>;

class HostWindow : public ::testing::Test {
 protected:
  // While the intro waits for the display's refresh, the clock moves on by what it asks.
  HostWindow() {
    // Without this the fake clock would stand still while the intro waits for a later time.
    loop_.onWait = [this](int timeoutMs) { clock_.ticks += static_cast<std::uint32_t>(timeoutMs); };
  }
  Veloria_O& Make(std::string modeLetter = "S") {
    // The new window is built before the assignment destroys the previous one, so for a moment two
    // share the same services.
    host_ = std::make_unique<Veloria_O>(settings_, std::move(modeLetter), services_);
    return *host_;
  }
  // The first form made, hence a test that loads a second window has to clear the list to reach
  // the new one.
  NullForm& Form() { return *forms_.forms.at(0); }

  Settings settings_;
  NullForms forms_;
  testing::FakeEventLoop loop_;
  NullUser user_;
  testing::RecordingMusic music_;
  Randomizer random_;
  NullClock clock_;
  int scenesShown_ = 0;
  // Refers to the fakes declared above, so it must come after them; the window comes last and is
  // destroyed first.
  HostServices services_{forms_, loop_, user_, music_, random_, clock_, [this] { ++scenesShown_; }};
  std::unique_ptr<Veloria_O> host_;
};

TEST(SoundFileType, IsTheLastThreeCharactersUpperCased) {
  // No dot is looked for: "wav" alone counts as WAV, and a name shorter than three characters is
  // returned whole. The last row puts a multi-byte character before the ending, which must come
  // through unharmed.
  const std::pair<const char*, const char*> cases[] = {
      {"/music/a.wav", "WAV"}, {"C:\\b.Mp3", "MP3"}, {"song.ogg", "OGG"}, {"wav", "WAV"}, {"v", "V"}, {"", ""},
      {"/x/\xE9\x9F\xB3.mp3", "MP3"}};
  for (const auto& [file, type] : cases) EXPECT_EQ(SoundFileType(file), type) << file;
}

TEST_F(HostWindow, LoadCoversTheScreenWithTheSnapshotTakenBeforeItIsShown) {
  Make().Load();
  ASSERT_EQ(forms_.forms.size(), 1u);
  EXPECT_EQ(Form().caption, "Veloria_Main1");
  EXPECT_EQ(Form().x, 0);
  EXPECT_EQ(Form().y, 0);
  EXPECT_EQ(Form().Canvas().Width(), 1024);
  EXPECT_EQ(Form().Canvas().Height(), 768);
  // The order matters: a copy taken after the window is shown would contain the window itself.
  EXPECT_EQ(forms_.log, (Calls{"Veloria_Main1 placed", "desktop copied 1024x768", "Veloria_Main1 shown"}));

  ASSERT_EQ(forms_.pictures.size(), 2u);  // Master(0) and Master(1)
  for (const auto* picture : forms_.pictures) {
    EXPECT_EQ(picture->Width(), 1024);
    EXPECT_EQ(picture->Height(), 768);
  }
  // The first picture starts out black and the second holds the snapshot, which also becomes the
  // form's background.
  EXPECT_EQ(forms_.pictures[0]->Pixel(512, 384), kBlack);
  EXPECT_EQ(forms_.pictures[1]->Pixel(512, 384), forms_.desktopColour);
  EXPECT_EQ(Form().background, forms_.pictures[1]);
  EXPECT_FALSE(Form().onKeyOrButton) << "input to the host window is ignored";
  EXPECT_TRUE(host_->Timer3().Enabled());
}

// A primary screen that does not start at the desktop's origin (a monitor right of another):
// the window covers it at its place, and the snapshot is taken from there.
TEST_F(HostWindow, LoadCoversThePrimaryScreenAtItsPlace) {
  forms_.screen = {1024, 0, 800, 600};
  Make().Load();
  EXPECT_EQ(Form().x, 1024);
  EXPECT_EQ(Form().y, 0);
  EXPECT_EQ(Form().Canvas().Width(), 800);
  // The origin appears in the log here because the copy starts at 1024,0 and not at the desktop's
  // corner.
  EXPECT_EQ(forms_.log, (Calls{"Veloria_Main1 placed", "desktop copied 800x600 from 1024,0", "Veloria_Main1 shown"}));
}

TEST_F(HostWindow, LoadStartsTheMusicThatTheSettingsChoose) {
  struct Case {
    std::int16_t kind;
    const char* file;
    Calls calls;
    bool timer1, timer2;
  } cases[] = {
      {2, "/m/song.wav", {"PlayWav"}, false, false},
      {2, "/m/SONG.WaV", {"PlayWav"}, false, false},
      {2, "/m/song.Mp3", {"PlayMp3"}, true, false},
      {2, "/m/song.ogg", {}, false, false},
      {2, "", {}, false, false},
      {1, "/m/song.mp3", {"OpenCd"}, false, true},
      {0, "/m/song.mp3", {}, false, false},
      {3, "/m/song.wav", {}, false, false},
      {-1, "/m/song.wav", {}, false, false},
  };
  // The file's type counts only for kind 2, in any case of letters. An MP3 needs Timer1 and a CD
  // needs Timer2, while a WAV needs neither. An unknown type, an empty name or an unknown kind
  // stays silent without failing.
  for (const Case& c : cases) {
    settings_.BgmKind = c.kind;
    settings_.BgmFile = c.file;
    music_.calls.clear();
    forms_.forms.clear();
    Make().Load();
    EXPECT_EQ(music_.calls, c.calls) << c.kind << " " << c.file;
    EXPECT_EQ(host_->Timer1().Enabled(), c.timer1) << c.kind << " " << c.file;
    EXPECT_EQ(host_->Timer2().Enabled(), c.timer2) << c.kind << " " << c.file;
  }
}

TEST_F(HostWindow, TheMusicTimersRepeatTheMp3AndPollTheCdUntilItSaysStop) {
  settings_.BgmKind = 2;
  settings_.BgmFile = "/m/loop.mp3";
  Make().Load();
  // Timer1 answers to 1000 ms and Timer2, further down, to 200 ms.
  ASSERT_TRUE(loop_.Tick(1000));
  ASSERT_TRUE(loop_.Tick(1000));
  EXPECT_EQ(music_.calls, (Calls{"PlayMp3", "RepeatMp3", "RepeatMp3"}));

  settings_.BgmKind = 1;
  music_.calls.clear();
  // The second poll says stop. It still counts as a poll, then the timer goes off and the loop
  // below ends.
  music_.keepPollingFor = 2;
  // Drops the first window's timers from the fake loop, so the ticks below reach the second
  // window's alone.
  loop_.timers.clear();
  Make().Load();
  int polls = 0;
  while (loop_.Tick(200)) ++polls;
  EXPECT_EQ(polls, 2);
  EXPECT_FALSE(host_->Timer2().Enabled());
  EXPECT_EQ(music_.calls, (Calls{"OpenCd", "PollCd", "PollCd"}));
}

TEST_F(HostWindow, TheOneShotTickPlaysTheIntroDrawsTheFrameAndShowsTheScene) {
  // A tiny screen keeps the intro short. Its last pixel is 320,40, which is where the frame must
  // end.
  forms_.screen = {0, 0, 321, 41};
  Make().Load();
  int framesWhenSceneShown = -1;
  // Replaced after the window was made and still used by it, so the window refers to these
  // services instead of holding a copy. It notes how many frames exist when the scene opens: 1
  // means the frame was drawn first.
  services_.showScene = [&] { framesWhenSceneShown = static_cast<int>(Form().canvas->frames.size()); };
  ASSERT_TRUE(loop_.Tick(1));
  EXPECT_FALSE(host_->Timer3().Enabled());
  EXPECT_FALSE(loop_.Tick(1)) << "the tick fires once";
  EXPECT_GT(loop_.doEvents, 0) << "the slide hands control to the loop";
  EXPECT_FALSE(Form().canvas->lines.empty()) << "the crack";
  // The intro begins by drawing from the snapshot, not from the black picture.
  EXPECT_EQ(Form().canvas->copies.front().source, forms_.pictures[1]);
  EXPECT_EQ(framesWhenSceneShown, 1);
  EXPECT_EQ(Form().canvas->frames, (std::vector<Line>{{0, 0, 320, 40, kBlack}}));
}

TEST_F(HostWindow, QueryCloseStopsTheMusicAndShowsTheCursorOnlyInModeS) {
  struct Case {
    std::int16_t kind;
    const char* file;
    const char* mode;
    Calls calls;
    int cursor;
  } cases[] = {
      {2, "a.wav", "S", {"PlayWav", "StopWav"}, 1},
      {2, "a.MP3", "S", {"PlayMp3", "StopMp3"}, 1},
      {2, "a.ogg", "", {}, 0},
      {1, "", "S", {"OpenCd", "StopCd"}, 1},
      {0, "", "", {}, 0},
  };
  for (const Case& c : cases) {
    settings_.BgmKind = c.kind;
    settings_.BgmFile = c.file;
    music_.calls.clear();
    // More polls than this test makes, so the CD is still being polled at closing and has to be
    // stopped.
    music_.keepPollingFor = 5;
    user_.cursorCounter = 0;
    Make(c.mode).Load();
    host_->Close();
    host_->Close();  // once closed, nothing runs again
    // Only what was started is stopped: the .ogg file started nothing, so closing it makes no
    // call.
    EXPECT_EQ(music_.calls, c.calls) << c.kind << c.file;
    EXPECT_EQ(user_.cursorCounter, c.cursor) << c.mode;
    EXPECT_FALSE(host_->IsOpen());
    EXPECT_FALSE(host_->Timer1().Enabled());
    EXPECT_FALSE(host_->Timer2().Enabled());
  }
}

TEST_F(HostWindow, ACdWhosePollingHasEndedIsNotStoppedAgain) {
  settings_.BgmKind = 1;
  // The first poll already ends the polling, so closing finds nothing left to stop and StopCd must
  // not appear.
  music_.keepPollingFor = 1;
  Make().Load();
  loop_.Tick(200);
  host_->Close();
  EXPECT_EQ(music_.calls, (Calls{"OpenCd", "PollCd"}));
}

TEST_F(HostWindow, ClosedDuringTheIntroItShowsNoScene) {
  forms_.screen = {0, 0, 200, 20};
  Make().Load();
  // Closes the window from inside the intro, at the point where it hands control to the loop, as a
  // user's event could.
  loop_.onDoEvents = [&] { host_->Close(); };
  ASSERT_TRUE(loop_.Tick(1));
  // Shows that the hook really ran; without it the missing scene would prove nothing.
  EXPECT_GT(loop_.doEvents, 0);
  EXPECT_EQ(scenesShown_, 0);
}

}  // namespace
}  // namespace veloria
