/*
 * Starts programs for the tests, waits for them with time limits and carries results back through
 * files in one work folder beside the test executable. Windows children are watched through their
 * process handle, Unix commands through a status file that appears when they end. Both waits poll
 * through Eventually, so the calling thread keeps serving its own windows meanwhile. Key presses
 * and screenshots are built on the Unix commands, and UnixPath translates the file names handed to
 * them.
 */
#include "tests/wine/wine_harness.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace veloria::wine {
namespace {

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/"));
}

// Where the tests keep their folders and screenshots: beside the build's Wine prefix.
std::string WorkFolder() {
  const std::string folder = ExeFolder() + "\\wine\\xtests";
  std::filesystem::create_directories(folder);
  return folder;
}

// Appends the lowest byte first: 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Clears what an interrupted earlier run may have left under the same name. These calls throw on
// failure, so a test does not start with stale files or without the program.
ProgramFolder::ProgramFolder(const std::string& name) : path_(WorkFolder() + "\\" + name) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::copy_file(ExeFolder() + "\\Veloria.scr", Program());
}

ProgramFolder::~ProgramFolder() {
  // The overload with an error code does not throw on a file system error, which a destructor must
  // not let out. What cannot be removed now is tried again when the name is next used.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ProgramFolder::Has(const std::string& name) const { return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

void ProgramFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary) << bytes;
}

ScrProcess::ScrProcess(const std::string& program, const std::string& arguments) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  // The quotes keep a path with spaces together as the first argument; the argument text follows
  // unchanged.
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  PROCESS_INFORMATION info{};
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &info)) {
    process_ = info.hProcess;
    CloseHandle(info.hThread);
  }
}

ScrProcess::~ScrProcess() {
  if (!process_) return;
  // TerminateProcess returns before the process is gone. The wait lets it release its files, so
  // that a ProgramFolder declared earlier in the test, and thus destroyed later, can remove them.
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

std::optional<DWORD> ScrProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (!process_) return std::nullopt;
  // Asks without blocking and leaves the waiting to Eventually. A timeout of zero still checks
  // once.
  const bool ended = Eventually([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, timeout);
  DWORD code = 0;
  if (!ended || !GetExitCodeProcess(process_, &code)) return std::nullopt;
  return code;
}

void PumpMessagesFor(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    MSG message;
    // Empties the queue before waiting, because MsgWaitForMultipleObjects does not wake for
    // messages already seen but left in it. It also means that a time of zero still handles what
    // is pending.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Worked out anew each round, so messages that wake the wait early do not lengthen the total.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

HWND FindTopLevel(const std::string& caption) { return FindWindowA(nullptr, caption.c_str()); }

UnixProcess::UnixProcess(const std::string& commandLine) {
  // Wine starts a Unix program but cannot wait for it: a shell writes the exit status to a file.
  static int started = 0;
  // Process id and counter keep names apart between test programs and calls. Ids are reused, and
  // the file's mere existence means "ended", so an old one must go first.
  status_ = WorkFolder() + "\\unix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++started);
  DeleteFileA(status_.c_str());
  const std::string status = UnixPath(status_);
  // The status is written under another name and then renamed, so a reader never finds the file
  // half written. The command sits inside double quotes, so callers put single quotes around their
  // paths.
  std::string line = "/bin/sh -c \"" + commandLine + "; echo $? >'" + status + ".part'; mv '" + status + ".part' '" + status + "'\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // When the start fails no status file appears, and WaitForExit gives nothing after its full
  // timeout.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

UnixProcess::~UnixProcess() { DeleteFileA(status_.c_str()); }

std::optional<int> UnixProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (!Eventually([&] { return GetFileAttributesA(status_.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeout)) return std::nullopt;
  std::ifstream in(status_);
  int status = -1;
  in >> status;
  return status;
}

// The temporary lives until the wait is over, and then deletes its status file. The exit status is
// dropped, so callers judge by the effect.
void RunUnix(const std::string& commandLine) { UnixProcess(commandLine).WaitForExit(30s); }

void PressKey(const std::string& key) { RunUnix("/usr/bin/xdotool key " + key); }

std::optional<Image> Screenshot() {
  const std::string file = WorkFolder() + "\\screenshot.bmp";
  // Without this, a failed capture would hand back the previous picture as the new one.
  DeleteFileA(file.c_str());
  RunUnix("/usr/bin/import -window root -type TrueColor BMP3:" + UnixPath(file));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeBmp(bytes);
}

std::string UnixPath(const std::string& windowsPath) {
  std::string path = windowsPath;
  // Only the Z: drive is dropped; a path on another drive keeps its letter and just gets its
  // slashes turned.
  if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string ToneWav() {
  constexpr std::uint32_t rate = 22050, samples = rate / 2;
  std::string data;
  // The sample goes through int16_t to uint16_t, so a negative one keeps its two's complement
  // bits: -8000 is 0xE0C0, written C0 E0.
  for (std::uint32_t i = 0; i < samples; ++i)
    PutLittleEndian(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))), 2);
  std::string wav = "RIFF";
  // The RIFF size omits the first 8 of the 44 header bytes: 36 + 22050 = 22086 for 11025 samples
  // of 2 bytes.
  PutLittleEndian(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLittleEndian(wav, 16, 4);
  PutLittleEndian(wav, 1, 2);  // PCM
  PutLittleEndian(wav, 1, 2);  // mono
  PutLittleEndian(wav, rate, 4);
  // Bytes per second, 44100; then the bytes per sample frame and the bits per sample, which must
  // agree with it.
  PutLittleEndian(wav, rate * 2, 4);
  PutLittleEndian(wav, 2, 2);
  PutLittleEndian(wav, 16, 2);
  wav += "data";
  PutLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps "\r\n" as it stands, so callers can search for whole lines with their
  // endings.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsTraced(const std::string& path) {
  std::string traced;
  for (char c : path) traced += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return traced;
}

}  // namespace veloria::wine
