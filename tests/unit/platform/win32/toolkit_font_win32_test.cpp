// The dialog's font on the fonts this system has: every Latin letter, digit, kana and kanji that
// the dialog shows has a glyph of the font's own, whichever face stands in for the design's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/settings_layout.h"
#include "dialog/veloria_p.h"
#include "platform/win32/font_face_win32.h"
#include "platform/win32/label_win32.h"
#include "platform/win32/utf16.h"

namespace veloria {
namespace {

// The characters of the text that the selected font has no glyph for.
std::wstring Missing(HDC dc, const std::wstring& text) {
  std::vector<WORD> glyphs(text.size());
  EXPECT_EQ(
      GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS),
      text.size());
  std::wstring missing;
  for (size_t i = 0; i < text.size(); ++i)
    if (glyphs[i] == 0xFFFF) missing += text[i];
  return missing;
}

std::wstring FaceOf(HDC dc) {
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  return face;
}

class ToolkitFontWin32 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dc_); }
  void TearDown() override { ReleaseDC(nullptr, dc_); }

  // The face that the system gives for the font, with the characters of the text it cannot draw.
  std::pair<std::wstring, std::wstring> Select(HFONT font, const std::wstring& text) {
    const HGDIOBJ previous = SelectObject(dc_, font);
    auto result = std::make_pair(FaceOf(dc_), Missing(dc_, text));
    SelectObject(dc_, previous);
    return result;
  }

  HDC dc_ = GetDC(nullptr);
};

TEST_F(ToolkitFontWin32, TheDialogsLettersDigitsAndJapaneseHaveGlyphs) {
  std::wstring texts = L"BGM0123456789" + Utf16(Veloria_P::CreditText());
  for (const char* text : {layout::kBgmHeadingText, layout::kLightsHeadingText, layout::kRepeatLabelText,
                           layout::kSetCaption, layout::kCancelCaption, layout::kFileButtonCaption})
    texts += Utf16(text);
  for (const char* text : layout::kMarkTexts) texts += Utf16(text);
  Font underlined = layout::kFont;
  underlined.underline = true;
  for (const Font& font : {layout::kFont, underlined}) {
    const FontHandle made = CreateToolkitFont(font);
    ASSERT_TRUE(made);
    const auto [face, missing] = Select(made.get(), texts);
    EXPECT_EQ(missing, L"") << "no glyphs in " << Utf8(face) << " for " << Utf8(missing);
  }
}

// A face that holds both scripts is kept; one without the Latin letters (a CJK-only fallback face)
// is replaced by one with them.
TEST_F(ToolkitFontWin32, AFaceIsReplacedOnlyWhenItLacksAScript) {
  struct Family {
    std::wstring face;
    bool bothScripts;
  };
  std::vector<Family> families;
  LOGFONTW every{};
  every.lfCharSet = SHIFTJIS_CHARSET;
  EnumFontFamiliesExW(
      dc_, &every,
      [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM list) -> int {
        if (font->lfFaceName[0] != L'@' && (type & TRUETYPE_FONTTYPE))
          reinterpret_cast<std::vector<Family>*>(list)->push_back({font->lfFaceName, false});
        return 1;
      },
      reinterpret_cast<LPARAM>(&families), 0);
  ASSERT_FALSE(families.empty()) << "no Japanese font on this system";
  for (Family& family : families) {
    LOGFONTW wanted{};
    wanted.lfHeight = -13;
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    SetFace(wanted, family.face);
    const HFONT made = CreateFontIndirectW(&wanted);
    family.bothScripts = Select(made, kBothScripts).second.empty();
    DeleteObject(made);

    const std::wstring chosen = JapaneseFace(wanted);
    SCOPED_TRACE(Utf8(family.face) + " -> " + Utf8(chosen));
    if (family.bothScripts) {
      EXPECT_EQ(chosen, family.face);
      continue;
    }
    EXPECT_NE(chosen, family.face);
    SetFace(wanted, chosen);
    const HFONT standIn = CreateFontIndirectW(&wanted);
    const auto [face, missing] = Select(standIn, L"BGM0123456789音楽ﾘﾋﾟｰﾄ");
    DeleteObject(standIn);
    EXPECT_EQ(missing, L"") << Utf8(face);
  }
}

}  // namespace
}  // namespace veloria
