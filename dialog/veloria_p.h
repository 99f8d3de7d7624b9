// Veloria_P: the settings dialog. Chooses the background music (none, the audio CD with an
// optional repeat track, or a sound file) and the number of lights; "設定" writes the four keys
// of the settings file and closes, "ｷｬﾝｾﾙ" closes without writing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/command.h"
#include "controls/hover_pointer.h"
#include "controls/property_bag.h"
#include "platform/event_loop.h"
#include "platform/settings_form.h"

namespace veloria {

class Files;
class Profile;
class Shell;
struct Settings;

struct DialogServices {
  SettingsForm& form;
  Screen& screen;
  Shell& shell;
  EventLoop& loop;
  Profile& profile;
  Files& files;
};

// The stored design of the dialog's three buttons: caption and font.
PropertyBag ButtonDesign(DialogButton button);

class Veloria_P final : private SettingsFormEvents {
 public:
  // Creates the form's buttons from their stored design (the toolkit's read-properties and
  // resize of each) and the animation timer, switched on. The form's events come to the dialog
  // while it lives.
  Veloria_P(Settings& settings, DialogServices services);
  ~Veloria_P() override;
  Veloria_P(const Veloria_P&) = delete;
  Veloria_P& operator=(const Veloria_P&) = delete;

  // What the form shows: the design's places, captions and font, the credit and the link.
  static SettingsFormDesign FormDesign();

  // The dialog's handlers: Form_Load as the dialog is shown, Timer1_Timer on the animation's tick,
  // the others as the form delivers its events (SettingsFormEvents).
  void Form_Load();
  void Form_Resize();
  void Img_BGM_MouseDown(int index, int button, int shift, float x, float y);
  void lbl_BGM_MouseDown(int index, int button, int shift, float x, float y);
  void VS_Num_Change();
  void lbl_URL_Click();
  void Timer1_Timer();
  // Unloads the dialog (the close box too): the closing zoom runs, then the form goes.
  void Unload();

  Command& Button(DialogButton button) { return *buttons_[static_cast<size_t>(button)]; }
  std::int16_t FrameIndex() const { return FrameIndex_; }

  // The link label's caption: the build's address as it is written, a web address or the name
  // of the help page.
  static std::string LinkCaption();
  // What a click on the link opens: a web address as it is; a page name as the file beside the
  // program, or, when there is none, the help page that ships inside the program, written into
  // the user's cache folder. Empty when there is nothing to open.
  static std::string LinkTarget(Files& files);
  static std::string CreditText();

 private:
  // The form's events.
  void MarkMouseDown(int index, int button, int shift, float x, float y) override;
  void MarkCaptionMouseDown(int index, int button, int shift, float x, float y) override;
  void LightsChange() override { VS_Num_Change(); }
  void LinkClick() override { lbl_URL_Click(); }
  void FormResize() override { Form_Resize(); }
  void CloseRequest() override { Unload(); }

  void InitializeButtons();
  void ChooseMusicKind(int index);
  void ShowMarks(int chosen);
  void Cmd_File_Click();
  void Cmd_Set_Click();
  void Cmd_Can_Click();
  void Form_Unload();

  Settings& settings_;
  DialogServices s_;
  HoverPointer pointer_;
  std::array<std::unique_ptr<Command>, 3> buttons_;
  std::unique_ptr<Timer> Timer1_;
  std::int16_t FrameIndex_ = 0;
};

}  // namespace veloria
