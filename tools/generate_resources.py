#!/usr/bin/env python3
"""Makes every host's copy of the program's texts from resources/.

resources/string_table.json and resources/dialogs.json hold each message, caption
and control text once, in English and Japanese. From them this script writes

  --rc FILE    the Windows resource script: string table and page dialogs in
               both languages, UTF-8 under a code page pragma, for windres;
  --cpp FILE   a C++ source with the same string table and dialog texts, for the
               hosts and tests that have no resource loader.

Both are written from the same parsed data in one run, so they cannot disagree.
"""

import argparse
import json
import sys

LANGUAGES = [
    # key, resource language statement, UiLanguage enumerator
    ("en", "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US", "English"),
    ("ja", "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT", "Japanese"),
]

# The English pages are 467 x 308 dialog units. The Japanese ones are 400 x 328
# and hold the same controls; their layout is the English one scaled to fit,
# except where a control gives a "rect_ja" of its own because its Japanese
# text needs more room than the scaled place leaves.
DIALOG_SIZE = {"en": (467, 308), "ja": (400, 328)}

CONTROL_KINDS = {
    # kind: (C++ enumerator, window class, styles)
    "picture": ("Picture", "Static", "SS_BITMAP"),
    "etched line": ("EtchedLine", "Static", "SS_ETCHEDHORZ"),
    "text": ("Text", "Static", "SS_LEFT | WS_GROUP"),
    "rich edit": ("RichEdit", "RichEdit20A", "ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP"),
    "radio button": ("RadioButton", "Button", "BS_AUTORADIOBUTTON | WS_TABSTOP"),
    "check box": ("CheckBox", "Button", "BS_AUTOCHECKBOX | WS_TABSTOP"),
    "push button": ("PushButton", "Button", "BS_PUSHBUTTON | WS_TABSTOP"),
    "drop-down list": ("DropDownList", "ComboBox", "CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP"),
    "edit box": ("EditBox", "Edit", "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"),
    "animation": ("Animation", "SysAnimate32", "ACS_CENTER | ACS_TRANSPARENT"),
}

FLAGS = {"centred", "disabled"}


class DataError(Exception):
    pass


def load(strings_path, dialogs_path):
    with open(strings_path, encoding="utf-8") as f:
        strings = json.load(f)["strings"]
    with open(dialogs_path, encoding="utf-8") as f:
        dialogs = json.load(f)["dialogs"]
    check(strings, dialogs)
    return strings, dialogs


def check(strings, dialogs):
    """Refuses data that would give a host a missing or unusable text."""
    numbers = set()
    for entry in strings:
        number = entry["number"]
        if not 0 < number < 65536 or number in numbers:
            raise DataError(f"string {number}: number out of range or given twice")
        numbers.add(number)
        for key, _, _ in LANGUAGES:
            if not entry.get(key):
                raise DataError(f"string {number}: no text in '{key}'")
    templates = set()
    for dialog in dialogs:
        template = dialog["template"]
        if template in templates:
            raise DataError(f"dialog {template} given twice")
        templates.add(template)
        for key, _, _ in LANGUAGES:
            if not dialog["caption"].get(key):
                raise DataError(f"dialog {template}: no caption in '{key}'")
        ids = set()
        for control in dialog["controls"]:
            where = f"dialog {template}, control {control.get('id', control['kind'])}"
            if control["kind"] not in CONTROL_KINDS:
                raise DataError(f"{where}: unknown kind")
            if set(control.get("flags", [])) - FLAGS:
                raise DataError(f"{where}: unknown flag")
            if "id" in control:
                if control["id"] in ids:
                    raise DataError(f"{where}: number used twice")
                ids.add(control["id"])
            if "text" in control:
                for key, _, _ in LANGUAGES:
                    text = control["text"].get(key)
                    if not text:
                        raise DataError(f"{where}: no text in '{key}'")
                    # A control would take "&" as the mark of a keyboard shortcut.
                    if "&" in text:
                        raise DataError(f"{where}: '&' in a control text")
            for key in ["rect"] + [f"rect_{language}" for language, _, _ in LANGUAGES]:
                if key in control and len(control[key]) != 4:
                    raise DataError(f"{where}: {key} is not x, y, width, height")


def scaled_rect(control, language):
    rect = control["rect"]
    if f"rect_{language}" in control:
        return list(control[f"rect_{language}"])
    if language == "en":
        return list(rect)
    (ew, eh), (w, h) = DIALOG_SIZE["en"], DIALOG_SIZE[language]
    x, y, cx, cy = rect
    return [round(x * w / ew), round(y * h / eh), max(1, round(cx * w / ew)), max(1, round(cy * h / eh))]


def rc_string(text):
    out = []
    for c in text:
        if c == '"':
            out.append('""')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def cpp_string(text):
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif 32 <= byte < 127 and c != "?":
            out.append(c)
        else:
            # Octal escapes stop after three digits, so a following digit or
            # letter can never be taken into the escape.
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def write_rc(path, strings, dialogs):
    lines = [
        "// Made by tools/generate_resources.py from resources/*.json: edit those.",
        "#pragma code_page(65001)",
        "#include <windows.h>",
        "#include <commctrl.h>",
        "",
    ]
    for key, language_statement, _ in LANGUAGES:
        lines += [language_statement, "", "STRINGTABLE", "BEGIN"]
        for entry in strings:
            lines.append(f"  {entry['number']} {rc_string(entry[key])}")
        lines += ["END", ""]
        width, height = DIALOG_SIZE[key]
        for dialog in dialogs:
            lines += [
                f"{dialog['template']} DIALOGEX 0, 0, {width}, {height}",
                "STYLE DS_SHELLFONT | WS_CHILD | WS_DISABLED | WS_CAPTION",
                f"CAPTION {rc_string(dialog['caption'][key])}",
                'FONT 8, "MS Shell Dlg", 0, 0, 0x1',
                "BEGIN",
            ]
            for control in dialog["controls"]:
                _, window_class, styles = CONTROL_KINDS[control["kind"]]
                flags = control.get("flags", [])
                if "centred" in flags:
                    styles = styles.replace("SS_LEFT", "SS_CENTER")
                if "disabled" in flags:
                    styles += " | WS_DISABLED"
                if "bitmap" in control:
                    text = str(control["bitmap"])
                else:
                    text = rc_string(control["text"][key]) if "text" in control else '""'
                x, y, cx, cy = scaled_rect(control, key)
                lines.append(
                    f"  CONTROL {text}, {control.get('id', -1)}, {rc_string(window_class)}, "
                    f"WS_CHILD | WS_VISIBLE | {styles}, {x}, {y}, {cx}, {cy}"
                )
            lines += ["END", ""]
    write(path, "\n".join(lines) + "\n")


def write_cpp(path, strings, dialogs):
    lines = [
        "// Made by tools/generate_resources.py from resources/*.json: edit those.",
        '#include "wizard/dialog_template.h"',
        '#include "wizard/string_table.h"',
        "",
        "namespace {",
        "",
        "const StringTableEntry stringEntries[] = {",
    ]
    for entry in strings:
        lines.append(f"    {{{entry['number']}, {cpp_string(entry['en'])}, {cpp_string(entry['ja'])}}},")
    lines += ["};", ""]
    templates = []
    for key, _, enumerator in LANGUAGES:
        width, height = DIALOG_SIZE[key]
        for dialog in dialogs:
            name = f"controls{dialog['template']}{enumerator}"
            lines.append(f"const DialogControl {name}[] = {{")
            for control in dialog["controls"]:
                kind = CONTROL_KINDS[control["kind"]][0]
                flags = control.get("flags", [])
                text = control["text"][key] if "text" in control else ""
                x, y, cx, cy = scaled_rect(control, key)
                lines.append(
                    f"    {{ControlKind::{kind}, {control.get('id', -1)}, {cpp_string(text)}, {x}, {y}, {cx}, {cy}, "
                    f"{'true' if 'centred' in flags else 'false'}, {'true' if 'disabled' in flags else 'false'}, "
                    f"{control.get('bitmap', 0)}}},"
                )
            lines += ["};", ""]
            templates.append(
                f"    {{{dialog['template']}, UiLanguage::{enumerator}, {cpp_string(dialog['caption'][key])}, "
                f"{width}, {height}, {name}}},"
            )
    lines += ["const DialogTemplate templates[] = {"] + templates + ["};", "", "} // namespace", ""]
    lines += [
        "std::span<const StringTableEntry> StringTable::entries() { return stringEntries; }",
        "",
        "std::span<const DialogTemplate> DialogTemplate::all() { return templates; }",
    ]
    write(path, "\n".join(lines) + "\n")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--strings", required=True)
    parser.add_argument("--dialogs", required=True)
    parser.add_argument("--rc")
    parser.add_argument("--cpp")
    args = parser.parse_args()
    try:
        strings, dialogs = load(args.strings, args.dialogs)
    except (DataError, KeyError, ValueError) as error:
        print(f"generate_resources: {error}", file=sys.stderr)
        return 1
    if args.rc:
        write_rc(args.rc, strings, dialogs)
    if args.cpp:
        write_cpp(args.cpp, strings, dialogs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
