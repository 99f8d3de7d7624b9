// Start-up: single-instance test and claim, mode dispatch, cursor.
#pragma once

#include <array>
#include <string_view>

namespace veloria {

class Files;
class Modes;
class Profile;
class User;
struct Settings;

// Captions of the windows that mark a running copy: host, scene, settings dialog.
inline constexpr std::array<const char*, 3> kInstanceCaptions = {"Veloria_Main1", "Veloria_Main2", "<Veloria>"};

struct StartupServices {
  User& user;
  Profile& profile;
  Files& files;
  Modes& modes;
};

enum class AfterMain {
  EndNow,        // end the program at once: no closing handlers run
  RunEventLoop,  // a window is loaded: the program lives while one is
};

// Runs once when the program starts, with the argument text behind the program's path.
AfterMain Main(std::string_view commandLine, Settings& settings, StartupServices& services);

}  // namespace veloria
