/*
 * Keeps values in separately allocated nodes joined into a ring, so that linking and unlinking
 * need no special case for the ends or for an empty list. Reading, inserting and clearing all
 * reach the ring through sentinel(), whose node stands for end(): its next is the first element
 * and its previous the last. Nodes are made by makeNode and given back by destroyNode, both
 * through the list's allocator. Elements never move, so an iterator stays good until its own
 * element is removed.
 */
#pragma once
// Circular doubly linked list with a sentinel node. The sentinel is made on
// first use, so a list that is never touched costs no allocation.

#include <cstddef>
#include <iterator>
#include <new>
#include <utility>

#include "common/base/default_allocator.h"

namespace Common {

template <class T> struct ListNode {
  ListNode* next;
  ListNode* previous;
  T value;
};

// Wraps a bare node pointer and knows nothing of its list. Stepping back from end() gives the last
// element, and stepping forward from the last gives end().
template <class T, class Ref = T&, class Ptr = T*> class ListIterator {
public:
  using Node = ListNode<T>;
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = Ptr;
  using reference = Ref;

  ListIterator() : node_(nullptr) {}
  explicit ListIterator(Node* node) : node_(node) {}
  // A const iterator can be made from a mutable one.
  template <class R, class P> ListIterator(const ListIterator<T, R, P>& other) : node_(other.node()) {}

  Ref operator*() const { return node_->value; }
  Ptr operator->() const { return &node_->value; }
  ListIterator& operator++() {
    node_ = node_->next;
    return *this;
  }
  ListIterator operator++(int) {
    ListIterator before = *this;
    node_ = node_->next;
    return before;
  }
  ListIterator& operator--() {
    node_ = node_->previous;
    return *this;
  }
  template <class R, class P> bool operator==(const ListIterator<T, R, P>& other) const {
    return node_ == other.node();
  }
  template <class R, class P> bool operator!=(const ListIterator<T, R, P>& other) const {
    return node_ != other.node();
  }

  Node* node() const { return node_; }

private:
  Node* node_;
};

template <class T> class list {
public:
  using Node = ListNode<T>;
  using iterator = ListIterator<T>;
  using const_iterator = ListIterator<T, const T&, const T*>;

  list() : sentinel_(nullptr), sentinelMade_(false) {}
  // Delegates first so that the sentinel fields are set before end() reads them.
  list(const list& other) : list() { insert(end(), other.begin(), other.end()); }
  ~list() {
    if (!sentinelMade_)
      return;
    clear();
    destroyNode(sentinel_);
  }

  list& operator=(const list& other) {
    // Without this test, assigning a list to itself would clear the elements it is about to copy.
    if (this != &other) {
      clear();
      insert(end(), other.begin(), other.end());
    }
    return *this;
  }

  iterator begin() { return iterator(sentinel()->next); }
  iterator end() { return iterator(sentinel()); }
  const_iterator begin() const { return const_iterator(sentinel()->next); }
  const_iterator end() const { return const_iterator(sentinel()); }

  bool empty() const { return sentinel()->next == sentinel(); }
  // Counts by walking; the lists of this library keep no size field.
  std::size_t size() const {
    std::size_t n = 0;
    for (const_iterator i = begin(); i != end(); ++i)
      ++n;
    return n;
  }
  // front, back and the two pops need a non-empty list: in an empty one the sentinel is its own
  // neighbour and would be taken for an element.
  T& front() { return sentinel()->next->value; }
  T& back() { return sentinel()->previous->value; }

  void push_back(const T& value) { linkBefore(sentinel(), value); }
  void push_front(const T& value) { linkBefore(sentinel()->next, value); }
  void pop_back() { unlink(sentinel()->previous); }
  void pop_front() { unlink(sentinel()->next); }

  // Links a copy of the value before `position` and returns its iterator.
  iterator insert(iterator position, const T& value) { return iterator(linkBefore(position.node(), value)); }

  template <class InputIt> void insert(iterator position, InputIt first, InputIt last) {
    // The anchor stays fixed while copies go in before it, which keeps their order: a and b
    // inserted before x give a, b, x.
    Node* before = position.node();
    for (; first != last; ++first)
      linkBefore(before, *first);
  }

  iterator erase(iterator position) {
    // Read before unlink frees the node. Erasing the last element returns end().
    Node* next = position.node()->next;
    unlink(position.node());
    return iterator(next);
  }

  void remove(const T& value) {
    Node* s = sentinel();
    for (Node* n = s->next; n != s;) {
      Node* next = n->next;
      if (n->value == value)
        unlink(n);
      n = next;
    }
  }

  void clear() {
    Node* s = sentinel();
    for (Node* n = s->next; n != s;) {
      Node* next = n->next;
      destroyNode(n);
      n = next;
    }
    // The sentinel survives and is closed on itself again, so the list can be used at once.
    s->next = s->previous = s;
  }

private:
  Node* sentinel() const {
    if (!sentinelMade_) {
      // The sentinel holds a default-made value like any node, so T needs a default constructor
      // even if no element is ever added.
      sentinel_ = makeNode(T());
      sentinel_->next = sentinel_->previous = sentinel_;
      sentinelMade_ = true;
    }
    return sentinel_;
  }

  Node* makeNode(const T& value) const {
    // The allocator gives raw memory: the value is constructed in place here, and destroyNode must
    // run its destructor by hand before freeing.
    void* memory = allocator_.allocate(sizeof(Node));
    Node* node = static_cast<Node*>(memory);
    new (&node->value) T(value);
    node->next = node->previous = nullptr;
    return node;
  }

  void destroyNode(Node* node) const {
    node->value.~T();
    allocator_.free(node);
  }

  Node* linkBefore(Node* position, const T& value) {
    Node* node = makeNode(value);
    node->next = position;
    node->previous = position->previous;
    // Has to come before the next line, which overwrites the only pointer used here to reach the
    // old predecessor.
    position->previous->next = node;
    position->previous = node;
    return node;
  }

  void unlink(Node* node) {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    destroyNode(node);
  }

  // Lazily made, so const readers may create it.
  mutable Node* sentinel_;
  mutable bool sentinelMade_;
  mutable DefaultAllocator allocator_;
};

} // namespace Common
