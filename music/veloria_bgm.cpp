/*
 * Plays the CD and MP3 files through MCI command strings and WAV files through the sound player.
 * The CD and MP3 parts depend on repeated calls from outside: each poll or repeat asks for the
 * current mode and restarts playback if needed. CD and WAV calls leave their outcome in
 * LastResult, while the MP3 calls do not touch it.
 */
#include "music/veloria_bgm.h"

#include <optional>
#include <string_view>

#include "core/last_result.h"
#include "core/number_text.h"
#include "platform/multimedia.h"
#include "settings/settings.h"

namespace veloria {
namespace {

constexpr char kCd[] = "cdaudio";

// The mode tests look at the first seven characters of the reply only.
bool ModeIs(const std::string& modeText, std::string_view mode) {
  // Both "stopped" and "playing" have seven letters, so text after them is ignored, while a
  // shorter reply cannot match.
  return std::string_view(modeText).substr(0, 7) == mode;
}

bool IsErrorAnswer(const std::string& answer) {
  std::string upper = answer;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Catches the "Error:5" form that QueryMci returns for a failed command with code 5.
  return upper.find("ERR") != std::string::npos;
}

}  // namespace

VeloriaBgm::VeloriaBgm(Settings& settings, Multimedia& multimedia)
    : settings_(settings), multimedia_(multimedia), channel_(multimedia) {}

void VeloriaBgm::OpenCd() {
  LastResult = channel_.SendWithoutReply("open cdaudio");
  // The format applies to the opened device, so this has to follow the open command.
  LastResult = channel_.SendWithoutReply("set cdaudio time format tmsf");
}

void VeloriaBgm::PollCd() { cdKeepPolling_ = PollCdOnce(); }

bool VeloriaBgm::PollCdOnce() {
  const std::string track = channel_.QueryMci("status cdaudio current track");
  if (IsErrorAnswer(track)) return false;
  const std::string count = channel_.QueryMci("status cdaudio number of tracks");
  if (IsErrorAnswer(count)) return false;
  LastResult = channel_.SendInto("status cdaudio mode", cdModeText_, kCdModeTextCapacity - 1);
  const bool stopped = ModeIs(cdModeText_, "stopped");

  const std::int16_t repeat = settings_.BgmRepeat;
  // Repeat 0 means the whole disc: it is started again only once it has stopped.
  if (repeat == 0) {
    if (stopped) channel_.PlayMciRange(kCd, "", "");
    return true;
  }
  const std::optional<double> trackNumber = ParseNumber(track);
  if (!trackNumber) return false;
  // With repeat 3, a reading of track 4 or a stopped disc sends playback to the start of track 3.
  // No end position is given, so the disc runs on into the next track until a poll notices.
  if (*trackNumber != repeat || stopped) {
    const std::string start = channel_.QueryMci("status cdaudio position track " + std::to_string(repeat));
    channel_.PlayMciRange(kCd, start, "");
  }
  return true;
}

void VeloriaBgm::StopCd() {
  LastResult = channel_.SendWithoutReply("stop cdaudio");
  LastResult = channel_.SendWithoutReply("close cdaudio");
}

std::string Mp3OpenCommand(const std::string& path) {
  if (path.find('"') != std::string::npos) return {};
  return "open \"" + path + "\" type MPEGVideo Alias MP3Play";
}

void VeloriaBgm::PlayMp3() {
  const std::string open = Mp3OpenCommand(settings_.BgmFile);
  if (open.empty()) return;
  // The alias exists only after a successful open, so no play command follows a failed one.
  if (channel_.SendWithoutReply(open) != 0) return;
  channel_.SendWithoutReply("play MP3Play");
}

bool VeloriaBgm::IsMp3Playing() {
  channel_.SendInto("status MP3Play mode", mp3ModeText_, kMp3ModeTextCapacity);
  return ModeIs(mp3ModeText_, "playing");
}

void VeloriaBgm::RepeatMp3() {
  if (IsMp3Playing()) return;
  channel_.SendWithoutReply("stop MP3Play");
  // Plain "play" would go on from the current position, which is the end once the file has run
  // out.
  channel_.SendWithoutReply("play MP3Play from 0");
}

void VeloriaBgm::StopMp3() {
  channel_.SendWithoutReply("stop MP3Play");
  channel_.SendWithoutReply("close MP3Play");
}

void VeloriaBgm::PlayWav() {
  if (static_cast<std::int32_t>(multimedia_.WaveOutDeviceCount()) <= 0) return;
  // The asynchronous flag makes the call return at once, and the loop flag repeats the sound until
  // StopWav.
  LastResult = multimedia_.PlaySoundFile(settings_.BgmFile, kSndAsync | kSndLoop) ? 1 : 0;
}

void VeloriaBgm::StopWav() { LastResult = multimedia_.PlaySoundFile(std::nullopt, 0) ? 1 : 0; }

}  // namespace veloria
