// Which installed face draws a font of the Japanese character set. Where the wanted face is
// missing, the system's font mapper may pick any face of the character set, also one that holds
// only the kana and kanji (Wine picks Droid Sans Fallback where it is installed), so that every
// Latin letter and digit shows as a box: the face is chosen here among those that hold both.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace veloria {

// Letters, digits, kana and kanji as the dialog shows them: a face must hold them all.
inline constexpr wchar_t kBothScripts[] =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .:/-_ 音楽曲目をﾘﾋﾟｰﾄなし、設定ｷｬﾝｾﾙﾗｲﾄの数";

// The face's name into the font description, cut to what it holds.
void SetFace(LOGFONTW& font, std::wstring_view face);

// Whether the font selected into dc has a glyph of its own for every character of the text.
bool HoldsEveryCharacter(HDC dc, const wchar_t* text);

// The face to create for the wanted font (its face, character set and height): the wanted face
// when it is installed and holds both scripts; else the first that is installed and does of
// Windows' Japanese UI faces and the system's dialog fonts; else the face of the character set
// that comes nearest the wanted (a gothic, of the size's cell height, proportional). The wanted
// face when none holds both.
std::wstring JapaneseFace(const LOGFONTW& wanted);

}  // namespace veloria
