/*
 * Answers registry calls from an in-memory tree of nodes and logs each call with its result.
 * Reading, listing, setting or deleting a value starts in enter, which tries an injected fault,
 * then the arguments, then resolve, which turns a handle into a node and its rights. Opening and
 * creating end in openHandle, after walk and followLink have called each other through any links.
 * The fixture methods reach the same nodes by root and path, passing by handles, rights, links and
 * the log. Whatever changes a value also raises generation_, which tells RegEnumValueA that its
 * saved position is stale.
 */
#include "platform/standin/registry_standin.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/standin/text_standin.h"

namespace tv {
namespace {

constexpr LONG kErrorInvalidParameter = 87;
constexpr LONG kErrorBadPathname = 161;
constexpr LONG kErrorNoAccess = 998;
constexpr LONG kErrorKeyDeleted = 1018;

// These two are the ends of the range of predefined roots. IsPredefined tests against them and the
// constructor makes one node for each value between them, so the two stay in step.
constexpr RegKey kClassesRoot{0x80000000u};
constexpr RegKey kUsers{0x80000003u};

// Links followed in one open before it gives up; Wine 8 answers a link that
// leads to itself with ERROR_INVALID_PARAMETER.
constexpr int kMostLinkHops = 16;

// Rights that change a key or its values; a key refusing full access grants none.
constexpr DWORD kWriteRights = 0x0002 /*KEY_SET_VALUE*/ | 0x0004 /*KEY_CREATE_SUB_KEY*/ | 0x0020 /*KEY_CREATE_LINK*/ |
                               0x00010000 /*DELETE*/ | 0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/;
constexpr DWORD kMaximumAllowed = 0x02000000;
constexpr DWORD kGenericRead = 0x80000000;
constexpr DWORD kGenericWrite = 0x40000000;
constexpr DWORD kGenericExecute = 0x20000000;
constexpr DWORD kGenericAll = 0x10000000;
constexpr DWORD kKeyWrite = 0x20006;

// Generic rights become the key rights they stand for, as the object manager maps them.
DWORD MapGenericRights(DWORD sam) {
  // The generic bits are dropped and replaced, while MAXIMUM_ALLOWED passes through for openHandle
  // to deal with. GENERIC_WRITE becomes 0x20006, which holds the set-value and create-sub-key bits
  // of kWriteRights, so a key refusing full access refuses it too.
  DWORD mapped = sam & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll);
  if (sam & (kGenericRead | kGenericExecute)) mapped |= KEY_READ_;
  if (sam & kGenericWrite) mapped |= kKeyWrite;
  if (sam & kGenericAll) mapped |= KEY_ALL_ACCESS_;
  return mapped;
}

bool IsPredefined(RegKey key) { return key >= kClassesRoot && key <= kUsers; }

bool IsStringType(DWORD type) { return type == REG_SZ_ || type == REG_EXPAND_SZ_ || type == REG_MULTI_SZ_; }

// The ANSI form of a wide text, or nothing when the code page cannot hold it
// exactly (no name here could then match it).
std::optional<std::string> ExactAnsi(const std::wstring& text) {
  StandinText codePage;
  std::string ansi = codePage.ToAnsi(text);
  // The round trip is the test: a character that was replaced on the way to ANSI does not come
  // back as itself, so the texts differ.
  if (codePage.FromAnsi(ansi) != text) return std::nullopt;
  return ansi;
}

// Splits a sub-key path at its backslashes; runs of backslashes and trailing
// ones separate nothing, as in Windows. A leading backslash is refused.
bool SplitPath(const std::string& path, std::vector<std::string>* parts) {
  // For example "A\\\\B\\" with doubled and trailing backslashes gives A and B, and an empty path
  // gives no parts and succeeds, which callers take as the starting key itself.
  if (!path.empty() && path.front() == '\\') return false;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts->push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

StandinRegistry::Call MakeCall(StandinRegistry::Op op, RegKey key, const std::string& name = {}, DWORD access = 0) {
  // type and size start out empty, so the log can tell an argument that was not passed from one
  // that was zero.
  StandinRegistry::Call call{};
  call.op = op;
  call.key = key;
  call.name = name;
  call.access = access;
  return call;
}

}  // namespace

// This orders both maps of a node, so "Name" and "NAME" are one entry. Writing to an existing
// entry under another spelling keeps the spelling it was first made with.
bool RegNameLess::operator()(const std::string& a, const std::string& b) const { return lessIgnoringAsciiCase(a, b); }

StandinRegistry::StandinRegistry() : nextHandle_(0x100) {
  // HKEY_CLASSES_ROOT stands alone here; Windows merges it from the machine
  // and user Classes keys.
  for (auto bits = kClassesRoot.bits(); bits <= kUsers.bits(); ++bits) roots_[RegKey{bits}] = std::make_shared<Node>();
}

StandinRegistry::~StandinRegistry() = default;

// Null for anything but a predefined root. The constructor fills in all of those, so callers that
// have checked IsPredefined may use the result without a test.
std::shared_ptr<StandinRegistry::Node> StandinRegistry::rootNode(RegKey root) const {
  auto it = roots_.find(root);
  return it == roots_.end() ? nullptr : it->second;
}

// Creates nothing: a missing part, an unknown root or a leading backslash gives null, and an empty
// path gives the root.
std::shared_ptr<StandinRegistry::Node> StandinRegistry::find(RegKey root, const std::string& path) const {
  std::shared_ptr<Node> node = rootNode(root);
  std::vector<std::string> parts;
  if (!node || !SplitPath(path, &parts)) return nullptr;
  for (const std::string& part : parts) {
    auto it = node->subkeys.find(part);
    if (it == node->subkeys.end()) return nullptr;
    node = it->second;
  }
  return node;
}

std::shared_ptr<StandinRegistry::Node> StandinRegistry::findOrCreate(RegKey root, const std::string& path) {
  std::shared_ptr<Node> node = rootNode(root);
  std::vector<std::string> parts;
  if (!node || !SplitPath(path, &parts)) return nullptr;
  for (const std::string& part : parts) {
    // The reference is to the map's own slot, which is empty when the part is new, so filling it
    // puts the child in the tree without a second lookup.
    std::shared_ptr<Node>& child = node->subkeys[part];
    if (!child) child = std::make_shared<Node>();
    node = child;
  }
  return node;
}

LONG StandinRegistry::resolve(RegKey key, OpenHandle* open) const {
  if (IsPredefined(key)) {
    // Windows opens a predefined root with MAXIMUM_ALLOWED on first use.
    open->node = rootNode(key);
    // A root's rights are worked out afresh on each call, so refuseFullAccess on a root takes
    // effect at once. An ordinary handle keeps the rights it was granted when opened.
    open->granted = open->node->refusesFullAccess ? KEY_READ_ : KEY_ALL_ACCESS_;
    return ERROR_SUCCESS_;
  }
  auto it = handles_.find(key);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE_;
  *open = it->second;
  // The handle's shared pointer keeps a removed node alive, so the mark can still be read here.
  // The caller's copy in *open likewise holds the node for the length of the call.
  return open->node->deleted ? kErrorKeyDeleted : ERROR_SUCCESS_;
}

// A pending fault is used up even when the arguments or the key would have failed the call anyway.
LONG StandinRegistry::enter(Op op, RegKey key, LONG argumentError, OpenHandle* open) {
  if (auto fault = injectedFault(op)) return *fault;
  if (argumentError != ERROR_SUCCESS_) return argumentError;
  return resolve(key, open);
}

std::optional<LONG> StandinRegistry::injectedFault(Op op) {
  auto it = faults_.find(op);
  if (it == faults_.end()) return std::nullopt;
  // The code is copied out first because the erase below destroys the entry. With a count of 2,
  // the first call leaves 1 and the second reaches 0 and removes the fault. Asking therefore has a
  // side effect, and a call must ask just once.
  LONG code = it->second.first;
  if (--it->second.second <= 0) faults_.erase(it);
  return code;
}

// Returns the result it was given, so that a call can log and return in one statement on each way
// out.
LONG StandinRegistry::record(Call call, LONG result) {
  call.result = result;
  calls_.push_back(std::move(call));
  return result;
}

LONG StandinRegistry::walk(std::shared_ptr<Node> node, const std::vector<std::string>& parts, bool openLink, int hops,
                           std::shared_ptr<Node>* found) const {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto it = node->subkeys.find(parts[i]);
    if (it == node->subkeys.end()) return ERROR_FILE_NOT_FOUND_;
    node = it->second;
    // Only the last part can be spared. With openLink and the path A\B, a link at A is still
    // followed, while a link at B is returned as the link key itself.
    if (node->isLink && !(openLink && i + 1 == parts.size())) {
      // The target replaces the link as the current node, so the next part is looked up below the
      // target. The count goes down by value: it measures how deeply links lead to links, and two
      // links side by side in one path both get hops + 1.
      if (LONG rc = followLink(*node, hops + 1, &node); rc != ERROR_SUCCESS_) return rc;
    }
  }
  *found = std::move(node);
  return ERROR_SUCCESS_;
}

LONG StandinRegistry::followLink(const Node& link, int hops, std::shared_ptr<Node>* target) const {
  // A link that leads to itself comes back here with 2, 3 and so on; the seventeenth step is
  // refused, which ends the recursion between this method and walk.
  if (hops > kMostLinkHops) return kErrorInvalidParameter;
  auto value = link.values.find(kSymbolicLinkValue);
  if (value == link.values.end() || value->second.type != REG_LINK_) return ERROR_FILE_NOT_FOUND_;
  const std::optional<std::string> name =
      ExactAnsi(WideFromUtf16(value->second.data.data(), value->second.data.size()));
  std::vector<std::string> parts;
  // A target has to start with one backslash. It is cut off before the split because SplitPath
  // refuses a leading one.
  if (!name || name->empty() || name->front() != '\\' || !SplitPath(name->substr(1), &parts)) {
    return ERROR_FILE_NOT_FOUND_;
  }
  // \Registry\Machine\..., \Registry\User\<sid>\...
  std::shared_ptr<Node> root;
  // The number of leading parts that the root stands for. \Registry\Machine\Software uses up 2 and
  // walks Software from the machine root; \Registry\User\<the current SID>\Software uses up 3 and
  // walks Software from the current user's root.
  std::size_t below = 2;
  const auto under = [&parts](const char* second) {
    return parts.size() >= 2 && equalIgnoringAsciiCase(parts[0], "Registry") &&
           equalIgnoringAsciiCase(parts[1], second);
  };
  if (under("Machine")) {
    root = rootNode(HKEY_LOCAL_MACHINE_);
  } else if (under("User")) {
    const bool currentUser = parts.size() >= 3 && equalIgnoringAsciiCase(parts[2], kCurrentUserSid);
    root = rootNode(currentUser ? HKEY_CURRENT_USER_ : kUsers);
    if (currentUser) below = 3;
  }
  // Besides refusing unknown prefixes, this guards the range below: a root is set only when there
  // are at least `below` parts, so begin() + below cannot pass the end.
  if (!root) return ERROR_FILE_NOT_FOUND_;
  // Links are followed to the last part here, even if the caller asked for openLink, so a chain of
  // links ends at a key that is not a link.
  return walk(root, std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(below), parts.end()), false,
              hops, target);
}

LONG StandinRegistry::openKey(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) {
  OpenHandle parent;
  if (!root) return ERROR_INVALID_HANDLE_;  // before *result is touched, as in Windows
  if (result == nullptr) return kErrorInvalidParameter;
  // A predefined root with no sub-key is handed back as it is.
  if (subKey.empty() && IsPredefined(root)) {
    *result = root;
    // No handle is made and the rights asked for are not looked at, so openKeyCount stays as it
    // was.
    return ERROR_SUCCESS_;
  }
  *result = RegKey{};  // every later failure leaves 0 behind
  if (LONG rc = resolve(root, &parent); rc != ERROR_SUCCESS_) return rc;

  std::vector<std::string> parts;
  if (!SplitPath(subKey, &parts)) return kErrorBadPathname;
  std::shared_ptr<Node> node;
  // With an empty sub-key on an ordinary handle there are no parts, and the walk ends where it
  // began: the caller gets a second handle on the same node, with rights of its own. The parent
  // handle's rights play no part.
  if (LONG rc = walk(parent.node, parts, (options & REG_OPTION_OPEN_LINK_) != 0, 0, &node); rc != ERROR_SUCCESS_) {
    return rc;
  }
  return openHandle(node, samDesired, result);
}

LONG StandinRegistry::openHandle(const std::shared_ptr<Node>& node, DWORD samDesired, RegKey* result) {
  DWORD wanted = MapGenericRights(samDesired);
  // MAXIMUM_ALLOWED is a request and not a right, so it is never stored. It adds read access on a
  // refusing key and full access elsewhere; a write right asked for beside it is still refused on
  // the former.
  DWORD granted = wanted & ~kMaximumAllowed;
  if (wanted & kMaximumAllowed) granted |= node->refusesFullAccess ? KEY_READ_ : KEY_ALL_ACCESS_;
  if (node->refusesFullAccess && (granted & kWriteRights)) return ERROR_ACCESS_DENIED_;

  // Handle values are never reused, so a closed handle stays invalid for good.
  const RegKey handle{nextHandle_};
  nextHandle_ += 4;
  handles_[handle] = OpenHandle{node, granted};
  *result = handle;
  return ERROR_SUCCESS_;
}

LONG StandinRegistry::RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                                    RegKey* result) {
  Call call = MakeCall(Op::OpenKeyEx, root, subKey, samDesired);
  call.options = options;
  if (auto fault = injectedFault(Op::OpenKeyEx)) {
    if (result) *result = RegKey{};
    return record(std::move(call), *fault);
  }
  // openKey is given the plain arguments and not the fields of `call`, which may already have been
  // moved from, as the order in which arguments are evaluated is not fixed.
  return record(std::move(call), openKey(root, subKey, options, samDesired, result));
}

LONG StandinRegistry::RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) {
  // The caller names no rights, so the log shows the MAXIMUM_ALLOWED that the open uses.
  Call call = MakeCall(Op::OpenKey, root, subKey, kMaximumAllowed);
  if (auto fault = injectedFault(Op::OpenKey)) {
    if (result) *result = RegKey{};
    return record(std::move(call), *fault);
  }
  // The result pointer is tested before the key here, while openKey looks at a zero key first.
  if (result == nullptr) return record(std::move(call), kErrorInvalidParameter);
  // An empty sub-key returns the given key itself, not a new handle; nothing is created.
  if (subKey.empty()) {
    *result = root;
    return record(std::move(call), ERROR_SUCCESS_);
  }
  return record(std::move(call), openKey(root, subKey, 0, kMaximumAllowed, result));
}

LONG StandinRegistry::RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                                      DWORD* disposition) {
  Call call = MakeCall(Op::CreateKey, root, subKey, samDesired);
  if (auto fault = injectedFault(Op::CreateKey)) {
    if (result) *result = RegKey{};
    return record(std::move(call), *fault);
  }
  if (!root) return record(std::move(call), ERROR_INVALID_HANDLE_);
  if (result == nullptr) return record(std::move(call), kErrorInvalidParameter);
  *result = RegKey{};
  OpenHandle parent;
  if (LONG rc = resolve(root, &parent); rc != ERROR_SUCCESS_) return record(std::move(call), rc);
  std::vector<std::string> parts;
  if (!SplitPath(subKey, &parts)) return record(std::move(call), kErrorBadPathname);

  // Each missing key is made below the one before; a link on the way leads on.
  std::shared_ptr<Node> node = parent.node;
  bool made = false;
  for (const std::string& part : parts) {
    auto it = node->subkeys.find(part);
    if (it == node->subkeys.end()) {
      // `node` is still the parent at this point. A refusing parent blocks only the making of a
      // child; passing through it to an existing one is allowed.
      if (node->refusesFullAccess) return record(std::move(call), ERROR_ACCESS_DENIED_);
      node = node->subkeys[part] = std::make_shared<Node>();
      made = true;
      continue;
    }
    node = it->second;
    if (node->isLink) {
      // The last part is followed too, so creating at a link opens its target. A target that does
      // not exist is an error and is not created. Each link met in this path starts a fresh count
      // of hops.
      if (LONG rc = followLink(*node, 1, &node); rc != ERROR_SUCCESS_) return record(std::move(call), rc);
    }
  }
  // Unlike openKey, an empty sub-key on a predefined root gets a real handle here, which counts in
  // openKeyCount until it is closed.
  const LONG opened = openHandle(node, samDesired, result);
  if (opened == ERROR_SUCCESS_ && disposition != nullptr)
    *disposition = made ? REG_CREATED_NEW_KEY_ : REG_OPENED_EXISTING_KEY_;
  return record(std::move(call), opened);
}

LONG StandinRegistry::RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  return queryValue(MakeCall(Op::QueryValue, key, valueName), valueName, type, data, cbData);
}

LONG StandinRegistry::RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                                       DWORD* cbData) {
  // A name the code page cannot hold names no value written here.
  const std::optional<std::string> name = ExactAnsi(valueName);
  // The log gets the nearest ANSI spelling, but the lookup gets nothing when that spelling is
  // inexact. Otherwise a name with a replaced character could match a value whose name really
  // holds the replacement.
  return queryValue(MakeCall(Op::QueryValueW, key, name.value_or(StandinText().ToAnsi(valueName))), name, type, data,
                    cbData);
}

LONG StandinRegistry::queryValue(Call call, const std::optional<std::string>& name, DWORD* type, std::uint8_t* data,
                                 DWORD* cbData) {
  const bool wide = call.op == Op::QueryValueW;
  // The in/out arguments are copied for the log before anything below overwrites them.
  if (type) call.type = *type;
  if (cbData) call.size = *cbData;
  if (data && cbData) call.data.assign(data, data + *cbData);

  OpenHandle open;
  if (LONG rc = enter(call.op, call.key, data && !cbData ? kErrorInvalidParameter : ERROR_SUCCESS_, &open);
      rc != ERROR_SUCCESS_)
    return record(std::move(call), rc);
  // The capacity is saved because *cbData is about to be reused for output. A size query that
  // fails later leaves 0 there, while a failed read into a buffer leaves the caller's number
  // unless the value was found.
  DWORD room = cbData ? *cbData : 0;
  if (!data && cbData) *cbData = 0;
  if (type) *type = REG_NONE_;
  if (!(open.granted & KEY_QUERY_VALUE_)) return record(std::move(call), ERROR_ACCESS_DENIED_);

  auto it = name ? open.node->values.find(*name) : open.node->values.end();
  if (it == open.node->values.end()) return record(std::move(call), ERROR_FILE_NOT_FOUND_);
  const Value& value = it->second;
  // Bytes written by an ANSI call come back unchanged from the ANSI form.
  const std::vector<std::uint8_t> bytes = wide ? wideData(value) : ansiData(value);
  const DWORD size = static_cast<DWORD>(bytes.size());
  LONG rc = ERROR_SUCCESS_;
  if (data) {
    if (size > room) {
      rc = ERROR_MORE_DATA_;  // the buffer is left as it was
    } else {
      // An empty vector may give a null pointer, which memcpy must not be given even for zero
      // bytes.
      if (size > 0) std::memcpy(data, bytes.data(), size);
      // A string whose last unit is not zero is ended where the buffer has
      // room for one more unit: a byte, as Windows does, or the two bytes of
      // a UTF-16 unit, as Wine does.
      const DWORD unit = wide ? 2 : 1;
      // size is at most room here, so the unsigned subtraction cannot wrap. ANSI "ab" stored
      // without a terminator in a 3-byte buffer gets a zero as its third byte; the wide form takes
      // 4 bytes, and a 5-byte buffer has only 1 left, so nothing is added. The reported size
      // leaves out the added unit.
      if (IsStringType(value.type) && size >= unit && room - size >= unit &&
          std::any_of(data + size - unit, data + size, [](std::uint8_t byte) { return byte != 0; }))
        std::fill_n(data + size, unit, std::uint8_t{0});
    }
  }
  // Type and size are set on ERROR_MORE_DATA_ too: a 10-byte value read into 4 bytes reports 10,
  // and the caller can retry with that much room.
  if (type) *type = value.type;
  if (cbData) *cbData = size;
  return record(std::move(call), rc);
}

LONG StandinRegistry::RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) {
  Call call = MakeCall(Op::EnumValue, key);
  call.index = index;
  if (type) call.type = *type;

  OpenHandle open;
  if (LONG rc = enter(call.op, key, name ? ERROR_SUCCESS_ : kErrorInvalidParameter, &open); rc != ERROR_SUCCESS_)
    return record(std::move(call), rc);
  if (!(open.granted & KEY_QUERY_VALUE_)) return record(std::move(call), ERROR_ACCESS_DENIED_);
  if (index >= open.node->values.size()) return record(std::move(call), ERROR_NO_MORE_ITEMS_);

  ValueMap::const_iterator at;
  // The saved iterator is used only if no value has changed since, as an erase could have left it
  // dangling, and only to move forward. After index 3, index 4 is one step; index 2 starts again
  // from the beginning. A closed handle's cursor does no harm, because its handle value is not
  // issued again.
  if (cursor_ && cursor_->key == key && cursor_->generation == generation_ && cursor_->index <= index) {
    at = std::next(cursor_->at, index - cursor_->index);
  } else {
    at = std::next(open.node->values.cbegin(), index);
  }
  cursor_ = EnumCursor{key, index, at, generation_};
  *name = at->first;
  if (type) *type = at->second.type;
  return record(std::move(call), ERROR_SUCCESS_);
}

LONG StandinRegistry::RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                                     DWORD cbData) {
  Call call = MakeCall(Op::SetValue, key, valueName);
  call.type = type;
  call.size = cbData;
  if (data) call.data.assign(data, data + cbData);

  OpenHandle open;
  // No data with a size of 0 is allowed and stores an empty value; no data with any other size is
  // refused.
  if (LONG rc = enter(call.op, key, !data && cbData ? kErrorNoAccess : ERROR_SUCCESS_, &open); rc != ERROR_SUCCESS_)
    return record(std::move(call), rc);
  if (!(open.granted & KEY_SET_VALUE_)) return record(std::move(call), ERROR_ACCESS_DENIED_);
  // A link key holds its link value and nothing else.
  if (open.node->isLink && !(equalIgnoringAsciiCase(valueName, kSymbolicLinkValue) && type == REG_LINK_)) {
    return record(std::move(call), ERROR_ACCESS_DENIED_);
  }
  ++generation_;
  // Exactly cbData bytes are kept. (Windows also counts a terminator the caller
  // left out when the byte after a string's data is zero; it reads past cbData to
  // see it, which the stand-in does not do.)
  Value& value = open.node->values[valueName];
  value.type = type;
  // Copied and not moved, because record still needs the bytes for the log.
  value.data = call.data;
  // Must be reset, since the entry may have held a wide value before, and its new bytes would then
  // be converted as UTF-16.
  value.wide = false;
  return record(std::move(call), ERROR_SUCCESS_);
}

LONG StandinRegistry::RegDeleteValueA(RegKey key, const std::string& valueName) {
  Call call = MakeCall(Op::DeleteValue, key, valueName);
  OpenHandle open;
  if (LONG rc = enter(call.op, key, ERROR_SUCCESS_, &open); rc != ERROR_SUCCESS_) return record(std::move(call), rc);
  if (!(open.granted & KEY_SET_VALUE_)) return record(std::move(call), ERROR_ACCESS_DENIED_);
  if (open.node->values.erase(valueName) == 0) return record(std::move(call), ERROR_FILE_NOT_FOUND_);
  // Raised only when something was erased; the cursor may have pointed at that very entry.
  ++generation_;
  return record(std::move(call), ERROR_SUCCESS_);
}

LONG StandinRegistry::RegCloseKey(RegKey key) {
  Call call = MakeCall(Op::CloseKey, key);
  // An injected failure leaves the handle open and still counted.
  if (auto fault = injectedFault(Op::CloseKey)) return record(std::move(call), *fault);

  if (IsPredefined(key)) return record(std::move(call), ERROR_SUCCESS_);
  // The handle is erased without going through resolve, so a handle on a deleted key can still be
  // closed. Closing the last one frees the node.
  if (handles_.erase(key) == 0) return record(std::move(call), ERROR_INVALID_HANDLE_);
  return record(std::move(call), ERROR_SUCCESS_);
}

void StandinRegistry::createKey(RegKey root, const std::string& path) { findOrCreate(root, path); }

bool StandinRegistry::keyExists(RegKey root, const std::string& path) const { return find(root, path) != nullptr; }

void StandinRegistry::deleteKey(RegKey root, const std::string& path) {
  std::vector<std::string> parts;
  std::shared_ptr<Node> parent = rootNode(root);
  // An empty path would mean the root itself, which is never removed.
  if (!parent || !SplitPath(path, &parts) || parts.empty()) return;
  // Copied before pop_back, which destroys the string that back() refers to.
  const std::string leaf = parts.back();
  parts.pop_back();
  for (const std::string& part : parts) {
    auto it = parent->subkeys.find(part);
    if (it == parent->subkeys.end()) return;
    parent = it->second;
  }
  auto it = parent->subkeys.find(leaf);
  if (it == parent->subkeys.end()) return;
  // Mark the whole subtree, so that handles open anywhere under it fail.
  std::vector<std::shared_ptr<Node>> pending{it->second};
  while (!pending.empty()) {
    std::shared_ptr<Node> node = pending.back();
    pending.pop_back();
    // Making the same path again later builds a new node, so the old handles keep failing. A link
    // is marked as itself, and its target is not touched.
    node->deleted = true;
    for (auto& child : node->subkeys) pending.push_back(child.second);
  }
  parent->subkeys.erase(it);
}

void StandinRegistry::setValue(RegKey root, const std::string& path, const std::string& name, DWORD type,
                               std::vector<std::uint8_t> data) {
  std::shared_ptr<Node> node = findOrCreate(root, path);
  if (!node) return;
  ++generation_;
  // Written straight into the node: neither the rights nor the rule that a link key takes no other
  // value is checked.
  node->values[name] = Value{type, std::move(data), false};
}

void StandinRegistry::setWideValue(RegKey root, const std::string& path, const std::string& name, DWORD type,
                                   std::vector<std::uint8_t> utf16) {
  std::shared_ptr<Node> node = findOrCreate(root, path);
  if (!node) return;
  ++generation_;
  node->values[name] = Value{type, std::move(utf16), true};
}

void StandinRegistry::setWideString(RegKey root, const std::string& path, const std::string& name,
                                    const std::wstring& text, DWORD type) {
  std::vector<std::uint8_t> data = Utf16FromWide(text);
  // Two zero bytes make one UTF-16 unit, so "ab" is stored as 61 00 62 00 00 00.
  data.insert(data.end(), {0, 0});
  setWideValue(root, path, name, type, std::move(data));
}

void StandinRegistry::makeLink(RegKey root, const std::string& path, const std::string& target) {
  std::shared_ptr<Node> node = findOrCreate(root, path);
  if (!node) return;
  ++generation_;
  node->isLink = true;
  // Earlier values go, since a link key holds only its link value. Sub-keys already below stay,
  // but an open that follows the link no longer reaches them.
  node->values.clear();
  node->values[kSymbolicLinkValue] = Value{REG_LINK_, Utf16FromWide(std::wstring(target.begin(), target.end())), true};
}

std::string StandinRegistry::keyObjectName(RegKey root, const std::string& path) {
  std::string name;
  // These prefixes are the ones followLink takes apart, so a name made here can serve as a
  // makeLink target.
  if (root == HKEY_LOCAL_MACHINE_) name = "\\Registry\\Machine";
  if (root == kUsers) name = "\\Registry\\User";
  if (root == HKEY_CURRENT_USER_) name = std::string("\\Registry\\User\\") + kCurrentUserSid;
  if (name.empty()) return name;
  return path.empty() ? name : name + "\\" + path;
}

std::vector<std::uint8_t> StandinRegistry::ansiData(const Value& value) {
  // Numbers, binary data and link targets are the same bytes for both kinds of call; only the
  // string types are converted.
  if (!value.wide || !IsStringType(value.type)) return value.data;
  // One byte per UTF-16 unit; '?' where Windows would write a look-alike (best fit).
  const std::string ansi = StandinText().ToAnsi(WideFromUtf16(value.data.data(), value.data.size()));
  return {ansi.begin(), ansi.end()};
}

std::vector<std::uint8_t> StandinRegistry::wideData(const Value& value) {
  // The mirror of ansiData: bytes 61 62 00 become 61 00 62 00 00 00, so the size a wide query
  // reports is twice the stored one.
  if (value.wide || !IsStringType(value.type)) return value.data;
  // Windows-1252 gives every byte a character: two bytes for each.
  return Utf16FromWide(StandinText().FromAnsi(std::string(value.data.begin(), value.data.end())));
}

void StandinRegistry::setString(RegKey root, const std::string& path, const std::string& name, const std::string& text,
                                DWORD type) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  setValue(root, path, name, type, std::move(data));
}

void StandinRegistry::setMultiString(RegKey root, const std::string& path, const std::string& name,
                                     const std::vector<std::string>& strings) {
  std::vector<std::uint8_t> data;
  for (const std::string& s : strings) {
    data.insert(data.end(), s.begin(), s.end());
    data.push_back(0);
  }
  // One more zero ends the list: "a" and "b" give 61 00 62 00 00, and an empty list gives a single
  // zero byte.
  data.push_back(0);
  setValue(root, path, name, REG_MULTI_SZ_, std::move(data));
}

void StandinRegistry::setDword(RegKey root, const std::string& path, const std::string& name, DWORD value) {
  std::vector<std::uint8_t> data(4);
  // Lowest byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(value >> (8 * i));
  setValue(root, path, name, REG_DWORD_, std::move(data));
}

std::optional<StandinRegistry::Value> StandinRegistry::value(RegKey root, const std::string& path,
                                                             const std::string& name) const {
  std::shared_ptr<Node> node = find(root, path);
  if (!node) return std::nullopt;
  auto it = node->values.find(name);
  if (it == node->values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> StandinRegistry::stringValue(RegKey root, const std::string& path,
                                                        const std::string& name) const {
  std::optional<Value> found = value(root, path, name);
  if (!found) return std::nullopt;
  // Converted before the cut, because UTF-16 "ab" has a zero as its second byte and would
  // otherwise end after "a". A multi-string gives only its first string.
  const std::vector<std::uint8_t> bytes = ansiData(*found);
  auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::string(bytes.begin(), end);
}

std::vector<std::string> StandinRegistry::valueNames(RegKey root, const std::string& path) const {
  std::vector<std::string> names;
  // A missing key and a key without values both give an empty list.
  if (std::shared_ptr<Node> node = find(root, path)) {
    for (const auto& entry : node->values) names.push_back(entry.first);
  }
  return names;
}

void StandinRegistry::refuseFullAccess(RegKey root, const std::string& path, bool refuse) {
  // Makes the key if needed. Handles already open on it keep the rights they were granted.
  if (std::shared_ptr<Node> node = findOrCreate(root, path)) node->refusesFullAccess = refuse;
}

void StandinRegistry::failNext(Op op, LONG code, int count) {
  // A new fault replaces one still pending for the same op, and a count of 0 or less cancels it.
  if (count > 0)
    faults_[op] = {code, count};
  else
    faults_.erase(op);
}

int StandinRegistry::openKeyCount() const { return static_cast<int>(handles_.size()); }

int StandinRegistry::callCount(Op op) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

}  // namespace tv
