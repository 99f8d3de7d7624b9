// How the platform writes paths: the settings file's place and FolderOf depend on it.
#pragma once

namespace veloria {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

constexpr const char* PathSeparator(PathStyle style) { return style == PathStyle::Windows ? "\\" : "/"; }

}  // namespace veloria
