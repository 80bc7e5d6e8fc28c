// The real registry: Win32Registry against advapi32, the stand-in held to the
// same answers, and Module1/Module2 on the user's own hive. Scratch keys live
// under HKCU\Software\TolvaneTest and are removed afterwards.
#include "platform/win32/registry_win32.h"

#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/standin/registry_standin.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/unique_handle.h"
#include "registry/registry_values.h"
#include "registry/startup_entry.h"
#include "tests/registry/enum_value_cases.h"
#include "tests/registry/get_reg_path_cases.h"
#include "tests/registry/get_reg_string_cases.h"
#include "tests/registry/link_cases.h"
#include "tests/registry/registry_link_win32.h"

namespace tv {
namespace {

// Holds the registry layer to what the real registry does. Probes run the same calls on
// Win32Registry and on StandinRegistry and write down the answers; the real registry's transcript
// is the expected one. Module1 is then driven over scratch keys and Module2 over the Run keys,
// both through a registry that keeps track of open keys. Seeding and checking mostly use direct
// Windows calls, so the layer under test is not its own witness.
constexpr const char* kTestRoot = "Software\\TolvaneTest";
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// Put in the thread's last error before a run of calls, to show afterwards that none of them
// changed it.
constexpr ::DWORD kPoisonError = 0xdeadbeef;

// A name no other run or test uses.
std::string UniqueName(const char* prefix) {
  // Tells apart names asked for within one tick of GetTickCount64. The process id does the same
  // for programs running side by side, and the tick count for a later run that gets the same
  // process id.
  static int counter = 0;
  return std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
         std::to_string(++counter);
}

// Widens char by char, which is right for ASCII alone; the key paths and entry names made here are
// ASCII.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Replaces the key's access rights, given in SDDL.
bool SetKeyRights(HKEY key, const char* sddl) {
  // Allocated by the conversion below, so it must be freed with LocalFree. The key handle needs
  // the right to change the access list, which KEY_ALL_ACCESS includes.
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
  const LONG rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
  LocalFree(sd);
  return rc == ERROR_SUCCESS;
}
constexpr const char* kReadOnlyRights = "D:P(A;;KR;;;WD)";  // everyone may read, nobody may write
constexpr const char* kOpenRights = "D:(A;;KA;;;WD)";       // everyone may do everything

// A fresh key under HKCU\Software\TolvaneTest, with everything under it removed at the end.
class ScratchKey {
 public:
  ScratchKey() : path_(std::string(kTestRoot) + "\\" + UniqueName("k")) {
    // EXPECT and not ASSERT, which returns from the function and so cannot be used in a
    // constructor.
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(), nullptr),
        ERROR_SUCCESS);
  }
  ~ScratchKey() {
    SetKeyRights(key_.get(), kOpenRights);  // a test may have taken them away; the handle still may
    key_.reset();
    // Opens the key again by path, so it depends on the rights having been restored above; under
    // the read-only rights the delete would be refused.
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestRoot);  // only goes when nothing else is left in it
  }
  const std::string& path() const { return path_; }
  HKEY get() const { return key_.get(); }

  // Takes the bytes as an ANSI call passes them, so a caller must include the terminator it wants:
  // std::string("value", 6) has it, a plain "value" would not. For text types Windows converts to
  // UTF-16, and those 6 bytes are kept as 12.
  void set(const std::string& name, ::DWORD type, const std::string& data) {
    ASSERT_EQ(RegSetValueExA(key_.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<::DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  // As a wide call writes it: `data` as the registry keeps it.
  void setWide(const std::string& name, ::DWORD type, const std::vector<std::uint8_t>& data) {
    const std::wstring wideName(name.begin(), name.end());
    ASSERT_EQ(RegSetValueExW(key_.get(), wideName.c_str(), 0, type, data.data(), static_cast<::DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  // Asks for neither type nor data, just whether the name is there. The handle was opened with
  // full access, so this still works after a test has made the key read-only.
  bool has(const std::string& name) {
    return RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

 private:
  std::string path_;
  UniqueHkey key_;
};

// The real registry, keeping count of the keys opened through it and not yet
// closed, so that a leaked key shows. (GetProcessHandleCount would do, but Wine
// answers it with 0.)
class CountingRegistry : public Win32Registry {
 public:
  int openKeys() const { return static_cast<int>(open_.size()); }

  LONG RegOpenKeyExA(RegKey root, const std::string& subKey, DWORD options, DWORD samDesired, RegKey* result) override {
    return opened(Win32Registry::RegOpenKeyExA(root, subKey, options, samDesired, result), root, result);
  }
  LONG RegOpenKeyA(RegKey root, const std::string& subKey, RegKey* result) override {
    return opened(Win32Registry::RegOpenKeyA(root, subKey, result), root, result);
  }
  LONG RegCloseKey(RegKey key) override {
    const LONG rc = Win32Registry::RegCloseKey(key);
    // Dropped only when the close succeeded, so a failed close leaves the key counted. Closing a
    // predefined root erases nothing, as roots are not entered.
    if (rc == ERROR_SUCCESS_) open_.erase(key);
    return rc;
  }

 private:
  LONG opened(LONG rc, RegKey root, const RegKey* result) {
    // Opening an empty sub-key can give back the root itself, which is no new handle and needs no
    // close; counting it would report a leak. The result is read on success alone and must not be
    // null then.
    if (rc == ERROR_SUCCESS_ && *result != root) open_.insert(*result);
    return rc;
  }
  std::set<RegKey> open_;
};

TEST(Win32RegistryTest, PredefinedRootsCrossTheLayerAsTheir32BitValues) {
  // In a 64-bit build windows.h sign-extends the roots: 0x80000001 becomes 0xFFFFFFFF80000001.
  // ToHkey has to give back that wide value, or Windows would not know the root.
  EXPECT_EQ(ToHkey(HKEY_CURRENT_USER_), HKEY_CURRENT_USER);
  EXPECT_EQ(ToHkey(HKEY_LOCAL_MACHINE_), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(FromHkey(HKEY_CURRENT_USER), HKEY_CURRENT_USER_);
  EXPECT_EQ(FromHkey(HKEY_LOCAL_MACHINE), HKEY_LOCAL_MACHINE_);
  EXPECT_EQ(FromHkey(nullptr), RegKey{});
  ScratchKey scratch;
  // An ordinary handle must survive the way there and back unchanged, as the tests pass scratch
  // handles through the layer.
  EXPECT_EQ(ToHkey(FromHkey(scratch.get())), scratch.get());
}

TEST(Win32RegistryTest, UniqueHkeyClosesWhatItHoldsOnce) {
  ScratchKey scratch;
  HKEY raw = nullptr;
  {
    UniqueHkey key;
    EXPECT_FALSE(key);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS);
    EXPECT_TRUE(key);
    // The move must empty the source; otherwise both owners would close the same handle at the end
    // of the block.
    UniqueHkey moved(std::move(key));
    EXPECT_FALSE(key);
    raw = moved.get();
    EXPECT_EQ(RegQueryValueExA(raw, "x", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  }
  // raw is now just a number. No key may be opened between the end of the block and this call,
  // since Windows could hand the same number out again and the query would then find a live key.
  EXPECT_EQ(RegQueryValueExA(raw, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE)
      << "the key was closed when its owner went";
  UniqueHkey root(HKEY_CURRENT_USER);
  root.reset();  // closing a predefined root is harmless
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "no such value", nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
}

TEST(Win32RegistryTest, OutputsAreWrittenExactlyAsWindowsWritesThem) {
  ScratchKey scratch;
  // The length 6 takes in the zero that ends the literal.
  scratch.set("Name", REG_SZ, std::string("value", 6));
  Win32Registry reg;

  // A marker no call would give back, so that "left alone" and "set to 0" can be told apart.
  RegKey key{0xdeadbeef};
  EXPECT_EQ(reg.RegOpenKeyExA(RegKey{}, scratch.path(), 0, KEY_READ_, &key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(key, RegKey{0xdeadbeefu}) << "handle 0 is refused before the result is touched";
  EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, scratch.path() + "\\missing", 0, KEY_READ_, &key),
            ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(key, RegKey{}) << "a failed open leaves 0";

  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, scratch.path(), 0, KEY_ALL_ACCESS_, &key), ERROR_SUCCESS_);
  char buffer[8];
  // Filled with a visible mark, so that each byte a call did not write can be seen.
  std::memset(buffer, '#', sizeof buffer);
  // One byte short of the 6 the value needs. The refused query must still report the needed size
  // and the type, while the buffer keeps all its marks.
  DWORD type = 0xdead, size = 5;
  SetLastError(kPoisonError);
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", &type, reinterpret_cast<std::uint8_t*>(buffer), &size), ERROR_MORE_DATA_);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, REG_SZ_);
  EXPECT_EQ(std::string(buffer, 8), "########");

  // The size is both input and output; the last call left the needed 6 in it, so the real room is
  // set again.
  size = sizeof buffer;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size), ERROR_SUCCESS_);
  // Six bytes written, the terminator among them, and the last two marks untouched.
  EXPECT_EQ(std::string(buffer, 8), std::string("value\0##", 8));
  EXPECT_EQ(GetLastError(), kPoisonError) << "the calls leave the last error alone";
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
  // The second close must be refused: the layer hands the real answer through and does not swallow
  // it.
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_INVALID_HANDLE_);
}

// --- the stand-in answers as Windows does ---

// Runs a sequence of calls on `reg`, where `path` names a key holding
// Name = "value" (REG_SZ, 6 bytes), Raw = "abc" (REG_SZ, 3 bytes, unterminated)
// and a sub-key Sub; returns what was observed, one line per call.
using Probe = std::function<std::string(Registry&, const std::string& path)>;

// Puts a handle into words, since its number differs from run to run and between the two
// registries, while the transcripts are compared as text. What counts is whether the result was
// left alone, zeroed, a predefined root or something opened.
std::string Handle(RegKey key) {
  if (!key) return "0";
  if (key == RegKey{0xdeadbeef}) return "untouched";
  if (key >= RegKey{0x80000000u} && key <= RegKey{0x80000003u}) return "root";
  return "handle";
}

// Prints a zero byte as a backslash and 0, so that a terminator shows in the transcript and in a
// failure message: the 8 bytes of "value", a zero and two marks print as value\0##.
std::string Bytes(const char* data, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += data[i] == 0 ? std::string("\\0") : std::string(1, data[i]);
  return out;
}

// Makes keys below `path`, and opens those already there, through RegCreateKeyExA.
std::string CreateProbe(Registry& reg, const std::string& path) {
  std::ostringstream out;
  // The order matters: the first path makes two new levels, and the later ones find keys already
  // there, by another case, as the seeded Sub, as the key itself and with a trailing backslash.
  // The disposition shows which were made and which were opened.
  for (const char* sub : {"\\Made\\Deeper", "\\made\\DEEPER", "\\Sub", "", "\\Made\\"}) {
    RegKey key{0xdeadbeef};
    DWORD disposition = 0xdead;
    const LONG rc = reg.RegCreateKeyExA(HKEY_CURRENT_USER_, path + sub, KEY_ALL_ACCESS_, &key, &disposition);
    out << "create " << sub << ": " << rc << " " << Handle(key) << " " << disposition;
    if (rc == ERROR_SUCCESS_) {
      const std::uint8_t word[] = {1, 0, 0, 0};
      // Both calls stand in one expression and rely on << running its operands from left to right,
      // as it does since C++17; the close must come after the set.
      out << " set " << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4) << " close " << reg.RegCloseKey(key);
    }
    out << "\n";
  }
  RegKey key{0xdeadbeef};
  // Sub exists by now, so this opens it with read access. The set that follows shows whether the
  // handle is held to the access asked for. The null disposition checks that the result may be
  // left out.
  out << "read only: " << reg.RegCreateKeyExA(HKEY_CURRENT_USER_, path + "\\Sub", KEY_READ_, &key, nullptr);
  if (key != RegKey{0xdeadbeef} && key != RegKey{}) {
    const std::uint8_t word[] = {1, 0, 0, 0};
    out << " set " << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4);
    reg.RegCloseKey(key);
  }
  out << "\n";
  return out.str();
}

const struct {
  const char* what;
  bool readOnly;  // the key refuses full access
  Probe probe;
} kProbes[] = {
    {"opening, both forms", false,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       const struct {
         const char* sub;
         // Besides the plain forms: another case with a trailing backslash, a doubled backslash, a
         // missing key, and a missing key below one that exists.
         DWORD access;
       } opens[] = {{"", KEY_ALL_ACCESS_},  {"\\Sub", KEY_READ_},     {"\\sub\\", KEY_READ_},
                    {"\\\\Sub", KEY_READ_}, {"\\Nothing", KEY_READ_}, {"\\Sub\\Nothing", KEY_ALL_ACCESS_}};
       for (const auto& o : opens) {
         RegKey key{0xdeadbeef};
         LONG rc = reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path + o.sub, 0, o.access, &key);
         out << "ex " << o.sub << ": " << rc << " " << Handle(key) << "\n";
         // Closes twice on purpose, to compare the answer to a handle already closed. Nothing is
         // opened in between, so the number cannot belong to another key by then.
         if (rc == 0) out << "  close " << reg.RegCloseKey(key) << " again " << reg.RegCloseKey(key) << "\n";
         key = RegKey{0xdeadbeef};
         // The old form has no access argument; the same path is tried through it to compare the
         // two ways of opening.
         rc = reg.RegOpenKeyA(HKEY_CURRENT_USER_, path + o.sub, &key);
         out << "old " << o.sub << ": " << rc << " " << Handle(key) << "\n";
         if (rc == 0) reg.RegCloseKey(key);
       }
       RegKey key{0xdeadbeef};
       out << "leading backslash: " << reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "\\" + path, 0, KEY_READ_, &key);
       out << " " << Handle(key) << "\n";
       key = RegKey{0xdeadbeef};
       out << "root, empty: " << reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "", 0, KEY_READ_, &key);
       // Says whether the result is the very root passed in, which the word "root" from Handle
       // leaves open.
       out << " " << Handle(key) << (key == HKEY_CURRENT_USER_ ? " itself" : "") << "\n";
       key = RegKey{0xdeadbeef};
       out << "old, root, empty: " << reg.RegOpenKeyA(HKEY_LOCAL_MACHINE_, "", &key);
       out << " " << Handle(key) << (key == HKEY_LOCAL_MACHINE_ ? " itself" : "") << "\n";
       out << "close root: " << reg.RegCloseKey(HKEY_CURRENT_USER_) << "\n";
       out << "close 0: " << reg.RegCloseKey(RegKey{}) << "\n";
       key = RegKey{0xdeadbeef};
       // Handle(key) is evaluated after the first open and before the second, so it shows what the
       // failed old form left in key.
       out << "old, missing: " << reg.RegOpenKeyA(HKEY_CURRENT_USER_, path + "\\Nothing", &key) << " " << Handle(key)
           << " then " << reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path + "\\Nothing", 0, KEY_READ_, &key) << "\n";
       return out.str();
     }},
    {"querying", false,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       RegKey key;
       reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, KEY_ALL_ACCESS_, &key);
       const struct {
         const char* name;
         bool withData;
         // Name needs 6 bytes: without a buffer the size is just asked for, 6 fits exactly, 5 is
         // one short and 0 is no room at all. Raw has 3 bytes and no terminator; with room for 5,
         // a zero added after them would show in place of a mark.
         DWORD room;
       } queries[] = {{"Name", false, 0xdead}, {"NAME", true, 8},    {"Name", true, 6},
                      {"Name", true, 5},       {"Name", true, 0},    {"Raw", true, 5},
                      {"Raw", true, 3},        {"Missing", true, 8}, {"", true, 8}};
       for (const auto& q : queries) {
         char buffer[8];
         std::memset(buffer, '#', sizeof buffer);
         DWORD size = q.room;
         DWORD type = 0xdead;
         LONG rc = reg.RegQueryValueExA(key, q.name, &type,
                                        q.withData ? reinterpret_cast<std::uint8_t*>(buffer) : nullptr, &size);
         out << q.name << "/" << q.room << ": " << rc;
         // Type and size are compared for these two results alone; after other errors they stay
         // out of the transcript. The buffer is printed either way, to show whether a failed call
         // wrote to it.
         if (rc == ERROR_SUCCESS_ || rc == ERROR_MORE_DATA_) out << " type " << type << " size " << size;
         out << " [" << Bytes(buffer, 8) << "]\n";
       }
       reg.RegCloseKey(key);
       DWORD size = 8;
       // key still has the number of the closed handle; the next line tries 0, to compare the two
       // kinds of bad handle.
       out << "closed: " << reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size) << "\n";
       out << "zero: " << reg.RegQueryValueExA(RegKey{}, "Name", nullptr, nullptr, &size) << "\n";
       return out.str();
     }},
    {"setting and deleting", false,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       RegKey key;
       reg.RegOpenKeyA(HKEY_CURRENT_USER_, path, &key);
       // Twelve characters with the quotes, so sizeof gives 13 with the terminator.
       const char text[] = "\"C:\\a b.exe\"";
       out << "set: "
           << reg.RegSetValueExA(key, "Entry", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), sizeof text);
       // Writes the same value under another spelling of its name, with the first 4 bytes alone: a
       // quote, C, the colon and the backslash, and no terminator. The read shows that the shorter
       // data replaced the longer and did not just cover its start.
       out << " again: " << reg.RegSetValueExA(key, "ENTRY", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), 4);
       char buffer[32] = {};
       DWORD size = sizeof buffer;
       // size and buffer are printed after the call has filled them, which again rests on <<
       // working from left to right.
       out << " read: " << reg.RegQueryValueExA(key, "entry", nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size)
           << " " << size << " [" << Bytes(buffer, size) << "]\n";
       const std::uint8_t word[] = {0x41, 0, 0, 0};
       out << "dword: " << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4) << "\n";
       // The first delete uses yet another case of the name; the second finds the value gone, and
       // the third asks for one that never was there.
       out << "delete: " << reg.RegDeleteValueA(key, "entry") << " again: " << reg.RegDeleteValueA(key, "Entry")
           << " missing: " << reg.RegDeleteValueA(key, "Missing") << "\n";
       out << "Name kept: " << reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size) << "\n";
       reg.RegCloseKey(key);
       out << "closed: " << reg.RegDeleteValueA(key, "Word") << " "
           << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4) << "\n";
       out << "zero: " << reg.RegDeleteValueA(RegKey{}, "Word") << " "
           << reg.RegSetValueExA(RegKey{}, "Word", REG_DWORD_, word, 4) << "\n";
       key = RegKey{};
       // The key itself allows writing here, so a refusal of the next two calls comes from the
       // access this handle was opened with.
       reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, KEY_READ_, &key);
       out << "read-only handle: " << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4) << " "
           << reg.RegDeleteValueA(key, "Word") << "\n";
       reg.RegCloseKey(key);
       return out.str();
     }},
    {"querying wide", false,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       RegKey key;
       reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, KEY_ALL_ACCESS_, &key);
       const struct {
         const wchar_t* name;
         bool withData;
         DWORD room;
       } queries[] = {{L"Name", false, 0xdead}, {L"NAME", true, 16},    {L"Name", true, 12},
                      {L"Name", true, 11},      {L"Raw", true, 6},      {L"Raw", true, 7},
                      {L"Raw", true, 8},        {L"Missing", true, 16}, {L"", true, 16}};
       for (const auto& q : queries) {
         char buffer[16];
         std::memset(buffer, '#', sizeof buffer);
         DWORD size = q.room;
         DWORD type = 0xdead;
         LONG rc = reg.RegQueryValueExW(key, q.name, &type,
                                        q.withData ? reinterpret_cast<std::uint8_t*>(buffer) : nullptr, &size);
         out << std::string(q.name, q.name + std::wcslen(q.name)) << "/" << q.room << ": " << rc;
         if (rc == ERROR_SUCCESS_ || rc == ERROR_MORE_DATA_) out << " type " << type << " size " << size;
         out << " [" << Bytes(buffer, 16) << "]\n";
       }
       reg.RegCloseKey(key);
       DWORD size = 8;
       out << "closed: " << reg.RegQueryValueExW(key, L"Name", nullptr, nullptr, &size) << "\n";
       return out.str();
     }},
    {"enumerating", false,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       RegKey key;
       reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, KEY_READ_, &key);
       // The key has two values, so 2 is the first index past the end. Asking for 1 again after
       // that shows that the answer depends on the index and not on the calls before; the last two
       // lie far outside.
       for (DWORD index : {0u, 1u, 2u, 1u, 100u, 0xFFFFFFFFu}) {
         std::string name = "untouched";
         DWORD type = 0xdead;
         const LONG rc = reg.RegEnumValueA(key, index, &name, &type);
         out << index << ": " << rc << " " << name << " " << type << "\n";
       }
       reg.RegCloseKey(key);
       std::string name;
       out << "closed: " << reg.RegEnumValueA(key, 0, &name, nullptr) << "\n";
       // KEY_SET_VALUE_ alone does not include the right to query, which listing values needs.
       reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, KEY_SET_VALUE_, &key);
       out << "without the right to query: " << reg.RegEnumValueA(key, 0, &name, nullptr) << "\n";
       reg.RegCloseKey(key);
       return out.str();
     }},
    {"a key that refuses full access", true,
     [](Registry& reg, const std::string& path) {
       std::ostringstream out;
       // Tried one by one because the key's rights grant reading and nothing more: the transcript
       // shows which requests are refused as a whole and which pass.
       for (DWORD access : {KEY_ALL_ACCESS_, KEY_SET_VALUE_, KEY_QUERY_VALUE_, KEY_READ_}) {
         RegKey key{0xdeadbeef};
         const LONG rc = reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, access, &key);
         out << "ex " << access << ": " << rc << " " << Handle(key) << "\n";
         if (rc == 0) reg.RegCloseKey(key);
       }
       RegKey key{0xdeadbeef};
       // Names no access, so what the handle may do is found out below by a query, a set and a
       // delete. These run even if the open failed, and their answers are compared all the same.
       out << "old: " << reg.RegOpenKeyA(HKEY_CURRENT_USER_, path, &key) << " " << Handle(key) << "\n";
       char buffer[8] = {};
       DWORD size = sizeof buffer;
       const std::uint8_t word[] = {1, 0, 0, 0};
       out << "query " << reg.RegQueryValueExA(key, "Name", nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size)
           << " set " << reg.RegSetValueExA(key, "Word", REG_DWORD_, word, 4) << " delete "
           << reg.RegDeleteValueA(key, "Name") << " close " << reg.RegCloseKey(key) << "\n";
       return out.str();
     }},
    {"creating", false, CreateProbe},
};

TEST(StandinMatchesWindowsTest, SameCallsSameAnswers) {
  for (const auto& p : kProbes) {
    SCOPED_TRACE(p.what);
    // Fresh for each probe: some of them write, delete or create, which would change the answers
    // of the next.
    ScratchKey scratch;
    scratch.set("Name", REG_SZ, std::string("value", 6));
    // Three bytes with no terminator; the byte after them is not zero, so Windows adds none.
    ASSERT_EQ(RegSetValueExA(scratch.get(), "Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcX"), 3), ERROR_SUCCESS);
    // Closed by its owner at the end of the round, before scratch, declared earlier, deletes the
    // tree.
    UniqueHkey sub;
    RegCreateKeyExA(scratch.get(), "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr);

    // Seeded to match the real key above value for value. The bytes are given as an ANSI caller
    // sees them, in the same order, since enumeration compares by index.
    StandinRegistry standin;
    standin.setValue(HKEY_CURRENT_USER_, scratch.path(), "Name", REG_SZ_, {'v', 'a', 'l', 'u', 'e', 0});
    standin.setValue(HKEY_CURRENT_USER_, scratch.path(), "Raw", REG_SZ_, {'a', 'b', 'c'});
    standin.createKey(HKEY_CURRENT_USER_, scratch.path() + "\\Sub");
    if (p.readOnly) {
      // Comes after the seeding. The handle in scratch keeps the rights it was opened with, so the
      // destructor can lift the restriction again.
      ASSERT_TRUE(SetKeyRights(scratch.get(), kReadOnlyRights));
      standin.refuseFullAccess(HKEY_CURRENT_USER_, scratch.path());
    }

    Win32Registry windows;
    const std::string expected = p.probe(windows, scratch.path());
    EXPECT_EQ(p.probe(standin, scratch.path()), expected);
    EXPECT_EQ(standin.openKeyCount(), 0);
  }
}

// --- registry links: the stand-in held to the same answers ---

// Runs on `reg`, where path\Link leads to path\Canary ("0" = "zero", "1" =
// "one", and a sub-key Sub) and path\Dangling to a key that is not there.
std::string LinkProbe(Registry& reg, const std::string& path) {
  std::ostringstream out;
  const struct {
    const char* sub;
    DWORD options;
  } opens[] = {{"Link", 0},
               {"Link", REG_OPTION_OPEN_LINK_},
               {"link", REG_OPTION_OPEN_LINK_},
               {"Link\\Sub", REG_OPTION_OPEN_LINK_},
               {"Link\\Nothing", 0},
               {"Dangling", 0},
               {"Dangling", REG_OPTION_OPEN_LINK_},
               {"Canary", REG_OPTION_OPEN_LINK_}};
  for (const auto& o : opens) {
    RegKey key{0xdeadbeef};
    const LONG rc = reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path + "\\" + o.sub, o.options, KEY_ALL_ACCESS_, &key);
    out << o.sub << " " << o.options << ": " << rc << " " << Handle(key) << "\n";
    if (rc != ERROR_SUCCESS_) continue;
    out << "  holds";
    std::string name;
    DWORD type = 0;
    // Lists names and types: a followed link shows the canary's values, while the link opened
    // itself shows its own.
    for (DWORD i = 0; reg.RegEnumValueA(key, i, &name, &type) == ERROR_SUCCESS_; ++i) out << " " << name << ":" << type;
    type = 0xdead;
    DWORD size = 0;
    out << "\n  0: " << reg.RegQueryValueExA(key, "0", &type, nullptr, &size) << " " << size;
    // Marked again, so that a query that leaves the type alone prints 57005 and not the type of
    // the query before.
    type = 0xdead;
    out << "; link value: " << reg.RegQueryValueExA(key, "SymbolicLinkValue", &type, nullptr, nullptr) << " " << type;
    // Canary is left out because it is an ordinary key even with the option, and deleting 0 there
    // would take away the value itself. On Link opened as a link, the same calls must not reach
    // the canary.
    if (o.options == REG_OPTION_OPEN_LINK_ && std::string(o.sub) != "Canary") {
      const std::uint8_t text[] = {'x', 0};
      out << "; set: " << reg.RegSetValueExA(key, "other", REG_SZ_, text, 2)
          << ", as text: " << reg.RegSetValueExA(key, "SymbolicLinkValue", REG_SZ_, text, 2)
          << "; delete 0: " << reg.RegDeleteValueA(key, "0");
    }
    out << "\n";
    reg.RegCloseKey(key);
  }
  RegKey key{0xdeadbeef};
  const LONG rc = reg.RegOpenKeyA(HKEY_CURRENT_USER_, path + "\\Link", &key);
  out << "old form: " << rc << " " << Handle(key);
  if (rc == ERROR_SUCCESS_) {
    // The value is "one" with its zero, so a followed link reports 4 bytes.
    DWORD size = 0;
    out << " 1: " << reg.RegQueryValueExA(key, "1", nullptr, nullptr, &size) << " " << size;
    reg.RegCloseKey(key);
  }
  return out.str() + "\n";
}

TEST(StandinMatchesWindowsTest, LinksAnswerTheSame) {
  ScratchKey scratch;
  UniqueHkey canary, sub;
  ASSERT_EQ(RegCreateKeyExA(scratch.get(), "Canary", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, canary.put(), nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(canary.get(), "0", 0, REG_SZ, reinterpret_cast<const BYTE*>("zero"), 5);
  RegSetValueExA(canary.get(), "1", 0, REG_SZ, reinterpret_cast<const BYTE*>("one"), 4);
  RegCreateKeyExA(canary.get(), "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr);
  // Both links are declared after scratch and so are destroyed before it, which keeps them from
  // still being in the tree when the scratch key deletes it.
  RegistryLink link(scratch.path() + "\\Link", scratch.path() + "\\Canary");
  // Nothing is never created, so this link has no key at its end.
  RegistryLink dangling(scratch.path() + "\\Dangling", scratch.path() + "\\Nothing");
  ASSERT_TRUE(link.made() && dangling.made());

  StandinRegistry standin;
  standin.setString(HKEY_CURRENT_USER_, scratch.path() + "\\Canary", "0", "zero");
  standin.setString(HKEY_CURRENT_USER_, scratch.path() + "\\Canary", "1", "one");
  standin.createKey(HKEY_CURRENT_USER_, scratch.path() + "\\Canary\\Sub");
  standin.makeLink(HKEY_CURRENT_USER_, scratch.path() + "\\Link",
                   StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, scratch.path() + "\\Canary"));
  standin.makeLink(HKEY_CURRENT_USER_, scratch.path() + "\\Dangling",
                   StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, scratch.path() + "\\Nothing"));

  Win32Registry windows;
  const std::string expected = LinkProbe(windows, scratch.path());
  EXPECT_EQ(LinkProbe(standin, scratch.path()), expected);
  EXPECT_EQ(standin.openKeyCount(), 0);
}

TEST(StandinMatchesWindowsTest, EachValueIsListedOnceWithItsType) {
  for (const EnumValueCase& c : EnumValueCases()) {
    SCOPED_TRACE(c.what);
    ScratchKey scratch;
    // The data is the same two bytes for each value, because listing gives back names and types
    // alone.
    for (const auto& [name, type] : c.values) scratch.set(name, type, std::string("\1\0", 2));
    Win32Registry reg;
    RegKey key;
    ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, scratch.path(), 0, KEY_READ_, &key), ERROR_SUCCESS_);
    LONG end = 0;
    const std::vector<NamedType> listed = EnumerateValues(reg, key, &end);
    // The listing must have ended because the values ran out, not because some other error cut it
    // short.
    EXPECT_EQ(end, ERROR_NO_MORE_ITEMS_);
    // Both sides are sorted, as Windows promises no order for the values of a key.
    EXPECT_EQ(SortedByName(listed), SortedByName(c.values));
    std::string name = "untouched";
    DWORD type = 77;
    // Indexes start at 0, so the number of values is the first index past the end. A key without
    // values is covered too: there index 0 is already past it.
    EXPECT_EQ(reg.RegEnumValueA(key, static_cast<DWORD>(c.values.size()), &name, &type), ERROR_NO_MORE_ITEMS_);
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(type, 77u);
    reg.RegCloseKey(key);
  }
}

TEST(Win32RegistryTest, EnumerationGivesNamesLongerThanItsFirstBufferWhole) {
  ScratchKey scratch;
  // 1004 characters, well below the registry's limit of 16383 for a value name.
  const std::string longName = "File" + std::string(1000, 'n');
  scratch.set(longName, REG_SZ, std::string("x", 2));
  Win32Registry reg;
  std::string name;
  DWORD type = 0;
  // Uses the scratch key's own handle through the layer. It must not be closed here, since
  // ScratchKey owns it.
  ASSERT_EQ(reg.RegEnumValueA(FromHkey(scratch.get()), 0, &name, &type), ERROR_SUCCESS_);
  EXPECT_EQ(name, longName);
  EXPECT_EQ(type, REG_SZ_);
}

// --- Module1 on the real registry ---

struct Module1Win32Test : ::testing::Test {
  ScratchKey scratch;
  CountingRegistry registry;
  Win32Text text;
  // Declared after registry and text, which it is given, and so destroyed before them. GoogleTest
  // makes a new fixture for each test, so each has its own scratch key and starts with no keys
  // counted.
  Module1 module{registry, text};
  std::wstring path = Wide(scratch.path());
};

TEST_F(Module1Win32Test, GetRegStringReadsEveryKindOfValue) {
  for (const GetRegStringCase& c : GetRegStringCases()) {
    SCOPED_TRACE(c.what);
    // Removes the value of the case before, so that a case with nothing stored really finds
    // nothing. On the first round there is none, and the result is not looked at.
    RegDeleteValueA(scratch.get(), "File1");
    if (c.stored) scratch.set("File1", c.type, c.data);
    EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, path, L"File1", c.defaultValue), c.expected);
    EXPECT_EQ(registry.openKeys(), 0) << "no key is left open";
  }
}

TEST_F(Module1Win32Test, GetRegStringOnAMissingKeyGivesTheDefault) {
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, path + L"\\Missing", L"File1", L"x"), L"x");
  EXPECT_EQ(registry.openKeys(), 0);
}

TEST_F(Module1Win32Test, DeleteRegValueRemovesOneValueAndIsHarmlessOtherwise) {
  scratch.set("File1", REG_SZ, std::string("a", 2));
  scratch.set("File2", REG_SZ, std::string("b", 2));
  // Value names ignore case, so file1 takes away File1. The call after it finds no value and the
  // third finds no key; both must pass without effect.
  module.DeleteRegValue(HKEY_CURRENT_USER_, path, L"file1");
  module.DeleteRegValue(HKEY_CURRENT_USER_, path, L"File1");
  module.DeleteRegValue(HKEY_CURRENT_USER_, path + L"\\Missing", L"File2");
  EXPECT_FALSE(scratch.has("File1"));
  EXPECT_TRUE(scratch.has("File2"));
  EXPECT_EQ(registry.openKeys(), 0);
  UniqueHkey still;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_READ, still.put()), ERROR_SUCCESS)
      << "the key itself stays";
  // The delete on a missing key must not have created it.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (scratch.path() + "\\Missing").c_str(), 0, KEY_READ, still.put()),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(Module1Win32Test, AKeyTheUserMayOnlyReadGivesTheDefaultAndKeepsItsValues) {
  scratch.set("File1", REG_SZ, std::string("secret", 7));
  ASSERT_TRUE(SetKeyRights(scratch.get(), kReadOnlyRights));
  UniqueHkey probe;
  // Checks the ground the test stands on: if full access were granted in spite of the rights, the
  // expectations below would say nothing about a refused key.
  const LONG full = RegOpenKeyExA(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_ALL_ACCESS, probe.put());
  ASSERT_EQ(full, ERROR_ACCESS_DENIED) << "this system grants full access despite the key's rights";

  // The rights would allow plain reading, yet the default is expected and not the stored text: a
  // key that refuses full access counts as unreadable for GetRegString.
  EXPECT_EQ(module.GetRegString(HKEY_CURRENT_USER_, path, L"File1", L"d"), L"d");
  module.DeleteRegValue(HKEY_CURRENT_USER_, path, L"File1");
  // Looks through the scratch key's first handle, which the changed rights do not affect.
  EXPECT_TRUE(scratch.has("File1"));
  EXPECT_EQ(registry.openKeys(), 0);
}

TEST_F(Module1Win32Test, GetRegPathReadsTheWideTextOfPathsOnly) {
  for (const GetRegPathCase& c : GetRegPathCases()) {
    SCOPED_TRACE(c.what);
    RegDeleteValueA(scratch.get(), "Recent");
    // Written with the wide call, so that the bytes of the case reach the registry without a code
    // page conversion.
    if (c.stored) scratch.setWide("Recent", c.type, c.data);
    EXPECT_EQ(module.GetRegPath(HKEY_CURRENT_USER_, path, L"Recent", c.defaultValue), c.expected);
    EXPECT_EQ(registry.openKeys(), 0) << "no key is left open";
  }
}

TEST_F(Module1Win32Test, TheAnsiReadOfAPathTheCodePageCannotSpellNamesAnotherFolder) {
  // Why folder paths are read wide: the ANSI read gives a look-alike.
  const std::wstring folder = L"C:\\users\\x\\\u0100docs";
  scratch.setWide("Recent", REG_SZ, Utf16Z(folder));
  // In code page 1252, for one, the A with a macron has no place and Windows puts a plain A there,
  // so the result would read Adocs: a valid path, but of another folder.
  EXPECT_NE(module.GetRegString(HKEY_CURRENT_USER_, path, L"Recent", L"d"), folder);
  EXPECT_EQ(module.GetRegPath(HKEY_CURRENT_USER_, path, L"Recent", L"d"), folder);
}

TEST_F(Module1Win32Test, NothingIsReadOrDeletedThroughALinkNorInIt) {
  UniqueHkey canary;
  ASSERT_EQ(RegCreateKeyExA(scratch.get(), "Canary", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, canary.put(), nullptr),
            ERROR_SUCCESS);
  RegistryLink link(scratch.path() + "\\Link", scratch.path() + "\\Canary");
  ASSERT_TRUE(link.made());
  // Lists the canary through its own handle, not through the link or the module, and sorts the
  // names so that they can be compared with the case's list.
  auto canaryNames = [&] {
    std::vector<std::string> names;
    char name[64];
    for (::DWORD i = 0;; ++i) {
      ::DWORD length = sizeof name;
      if (RegEnumValueA(canary.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const LinkCase& c : LinkCases()) {
    SCOPED_TRACE(c.what);
    // Both values are written again for each case, because the one before may have deleted one
    // through the canary's own path.
    RegSetValueExA(canary.get(), "0", 0, REG_SZ, reinterpret_cast<const BYTE*>("zero"), 5);
    RegSetValueExA(canary.get(), "1", 0, REG_SZ, reinterpret_cast<const BYTE*>("one"), 4);
    // The same call is made on the link and on the canary itself, so the cases show that it is the
    // link that stops it and not the key behind it.
    const std::wstring key = path + (c.onLink ? L"\\Link" : L"\\Canary");
    EXPECT_EQ(MakeLinkCall(module, HKEY_CURRENT_USER_, key, c), c.read);
    EXPECT_EQ(canaryNames(), c.canaryLeft);
    UniqueHkey through;
    // Opened without the link option, so Windows follows the link. Success here, with value 1
    // found behind it below, shows that the call neither removed nor changed the link.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (scratch.path() + "\\Link").c_str(), 0, KEY_READ, through.put()),
              ERROR_SUCCESS)
        << "the link still leads to the canary";
    EXPECT_EQ(RegQueryValueExA(through.get(), "1", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(registry.openKeys(), 0);
  }
}

// --- Module2 on the real Run keys ---

struct Module2Win32Test : ::testing::Test {
  CountingRegistry registry;
  Win32Text text;
  Module2 module{registry, text};
  // These tests write to the user's and the machine's real Run keys, so the entry needs a name
  // that cannot meet one already there.
  std::string name = UniqueName("TolvaneTest-");

  ~Module2Win32Test() override {
    // Cleans both roots whatever the test did, even after it failed halfway. A missing entry just
    // gives an error that is not looked at.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, name.c_str());
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, name.c_str());
  }
  // The entry's type and bytes as Windows returns them, or "missing".
  std::string entry(HKEY root) {
    char buffer[512];
    std::memset(buffer, '#', sizeof buffer);
    ::DWORD type = 0, size = sizeof buffer;
    // Goes straight to Windows and not through the module. RRF_RT_ANY accepts any type, so an
    // entry written with a wrong type shows up in the text and is not hidden behind an error.
    const LONG rc = RegGetValueA(root, kRunKey, name.c_str(), RRF_RT_ANY, &type, buffer, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return "missing";
    // The size counts the terminator: the quoted path C:\t.exe is 10 characters and 11 bytes, and
    // comes out as 1: (REG_SZ), the path in its quotes, and \0.
    return std::to_string(type) + ":" + Bytes(buffer, size);
  }
};

TEST_F(Module2Win32Test, SetWritesTheQuotedPathAndReplacesItOnTheSecondWrite) {
  const std::wstring wname = Wide(name);
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\old\\tolvane.exe\"", wname), kTrue);
  EXPECT_EQ(entry(HKEY_CURRENT_USER), "1:\"C:\\old\\tolvane.exe\"\\0");
  // The second path is longer than the first and is written under the same name; the entry must
  // then hold the new path alone.
  EXPECT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\Program Files\\Tolvane\\tolvane.exe\"", wname), kTrue);
  EXPECT_EQ(entry(HKEY_CURRENT_USER), "1:\"C:\\Program Files\\Tolvane\\tolvane.exe\"\\0");
  // A false root flag must leave the machine's Run key alone.
  EXPECT_EQ(entry(HKEY_LOCAL_MACHINE), "missing");
  EXPECT_EQ(registry.openKeys(), 0);
}

TEST_F(Module2Win32Test, RemoveDeletesOnceThenFails) {
  const std::wstring wname = Wide(name);
  ASSERT_EQ(module.SetStartupEntry(kFalse, L"\"C:\\t.exe\"", wname), kTrue);
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, wname), kTrue);
  EXPECT_EQ(entry(HKEY_CURRENT_USER), "missing");
  // The entry is gone by now, and removing what is not there must be reported as a failure, not as
  // a success.
  EXPECT_EQ(module.RemoveStartupEntry(kFalse, wname), kFalse);
  EXPECT_EQ(registry.openKeys(), 0);
}

TEST_F(Module2Win32Test, ATrueRootFlagWritesForAllUsers) {
  const std::wstring wname = Wide(name);
  // Writing under HKEY_LOCAL_MACHINE takes administrator rights, so an ordinary account stops at
  // this line.
  ASSERT_EQ(module.SetStartupEntry(kTrue, L"\"C:\\t.exe\"", wname), kTrue)
      << "the machine's Run key could not be written";
  EXPECT_EQ(entry(HKEY_LOCAL_MACHINE), "1:\"C:\\t.exe\"\\0");
  EXPECT_EQ(entry(HKEY_CURRENT_USER), "missing");
  // The removal has to be given the same flag as the write; with the other one it would look in
  // the user's key, where the check above found nothing.
  EXPECT_EQ(module.RemoveStartupEntry(kTrue, wname), kTrue);
  EXPECT_EQ(entry(HKEY_LOCAL_MACHINE), "missing");
}

}  // namespace
}  // namespace tv
