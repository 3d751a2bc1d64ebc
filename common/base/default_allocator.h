#pragma once
#include <cstddef>
#include <new>

namespace Common {

// Stateless allocator through which container nodes are obtained.
class DefaultAllocator {
public:
  void* allocate(std::size_t size) { return ::operator new(size); }
  void free(void* pointer) { ::operator delete(pointer); }
};

} // namespace Common
