#pragma once
// Bytes of a plain-text file as a Windows program shows them: in the system's
// code page, Japanese (932) on a Japanese system and Western (1252) elsewhere.
// The licence files are kept in those code pages and shown unconverted.

#include <QString>
#include <string>

QString textInCodePage(const std::string& bytes, bool japanese);
