// The MCI command channel of the music: sends command strings, turns failures into a code plus a
// text, answers status questions with the reply or an "Error:<code>" marker, and builds "play"
// commands with optional positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veloria {

class Multimedia;

inline constexpr std::size_t kMciReplyCapacity = 512;
inline constexpr std::size_t kMciErrorTextCapacity = 256;
inline constexpr std::int32_t kMciNoCommand = -1;
inline constexpr char kMciNoCommandText[] = "コマンド文字列が指定されていません";
inline constexpr char kMciNoErrorText[] = "Error (文字列が取れません)";

class MciChannel {
 public:
  explicit MciChannel(Multimedia& multimedia) : multimedia_(multimedia) {}

  // 0 on success with text = the reply; the platform's code with text = its description; -1 with
  // a fixed text when the command is empty (then nothing is sent and LastResult stays).
  std::int32_t SendMci(const std::string& command, std::string& text);

  // The reply, or "Error:" followed by the code in decimal.
  std::string QueryMci(const std::string& command);

  // Sends "play <device>" with " from <from>" and " to <to>" for the positions that are not empty.
  std::int32_t PlayMciRange(const std::string& device, const std::string& from, const std::string& to);

  // Sends a command whose reply nobody reads and gives its code.
  std::int32_t SendWithoutReply(const std::string& command);

  // Sends a command into a reply buffer of the given capacity, which holds afterwards what the
  // platform left in it; gives the code.
  std::int32_t SendInto(const std::string& command, std::string& buffer, std::size_t capacity);

  const std::string& MciReply() const { return mciReply_; }
  const std::string& MciErrorText() const { return mciErrorText_; }
  const std::string& MciLastText() const { return mciLastText_; }

 private:
  Multimedia& multimedia_;
  std::string mciReply_;
  std::string mciErrorText_;
  std::string mciLastText_;
};

}  // namespace veloria
