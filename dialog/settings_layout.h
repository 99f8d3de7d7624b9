// The settings dialog's design: every control's place in pixels (form controls relative to the
// client area, panel controls relative to the panel Pic_C), captions and fonts. The dialog hands
// it to the form as its design (Veloria_P::FormDesign).
#pragma once

#include <array>
#include <cstdint>

#include "platform/font.h"
#include "platform/settings_form.h"

namespace veloria::layout {

using Place = FormPlace;

inline constexpr char kCaption[] = "<Veloria>";
inline constexpr int kClientWidth = 559;
inline constexpr int kClientHeight = 274;

inline constexpr Place kPanel{12, 16, 537, 205};  // Pic_C
// Inside the panel.
inline constexpr Place kBgmFrame{20, 20, 113, 21};  // Shape3(3)
inline constexpr Place kBgmHeading{20, 24, 111, 13};
inline constexpr char kBgmHeadingText[] = "BGM";
// Img_BGM(i) and lbl_BGM(i): 0 none, 1 audio CD, 2 sound file; on screen CD, none, file.
inline constexpr std::array<Place, 3> kMarks{{{28, 76, 13, 13}, {28, 56, 13, 13}, {28, 96, 13, 13}}};
inline constexpr std::array<Place, 3> kMarkLabels{{{44, 76, 0, 0}, {44, 56, 0, 0}, {44, 96, 0, 0}}};
inline constexpr std::array<const char*, 3> kMarkTexts{"なし", "音楽CD", "MP3、WAV"};
inline constexpr Place kRepeat{112, 52, 41, 20};  // BGM_Repeat
inline constexpr int kRepeatListRows = 8;          // entries its open list shows at once
inline constexpr Place kRepeatLabel{156, 56, 0, 0};
inline constexpr char kRepeatLabelText[] = "曲目をﾘﾋﾟｰﾄ";
inline constexpr Place kFileButton{40, 116, 29, 21};  // Cmd_File
inline constexpr Place kFileName{72, 116, 313, 73};  // lbl_Fname
inline constexpr Place kLightsFrame{272, 20, 113, 21};  // Shape3(0)
inline constexpr Place kLightsHeading{272, 24, 111, 13};
inline constexpr char kLightsHeadingText[] = "ﾗｲﾄの数";
inline constexpr Place kLights{308, 52, 21, 25};  // VS_Num
inline constexpr int kLightsBottom = 0, kLightsTop = 8, kLightsStart = 5;
inline constexpr Place kLightsNumber{336, 56, 0, 0};  // lbl_Num
inline constexpr Place kTap{396, -4, 145, 208};  // Pic_D
// On the form.
inline constexpr Place kSetButton{384, 232, 81, 25};     // Cmd_Set
inline constexpr Place kCancelButton{468, 232, 81, 25};  // Cmd_Can
inline constexpr Place kCredit{12, 228, 0, 0};           // lbl(7)
inline constexpr Place kLink{12, 244, 0, 0};             // lbl_URL

inline constexpr char kFileButtonCaption[] = "...";
inline constexpr char kSetCaption[] = "設定";
inline constexpr char kCancelCaption[] = "ｷｬﾝｾﾙ";

inline constexpr int kTapFrames = 14;
inline constexpr int kTapIntervalMs = 150;

// The font of the labels and the buttons: "ＭＳ Ｐゴシック" 9.75 pt, Japanese character set. On Linux
// IPAPGothic stands in with the same metrics.
#ifdef _WIN32
inline const Font kFont{"ＭＳ Ｐゴシック", 9.75, 400, false, false, false, 128};
#else
inline const Font kFont{"IPAPGothic", 9.75, 400, false, false, false, 128};
#endif

}  // namespace veloria::layout
