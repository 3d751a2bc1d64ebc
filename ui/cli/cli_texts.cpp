#include "ui/cli/cli_texts.h"

#include <cstdio>
#include <vector>

namespace {

struct Entry {
  CliText text;
  const char* english;
  const char* japanese;
};

const Entry entries[] = {
    {CliText::Usage,
     "usage: tarnwick-cli create --source IMAGE.iso|X: --key X: [--key Y: ...] --accept-licence [--yes] [--verify]\n"
     "                           [--lang en|ja] [--progress=plain]\n"
     "       tarnwick-cli add    (the same options as create)\n"
     "       tarnwick-cli list   [--lang en|ja]\n"
     "       tarnwick-cli licence [--lang en|ja]\n",
     "使い方: tarnwick-cli create --source IMAGE.iso|X: --key X: [--key Y: ...] --accept-licence [--yes] [--verify]\n"
     "                            [--lang en|ja] [--progress=plain]\n"
     "        tarnwick-cli add    (create と同じオプション)\n"
     "        tarnwick-cli list   [--lang en|ja]\n"
     "        tarnwick-cli licence [--lang en|ja]\n"},
    {CliText::LicenceNotAccepted,
     "The licence must be accepted first: \"tarnwick-cli licence\" shows it, --accept-licence accepts it.\n",
     "先に使用許諾契約に同意してください。\"tarnwick-cli licence\" で表示し、--accept-licence で同意します。\n"},
    {CliText::NoTerminalToConfirm,
     "Nothing is written without a confirmation: there is no terminal to ask on, so give --yes.\n",
     "確認なしには何も書き込みません。確認できる端末がないため、--yes を指定してください。\n"},
    // The key's letter and size in MB.
    {CliText::KeyLine, "USB key: %c: (%u MB)\n", "USBキー: %c: (%u MB)\n"},
    {CliText::KeyWillBeErased, "Everything on %c: will be erased.\n", "%c: のすべてのデータは消去されます。\n"},
    {CliText::ConfirmPrompt, "Type yes to go on: ", "続行するには yes と入力してください: "},
    {CliText::NotConfirmed, "Not confirmed: nothing was written to %c:.\n",
     "確認されませんでした。%c: には何も書き込まれていません。\n"},
    // Result lines on standard output: the key's letter.
    {CliText::KeyMade, "%c: made\n", "%c: 作成しました\n"},
    {CliText::KeyNotMade, "%c: not made\n", "%c: 作成できませんでした\n"},
    {CliText::NoSuchKey, "%c: is not a USB key that can be used.\n", "%c: は使用できるUSBキーではありません。\n"},
    {CliText::NoSuchDrive, "%c: is not a CD/DVD drive.\n", "%c: はCD/DVDドライブではありません。\n"},
    // The seconds left to answer.
    {CliText::StopHint, "Press Ctrl-C again within %u seconds to stop; otherwise the copy goes on.\n",
     "中止するには %u 秒以内にもう一度 Ctrl-C を押してください。押さなければコピーを続けます。\n"},
    {CliText::Verifying, "Verifying the key against the image", "キーの内容をイメージと照合しています"},
    // Files, MB, seconds, MB/s.
    {CliText::Verified, "Verified %llu files, %.1f MB in %.2f s (%.1f MB/s)\n",
     "%llu 個のファイル、%.1f MB を %.2f 秒で照合しました (%.1f MB/s)\n"},
    // The file's path on the key, and why.
    {CliText::Differs, "%s differs from the image: %s\n", "%s はイメージと異なります: %s\n"},
    // Letter, size in MB, label, device.
    {CliText::ListKey, "%c:\tUSB key\t%u MB\t%s\t%s\n", "%c:\tUSBキー\t%u MB\t%s\t%s\n"},
    // Letter, label, device.
    {CliText::ListDrive, "%c:\tCD/DVD\t-\t%s\t%s\n", "%c:\tCD/DVD\t-\t%s\t%s\n"},
};

} // namespace

const char* cliText(CliText text, UiLanguage language) {
  for (const Entry& entry : entries)
    if (entry.text == text)
      return language == UiLanguage::Japanese ? entry.japanese : entry.english;
  return "";
}

std::string formatTextList(const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextList(format, arguments);
  va_end(arguments);
  return text;
}
