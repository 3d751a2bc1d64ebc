#pragma once
// The wizard keeps its texts in UTF-8; the window system's Unicode entry
// points take UTF-16. The windows convert with the platform door's own pair,
// so a text reads the same in a window as in a path or a system message.

#include "platform/win32/utf16.h"

namespace Win32Host {

using Platform::toUtf8;
using Platform::toWide;

} // namespace Win32Host
