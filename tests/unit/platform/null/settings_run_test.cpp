// Settings mode from its command line to its end on the null platform: the user's clicks on the
// form and its buttons, and the settings file that "設定" writes (or, cancelled, leaves alone).
#include <gtest/gtest.h>

#include "platform/null/null_modes.h"
#include "settings/settings.h"

namespace veloria {
namespace {

TEST(NullSettingsRun, ClicksChooseTheMusicAndTheLightsAndSetWritesThem) {
  const struct {
    DialogButton last;
    bool written;
  } cases[] = {{DialogButton::Set, true}, {DialogButton::Cancel, false}};
  for (const auto& c : cases) {
    NullPlatform platform;
    NullModes modes(platform);
    Settings settings;
    NullSettingsForm& form = platform.settingsForm;
    std::string lightsShown;
    // What the user does once the dialog is up, in order.
    platform.loop.Post([&] { form.events->MarkCaptionMouseDown(1, 1, 0, 3, 3); });  // the audio CD
    platform.loop.Post([&] { form.repeatText = "3"; });
    platform.loop.Post([&] {
      form.lightsValue = 2;
      form.events->LightsChange();
      lightsShown = form.lightsCaption;
    });
    platform.loop.Post([&] { form.face(c.last).Click(); });

    EXPECT_EQ(modes.Run("/c", settings), AfterMain::EndNow);

    EXPECT_EQ(form.closed, 1) << "the dialog has closed";
    const auto& file = platform.profile.files[IniPath(platform.files)];
    if (!c.written) {
      EXPECT_TRUE(file.empty()) << "cancelled: no settings file";
      continue;
    }
    const NullProfile::Keys& stored = file.at(ini::kSection);
    EXPECT_EQ(stored.at(ini::kBgmKind), "1");
    EXPECT_EQ(stored.at(ini::kBgmRepeat), "3");
    EXPECT_EQ(lightsShown, "3") << "the bar's third place: three lights";
    EXPECT_EQ(stored.at(ini::kLightCount), "2") << "stored as the index of the last light";
  }
}

}  // namespace
}  // namespace veloria
