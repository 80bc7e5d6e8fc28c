// The stand-in registry's sub-key enumeration (RegEnumKeyExA and RegEnumKeyExW).
#include <iterator>
#include <utility>

#include "platform/standin/registry_standin.h"
#include "platform/standin/text_standin.h"

namespace tv {
namespace {

constexpr LONG kErrorInvalidParameter = 87;
constexpr DWORD kEnumerateSubKeys = 0x0008;  // KEY_ENUMERATE_SUB_KEYS

}  // namespace

LONG StandinRegistry::RegEnumKeyExA(RegKey key, DWORD index, std::string* name) {
  Call call{};
  call.op = Op::EnumKey;
  call.key = key;
  call.index = index;
  OpenHandle open;
  // A null name reaches enter as error 87 instead of returning at once, so the early failures
  // share one recorded exit.
  if (LONG rc = enter(call.op, key, name ? ERROR_SUCCESS_ : kErrorInvalidParameter, &open); rc != ERROR_SUCCESS_)
    return record(std::move(call), rc);
  if (!(open.granted & kEnumerateSubKeys)) return record(std::move(call), ERROR_ACCESS_DENIED_);
  // With three sub-keys, indexes 0 to 2 give names and 3 ends the enumeration; the check also
  // keeps std::next inside the container.
  if (index >= open.node->subkeys.size()) return record(std::move(call), ERROR_NO_MORE_ITEMS_);
  *name = std::next(open.node->subkeys.cbegin(), index)->first;
  return record(std::move(call), ERROR_SUCCESS_);
}

LONG StandinRegistry::RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) {
  std::string ansi;
  // A null name is passed on as null, so the ANSI call judges it; *name is written only on
  // success.
  const LONG rc = RegEnumKeyExA(key, index, name ? &ansi : nullptr);
  // Names are kept in Windows-1252, which gives every byte a character.
  if (rc == ERROR_SUCCESS_) *name = StandinText().FromAnsi(ansi);
  return rc;
}

}  // namespace tv
