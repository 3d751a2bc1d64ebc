/*
 * Hands script runs and process-tree kills to the platform layer through one shared runner that
 * holds no state.
 */
#include "transfer/script_runner.h"

#include "platform/command_interpreter.h"

namespace {

class SystemScriptRunner : public ScriptRunner {
public:
  bool run(const std::string& scriptCall, const std::function<void(uint32_t)>& started, int& startError) override {
    Platform::ProgramOutcome outcome;
    if (Platform::runCommandInterpreter(scriptCall, "NWUSB-CreateScript-Job", started, outcome))
      return true;
    // Set only on failure; after a successful run the caller's value is unchanged.
    startError = outcome.startError;
    return false;
  }
  void killTree(uint32_t processId) override { Platform::killProcessTree(processId); }
};

} // namespace

ScriptRunner& systemScriptRunner() {
  static SystemScriptRunner runner;
  return runner;
}
