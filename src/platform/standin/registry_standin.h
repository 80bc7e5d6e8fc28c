// The registry of the stand-in platform: an in-memory tree of keys with typed
// values, answering the advapi32 calls the way Windows does.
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
  enum class Op { OpenKeyEx, OpenKey, QueryValue, SetValue, DeleteValue, CloseKey };

  // A value as Windows keeps it: a type and raw bytes.
  struct Value {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const Value&) const = default;
  };

  // One call as it arrived (in/out arguments as they stood on entry) and what it returned.
  struct Call {
    Op op;
    RegKey key;
    std::string name;                // the sub-key path for the opens, the value name otherwise
    DWORD access = 0;                // samDesired of RegOpenKeyExA
    std::optional<DWORD> type;       // *type on entry (query) or the type written (set)
    std::optional<DWORD> size;       // *cbData on entry (query) or cbData (set)
    std::vector<std::uint8_t> data;  // the buffer on entry (query) or the bytes written (set)
    LONG result = 0;
  };

  StandinRegistry();
  ~StandinRegistry() override;
  StandinRegistry(const StandinRegistry&) = delete;
  StandinRegistry& operator=(const StandinRegistry&) = delete;

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired,
                     RegKey* result) override;
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override;
  LONG RegQueryValueExA(RegKey key, const std::string& valueName, DWORD* type, std::uint8_t* data,
                        DWORD* cbData) override;
  LONG RegSetValueExA(RegKey key, const std::string& valueName, DWORD type, const std::uint8_t* data,
                      DWORD cbData) override;
  LONG RegDeleteValueA(RegKey key, const std::string& valueName) override;
  LONG RegCloseKey(RegKey key) override;

  // Fixtures and inspection. `root` is a predefined key (HKEY_CURRENT_USER_...),
  // `path` a backslash-separated sub-key path ("" is the root itself). Keys are
  // created as needed by the setters.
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
  // a malformed line.
  void load(std::istream& in);
  void save(std::ostream& out) const;

 private:
  struct Node {
    std::map<std::string, std::shared_ptr<Node>, RegNameLess> subkeys;
    std::map<std::string, Value, RegNameLess> values;
    bool refusesFullAccess = false;
    bool deleted = false;  // removed while a handle still held it
  };
  struct OpenHandle {
    std::shared_ptr<Node> node;
    DWORD granted = 0;
  };

  std::shared_ptr<Node> rootNode(RegKey root) const;
  std::shared_ptr<Node> find(RegKey root, const std::string& path) const;
  std::shared_ptr<Node> findOrCreate(RegKey root, const std::string& path);
  // Resolves a handle or predefined root to its key and the rights it holds.
  LONG resolve(RegKey key, std::shared_ptr<Node>* node, DWORD* granted) const;
  LONG openKey(RegKey root, const std::string& subKey, DWORD samDesired, RegKey* result);
  std::optional<LONG> injectedFault(Op op);
  LONG record(Call call, LONG result);

  std::map<RegKey, std::shared_ptr<Node>> roots_;
  std::map<RegKey, OpenHandle> handles_;
  std::uintptr_t nextHandle_;
  std::map<Op, std::pair<LONG, int>> faults_;
  std::vector<Call> calls_;
};

// A value as its text form writes it ("text", dword:0000002a, hex(7):61,00,...).
std::ostream& operator<<(std::ostream& out, const StandinRegistry::Value& value);

}  // namespace tv
