#pragma once
#include <cstdint>

namespace Common {

// Counted pointer; the last holder destroys the object. The count is a plain
// integer, so copies of one pointer stay on one thread.
template <class T> class SharedPtr {
public:
  SharedPtr() : object_(nullptr), count_(new int32_t(1)) {}
  explicit SharedPtr(T* object) : object_(object), count_(new int32_t(1)) {}
  SharedPtr(const SharedPtr& other) : object_(other.object_), count_(other.count_) { ++*count_; }
  ~SharedPtr() { release(); }

  SharedPtr& operator=(const SharedPtr& other) {
    if (count_ != other.count_) {
      release();
      object_ = other.object_;
      count_ = other.count_;
      ++*count_;
    }
    return *this;
  }

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  int32_t useCount() const { return *count_; }

  // Equal when both point to the same object.
  bool operator==(const SharedPtr& other) const { return object_ == other.object_; }
  bool operator!=(const SharedPtr& other) const { return object_ != other.object_; }

private:
  void release() {
    if (--*count_ == 0) {
      delete object_;
      delete count_;
    }
  }

  T* object_;
  int32_t* count_;
};

} // namespace Common
