#pragma once
// Where the command line reads and writes: standard output for results,
// standard error for messages and progress, and standard input for a
// person's answer. Tests put a console of their own in its place.

#include <string>

class CliConsole {
public:
  virtual ~CliConsole() = default;

  virtual void out(const std::string& text) = 0;
  virtual void err(const std::string& text) = 0;
  // Whether a person can answer on standard input.
  virtual bool inputIsTerminal() = 0;
  // Whether standard error is a screen a line can be redrawn on.
  virtual bool errorIsTerminal() = 0;
  // One line of standard input without its line break; false at its end
  // or when a Ctrl-C broke the read off.
  virtual bool readLine(std::string& line) = 0;
  // Whether nobody reads what the program writes any more (its output went
  // into a pipe whose reader has gone).
  virtual bool outputClosed() { return false; }
};

// The process's own standard streams.
CliConsole& systemConsole();
