/*
 * Joins the command line's console to the process's standard streams. Both outputs are flushed
 * after each write, so text appears at once and in order even when redirected.
 */
#include <cstdio>
#include <iostream>

#include "platform/console.h"
#include "ui/cli/cli_console.h"

namespace {

class SystemConsole : public CliConsole {
public:
  void out(const std::string& text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void err(const std::string& text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  bool inputIsTerminal() override { return Platform::isTerminal(Platform::StandardStream::Input); }
  bool errorIsTerminal() override { return Platform::isTerminal(Platform::StandardStream::Error); }
  bool readLine(std::string& line) override {
    if (!std::getline(std::cin, line))
      return false;
    // getline removes only the line feed; a carriage return left behind would keep "yes" from
    // matching.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    return true;
  }
  bool outputClosed() override {
    return Platform::readerGone(Platform::StandardStream::Output) ||
           Platform::readerGone(Platform::StandardStream::Error);
  }
};

} // namespace

// Built on the first call; later calls share the same object.
CliConsole& systemConsole() {
  static SystemConsole console;
  return console;
}
