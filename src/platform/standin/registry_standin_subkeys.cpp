// The stand-in registry's sub-key enumeration (RegEnumKeyExA).
#include <iterator>
#include <utility>

#include "platform/standin/registry_standin.h"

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
  if (LONG rc = enter(call.op, key, name ? ERROR_SUCCESS_ : kErrorInvalidParameter, &open); rc != ERROR_SUCCESS_)
    return record(std::move(call), rc);
  if (!(open.granted & kEnumerateSubKeys)) return record(std::move(call), ERROR_ACCESS_DENIED_);
  if (index >= open.node->subkeys.size()) return record(std::move(call), ERROR_NO_MORE_ITEMS_);
  *name = std::next(open.node->subkeys.cbegin(), index)->first;
  return record(std::move(call), ERROR_SUCCESS_);
}

}  // namespace tv
