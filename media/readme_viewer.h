#pragma once
// The program that shows a source's readme file to the user: on Windows
// "NOTEPAD.EXE %s" started and not waited for.

#include <string>

class ReadmeViewer {
public:
  virtual ~ReadmeViewer() = default;
  // Starts the viewer on a text file; false, with the system's error code,
  // when it could not be started.
  virtual bool start(const std::string& path, int& systemError) = 0;
  // The system's text for an error code, captioned "Error" (string 160),
  // with the information icon.
  virtual void showSystemMessage(int systemError) = 0;
};
