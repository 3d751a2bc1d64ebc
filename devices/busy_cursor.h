#pragma once
// The busy cursor for the length of a scope, on any host that sets it: the
// wizard's host or the key's.

template <class Host> class BusyCursor {
public:
  explicit BusyCursor(Host& host) : host_(host) { host_.setBusyCursor(true); }
  ~BusyCursor() { host_.setBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  Host& host_;
};
