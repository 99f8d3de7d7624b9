#include "platform/win32/font_face_win32.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace veloria {
namespace {

// Windows' Japanese user-interface faces, in the order they stand in for a missing face.
constexpr const wchar_t* kJapaneseUiFaces[] = {L"MS UI Gothic", L"Meiryo UI", L"Meiryo", L"Yu Gothic UI"};

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Whether a family of that name (in any of its languages) is installed with the character set.
bool Installed(HDC dc, const std::wstring& face, BYTE charset) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW query{};
  query.lfCharSet = charset;
  SetFace(query, face);
  bool found = false;
  EnumFontFamiliesExW(dc, &query, &Found, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The metrics of the font in that face when it holds both scripts.
std::optional<TEXTMETRICW> BothScriptsMetrics(HDC dc, LOGFONTW font, const std::wstring& face) {
  SetFace(font, face);
  const HFONT made = CreateFontIndirectW(&font);
  if (!made) return std::nullopt;
  const HGDIOBJ previous = SelectObject(dc, made);
  TEXTMETRICW metrics{};
  const bool holds = HoldsEveryCharacter(dc, kBothScripts) && GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  DeleteObject(made);
  return holds ? std::optional(metrics) : std::nullopt;
}

int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM list) {
  auto& faces = *reinterpret_cast<std::vector<std::wstring>*>(list);
  const std::wstring face = font->lfFaceName;
  // Vertical-writing faces ("@...") and raster fonts, which do not scale to the size, are left out.
  if (face.empty() || face[0] == L'@' || !(type & TRUETYPE_FONTTYPE)) return 1;
  if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  return 1;
}

std::vector<std::wstring> Candidates(const LOGFONTW& wanted) {
  std::vector<std::wstring> faces{wanted.lfFaceName};
  faces.insert(faces.end(), std::begin(kJapaneseUiFaces), std::end(kJapaneseUiFaces));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    faces.emplace_back(metrics.lfMessageFont.lfFaceName);
  LOGFONTW gui{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui)) faces.emplace_back(gui.lfFaceName);
  return faces;
}

std::wstring Choose(HDC dc, const LOGFONTW& wanted) {
  for (const std::wstring& face : Candidates(wanted))
    if (Installed(dc, face, wanted.lfCharSet) && BothScriptsMetrics(dc, wanted, face)) return face;
  // Any face of the character set: a gothic before a mincho, then the cell height nearest the
  // size, then proportional before fixed pitch (as the design's face is), then by name, so that
  // the choice does not depend on the order in which the system lists its fonts.
  std::vector<std::wstring> faces;
  LOGFONTW every{};
  every.lfCharSet = wanted.lfCharSet;
  EnumFontFamiliesExW(dc, &every, &Collect, reinterpret_cast<LPARAM>(&faces), 0);
  using Rank = std::tuple<bool, LONG, bool, std::wstring>;
  std::optional<Rank> best;
  for (const std::wstring& face : faces)
    if (const auto metrics = BothScriptsMetrics(dc, wanted, face)) {
      const Rank rank{(metrics->tmPitchAndFamily & 0xF0) == FF_ROMAN, std::abs(metrics->tmHeight - std::abs(wanted.lfHeight)),
                      !(metrics->tmPitchAndFamily & TMPF_FIXED_PITCH), face};
      if (!best || rank < *best) best = rank;
    }
  return best ? std::get<3>(*best) : std::wstring(wanted.lfFaceName);
}

}  // namespace

void SetFace(LOGFONTW& font, std::wstring_view face) {
  const size_t length = face.copy(font.lfFaceName, LF_FACESIZE - 1);
  font.lfFaceName[length] = L'\0';
}

bool HoldsEveryCharacter(HDC dc, const wchar_t* text) {
  const int length = lstrlenW(text);
  std::vector<WORD> glyphs(static_cast<size_t>(length));
  if (GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != static_cast<DWORD>(length))
    return false;
  for (WORD glyph : glyphs)
    if (glyph == 0xFFFF) return false;
  return true;
}

std::wstring JapaneseFace(const LOGFONTW& wanted) {
  // The installed fonts do not change while the program runs: one choice per face and set.
  static std::map<std::pair<std::wstring, BYTE>, std::wstring> chosen;
  const auto key = std::make_pair(std::wstring(wanted.lfFaceName), wanted.lfCharSet);
  if (const auto known = chosen.find(key); known != chosen.end()) return known->second;
  HDC screen = GetDC(nullptr);
  if (!screen) return wanted.lfFaceName;
  const std::wstring face = Choose(screen, wanted);
  ReleaseDC(nullptr, screen);
  return chosen.emplace(key, face).first->second;
}

}  // namespace veloria
