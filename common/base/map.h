#pragma once
// Ordered association kept as a key-sorted list of pairs. Insert overwrites the
// value of an existing key.
//
// Beside the list sits an ordered index of its nodes, so that find and insert
// take O(log n) instead of a walk: the path index of an image with 100,000
// entries would otherwise cost billions of comparisons to build. The list
// stays the one place the pairs live; iteration walks it in key order.

#include <set>

#include "common/base/convertible.h"
#include "common/base/default_allocator.h"
#include "common/base/list.h"
#include "common/base/pair.h"

namespace Common {

template <class K, class V, class Allocator = DefaultAllocator> class map : public Convertible {
public:
  using value_type = pair<K, V>;
  using iterator = ListIterator<value_type>;
  using const_iterator = ListIterator<value_type, const value_type&, const value_type*>;

  map() = default;
  map(const map& other) : Convertible(), pairs_(other.pairs_) { rebuildIndex(other.indexed_); }
  map& operator=(const map& other) {
    if (this != &other) {
      pairs_ = other.pairs_;
      rebuildIndex(other.indexed_);
    }
    return *this;
  }

  iterator begin() { return pairs_.begin(); }
  iterator end() { return pairs_.end(); }
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }
  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return indexed_ ? index_.size() : pairs_.size(); }
  void clear() {
    pairs_.clear();
    index_.clear();
    indexed_ = true;
  }

  iterator find(const K& key) {
    if (indexed_) {
      auto found = index_.find(key);
      if (found != index_.end() && (*found)->value.first == key)
        return iterator(*found);
      return pairs_.end();
    }
    for (iterator i = pairs_.begin(); i != pairs_.end(); ++i)
      if (i->first == key)
        return i;
    return pairs_.end();
  }
  const_iterator find(const K& key) const { return const_cast<map*>(this)->find(key); }

  pair<iterator, bool> insert(const value_type& entry) {
    if (indexed_) {
      // Keys often arrive in ascending order (an image's tree is stored
      // sorted): then one comparison with the last key finds the place.
      bool last = !index_.empty() && (*index_.rbegin())->value.first < entry.first;
      auto position = last ? index_.end() : index_.lower_bound(entry.first);
      bool equivalent = position != index_.end() && !(entry.first < (*position)->value.first);
      if (!equivalent) {
        Node* before = position == index_.end() ? pairs_.end().node() : *position;
        iterator added = pairs_.insert(iterator(before), entry);
        index_.insert(position, added.node());
        return pair<iterator, bool>(added, true);
      }
      if ((*position)->value.first == entry.first) {
        (*position)->value.second = entry.second;
        return pair<iterator, bool>(iterator(*position), false);
      }
      // Keys that order as equal yet differ (bytes after an embedded NUL)
      // cannot share an ordered index: fall back to walking the list.
      index_.clear();
      indexed_ = false;
    }
    iterator existing = find(entry.first);
    if (existing != pairs_.end()) {
      existing->second = entry.second;
      return pair<iterator, bool>(existing, false);
    }
    iterator position = pairs_.begin();
    while (position != pairs_.end() && position->first < entry.first)
      ++position;
    return pair<iterator, bool>(pairs_.insert(position, entry), true);
  }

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
    if (indexed_)
      index_.erase(i.node());
    pairs_.erase(i);
    return 1;
  }

private:
  using Node = ListNode<value_type>;

  // Orders nodes by their keys; a key can be looked up without a node.
  struct NodeLess {
    using is_transparent = void;
    bool operator()(const Node* a, const Node* b) const { return a->value.first < b->value.first; }
    bool operator()(const Node* a, const K& b) const { return a->value.first < b; }
    bool operator()(const K& a, const Node* b) const { return a < b->value.first; }
  };

  void rebuildIndex(bool indexed) {
    index_.clear();
    indexed_ = indexed;
    if (!indexed_)
      return;
    // The list is in key order, so each node goes at the end.
    for (iterator i = pairs_.begin(); i != pairs_.end(); ++i)
      index_.insert(index_.end(), i.node());
  }

  list<value_type> pairs_;
  std::set<Node*, NodeLess> index_;
  // False once two keys that order as equal but differ were inserted.
  bool indexed_ = true;
};

} // namespace Common
