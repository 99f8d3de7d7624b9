/*
 * Turns the whole text into sections of entries, finds a section and then a key by name, and
 * either returns the value or sets it and writes everything out again. Nothing is kept between
 * calls: both public functions parse afresh. Lines that are not settings, such as comments, stay
 * as entries without a value, so a rewrite keeps them in their place.
 */
#include "platform/posix/profile_text.h"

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

// The result is a view into the caller's bytes; Parse copies it into strings because the next
// getline overwrites them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Independent of the locale: bytes outside A to Z, UTF-8 ones included, must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::vector<Section> Parse(const std::string& text) {
  // Starts with the nameless section, so that sections.back() exists for lines before the first
  // header.
  std::vector<Section> sections(1);
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // Must come before Trim, which does not count a carriage return as blank.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // Without a closing bracket the line falls through and is kept as an ordinary entry.
      if (close != std::string_view::npos) {
        sections.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    // Only the first "=" splits: "a=b=c" is the key "a" with the value "b=c".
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

// The first of several sections with the same name wins, as the first key does in FindKey. The
// nameless section is never found, not even for an empty name.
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

}  // namespace

std::string ProfileValue(const std::string& text, const std::string& section, const std::string& key) {
  std::vector<Section> sections = Parse(text);
  Section* found = FindSection(sections, section);
  if (!found) return {};
  const Entry* entry = FindKey(*found, key);
  if (!entry || !entry->value) return {};
  std::string_view value = *entry->value;
  // The length check keeps a lone quote from counting as its own pair. The two ends must be the
  // same character, so "a' stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Cut after the quotes are gone: a quoted value of 257 bytes still gives all its 255 inner
  // bytes.
  return std::string(value.substr(0, kMaxValueBytes));
}

std::string WithProfileValue(const std::string& text, const std::string& section, const std::string& key,
                             const std::string& value) {
  std::vector<Section> sections = Parse(text);
  // Blanks at the end are still written, but the next Parse trims them.
  std::string_view stored = value;
  while (!stored.empty() && IsBlank(stored.front())) stored.remove_prefix(1);

  Section* target = FindSection(sections, section);
  if (!target) {
    sections.push_back({section, {}});
    // Taken after push_back, which may move the sections and leave earlier pointers dangling.
    target = &sections.back();
  }
  // With duplicate keys this changes the first, the one ProfileValue reads. A line "key" without
  // "=" becomes "key=value".
  if (Entry* entry = FindKey(*target, key))
    entry->value = std::string(stored);
  else
    target->entries.push_back({key, std::string(stored)});
  return Serialize(sections);
}

}  // namespace veloria
