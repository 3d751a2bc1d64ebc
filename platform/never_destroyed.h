#pragma once
// A value made on its first use and never destroyed. A worker still running
// while the process ends may reach it after the exit handlers have begun,
// and no destructor at exit tears it down behind that worker's back. Held
// as a function's static:
//
//   Registry& registry() {
//     static NeverDestroyed<Registry> shared;
//     return shared.get();
//   }

#include <new>
#include <type_traits>
#include <utility>

namespace Platform {

template <class T> class NeverDestroyed {
public:
  template <class... Arguments> explicit NeverDestroyed(Arguments&&... arguments) {
    new (storage_) T(std::forward<Arguments>(arguments)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

// Nothing of it runs at exit, whatever T is.
static_assert(std::is_trivially_destructible_v<NeverDestroyed<std::pair<int, int>>>);

} // namespace Platform
