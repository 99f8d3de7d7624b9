/*
 * Runs the settings dialog between the Settings object, the form and the settings file. The
 * constructor builds the buttons and the timer, Form_Load copies the settings into the form, and
 * from then on the form's events and the button clicks drive the handlers. A chosen music kind or
 * sound file goes into the shared Settings at once, while the repeat text and the number of lights
 * stay in the form's controls until Cmd_Set_Click reads them. Set, Cancel and the close request
 * all end in Unload.
 */
#include "dialog/veloria_p.h"

#include <optional>
#include <string_view>

#include "assets/embedded_assets.h"
#include "core/last_result.h"
#include "core/number_text.h"
#include "dialog/gradient.h"
#include "dialog/settings_layout.h"
#include "dialog/zoom.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/text_encoding.h"
#include "settings/settings.h"

namespace veloria {
namespace {

// These values are at once the stored BgmKind and the index of the mark on the form, so
// renumbering them would change the meaning of existing settings files.
constexpr int kMusicNone = 0, kMusicCd = 1, kMusicFile = 2;
constexpr int kMusicChoices = 3;
using layout::kLightsBottom, layout::kLightsTop;
constexpr int kRepeatEntries = 31;  // "" and "1" to "30"
constexpr int kShowNormal = 1;
constexpr Rgb kBlack{0, 0, 0};
constexpr char kHelpPage[] = "veloria-help.html";  // the help page inside the program

// The format "##": no digits for 0, otherwise the number without leading zeros.
std::string HashHash(int number) { return number == 0 ? std::string() : std::to_string(number); }

}  // namespace

// The caption is picked by the button's numeric value, so the array must keep the order of
// DialogButton.
PropertyBag ButtonDesign(DialogButton button) {
  static constexpr const char* kCaptions[] = {layout::kFileButtonCaption, layout::kSetCaption, layout::kCancelCaption};
  PropertyBag bag;
  bag.Write<std::string>(command_keys::kCaption, kCaptions[static_cast<int>(button)], command_keys::kDefaultCaption);
  bag.Write<Font>(command_keys::kFont, layout::kFont, Font{});
  return bag;
}

std::string Veloria_P::LinkCaption() { return VELORIA_LINK_ADDRESS; }

// Tries three targets in turn: an address containing "://" is returned untouched, then a readable
// file of that name in the program's folder, then the embedded page copied to the cache folder.
// The copy is named kHelpPage whatever the address says, and is written anew each time this last
// step is reached. A missing page, a missing folder or a failed write gives an empty string, on
// which lbl_URL_Click opens nothing.
std::string Veloria_P::LinkTarget(Files& files) {
  std::string address = LinkCaption();
  if (address.find("://") != std::string::npos) return address;
  const std::string separator = PathSeparator(kNativePathStyle);
  std::string beside = files.ProgramFolder() + separator + address;
  if (files.CanOpenForReading(beside)) return beside;
  const std::string_view page = EmbeddedAsset(kHelpPage);
  const std::string folder = files.CacheFolder();
  if (page.empty() || folder.empty()) return {};
  const std::string copy = folder + separator + kHelpPage;
  return files.WriteWholeFile(copy, page) ? copy : std::string();
}

std::string Veloria_P::CreditText() { return "Veloria  version " VELORIA_VERSION; }

SettingsFormDesign Veloria_P::FormDesign() {
  using namespace layout;
  SettingsFormDesign d;
  d.caption = kCaption;
  d.clientWidth = kClientWidth;
  d.clientHeight = kClientHeight;
  d.font = kFont;
  d.panel = kPanel;
  d.bgmFrame = kBgmFrame;
  d.bgmHeading = kBgmHeading;
  d.bgmHeadingText = kBgmHeadingText;
  d.marks = kMarks;
  d.markLabels = kMarkLabels;
  for (size_t i = 0; i < kMarkTexts.size(); ++i) d.markTexts[i] = kMarkTexts[i];
  d.repeat = kRepeat;
  d.repeatListRows = kRepeatListRows;
  d.repeatLabel = kRepeatLabel;
  d.repeatLabelText = kRepeatLabelText;
  d.fileButton = kFileButton;
  d.fileName = kFileName;
  d.lightsFrame = kLightsFrame;
  d.lightsHeading = kLightsHeading;
  d.lightsHeadingText = kLightsHeadingText;
  d.lights = kLights;
  d.lightsBottom = kLightsBottom;
  d.lightsTop = kLightsTop;
  d.lightsStart = kLightsStart;
  d.lightsNumber = kLightsNumber;
  d.tap = kTap;
  d.tapFrames = kTapFrames;
  d.setButton = kSetButton;
  d.cancelButton = kCancelButton;
  d.credit = kCredit;
  d.link = kLink;
  d.creditText = CreditText();
  d.linkText = LinkCaption();
  return d;
}

// Member order matters here: pointer_ is built from s_.screen, so s_ must stay declared before it.
// SetEvents comes last, so that no form event reaches the dialog before its buttons and timer
// exist.
Veloria_P::Veloria_P(Settings& settings, DialogServices services)
    : settings_(settings), s_(services), pointer_(s_.screen) {
  for (DialogButton id : {DialogButton::File, DialogButton::Set, DialogButton::Cancel}) {
    auto& button = buttons_[static_cast<size_t>(id)];
    button = std::make_unique<Command>(s_.form.Face(id), pointer_, s_.loop);
    button->ReadProperties(ButtonDesign(id), layout::kFont);
    button->Resize();
  }
  Button(DialogButton::File).Click = [this] { Cmd_File_Click(); };
  Button(DialogButton::Set).Click = [this] { Cmd_Set_Click(); };
  Button(DialogButton::Cancel).Click = [this] { Cmd_Can_Click(); };
  Timer1_ = s_.loop.CreateTimer(layout::kTapIntervalMs, [this] { Timer1_Timer(); });
  Timer1_->SetEnabled(true);
  s_.form.SetEvents(this);
}

// The form is only referenced and can outlive the dialog, so it must let go of the pointer to this
// object.
Veloria_P::~Veloria_P() { s_.form.SetEvents(nullptr); }

void Veloria_P::Form_Load() {
  const ScreenSize screen = s_.screen.Size();
  // Centred across, but with only a third of the free height above: a 560 x 300 window on a 1920 x
  // 1080 screen goes to (680, 260). Without a known outer size the form stays where it is.
  if (const std::optional<Size2D> outer = s_.form.OuterSize())
    s_.form.Move((screen.width - outer->width) / 2, (screen.height - outer->height) / 3);

  InitializeButtons();
  s_.form.SetPanelBackground(kBlack);
  FrameIndex_ = 0;
  s_.form.SetRepeatEnabled(false);

  // A stored kind outside 0 to 2 leaves all marks empty and both the repeat list and the file
  // button off.
  ShowMarks(settings_.BgmKind);
  if (settings_.BgmKind == kMusicCd) s_.form.SetRepeatEnabled(true);
  Button(DialogButton::File).SetEnabled(settings_.BgmKind == kMusicFile);

  s_.form.SetRepeatText(HashHash(settings_.BgmRepeat));
  for (int entry = 0; entry < kRepeatEntries; ++entry) s_.form.AddRepeatEntry(HashHash(entry));
  s_.form.SetFileCaption(settings_.BgmFile);

  // The scroll bar cannot take a hand-edited count outside 0 to 8: the dialog shows and stores
  // the nearest end, so that what it shows is what "設定" writes.
  const std::int16_t lights = settings_.LightCount < kLightsBottom ? std::int16_t{kLightsBottom}
                              : settings_.LightCount > kLightsTop  ? std::int16_t{kLightsTop}
                                                                   : settings_.LightCount;
  s_.form.SetLightsValue(lights);
  // The scroll value counts from 0 and the caption from 1: a stored 12 becomes value 8 and shows
  // "9".
  s_.form.SetLightsCaption(std::to_string(lights + 1));

  // The origin must be saved before ZoomOpen, which starts from it; ZoomClose uses the same point
  // later.
  Veloria_B1::SaveZoomOrigin(s_.screen);
  Veloria_B1::ZoomOpen(s_.screen, s_.form.Handle());
  s_.screen.SetPointer(ScreenPointer::Default);
}

void Veloria_P::InitializeButtons() {
  for (auto& button : buttons_) button->Initialize();
}

void Veloria_P::Form_Resize() {
  const std::optional<Size2D> inner = s_.form.InnerSizePixels();
  if (!inner) return;
  const std::vector<std::uint8_t> rows = GradientRows(inner->height);
  for (size_t y = 0; y < rows.size(); ++y) {
    const std::uint8_t v = rows[y];
    // v is at most 220, so v + 30 reaches at most 250 and cannot wrap in a byte.
    s_.form.DrawLine(static_cast<std::int32_t>(y), inner->width, Rgb{v, v, static_cast<std::uint8_t>(v + 30)});
  }
}

void Veloria_P::Img_BGM_MouseDown(int index, int, int, float, float) { ChooseMusicKind(index); }
void Veloria_P::lbl_BGM_MouseDown(int index, int, int, float, float) { ChooseMusicKind(index); }

void Veloria_P::MarkMouseDown(int index, int button, int shift, float x, float y) {
  Img_BGM_MouseDown(index, button, shift, x, y);
}

void Veloria_P::MarkCaptionMouseDown(int index, int button, int shift, float x, float y) {
  lbl_BGM_MouseDown(index, button, shift, x, y);
}

// Switches both dependent controls off first, then on again only the one that belongs to the new
// kind. The file name and the repeat text are kept, so going back to a kind finds them unchanged.
void Veloria_P::ChooseMusicKind(int index) {
  settings_.BgmKind = static_cast<std::int16_t>(index);
  Button(DialogButton::File).SetEnabled(false);
  s_.form.SetRepeatEnabled(false);
  ShowMarks(index);
  if (index == kMusicCd) s_.form.SetRepeatEnabled(true);
  if (index == kMusicFile) Button(DialogButton::File).SetEnabled(true);
}

// Clears every mark before setting one, so at most one is ever chosen.
void Veloria_P::ShowMarks(int chosen) {
  for (int i = 0; i < kMusicChoices; ++i) s_.form.SetMark(i, Mark::Empty);
  if (chosen >= kMusicNone && chosen < kMusicChoices) s_.form.SetMark(chosen, Mark::Chosen);
}

void Veloria_P::Cmd_File_Click() {
  OpenFileRequest request;
  request.owner = s_.form.Handle();
  request.filterName = "BGMﾌｧｲﾙ (MP3 WAV)";
  request.filterPattern = "*.MP3;*.WAV";
  request.initialFolder = settings_.BgmFolder;
  request.title = "ﾌｧｲﾙを開く";
  const OpenFileResult chosen = s_.shell.OpenFileName(request);
  LastResult = chosen.result;
  // A result of 0 or less leaves the file, its caption and the folder as they were.
  if (LastResult <= 0) return;
  settings_.BgmFile = chosen.file;
  s_.form.SetFileCaption(settings_.BgmFile);
  // The next file dialog starts in the folder of the file just chosen.
  settings_.BgmFolder = FolderOf(settings_.BgmFile);
}

// With an empty path nothing is written, yet the dialog still closes. Halves in the repeat text
// round to the even number: 2.5 stores 2 and 3.5 stores 4.
void Veloria_P::Cmd_Set_Click() {
  const std::string path = IniPathForWriting(s_.files);
  auto write = [&](const char* key, const std::string& value) {
    if (!path.empty()) WriteIniValue(s_.profile, ini::kSection, key, value, path);
  };
  write(ini::kBgmKind, std::to_string(settings_.BgmKind));

  // A text that is no number, or whose rounded value does not fit 16 bits, stores 0, so that the
  // other keys are still written and the file stays whole.
  std::optional<std::int16_t> repeat;
  if (const std::optional<double> number = ParseNumber(s_.form.RepeatText()))
    repeat = RoundHalfEvenTo<std::int16_t>(*number);
  settings_.BgmRepeat = repeat.value_or(0);
  write(ini::kBgmRepeat, std::to_string(settings_.BgmRepeat));
  // A path that the code page cannot hold would be stored with "?" and name no file at the next
  // start: its short name then, or else the value stored before stays.
  if (const std::optional<std::string> file = AnsiPath(settings_.BgmFile)) write(ini::kBgmFile, *file);
  // Read from the scroll bar, the only place that holds a changed count; the stored number is one
  // less than the caption shows.
  write(ini::kLightCount, std::to_string(s_.form.LightsValue()));
  Unload();
}

void Veloria_P::Cmd_Can_Click() { Unload(); }

void Veloria_P::VS_Num_Change() { s_.form.SetLightsCaption(std::to_string(s_.form.LightsValue() + 1)); }

void Veloria_P::lbl_URL_Click() {
  s_.screen.SetPointer(ScreenPointer::Hourglass);
  if (const std::string target = LinkTarget(s_.files); !target.empty())
    s_.shell.Execute(s_.form.Handle(), "open", target, "", "", kShowNormal);
  s_.screen.SetPointer(ScreenPointer::Default);
}

void Veloria_P::Timer1_Timer() {
  // Frames run from 0 to 13: the tick after 13 reaches 14 and wraps to 0. At 150 ms each, a full
  // round takes 2.1 seconds.
  FrameIndex_ = static_cast<std::int16_t>(FrameIndex_ + 1);
  if (FrameIndex_ == layout::kTapFrames) FrameIndex_ = 0;
  s_.form.ShowTapFrame(FrameIndex_);
}

// Form_Unload must come before Close, because the closing zoom still needs the form's window.
void Veloria_P::Unload() {
  Form_Unload();
  s_.form.Close();
}

void Veloria_P::Form_Unload() {
  // Switched off before the zoom, so the animation no longer ticks while the dialog goes away.
  Timer1_->SetEnabled(false);
  Veloria_B1::ZoomClose(s_.screen, s_.form.Handle());
}

}  // namespace veloria
