/*
 * Puts the recorder's command in place of the machine's https handler, and puts the earlier one
 * back on destruction. The constructor saves the earlier command and registers its own,
 * registered() checks it through the merged classes view, and addresses() reads the record file
 * one address a line.
 */
#include "tests/e2e/url_handler.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/e2e/running_program.h"

namespace e2e {

namespace {

// HKEY_CLASSES_ROOT is the machine's classes in Wine: the user's own
// Software\Classes is not merged in.
constexpr wchar_t kCommandKey[] = L"Software\\Classes\\https\\shell\\open\\command";
constexpr wchar_t kClassCommandKey[] = L"https\\shell\\open\\command";  // the same, under HKEY_CLASSES_ROOT

bool readDefault(HKEY root, const wchar_t* path, std::wstring* value) {
  wchar_t buffer[1024];
  // RegGetValueW counts in bytes, not characters, and the terminating null must fit as well.
  DWORD size = sizeof buffer;
  if (RegGetValueW(root, path, nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return false;
  *value = buffer;
  return true;
}

void writeDefault(const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCommandKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot open the https handler's key");
  // The size is in bytes with the terminating null: a value of 10 characters is stored as 22
  // bytes.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace

RecordingUrlHandler::RecordingUrlHandler() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  record_ = std::wstring(temp) + L"tolvane-opened-addresses.txt";
  // A record left by an earlier run would otherwise show up among this run's addresses.
  DeleteFileW(record_.c_str());
  command_ = L"\"" + pathFromEnvironment("TOLVANE_URL_RECORDER") + L"\" \"" + record_ + L"\" \"%1\"";
  // This must come before the write, or the recorder's own command would be saved as the previous
  // one.
  hadPrevious_ = readDefault(HKEY_LOCAL_MACHINE, kCommandKey, &previous_);
  writeDefault(command_);
}

RecordingUrlHandler::~RecordingUrlHandler() {
  if (hadPrevious_)
    writeDefault(previous_);
  else
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kCommandKey);
  DeleteFileW(record_.c_str());
}

bool RecordingUrlHandler::registered() const {
  std::wstring seen;
  return readDefault(HKEY_CLASSES_ROOT, kClassCommandKey, &seen) && seen == command_;
}

std::vector<std::string> RecordingUrlHandler::addresses() const {
  std::vector<std::string> lines;
  // Until something has been recorded there may be no file; the stream then fails to open and the
  // list is empty.
  std::ifstream in{std::filesystem::path(record_)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace e2e
