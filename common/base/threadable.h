#pragma once

namespace Common::Synchronization {

// A unit of work run on whichever thread calls run(); nothing here starts threads.
class Threadable {
public:
  virtual ~Threadable() = default;
  virtual unsigned char run() = 0;
};

} // namespace Common::Synchronization
