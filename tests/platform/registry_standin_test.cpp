// The stand-in registry answers the advapi32 calls as Windows does, and keeps
// its contents in a REGEDIT4-style text.
#include "platform/standin/registry_standin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace tv {
namespace {

using Op = StandinRegistry::Op;
using Bytes = std::vector<std::uint8_t>;

constexpr RegKey kPoison{0xdeadbeef};
constexpr LONG kErrorBadPathname = 161;
constexpr LONG kErrorKeyDeleted = 1018;
constexpr LONG kErrorInvalidParameter = 87;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
// The bytes of a text stored with its terminator.
Bytes Z(std::string s) {
  s.push_back('\0');
  return B(s);
}

struct StandinRegistryTest : ::testing::Test {
  StandinRegistry reg;

  StandinRegistryTest() {
    reg.setString(HKEY_CURRENT_USER_, "Software\\Test", "Name", "value");
    reg.setDword(HKEY_CURRENT_USER_, "Software\\Test", "Count", 42);
    reg.createKey(HKEY_CURRENT_USER_, "Software\\Test\\Sub");
  }

  RegKey open(const std::string& path, DWORD access = KEY_ALL_ACCESS_) {
    RegKey key;
    EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, access, &key), ERROR_SUCCESS_);
    return key;
  }
};

TEST_F(StandinRegistryTest, OpenKeyExFindsKeysByPathAsWindowsDoes) {
  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\ReadOnly");
  const struct {
    const char* what;
    RegKey root;
    const char* path;
    DWORD access;
    LONG rc;
    bool opensHandle;  // success with a fresh handle, counted as open
  } cases[] = {
      {"existing key", HKEY_CURRENT_USER_, "Software\\Test", KEY_ALL_ACCESS_, 0, true},
      {"names ignore case", HKEY_CURRENT_USER_, "SOFTWARE\\test\\sub", KEY_READ_, 0, true},
      {"trailing and doubled backslashes", HKEY_CURRENT_USER_, "Software\\\\Test\\", KEY_READ_, 0, true},
      {"missing key", HKEY_CURRENT_USER_, "Software\\Nothing", KEY_READ_, ERROR_FILE_NOT_FOUND_, false},
      {"missing under another root", HKEY_LOCAL_MACHINE_, "Software\\Test", KEY_READ_, ERROR_FILE_NOT_FOUND_,
       false},
      {"leading backslash", HKEY_CURRENT_USER_, "\\Software\\Test", KEY_READ_, kErrorBadPathname, false},
      {"full access to a key that refuses it", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_ALL_ACCESS_,
       ERROR_ACCESS_DENIED_, false},
      {"set-value right alone is refused too", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_SET_VALUE_,
       ERROR_ACCESS_DENIED_, false},
      {"reading a key that refuses full access", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_READ_, 0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegKey key = kPoison;
    EXPECT_EQ(reg.RegOpenKeyExA(c.root, c.path, 0, c.access, &key), c.rc);
    if (c.opensHandle) {
      EXPECT_NE(key, RegKey{});
      EXPECT_NE(key, kPoison);
      EXPECT_EQ(reg.openKeyCount(), 1);
      EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
    } else {
      EXPECT_EQ(key, RegKey{}) << "a failed open leaves 0 behind";
    }
    EXPECT_EQ(reg.openKeyCount(), 0);
  }
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Nothing")) << "opening never creates";
}

TEST_F(StandinRegistryTest, OpenKeyExOnHandleZeroLeavesTheResultAlone) {
  RegKey key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(RegKey{}, "Software", 0, KEY_READ_, &key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(key, kPoison);
  EXPECT_EQ(reg.RegOpenKeyExA(RegKey{}, "", 0, KEY_READ_, &key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(key, kPoison);
}

TEST_F(StandinRegistryTest, EmptySubKeyGivesTheRootItselfButANewHandleForAnOpenKey) {
  RegKey key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "", 0, KEY_READ_, &key), ERROR_SUCCESS_);
  EXPECT_EQ(key, HKEY_CURRENT_USER_);
  key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyA(HKEY_LOCAL_MACHINE_, "", &key), ERROR_SUCCESS_);
  EXPECT_EQ(key, HKEY_LOCAL_MACHINE_);
  EXPECT_EQ(reg.openKeyCount(), 0);

  RegKey test = open("Software\\Test");
  RegKey again;
  EXPECT_EQ(reg.RegOpenKeyExA(test, "", 0, KEY_READ_, &again), ERROR_SUCCESS_);
  EXPECT_NE(again, test);
  EXPECT_EQ(reg.openKeyCount(), 2);
  // The old call hands back the very handle it was given.
  RegKey same;
  EXPECT_EQ(reg.RegOpenKeyA(test, "", &same), ERROR_SUCCESS_);
  EXPECT_EQ(same, test);
  EXPECT_EQ(reg.openKeyCount(), 2);
  reg.RegCloseKey(again);
  reg.RegCloseKey(test);
}

TEST_F(StandinRegistryTest, OpenKeyNeverCreatesAndGetsWhatTheKeyAllows) {
  RegKey key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Nothing", &key), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(key, RegKey{});
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Nothing"));

  // A key the user may only read opens for reading; writing through it is refused.
  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\Test");
  ASSERT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Test", &key), ERROR_SUCCESS_);
  DWORD size = 0;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size), ERROR_SUCCESS_);
  const std::uint8_t one = '1';
  EXPECT_EQ(reg.RegSetValueExA(key, "New", REG_SZ_, &one, 1), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"),
            (std::vector<std::string>{"Count", "Name"}));
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);

  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\Test", false);
  ASSERT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Test", &key), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegSetValueExA(key, "New", REG_SZ_, &one, 1), ERROR_SUCCESS_);
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, EveryCallOnAnUnknownHandleIsRefused) {
  RegKey closed = open("Software\\Test");
  ASSERT_EQ(reg.RegCloseKey(closed), ERROR_SUCCESS_);
  RegKey readOnly = open("Software\\Test", KEY_READ_);
  for (RegKey key : {RegKey{}, closed, RegKey{0x1234}}) {
    SCOPED_TRACE(key);
    DWORD type = 77, size = 8;
    std::uint8_t data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    const std::uint8_t one = '1';
    RegKey sub = kPoison;
    EXPECT_EQ(reg.RegQueryValueExA(key, "Name", &type, data, &size), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, &one, 1), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(reg.RegOpenKeyExA(key, "Sub", 0, KEY_READ_, &sub), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(reg.RegCloseKey(key), ERROR_INVALID_HANDLE_);
  }
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "value");
  EXPECT_EQ(reg.openKeyCount(), 1);
  EXPECT_EQ(reg.RegCloseKey(readOnly), ERROR_SUCCESS_);
  EXPECT_EQ(reg.openKeyCount(), 0);
  // Predefined roots are never really opened, so closing one always succeeds.
  EXPECT_EQ(reg.RegCloseKey(HKEY_CURRENT_USER_), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegCloseKey(HKEY_LOCAL_MACHINE_), ERROR_SUCCESS_);
}

TEST_F(StandinRegistryTest, OpenKeyCountFollowsOpensAndCloses) {
  RegKey a = open("Software\\Test");
  RegKey b = open("Software\\Test");
  RegKey c;
  ASSERT_EQ(reg.RegOpenKeyExA(a, "Sub", 0, KEY_READ_, &c), ERROR_SUCCESS_);
  EXPECT_NE(a, b);
  EXPECT_EQ(reg.openKeyCount(), 3);
  reg.RegCloseKey(a);
  EXPECT_EQ(reg.RegCloseKey(a), ERROR_INVALID_HANDLE_) << "a handle closes once";
  EXPECT_EQ(reg.openKeyCount(), 2);
  reg.RegCloseKey(c);
  reg.RegCloseKey(b);
  EXPECT_EQ(reg.openKeyCount(), 0);
}

TEST_F(StandinRegistryTest, QueryReportsSizesAndFillsOnlyWhatFits) {
  // "value" is stored with its terminator: 6 bytes.
  RegKey key = open("Software\\Test");
  const struct {
    const char* what;
    bool withData;
    DWORD room;
    LONG rc;
    const char* expect;  // the 8 bytes of the buffer afterwards, '#' where it was left alone
  } cases[] = {
      {"size only", false, 0xdead, ERROR_SUCCESS_, "########"},
      {"room for all", true, 8, ERROR_SUCCESS_, "value\0##"},
      {"room for exactly all", true, 6, ERROR_SUCCESS_, "value\0##"},
      {"one byte short", true, 5, ERROR_MORE_DATA_, "########"},
      {"no room", true, 0, ERROR_MORE_DATA_, "########"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    DWORD type = 0xdead, size = c.room;
    EXPECT_EQ(reg.RegQueryValueExA(key, "Name", &type,
                                   c.withData ? reinterpret_cast<std::uint8_t*>(buffer) : nullptr, &size),
              c.rc);
    EXPECT_EQ(type, REG_SZ_);
    EXPECT_EQ(size, 6u) << "the size the data needs";
    EXPECT_EQ(std::string(buffer, 8), std::string(c.expect, 8));
  }
  DWORD size = 4;
  std::uint8_t word[4];
  EXPECT_EQ(reg.RegQueryValueExA(key, "count", nullptr, word, &size), ERROR_SUCCESS_);
  EXPECT_EQ(Bytes(word, word + 4), (Bytes{42, 0, 0, 0}));
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, word, nullptr), kErrorInvalidParameter);
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, QueryOfAMissingValueFails) {
  RegKey key = open("Software\\Test");
  std::uint8_t buffer[4] = {7, 7, 7, 7};
  DWORD size = 4;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Nothing", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(reg.RegQueryValueExA(key, "", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND_)
      << "no default value was set";
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, AnUnterminatedStringIsEndedWhenTheBufferHasRoom) {
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Raw", REG_SZ_, B("abc"));
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Bin", REG_BINARY_, B("abc"));
  RegKey key = open("Software\\Test");
  for (const char* name : {"Raw", "Bin"}) {
    SCOPED_TRACE(name);
    char buffer[5] = {'#', '#', '#', '#', '#'};
    DWORD size = 5;
    EXPECT_EQ(reg.RegQueryValueExA(key, name, nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size),
              ERROR_SUCCESS_);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(buffer, 5), std::string(name) == "Raw" ? std::string("abc\0#", 5) : "abc##");
  }
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, SetStoresExactlyTheBytesGivenUnderACaseInsensitiveName) {
  RegKey key = open("Software\\Test");
  const char text[] = "C:\\a b.exe";
  EXPECT_EQ(reg.RegSetValueExA(key, "NAME", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), 4),
            ERROR_SUCCESS_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", "name"),
            (StandinRegistry::Value{REG_SZ_, B("C:\\a")}));
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), (std::vector<std::string>{"Count", "Name"}))
      << "the name keeps the case it was created with";

  EXPECT_EQ(
      reg.RegSetValueExA(key, "", REG_EXPAND_SZ_, reinterpret_cast<const std::uint8_t*>(text), sizeof text),
      ERROR_SUCCESS_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", ""),
            (StandinRegistry::Value{REG_EXPAND_SZ_, Bytes(text, text + sizeof text)}));

  RegKey readOnly = open("Software\\Test", KEY_READ_);
  EXPECT_EQ(reg.RegSetValueExA(readOnly, "Other", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), 2),
            ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(readOnly, "Name"), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", "Other"), std::nullopt);
  reg.RegCloseKey(readOnly);
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, DeleteRemovesOneValueAndFailsOnAMissingOne) {
  RegKey key = open("Software\\Test");
  EXPECT_EQ(reg.RegDeleteValueA(key, "name"), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), std::vector<std::string>{"Count"});
  EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test\\Sub"));
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, CallsOnAPredefinedRootWorkWithoutAnOpen) {
  const std::uint8_t data[] = {'x', 0};
  EXPECT_EQ(reg.RegSetValueExA(HKEY_LOCAL_MACHINE_, "Top", REG_SZ_, data, 2), ERROR_SUCCESS_);
  DWORD size = 0;
  EXPECT_EQ(reg.RegQueryValueExA(HKEY_LOCAL_MACHINE_, "Top", nullptr, nullptr, &size), ERROR_SUCCESS_);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(reg.RegDeleteValueA(HKEY_LOCAL_MACHINE_, "Top"), ERROR_SUCCESS_);
  EXPECT_EQ(reg.openKeyCount(), 0);
}

TEST_F(StandinRegistryTest, AKeyDeletedWhileOpenFailsThroughItsHandle) {
  RegKey key = open("Software\\Test");
  RegKey sub = open("Software\\Test\\Sub");
  reg.deleteKey(HKEY_CURRENT_USER_, "software\\test");
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test"));
  EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER_, "Software"));
  DWORD size = 0;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size), kErrorKeyDeleted);
  EXPECT_EQ(reg.RegDeleteValueA(sub, "x"), kErrorKeyDeleted);
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegCloseKey(sub), ERROR_SUCCESS_);
}

TEST_F(StandinRegistryTest, InjectedFaultsFailTheNextCallsAndChangeNothing) {
  RegKey key = open("Software\\Test");
  const std::uint8_t data[] = {'n', 0};
  reg.failNext(Op::SetValue, 1013, 2);
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), 1013);
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), 1013);
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "value");
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), ERROR_SUCCESS_);
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "n");

  reg.failNext(Op::DeleteValue, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "n");

  reg.failNext(Op::CloseKey, ERROR_INVALID_HANDLE_);
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(reg.openKeyCount(), 1) << "a close that failed left the key open";
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);

  reg.failNext(Op::OpenKeyEx, ERROR_ACCESS_DENIED_);
  RegKey failed = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Test", 0, KEY_READ_, &failed),
            ERROR_ACCESS_DENIED_);
  EXPECT_EQ(failed, RegKey{});
  EXPECT_EQ(reg.openKeyCount(), 0);
}

TEST_F(StandinRegistryTest, TheCallLogKeepsArgumentsAsTheyArrived) {
  RegKey key = open("Software\\Test", KEY_READ_);
  std::uint8_t buffer[3] = {1, 2, 3};
  DWORD type = REG_SZ_, size = 3;
  reg.RegQueryValueExA(key, "Name", &type, buffer, &size);
  reg.RegCloseKey(key);

  const auto& calls = reg.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Op::OpenKeyEx);
  EXPECT_EQ(calls[0].access, KEY_READ_);
  EXPECT_EQ(calls[1].type, std::optional<DWORD>(REG_SZ_));
  EXPECT_EQ(calls[1].size, std::optional<DWORD>(3));
  EXPECT_EQ(calls[1].data, (Bytes{1, 2, 3}));
  EXPECT_EQ(calls[1].result, ERROR_MORE_DATA_);
  EXPECT_EQ(calls[2].key, key);
  EXPECT_EQ(reg.callCount(Op::CloseKey), 1);
}

// --- the text form ---

constexpr const char* kFixture = R"(REGEDIT4

; a comment
[HKEY_CURRENT_USER\Software\Vendor]
@="default text"
"Path"="C:\\Program Files\\a \"b\""
"Count"=dword:0000002a
"Blob"=hex:00,01,fe,\
  ff
"Expand"=hex(2):25,54,45,4d,50,25,00
"Multi"=hex(7):61,00,62,63,00,00
"Empty"=hex:

[HKEY_CURRENT_USER\Software\Vendor\Empty Key]

[HKLM\Software\Machine]
"Q"=hex(b):01,00,00,00,00,00,00,00
)";

TEST_F(StandinRegistryTest, LoadReadsEveryValueForm) {
  StandinRegistry r;
  std::istringstream in(kFixture);
  r.load(in);
  const char* vendor = "Software\\Vendor";
  const struct {
    const char* name;
    StandinRegistry::Value value;
  } cases[] = {
      {"", {REG_SZ_, Z("default text")}},
      {"Path", {REG_SZ_, Z("C:\\Program Files\\a \"b\"")}},
      {"Count", {REG_DWORD_, {42, 0, 0, 0}}},
      {"Blob", {REG_BINARY_, {0x00, 0x01, 0xfe, 0xff}}},
      {"Expand", {REG_EXPAND_SZ_, Z("%TEMP%")}},
      {"Multi", {REG_MULTI_SZ_, B(std::string("a\0bc\0\0", 6))}},
      {"Empty", {REG_BINARY_, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.value(HKEY_CURRENT_USER_, vendor, c.name), c.value);
  }
  EXPECT_TRUE(r.keyExists(HKEY_CURRENT_USER_, "Software\\Vendor\\Empty Key"));
  EXPECT_EQ(r.value(HKEY_LOCAL_MACHINE_, "Software\\Machine", "Q"),
            (StandinRegistry::Value{11, {1, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(StandinRegistryTest, SaveThenLoadGivesBackTheSameBytes) {
  StandinRegistry r;
  std::istringstream in(kFixture);
  r.load(in);
  // Values that only the hex forms can carry.
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "no terminator", REG_SZ_, B("abc"));
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "inner zero", REG_SZ_, B(std::string("a\0b\0", 4)));
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "line break", REG_SZ_, B(std::string("a\nb\0", 4)));
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "short dword", REG_DWORD_, {1, 2});
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "high bytes", REG_SZ_, B(std::string("caf\xe9\0", 5)));
  r.setValue(HKEY_CURRENT_USER_, "", "at the root", REG_SZ_, B(std::string("r\0", 2)));
  r.setValue(RegKey{0x80000000u}, "Software\\Classes\\.x", "", REG_SZ_, B(std::string("xfile\0", 6)));

  std::ostringstream first;
  r.save(first);
  StandinRegistry copy;
  std::istringstream again(first.str());
  copy.load(again);
  std::ostringstream second;
  copy.save(second);

  EXPECT_EQ(second.str(), first.str());
  for (const char* name : {"no terminator", "inner zero", "line break", "short dword", "high bytes"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(copy.value(HKEY_CURRENT_USER_, "Software\\Odd", name),
              r.value(HKEY_CURRENT_USER_, "Software\\Odd", name));
  }
  EXPECT_EQ(copy.stringValue(HKEY_CURRENT_USER_, "", "at the root"), "r");
  EXPECT_EQ(copy.stringValue(RegKey{0x80000000u}, "Software\\Classes\\.x", ""), "xfile");
  EXPECT_TRUE(copy.keyExists(HKEY_CURRENT_USER_, "Software\\Vendor\\Empty Key"));
  EXPECT_NE(first.str().find("\"Path\"=\"C:\\\\Program Files\\\\a \\\"b\\\"\""), std::string::npos)
      << first.str();
  EXPECT_NE(first.str().find("\"Count\"=dword:0000002a"), std::string::npos);
}

TEST_F(StandinRegistryTest, LoadAppliesDeletions) {
  std::istringstream in(R"(REGEDIT4

[-HKEY_CURRENT_USER\Software\Test\Sub]

[HKEY_CURRENT_USER\Software\Test]
"Name"=-
"Added"="yes"
)");
  reg.load(in);
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test\\Sub"));
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"),
            (std::vector<std::string>{"Added", "Count"}));
}

TEST_F(StandinRegistryTest, LoadRefusesMalformedText) {
  const char* cases[] = {
      "[HKEY_CURRENT_USER\\X]\n",                             // no header
      "REGEDIT4\n\"a\"=\"b\"\n",                              // value before any key
      "REGEDIT4\n[HKEY_NOWHERE\\X]\n",                        // unknown root
      "REGEDIT4\n[HKEY_CURRENT_USER\\X\n",                    // unclosed section
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"C:\\b\"\n",  // unescaped backslash
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\n",        // unclosed quote
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:2a\n",   // short dword
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:1,02\n",   // one-digit byte
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex(x):00\n",  // bad type
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=text\n",       // unknown data
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\na=\"b\"\n",          // unquoted name
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    StandinRegistry r;
    std::istringstream in(text);
    EXPECT_THROW(r.load(in), std::runtime_error);
  }
}

}  // namespace
}  // namespace tv
