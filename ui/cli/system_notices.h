#pragma once
// What the door has to say about how the system serves the run (FAT
// volumes through fusefat, for one) goes to the run's standard error in its
// language, for as long as an object of this class lives.

#include "ui/cli/cli_console.h"
#include "wizard/ui_language.h"

class SystemNotices {
public:
  SystemNotices(CliConsole& console, UiLanguage language);
  ~SystemNotices();
  SystemNotices(const SystemNotices&) = delete;
  SystemNotices& operator=(const SystemNotices&) = delete;

private:
  CliConsole& console_;
  UiLanguage language_;
};
