// The null platform's settings files: in memory, by path, each a map of sections to keys. Names are
// matched exactly; the real backends' matching rules are tested against the platforms themselves.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace veloria {

class NullProfile final : public Profile {
 public:
  using Keys = std::map<std::string, std::string>;
  std::map<std::string, std::map<std::string, Keys>> files;
  std::vector<std::string> writes;  // "section/key=value" in the order written
  bool failWrites = false;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& path) override {
    const auto file = files.find(path);
    if (file == files.end()) return {};
    const auto keys = file->second.find(section);
    if (keys == file->second.end()) return {};
    const auto value = keys->second.find(key);
    return value == keys->second.end() ? std::string() : value->second;
  }

  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path) override {
    writes.push_back(section + "/" + key + "=" + value);
    if (failWrites) return false;
    files[path][section][key] = value;
    return true;
  }
};

}  // namespace veloria
