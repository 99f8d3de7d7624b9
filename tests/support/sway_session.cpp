/*
 * Starts a compositor as a child process, then talks to it by running swaymsg, jq and grim and
 * reading what they print. The constructor makes the folders and the configuration, launches sway
 * through CommandFor and waits until its IPC answers; the socket path found there is what the
 * later queries pass on. Sway applies changes in its own time, so the code polls for a result
 * instead of trusting a command's return. WaylandInput keeps one client alive on two pipes and
 * exchanges one line for one answer, while WindowEvents lets swaymsg write events to a file and
 * parses it on demand.
 */
#include "tests/support/sway_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/as_nobody.h"

namespace veloria::testing {

namespace fs = std::filesystem;

namespace {

// A word for the shell, quoted.
std::string Quoted(const std::string& word) {
  // Nothing is special to the shell inside single quotes except the quote itself, so that one
  // closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellLine(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : " ") + Quoted(word);
  return line;
}

std::string Hex(std::uint32_t colour) {
  char text[8];
  // The mask keeps the text at six digits, which with the ending zero fit the buffer: 0x203040
  // gives "203040".
  std::snprintf(text, sizeof text, "%06x", colour & 0xffffffu);
  return text;
}

// A file that does not exist yet reads as empty, which lets callers poll for one that another
// process will write.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A binary PPM (P6, maxval 255), as grim writes with -t ppm.
std::optional<Image> DecodePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
    return std::nullopt;
  in.get();  // the one blank after the header
  Image image(width, height);
  // A file cut short is refused here, so no half-filled image gets out.
  if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size())))
    return std::nullopt;
  return image;
}

}  // namespace

// Every early return leaves ready_ false and the reason in failure_; the destructor copes with a
// session that stopped at any of these steps.
SwaySession::SwaySession(const SwayOptions& options) : user_(geteuid() == 0 ? kNobody : geteuid()) {
  char pattern[] = "/tmp/veloria-sway-XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  runtimeDir_ = folder_ + "/run";
  home_ = folder_ + "/home";
  log_ = folder_ + "/sway.log";
  fs::create_directory(runtimeDir_);
  fs::create_directory(home_);
  chmod(runtimeDir_.c_str(), 0700);
  // The folder stays root's (0755 so that sway's user reaches into it); the runtime folder and the
  // home are the user's.
  chmod(folder_.c_str(), 0755);
  for (const std::string& dir : {runtimeDir_, home_})
    if (chown(dir.c_str(), user_, user_) != 0) failure_ = "cannot give " + dir + " to sway's user";

  std::ofstream config(folder_ + "/config");
  config << "output * bg #" << Hex(options.background) << " solid_color\n"
         << "output HEADLESS-1 mode " << options.width << "x" << options.height << " position 0 0\n"
         << "xwayland " << (options.xwayland ? "enable" : "disable") << "\n"
         << "focus_follows_mouse no\n";
  // Only processes sway starts learn which display its Xwayland got, so a shell run by sway writes
  // it down for xDisplay(). The file lies in the runtime folder because sway's user can write
  // there.
  if (options.xwayland) config << "exec sh -c 'echo \"$DISPLAY\" > " << runtimeDir_ << "/x-display'\n";
  for (const std::string& line : options.extraConfig) config << line << "\n";
  config.close();
  if (!failure_.empty()) return;

  // The headless backend and the pixman renderer need neither a screen nor a GPU. swaySocket_ is
  // still empty at this point, so sway's own environment gets no SWAYSOCK.
  std::vector<std::string> command =
      CommandFor("/usr/bin/sway", {"-c", folder_ + "/config"},
                 {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
  // The first word is setpriv when running as root and env otherwise; Process takes it apart from
  // its arguments.
  const std::string program = command.front();
  command.erase(command.begin());
  sway_ = std::make_unique<Process>(program, command, std::string{}, log_);
  ready_ = WaitUntilReady();
}

// Waits in two stages: first for both socket files, then for an answer over IPC, since a socket
// file can exist before anyone serves it.
bool SwaySession::WaitUntilReady() {
  const std::string waylandSocket = runtimeDir_ + "/" + waylandDisplay_;
  const bool socketsUp = Eventually(
      [&] {
        if (!sway_->Running()) return true;  // gave up: no point waiting
        if (!fs::exists(waylandSocket)) return false;
        for (const auto& entry : fs::directory_iterator(runtimeDir_)) {
          const std::string name = entry.path().filename().string();
          // The rest of the socket's name holds sway's process number, so it has to be found by
          // its start and its ending.
          if (name.rfind("sway-ipc.", 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".sock")
            swaySocket_ = entry.path().string();
        }
        return !swaySocket_.empty();
      },
      std::chrono::seconds(30));
  // Running() is asked again because the wait above also succeeds when sway has died.
  if (!socketsUp || !sway_->Running()) {
    failure_ = "sway did not start: " + ReadWhole(log_);
    return false;
  }
  int status = -1;
  Eventually(
      [&] {
        Message({"-t", "get_version"}, status);
        return status == 0;
      },
      std::chrono::seconds(10));
  if (status != 0) failure_ = "sway does not answer on its IPC socket: " + ReadWhole(log_);
  return status == 0;
}

// Asks sway to exit, then sends SIGTERM, then SIGKILL, with up to ten seconds after each step. The
// folder goes last, as a running sway still uses its sockets and log in it.
SwaySession::~SwaySession() {
  if (sway_ && sway_->Running()) {
    int status = -1;
    Message({"exit"}, status);
    if (!sway_->WaitForExit(std::chrono::seconds(10))) sway_->Signal(SIGTERM);
    if (!sway_->WaitForExit(std::chrono::seconds(10))) sway_->Signal(SIGKILL);
    sway_->WaitForExit(std::chrono::seconds(10));
  }
  // The overload with an error code does not throw on a failed removal, which a destructor must
  // not do.
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// Builds the line from the outside in: setpriv when root, env with its assignments, the program,
// its arguments. The caller's entries follow the fixed ones, so that a repeated name takes the
// caller's value.
std::vector<std::string> SwaySession::CommandFor(const std::string& program, const std::vector<std::string>& arguments,
                                                 const std::vector<std::string>& environment, bool withX) {
  std::vector<std::string> command;
  if (geteuid() == 0) {
    const std::string id = std::to_string(user_);
    command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
  }
  // With -i the program inherits nothing, so a DISPLAY of the test's own cannot reach it by
  // accident.
  command.insert(command.end(), {"/usr/bin/env", "-i", "HOME=" + home_, "PATH=/usr/bin:/bin",
                                 "XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + waylandDisplay_});
  if (!swaySocket_.empty()) command.push_back("SWAYSOCK=" + swaySocket_);
  if (withX) command.push_back("DISPLAY=" + xDisplay());
  // These have to be copied by hand because env -i dropped them.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = getenv(name)) command.push_back(std::string(name) + "=" + value);
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::unique_ptr<Process> SwaySession::Start(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& environment, const std::string& outputFile,
                                            bool withX) {
  std::vector<std::string> command = CommandFor(program, arguments, environment, withX);
  const std::string runner = command.front();
  command.erase(command.begin());
  return std::make_unique<Process>(runner, command, std::string{}, outputFile);
}

std::string SwaySession::CopyForUser(const std::string& program, const std::string& folderName) {
  std::string copy = CopyIntoNewFolder(program, folderName);
  const std::string folder = std::filesystem::path(copy).parent_path().string();
  if (chown(folder.c_str(), user_, user_) != 0 || chown(copy.c_str(), user_, user_) != 0) return {};
  return copy;
}

// The shell creates the file before it fills it, so an empty one counts as not written yet.
// Without Xwayland this takes the full ten seconds and returns an empty string.
std::string SwaySession::xDisplay() {
  const std::string file = runtimeDir_ + "/x-display";
  std::string display;
  Eventually(
      [&] {
        display = ReadWhole(file);
        while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
        return !display.empty();
      },
      std::chrono::seconds(10));
  return display;
}

// Error output is merged into the text, so a refusal by sway can be read in the result. Needs
// swaySocket_, which WaitUntilReady sets.
std::string SwaySession::Message(const std::vector<std::string>& arguments, int& status) {
  std::vector<std::string> command = {"/usr/bin/swaymsg", "-s", swaySocket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return OutputOf(ShellLine(command) + " 2>&1", status);
}

std::string SwaySession::Tree() {
  int status = -1;
  return Message({"-r", "-t", "get_tree"}, status);
}

std::string SwaySession::Query(const std::string& jqFilter) {
  int status = -1;
  // Only the words are quoted; the bar must stay bare for the shell to make a pipe of it.
  return OutputOf(ShellLine({"/usr/bin/swaymsg", "-s", swaySocket_, "-r", "-t", "get_tree"}) + " | /usr/bin/jq -r " +
                      Quoted(jqFilter),
                  status);
}

std::vector<OutputBox> SwaySession::Outputs() {
  int status = -1;
  // jq prints one line per output, such as "HEADLESS-1 0 0 1024 768", which the loop below splits
  // at blanks. When the query fails nothing parses and the list is empty.
  const std::string text =
      OutputOf(ShellLine({"/usr/bin/swaymsg", "-s", swaySocket_, "-r", "-t", "get_outputs"}) +
                   " | /usr/bin/jq -r '.[] | \"\\(.name) \\(.rect.x) \\(.rect.y) \\(.rect.width) \\(.rect.height)\"'",
               status);
  std::vector<OutputBox> outputs;
  std::istringstream lines(text);
  OutputBox box;
  while (lines >> box.name >> box.x >> box.y >> box.width >> box.height) outputs.push_back(box);
  return outputs;
}

// Sway picks the new output's name, so it is found by comparing the outputs before and after.
std::string SwaySession::AddOutput(int width, int height, int x, int y) {
  std::vector<std::string> before;
  for (const OutputBox& box : Outputs()) before.push_back(box.name);
  int status = -1;
  Message({"create_output"}, status);
  if (status != 0) return {};
  std::string name;
  Eventually(
      [&] {
        for (const OutputBox& box : Outputs())
          if (std::find(before.begin(), before.end(), box.name) == before.end()) name = box.name;
        return !name.empty();
      },
      std::chrono::seconds(10));
  if (name.empty()) return {};
  Message({"output", name, "mode", std::to_string(width) + "x" + std::to_string(height), "position", std::to_string(x),
           std::to_string(y)},
          status);
  // The status of the command above is not looked at: what counts is that sway reports the output
  // with the place and size asked for.
  const bool placed = Eventually(
      [&] {
        for (const OutputBox& box : Outputs())
          if (box.name == name) return box.x == x && box.y == y && box.width == width && box.height == height;
        return false;
      },
      std::chrono::seconds(10));
  return placed ? name : std::string{};
}

std::optional<Image> SwaySession::Screenshot(const std::string& output) {
  const std::string file = runtimeDir_ + "/screenshot-" + output + ".ppm";
  // grim runs as the session's user, hence a file in the runtime folder, which that user owns.
  std::unique_ptr<Process> grim = Start("/usr/bin/grim", {"-t", "ppm", "-o", output, file});
  const std::optional<int> status = grim->WaitForExit(std::chrono::seconds(30));
  // An empty status, from a grim that did not end in time, also differs from 0 and so counts as
  // failure.
  if (status != 0) return std::nullopt;
  std::optional<Image> image = DecodePpm(ReadWhole(file));
  std::error_code ignored;
  fs::remove(file, ignored);
  return image;
}

WindowEvents::WindowEvents(const std::string& swaySocket, const std::string& file) : file_(file) {
  swaymsg_ = std::make_unique<Process>(
      "/usr/bin/swaymsg",
      std::vector<std::string>{"-s", swaySocket, "-m", "-r", "-t", "subscribe", "[\"window\", \"tick\"]"},
      std::string{}, file);
  // Sway greets each new subscriber to ticks with a first tick: then the subscription stands.
  subscribed_ = Eventually([this] { return ReadWhole(file_).find("\"first\": true") != std::string::npos; },
                           std::chrono::seconds(10));
}

// Parses the whole file anew at each call, so the list runs from the subscription's start. Ticks
// have no "change" and are dropped. A missing app_id becomes "-" to keep the columns in step, and
// the name comes last because it may hold blanks: "new 7 foot My title" gives the name "My title".
std::vector<WindowEvent> WindowEvents::Events() const {
  int status = -1;
  const std::string text = OutputOf(
      "/usr/bin/jq -r 'select(.change?) | \"\\(.change) \\(.container.id) \\(.container.app_id // \"-\") "
      "\\(.container.name // \"\")\"' " +
          Quoted(file_),
      status);
  std::vector<WindowEvent> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    WindowEvent event;
    words >> event.change >> event.id >> event.appId;
    std::getline(words >> std::ws, event.name);
    events.push_back(event);
  }
  return events;
}

std::unique_ptr<WindowEvents> SwaySession::WatchWindows() {
  // The counter gives each subscription a file of its own, so two watchers in one session do not
  // mix.
  return std::make_unique<WindowEvents>(swaySocket_,
                                        folder_ + "/window-events-" + std::to_string(++watches_) + ".json");
}

WaylandInput::WaylandInput(SwaySession& session) : session_(session) {
  int in[2], out[2];
  // Close-on-exec keeps the test's pipe ends out of the client; holding the write end of its own
  // input, it would never see that input end. The copies dup2 makes on 0 and 1 stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  const std::vector<std::string> command = session.CommandFor(VELORIA_WAYLAND_INPUT, {});
  // Made before the fork: the child of a threaded process may not allocate.
  std::vector<char*> argv;
  // The pointers lead into command's strings, so command must outlive the exec.
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the test. The
    // parent then reads the end of the pipe and ready_ stays false.
    _exit(127);
  }
  // While the test held the client's end of the output pipe open, read() could not report that the
  // client ended.
  close(in[0]);
  close(out[1]);
  toClient_ = in[1];
  fromClient_ = out[0];
  ready_ = pid_ > 0 && ReadLine() == "ready";
}

// The input is closed before the wait, as that is what makes the client leave. One that stays is
// killed after ten seconds, and waitpid collects it either way.
WaylandInput::~WaylandInput() {
  if (toClient_ >= 0) close(toClient_);  // the client ends at the end of its input
  if (fromClient_ >= 0) close(fromClient_);
  if (pid_ > 0) {
    const bool ended = Eventually([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(10));
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

// A read may bring part of a line or more than one; what follows the newline stays in pending_ for
// the next call.
std::string WaylandInput::ReadLine() {
  for (;;) {
    const size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // A client that hangs fails the test instead of holding it up to the runner's limit.
    pollfd readable{fromClient_, POLLIN, 0};
    if (poll(&readable, 1, 30000) != 1) return "error the input client gave no answer";
    char buffer[512];
    const ssize_t got = read(fromClient_, buffer, sizeof buffer);
    if (got <= 0) return "error the input client ended";
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

// Takes exactly one answer per command, so line must not contain a newline: the extra answer would
// be taken for the next command's.
std::string WaylandInput::Send(const std::string& line) {
  if (!ready_) return "error the input client did not start";
  const std::string text = line + "\n";
  if (write(toClient_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return "error the input client ended";
  return ReadLine();
}

bool WaylandInput::MoveTo(int x, int y) {
  // The layout's far edges go along with the place and are asked for each time, since AddOutput
  // can move them: 1024x768 with an 800x600 output at (1024, 0) gives 1824 and 768. Starting at 1
  // keeps them above zero without outputs.
  int right = 1, bottom = 1;
  for (const OutputBox& box : session_.Outputs()) {
    right = std::max(right, box.x + box.width);
    bottom = std::max(bottom, box.y + box.height);
  }
  return Send("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(right) + " " +
              std::to_string(bottom)) == "ok";
}

bool WaylandInput::Click(const std::string& button) { return Send("click " + button) == "ok"; }
bool WaylandInput::Key(const std::string& chord) { return Send("key " + chord) == "ok"; }
bool WaylandInput::OpenWitness(std::uint32_t colour) { return Send("witness " + Hex(colour)) == "ok"; }
bool WaylandInput::Inhibit(bool on) { return Send(std::string("inhibit ") + (on ? "on" : "off")) == "ok"; }

std::optional<std::string> WaylandInput::WitnessReceived() {
  const std::string answer = Send("received");
  if (answer.rfind("ok", 0) != 0) return std::nullopt;
  // Cuts off "ok" and the blank. An empty string means that nothing was received, unlike nullopt,
  // which means that the client failed.
  return answer.size() > 3 ? answer.substr(3) : std::string{};
}

}  // namespace veloria::testing
