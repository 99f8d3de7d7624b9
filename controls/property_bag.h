// The property bag in which a host form keeps a control's stored properties with its own
// design. A value equal to its default is never stored, so a bag holds only what differs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/font.h"

namespace veloria {

using PropertyValue = std::variant<std::int32_t, std::string, Font>;

class PropertyBag {
 public:
  // The stored value, or the default when the key is missing or holds another kind of value.
  template <class T>
  T Read(const std::string& key, const T& whenMissing) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return whenMissing;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : whenMissing;
  }

  // Stores the value, or removes the key when the value equals the default.
  template <class T>
  void Write(const std::string& key, const T& value, const T& byDefault) {
    if (value == byDefault)
      values_.erase(key);
    else
      values_[key] = value;
  }

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  const std::map<std::string, PropertyValue>& values() const { return values_; }

 private:
  std::map<std::string, PropertyValue> values_;
};

}  // namespace veloria
