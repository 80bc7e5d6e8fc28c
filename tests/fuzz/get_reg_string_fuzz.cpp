// GetRegString over any stored value: any type number, any bytes of any
// length, with or without the key and the value.
//
// Input: a byte of choices (see Choice), the type number (0xFF: four bytes of
// type follow), then the value's data, every byte to the end.
//
// What must hold, whatever was stored: the default when the key cannot be
// opened with full access, the query fails, the value is missing or its data
// is over 128 bytes; otherwise the data up to its first zero byte, read as
// ANSI text, and never a character from beyond the bytes stored. Every key
// opened is closed, and a second read gives the same.
#include <cstdint>
#include <string>

#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "registry/module1.h"
#include "tests/fuzz/fuzz_input.h"

namespace tv {
namespace {

using fuzz::escaped;
using Op = StandinRegistry::Op;

enum Choice : std::uint8_t {
  kKeyMade = 1 << 0,
  kValueStored = 1 << 1,
  kRefusesFullAccess = 1 << 2,
  kQueryFails = 1 << 3,
  kOpenFails = 1 << 4,
  kEmptyDefault = 1 << 5,
  kNameInOtherCase = 1 << 6,
};

constexpr const char* kKey = "Software\\Vendor\\Program\\Recent File List";
constexpr const wchar_t* kKeyW = L"Software\\Vendor\\Program\\Recent File List";
constexpr std::size_t kReadBytes = 128;

void checkOne(fuzz::FuzzInput& in) {
  const std::uint8_t choices = in.byte();
  const std::uint8_t typeByte = in.byte();
  const DWORD type = typeByte == 0xFF ? static_cast<DWORD>(in.number(4)) : typeByte;
  const std::string data = in.rest();

  StandinRegistry registry;
  StandinText text;
  Module1 module(registry, text);
  if (choices & kKeyMade) registry.createKey(HKEY_CURRENT_USER_, kKey);
  if (choices & kValueStored)
    registry.setValue(HKEY_CURRENT_USER_, kKey, "File1", type, std::vector<std::uint8_t>(data.begin(), data.end()));
  if (choices & kRefusesFullAccess) registry.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
  if (choices & kOpenFails) registry.failNext(Op::OpenKeyEx, 1450 /*ERROR_NO_SYSTEM_RESOURCES*/);
  if (choices & kQueryFails) registry.failNext(Op::QueryValue, ERROR_ACCESS_DENIED_);
  const std::wstring defaultValue = (choices & kEmptyDefault) ? L"" : L"<default>";
  const wchar_t* name = (choices & kNameInOtherCase) ? L"fILE1" : L"File1";

  const bool opens = ((choices & (kKeyMade | kValueStored)) != 0) && !(choices & kRefusesFullAccess) &&
                     !(choices & kOpenFails);
  const bool read = opens && (choices & kValueStored) && !(choices & kQueryFails) && data.size() <= kReadBytes;
  const std::string upToZero = data.substr(0, data.find('\0'));
  const std::wstring expected = read ? text.FromAnsi(upToZero) : defaultValue;

  const std::wstring got = module.GetRegString(HKEY_CURRENT_USER_, kKeyW, name, defaultValue);
  const std::string detail = "type " + std::to_string(type) + ", data " + escaped(data) + ", choices " +
                             std::to_string(choices) + "\n got      " + escaped(got) + "\n expected " +
                             escaped(expected);
  FUZZ_CHECK(got == expected, detail);
  if (read) FUZZ_CHECK(got.size() <= data.size(), "longer than the bytes stored: " + detail);
  FUZZ_CHECK(registry.openKeyCount() == 0, "a key left open: " + detail);
  FUZZ_CHECK(registry.callCount(Op::CloseKey) == (opens ? 1 : 0), "closed " +
                                                                       std::to_string(registry.callCount(Op::CloseKey)) +
                                                                       " times: " + detail);
  // No state survives a call: the same read again, the faults now spent.
  if (!(choices & (kQueryFails | kOpenFails)))
    FUZZ_CHECK(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, name, defaultValue) == got, "second read: " + detail);
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}
