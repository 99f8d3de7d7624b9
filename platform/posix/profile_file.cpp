#include "platform/posix/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace veloria {
namespace {

constexpr size_t kMaxValueBytes = 255;  // a 256-byte buffer with its NUL

struct Entry {
  std::string name;
  std::optional<std::string> value;  // none for a line without "=" (a comment, say)
};

struct Section {
  std::optional<std::string> name;  // none for the lines before the first header
  std::vector<Entry> entries;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::vector<Section> Parse(const std::string& text) {
  std::vector<Section> sections(1);
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      if (close != std::string_view::npos) {
        sections.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      sections.back().entries.push_back({std::string(line), std::nullopt});
    else
      sections.back().entries.push_back(
          {std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))});
  }
  return sections;
}

std::string Serialize(const std::vector<Section>& sections) {
  std::string out;
  for (const Section& section : sections) {
    if (section.name) out += "[" + *section.name + "]\r\n";
    for (const Entry& entry : section.entries) {
      out += entry.name;
      if (entry.value) out += "=" + *entry.value;
      out += "\r\n";
    }
  }
  return out;
}

Section* FindSection(std::vector<Section>& sections, std::string_view name) {
  for (Section& section : sections)
    if (section.name && SameName(*section.name, name)) return &section;
  return nullptr;
}

Entry* FindKey(Section& section, std::string_view key) {
  for (Entry& entry : section.entries)
    if (SameName(entry.name, key)) return &entry;
  return nullptr;
}

// The whole file, or nothing with errno telling why.
std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

// The temporary file's name: hidden, in the same folder, so that rename() stays atomic.
std::string TemporaryNameBeside(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "." + path + ".XXXXXX";
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
}

// New file beside the old one, flushed to disk, then renamed over it: readers see the old file
// or the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  std::string temp = TemporaryNameBeside(path);
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old {};
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool ok = written == bytes.size() && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                                 const std::string& path) {
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return {};
  std::vector<Section> sections = Parse(*text);
  Section* found = FindSection(sections, section);
  if (!found) return {};
  const Entry* entry = FindKey(*found, key);
  if (!entry || !entry->value) return {};
  std::string_view value = *entry->value;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value.substr(0, kMaxValueBytes));
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  std::vector<Section> sections;
  if (const std::optional<std::string> text = ReadFile(path))
    sections = Parse(*text);
  else if (errno != ENOENT)
    return false;  // there but unreadable: never replace what we could not read
  else
    sections.resize(1);

  std::string_view stored = value;
  while (!stored.empty() && IsBlank(stored.front())) stored.remove_prefix(1);

  Section* target = FindSection(sections, section);
  if (!target) {
    sections.push_back({section, {}});
    target = &sections.back();
  }
  if (Entry* entry = FindKey(*target, key))
    entry->value = std::string(stored);
  else
    target->entries.push_back({key, std::string(stored)});
  return ReplaceFile(path, Serialize(sections));
}

}  // namespace veloria
