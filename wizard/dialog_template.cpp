/*
 * Linear searches over the built-in tables: the first match wins, and a miss gives nullptr.
 */
#include "wizard/dialog_template.h"

const DialogTemplate* DialogTemplate::find(int32_t number, UiLanguage language) {
  for (const DialogTemplate& dialog : all())
    if (dialog.number == number && dialog.language == language)
      return &dialog;
  return nullptr;
}

const DialogControl* DialogTemplate::control(int32_t id) const {
  // Controls never addressed share -1, so looking it up would return an arbitrary one.
  if (id < 0)
    return nullptr;
  for (const DialogControl& item : controls)
    if (item.id == id)
      return &item;
  return nullptr;
}
