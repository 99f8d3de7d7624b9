// One reference to a COM object, released when the holder goes.
#pragma once

namespace veloria::win32 {

template <typename Interface>
class Com {
 public:
  explicit Com(Interface* object = nullptr) : object_(object) {}
  ~Com() {
    if (object_) object_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }
  // Where a creating call puts the new object; whatever was held before is released.
  Interface** out() {
    if (object_) object_->Release();
    object_ = nullptr;
    return &object_;
  }

 private:
  Interface* object_;
};

}  // namespace veloria::win32
