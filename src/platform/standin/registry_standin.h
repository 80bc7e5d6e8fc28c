// The registry of the stand-in platform: an in-memory tree of keys with typed
// values, answering the advapi32 calls the way Windows does (and, where the two
// differ, the way Wine 8 does). Its ANSI code page is Windows-1252.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace tv {

// Compares ASCII letters without regard to case, as registry names compare.
struct RegNameLess {
  using is_transparent = void;
  bool operator()(const std::string& a, const std::string& b) const;
};

class StandinRegistry : public Registry {
 public:
  enum class Op {
    OpenKeyEx,
    OpenKey,
    QueryValue,
    SetValue,
    DeleteValue,
    CloseKey,
    QueryValueW,
    EnumValue,
    EnumKey,
    CreateKey
  };

  // A value: a type and raw bytes, as the call that wrote it gave them. Windows
  // keeps strings in UTF-16 and converts them for the ANSI calls; here a string
  // keeps the form it was written in (ANSI bytes, or UTF-16 when `wide`) and is
  // converted for the calls of the other form.
  struct Value {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    bool wide = false;
    bool operator==(const Value&) const = default;
  };

  // One call as it arrived (in/out arguments as they stood on entry) and what it returned.
  struct Call {
    Op op;
    RegKey key;
    std::string name;                // the sub-key path for the opens, the value name otherwise
    DWORD access = 0;                // samDesired of RegOpenKeyExA
    DWORD options = 0;               // ulOptions of RegOpenKeyExA
    DWORD index = 0;                 // dwIndex of RegEnumValueA and RegEnumKeyExA
    std::optional<DWORD> type;       // *type on entry (query) or the type written (set)
    std::optional<DWORD> size;       // *cbData on entry (query) or cbData (set)
    std::vector<std::uint8_t> data;  // the buffer on entry (query) or the bytes written (set)
    LONG result = 0;
  };

  StandinRegistry();
  ~StandinRegistry() override;
  StandinRegistry(const StandinRegistry&) = delete;
  StandinRegistry& operator=(const StandinRegistry&) = delete;

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  // Answers as Wine 8 does: an unterminated string gets a zero unit when the
  // buffer has room for it (Windows leaves the buffer after the data alone).
  LONG RegQueryValueExW(RegKey key, const std::wstring& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  // Values come in name order (letters compared without case), as Wine keeps
  // them; Windows keeps the order they were made in.
  LONG RegEnumValueA(RegKey key, DWORD index, std::string* name, DWORD* type) override;
  // Sub-keys come in name order (letters compared without case), as Wine
  // keeps them. Needs KEY_ENUMERATE_SUB_KEYS.
  LONG RegEnumKeyExA(RegKey key, DWORD index, std::string* name) override;
  // The same names read wide (recorded as Op::EnumKey, and failing with it).
  LONG RegEnumKeyExW(RegKey key, DWORD index, std::wstring* name) override;
  LONG RegCreateKeyExA(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result,
                       DWORD* disposition) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override;
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;

  // Fixtures and inspection. `root` is a predefined key (HKEY_CURRENT_USER_...),
  // `path` a backslash-separated sub-key path ("" is the root itself). Keys are
  // created as needed by the setters. Paths name keys as they are: a link on
  // the way is not followed.
  void createKey(RegKey root, const std::string& path);
  bool keyExists(RegKey root, const std::string& path) const;
  // Removes the key and everything under it; handles still open on it then fail.
  void deleteKey(RegKey root, const std::string& path);
  void setValue(RegKey root, const std::string& path, const std::string& name, DWORD type,
                std::vector<std::uint8_t> data);
  // A string value stored with its terminating zero byte.
  void setString(RegKey root, const std::string& path, const std::string& name, const std::string& text,
                 DWORD type = REG_SZ_);
  void setMultiString(RegKey root, const std::string& path, const std::string& name,
                      const std::vector<std::string>& strings);
  void setDword(RegKey root, const std::string& path, const std::string& name, DWORD value);
  // A value as a wide call writes it: `utf16` is the data as Windows keeps it.
  void setWideValue(RegKey root, const std::string& path, const std::string& name, DWORD type,
                    std::vector<std::uint8_t> utf16);
  // A string written by a wide call, with its terminating zero unit.
  void setWideString(RegKey root, const std::string& path, const std::string& name, const std::wstring& text,
                     DWORD type = REG_SZ_);

  // Makes `path` a registry link, as REG_OPTION_CREATE_LINK makes one, holding
  // "SymbolicLinkValue" = `target` (a key's object name, see keyObjectName) as
  // REG_LINK UTF-16 with no terminator. Opened without REG_OPTION_OPEN_LINK_ it
  // is the key the target names (ERROR_FILE_NOT_FOUND_ while there is none);
  // with it, the link key itself. Like Windows, a link key takes no other value.
  void makeLink(RegKey root, const std::string& path, const std::string& target);
  // The name the system gives a key, as link targets spell it:
  // "\Registry\Machine\<path>" (HKEY_LOCAL_MACHINE_), "\Registry\User\<path>"
  // (HKEY_USERS), "\Registry\User\<kCurrentUserSid>\<path>" (HKEY_CURRENT_USER_);
  // empty for the other roots.
  static std::string keyObjectName(RegKey root, const std::string& path);
  // The current user's SID here: the one Wine gives its user.
  static constexpr const char* kCurrentUserSid = "S-1-5-21-0-0-0-1000";

  // A value's data as the ANSI calls read it, and as the wide calls read it.
  static std::vector<std::uint8_t> ansiData(const Value& value);
  static std::vector<std::uint8_t> wideData(const Value& value);
  std::optional<Value> value(RegKey root, const std::string& path, const std::string& name) const;
  // The bytes of a value up to its first zero byte, whatever its type.
  std::optional<std::string> stringValue(RegKey root, const std::string& path, const std::string& name) const;
  std::vector<std::string> valueNames(RegKey root, const std::string& path) const;

  // A key that refuses full access: opening it with any write right fails with
  // ERROR_ACCESS_DENIED_; read-only opens succeed, and RegOpenKeyA gets read access.
  void refuseFullAccess(RegKey root, const std::string& path, bool refuse = true);

  // The next `count` calls of `op` fail with `code` and change nothing.
  void failNext(Op op, LONG code, int count = 1);

  // Handles opened and not yet closed (the predefined roots are not counted).
  int openKeyCount() const;
  const std::vector<Call>& calls() const { return calls_; }
  int callCount(Op op) const;
  void clearCalls() { calls_.clear(); }

  // A REGEDIT4-style text: [HKEY_CURRENT_USER\...] sections, "name"="text",
  // "name"=dword:0000002a, "name"=hex:.., hex(2):.., hex(7):.., @ for the default
  // value, "name"=- and [-key] for deletions. load() throws std::runtime_error on
  // a malformed line. Like a REGEDIT4 export, the text keeps a string written
  // wide in the code page (with '?' for what it lacks), and a link as a key
  // holding its REG_LINK value (hex(6)), which loads back as a plain key.
  void load(std::istream& in);
  void save(std::ostream& out) const;

 private:
  using ValueMap = std::map<std::string, Value, RegNameLess>;
  struct Node {
    std::map<std::string, std::shared_ptr<Node>, RegNameLess> subkeys;
    ValueMap values;
    bool refusesFullAccess = false;
    bool deleted = false;  // removed while a handle still held it
    bool isLink = false;   // leads to the key its SymbolicLinkValue names
  };
  struct OpenHandle {
    std::shared_ptr<Node> node;
    DWORD granted = 0;
  };

  std::shared_ptr<Node> rootNode(RegKey root) const;
  std::shared_ptr<Node> find(RegKey root, const std::string& path) const;
  std::shared_ptr<Node> findOrCreate(RegKey root, const std::string& path);
  // Resolves a handle or predefined root to its key and the rights it holds.
  LONG resolve(RegKey key, OpenHandle* open) const;
  // The head of every call on an open key, in the order Windows answers: a
  // fault injected for `op`, the arguments (`argumentError`, ERROR_SUCCESS when
  // they are sound), the key itself.
  LONG enter(Op op, RegKey key, LONG argumentError, OpenHandle* open);
  // RegQueryValueExA, or RegQueryValueExW for a call of Op::QueryValueW, of the
  // value `name` (nothing: a name no value here can have).
  LONG queryValue(Call call, const std::optional<std::string>& name, DWORD* type, std::uint8_t* data, DWORD* cbData);
  LONG openKey(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result);
  // A new handle on `node` with the rights asked for, or the refusal.
  LONG openHandle(const std::shared_ptr<Node>& node, DWORD samDesired, RegKey* result);
  // Walks `parts` down from `node`, following every link met but, when
  // `openLink`, the last part's; `hops` counts the links followed so far.
  LONG walk(std::shared_ptr<Node> node, const std::vector<std::string>& parts, bool openLink, int hops,
            std::shared_ptr<Node>* found) const;
  // The key a link leads to.
  LONG followLink(const Node& link, int hops, std::shared_ptr<Node>* target) const;
  std::optional<LONG> injectedFault(Op op);
  LONG record(Call call, LONG result);

  std::map<RegKey, std::shared_ptr<Node>> roots_;
  std::map<RegKey, OpenHandle> handles_;
  std::uintptr_t nextHandle_;
  std::map<Op, std::pair<LONG, int>> faults_;
  std::vector<Call> calls_;
  // Where the last enumeration stopped, so that asking for each index in turn
  // does not walk the values from the start every time. Any change to any
  // value (a new generation) makes it stale.
  struct EnumCursor {
    RegKey key;
    DWORD index = 0;
    ValueMap::const_iterator at;
    std::uint64_t generation = 0;
  };
  std::optional<EnumCursor> cursor_;
  std::uint64_t generation_ = 0;
};

// A value as its text form writes it ("text", dword:0000002a, hex(7):61,00,...).
std::ostream& operator<<(std::ostream& out, const StandinRegistry::Value& value);

}  // namespace tv
