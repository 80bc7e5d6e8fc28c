// GetRegString over any stored value: any type number, any bytes of any
// length, with or without the key and the value, the key a registry link or
// not; and GetRegPath over the same value.
//
// Input: a byte of choices (see Choice), the type number (0xFF: four bytes of
// type follow), then the value's data, every byte to the end.
//
// What must hold, whatever was stored: the default when the key cannot be
// opened with full access, the query fails, the value is missing or its data
// is over 128 bytes; otherwise the data up to its first zero byte, read as
// ANSI text, and never a character from beyond the bytes stored. Every key
// opened is closed, and a second read gives the same. When the key is a link
// to a key holding the value, the default whatever is there, and a delete
// leaves the value where it is. GetRegPath gives the text of a REG_SZ or
// REG_EXPAND_SZ up to its first zero when that takes at most 127 bytes, the
// default otherwise.
#include <cstdint>
#include <string>

#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"
#include "registry/registry_values.h"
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
  kKeyIsLink = 1 << 7,  // the key leads to kTarget, which the other choices make
};

constexpr const char* kKey = "Software\\Vendor\\Program\\Recent File List";
constexpr const wchar_t* kKeyW = L"Software\\Vendor\\Program\\Recent File List";
constexpr const char* kTarget = "Software\\Vendor\\Precious";
constexpr std::size_t kReadBytes = 128;

void checkOne(fuzz::FuzzInput& in) {
  const std::uint8_t choices = in.byte();
  const std::uint8_t typeByte = in.byte();
  const DWORD type = typeByte == 0xFF ? static_cast<DWORD>(in.number(4)) : typeByte;
  const std::string data = in.rest();

  StandinRegistry registry;
  StandinText text;
  Module1 module(registry, text);
  const bool link = (choices & kKeyIsLink) != 0;
  const char* holder = link ? kTarget : kKey;
  if (link) registry.makeLink(HKEY_CURRENT_USER_, kKey, StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, kTarget));
  if (choices & kKeyMade) registry.createKey(HKEY_CURRENT_USER_, holder);
  if (choices & kValueStored)
    registry.setValue(HKEY_CURRENT_USER_, holder, "File1", type, std::vector<std::uint8_t>(data.begin(), data.end()));
  if (choices & kRefusesFullAccess) registry.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
  if (choices & kOpenFails) registry.failNext(Op::OpenKeyEx, 1450 /*ERROR_NO_SYSTEM_RESOURCES*/);
  if (choices & kQueryFails) registry.failNext(Op::QueryValue, ERROR_ACCESS_DENIED_);
  const std::wstring defaultValue = (choices & kEmptyDefault) ? L"" : L"<default>";
  const wchar_t* name = (choices & kNameInOtherCase) ? L"fILE1" : L"File1";

  const bool keyThere = link || (choices & (kKeyMade | kValueStored)) != 0;
  const bool opens = keyThere && !(choices & kRefusesFullAccess) && !(choices & kOpenFails);
  const bool read = opens && !link && (choices & kValueStored) && !(choices & kQueryFails) && data.size() <= kReadBytes;
  const std::string upToZero = data.substr(0, data.find('\0'));
  const std::wstring expected = read ? text.FromAnsi(upToZero) : defaultValue;

  const std::wstring got = module.GetRegString(HKEY_CURRENT_USER_, kKeyW, name, defaultValue);
  const std::string detail = "type " + std::to_string(type) + ", data " + escaped(data) + ", choices " +
                             std::to_string(choices) + "\n got      " + escaped(got) + "\n expected " +
                             escaped(expected);
  FUZZ_CHECK(got == expected, detail);
  if (read) FUZZ_CHECK(got.size() <= data.size(), "longer than the bytes stored: " + detail);
  FUZZ_CHECK(registry.openKeyCount() == 0, "a key left open: " + detail);
  FUZZ_CHECK(registry.callCount(Op::CloseKey) == (opens ? 1 : 0),
             "closed " + std::to_string(registry.callCount(Op::CloseKey)) + " times: " + detail);
  // No state survives a call: the same read again, the faults now spent.
  if (!(choices & (kQueryFails | kOpenFails)))
    FUZZ_CHECK(module.GetRegString(HKEY_CURRENT_USER_, kKeyW, name, defaultValue) == got, "second read: " + detail);

  // The faults are spent now: the key opens unless it refuses full access.
  const bool pathOpens = keyThere && !(choices & kRefusesFullAccess);
  std::wstring path = defaultValue;
  if (pathOpens && !link && (choices & kValueStored) && (type == REG_SZ_ || type == REG_EXPAND_SZ_)) {
    const std::wstring wide = text.FromAnsi(data);
    const std::wstring upToZeroWide = wide.substr(0, wide.find(L'\0'));
    if (text.ToAnsi(upToZeroWide).size() < kReadBytes) path = upToZeroWide;
  }
  const std::wstring gotPath = module.GetRegPath(HKEY_CURRENT_USER_, kKeyW, name, defaultValue);
  FUZZ_CHECK(gotPath == path, "GetRegPath: " + escaped(gotPath) + " for " + detail);
  FUZZ_CHECK(registry.openKeyCount() == 0, "a key left open by GetRegPath: " + detail);

  if (link && (choices & kValueStored)) {
    module.DeleteRegValue(HKEY_CURRENT_USER_, kKeyW, name);
    FUZZ_CHECK(registry.value(HKEY_CURRENT_USER_, kTarget, "File1").has_value(), "deleted through a link: " + detail);
  }
}

}  // namespace
}  // namespace tv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz::FuzzInput in(data, size);
  tv::checkOne(in);
  return 0;
}
