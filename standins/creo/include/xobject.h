// The toolkit's reference-counted object base and its handle.
#pragma once

#include <creo_standin/Export.h>

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>

typedef int xint;
typedef bool xbool;
typedef double xreal;

class CREO_API xobject {
 public:
  xobject();
  xobject(const xobject&);
  xobject& operator=(const xobject&) { return *this; }
  virtual ~xobject();

  void xrc_addref() const noexcept;
  // Deletes the object when the last reference goes.
  void xrc_release() const noexcept;
  long xrc_refcount() const noexcept;

 private:
  mutable std::atomic<long> references_{0};
};

// Raised by the stand-in where real Creo would take an access violation (a null handle
// dereferenced, or an injected processor-level fault). Derives from nothing, so only a
// catch-all handler sees it.
struct CREO_API xprocessorfault {
  unsigned long code;
  const char* where;
};

[[noreturn]] CREO_API void xrc_throw_bad_cast(const char* target, const std::type_info& actual);
[[noreturn]] CREO_API void xrc_throw_null_access(const char* type);

template <class T>
class xrchandle {
 public:
  xrchandle() noexcept = default;
  xrchandle(std::nullptr_t) noexcept {}
  xrchandle(T* object) noexcept : object_(object) { acquire(); }
  xrchandle(const xrchandle& other) noexcept : object_(other.object_) { acquire(); }
  xrchandle(xrchandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  xrchandle(const xrchandle<U>& other) noexcept : object_(other.get()) {
    acquire();
  }
  ~xrchandle() { reset(); }

  xrchandle& operator=(xrchandle other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* operator->() const {
    if (object_ == nullptr) {
      xrc_throw_null_access(typeid(T).name());
    }
    return object_;
  }
  T& operator*() const { return *operator->(); }
  T* get() const noexcept { return object_; }
  bool isnull() const noexcept { return object_ == nullptr; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  void reset() noexcept {
    if (object_ != nullptr) {
      std::exchange(object_, nullptr)->xrc_release();
    }
  }

 private:
  void acquire() noexcept {
    if (object_ != nullptr) {
      object_->xrc_addref();
    }
  }

  T* object_ = nullptr;
};

// Identity: two handles are equal when they hold the very same object.
template <class T, class U>
bool operator==(const xrchandle<T>& a, const xrchandle<U>& b) noexcept {
  return static_cast<const void*>(dynamic_cast<const xobject*>(a.get())) ==
         static_cast<const void*>(dynamic_cast<const xobject*>(b.get()));
}
template <class T, class U>
bool operator!=(const xrchandle<T>& a, const xrchandle<U>& b) noexcept {
  return !(a == b);
}

// Checked down-cast: an empty handle gives an empty one; an object of another class throws
// the toolkit's xBadCast.
template <class To, class From>
xrchandle<To> xrc_cast(const xrchandle<From>& from, const char* targetName) {
  if (from.isnull()) {
    return xrchandle<To>();
  }
  To* target = dynamic_cast<To*>(from.get());
  if (target == nullptr) {
    xrc_throw_bad_cast(targetName, typeid(*from.get()));
  }
  return xrchandle<To>(target);
}

// Declares T_ptr for a toolkit class.
#define XRC_HANDLE(T) \
  class T;            \
  typedef xrchandle<T> T##_ptr;

// Inside a toolkit class: `static T_ptr cast(handle)`, the checked down-cast to T.
#define XRC_CAST(T)                                 \
  template <class From>                             \
  static xrchandle<T> cast(const xrchandle<From>& from) { \
    return xrc_cast<T>(from, #T);                   \
  }
