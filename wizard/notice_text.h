#pragma once
// The words for the door's notices (platform/notices.h), from the string
// table, for the hosts that show them on standard error.

#include <string>

#include "platform/notices.h"
#include "wizard/ui_language.h"

// The notice's lines, each with its line end.
std::string noticeText(Platform::Notice notice, UiLanguage language);
