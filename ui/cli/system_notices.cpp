/*
 * Registers a listener for the platform's notices and removes it when the object goes.
 */
#include "ui/cli/system_notices.h"

#include "platform/notices.h"
#include "wizard/notice_text.h"

SystemNotices::SystemNotices(CliConsole& console, UiLanguage language) : console_(console), language_(language) {
  Platform::setNoticeListener(
      [](Platform::Notice notice, void* context) {
        auto* self = static_cast<SystemNotices*>(context);
        self->console_.err(noticeText(notice, self->language_));
      },
      this);
}

// The listener was given this object's address, so it must not outlive it.
SystemNotices::~SystemNotices() { Platform::setNoticeListener(nullptr, nullptr); }
