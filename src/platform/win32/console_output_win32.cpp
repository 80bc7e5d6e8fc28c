/*
 * Settles at construction where each of two streams goes and in which code page, then encodes wide
 * text and writes the bytes there. The constructor picks the handles first and reads the code
 * pages afterwards, because a code page depends on the handle finally chosen. Both streams may
 * share the one console handle opened here, which the destructor closes. A stream left with a null
 * handle drops its text.
 */
#include "platform/win32/console_output_win32.h"

namespace tv {

bool ConsoleOutput::usable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  // GetFileType answers FILE_TYPE_UNKNOWN both for a failure and for a valid handle of unknown
  // type. Only the last error tells them apart, so an old one must be cleared first.
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

UINT ConsoleOutput::codePageFor(HANDLE handle) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const UINT console = GetConsoleOutputCP();
    if (console != 0) return console;
  }
  return CP_ACP;
}

std::string ConsoleOutput::encode(const std::wstring& text, UINT codePage) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // No look-alikes: a character the code page lacks is "?". Some code pages
  // (UTF-8 among them) take no flags at all.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

ConsoleOutput::ConsoleOutput() {
  out_.handle = GetStdHandle(STD_OUTPUT_HANDLE);
  err_.handle = GetStdHandle(STD_ERROR_HANDLE);
  if (!usable(out_.handle) || !usable(err_.handle)) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }
    const HANDLE console = console_ != INVALID_HANDLE_VALUE ? console_ : nullptr;
    // Each stream is replaced only if it is unusable itself, so a redirected one keeps its file or
    // pipe.
    if (!usable(out_.handle)) out_.handle = console;
    if (!usable(err_.handle)) err_.handle = console;
  }
  out_.codePage = codePageFor(out_.handle);
  err_.codePage = codePageFor(err_.handle);
}

ConsoleOutput::~ConsoleOutput() {
  if (console_ != INVALID_HANDLE_VALUE) CloseHandle(console_);
}

void ConsoleOutput::write(const Stream& stream, const std::wstring& text) {
  if (stream.handle == nullptr) return;
  const std::string bytes = encode(text, stream.codePage);
  const char* at = bytes.data();
  DWORD left = static_cast<DWORD>(bytes.size());
  // WriteFile may take only part of the bytes, as a pipe can, so the rest is offered again.
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(stream.handle, at, left, &written, nullptr) || written == 0) return;  // a closed pipe: nowhere to go
    at += written;
    left -= written;
  }
}

}  // namespace tv
