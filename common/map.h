/*
 * Lookups scan the list from the front and compare keys with ==, while insertion finds the place
 * of a new key with <, so a key type needs both operators and they must agree. Each lookup,
 * insertion or removal by key takes time linear in the number of entries.
 */
#pragma once
// Ordered association kept as a key-sorted list of pairs. Insert overwrites the
// value of an existing key.

#include "common/convertible.h"
#include "common/default_allocator.h"
#include "common/list.h"
#include "common/pair.h"

namespace Common {

template <class K, class V, class Allocator = DefaultAllocator> class map : public Convertible {
public:
  using value_type = pair<K, V>;
  using iterator = ListIterator<value_type>;
  using const_iterator = ListIterator<value_type, const value_type&, const value_type*>;

  map() = default;
  map(const map& other) : Convertible(), pairs_(other.pairs_) {}
  map& operator=(const map& other) {
    if (this != &other)
      pairs_ = other.pairs_;
    return *this;
  }

  iterator begin() { return pairs_.begin(); }
  iterator end() { return pairs_.end(); }
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }
  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return pairs_.size(); }
  void clear() { pairs_.clear(); }

  iterator find(const K& key) {
    for (iterator i = pairs_.begin(); i != pairs_.end(); ++i)
      if (i->first == key)
        return i;
    return pairs_.end();
  }
  // The cast lets both versions share one scan, which changes nothing in the list.
  const_iterator find(const K& key) const { return const_cast<map*>(this)->find(key); }

  pair<iterator, bool> insert(const value_type& entry) {
    iterator existing = find(entry.first);
    if (existing != pairs_.end()) {
      existing->second = entry.second;
      return pair<iterator, bool>(existing, false);
    }
    // Stops at the first key not less than the new one: 5 added to 2, 4, 7 goes in before 7.
    iterator position = pairs_.begin();
    while (position != pairs_.end() && position->first < entry.first)
      ++position;
    return pair<iterator, bool>(pairs_.insert(position, entry), true);
  }

  // A missing key is added with a value-initialised V, so even a read through this can grow the
  // map.
  V& operator[](const K& key) {
    iterator i = find(key);
    if (i == pairs_.end())
      i = insert(value_type(key, V())).first;
    return i->second;
  }

  int erase(const K& key) {
    iterator i = find(key);
    if (i == pairs_.end())
      return 0;
    pairs_.erase(i);
    return 1;
  }

private:
  list<value_type> pairs_;
};

} // namespace Common
