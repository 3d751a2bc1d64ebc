#pragma once
// The product's creation script, run through the system's command
// interpreter, and the end of it with everything it started.

#include <cstdint>
#include <functional>
#include <string>

class ScriptRunner {
public:
  virtual ~ScriptRunner() = default;

  // Runs `scriptCall` (the script and its arguments) through the command
  // interpreter, its window minimized, its processes grouped under the name
  // "NWUSB-CreateScript-Job" where the system has such groups. `started` is
  // called with the process id as soon as the process exists. Waits for its
  // end while the calling thread's window messages are dispatched. False,
  // with the system's error code, when it could not be started.
  virtual bool run(const std::string& scriptCall, const std::function<void(uint32_t)>& started, int& startError) = 0;

  // Ends the process and every process it started, and waits for that.
  virtual void killTree(uint32_t processId) = 0;
};

// The system's command interpreter.
ScriptRunner& systemScriptRunner();
