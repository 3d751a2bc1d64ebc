#pragma once
// The page dialogs' captions, control numbers and texts in both languages, for
// hosts that build their pages without Windows dialog resources. Made by the
// build from resources/dialogs.json, like the Windows dialogs themselves.

#include "wizard/ui_language.h"

#include <cstdint>
#include <span>

enum class ControlKind {
  Picture,
  EtchedLine,
  Text,
  RichEdit,
  RadioButton,
  CheckBox,
  PushButton,
  DropDownList,
  EditBox,
  Animation,
};

struct DialogControl {
  ControlKind kind;
  int32_t id;                  // -1 for a control the program never addresses
  const char* text;            // UTF-8, empty when the control has no text of its own
  int16_t x, y, width, height; // dialog units
  bool centred;
  bool disabled;  // until the page enables it
  int32_t bitmap; // bitmap resource of a picture, else 0
};

struct DialogTemplate {
  int32_t number; // the page's template number
  UiLanguage language;
  const char* caption; // UTF-8
  int16_t width, height;
  std::span<const DialogControl> controls;

  // The template of `number` in `language`, or nullptr when there is none.
  static const DialogTemplate* find(int32_t number, UiLanguage language);
  // Every template of both languages.
  static std::span<const DialogTemplate> all();
  // The control numbered `id`, or nullptr.
  const DialogControl* control(int32_t id) const;
};
