// The stand-in registry answers the advapi32 calls as Windows does, and keeps
// its contents in a REGEDIT4-style text.
#include "platform/standin/registry_standin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/registry/enum_value_cases.h"

namespace tv {
namespace {

using Op = StandinRegistry::Op;
using Bytes = std::vector<std::uint8_t>;

// Written into a result handle before a call, so that a test can tell a result set to 0 from one
// left alone. It is neither 0 nor a handle that the tests expect to get.
constexpr RegKey kPoison{0xdeadbeef};
// The answer to a sub-key path that begins with a backslash.
constexpr LONG kErrorBadPathname = 161;
// The answer to calls through a handle whose key was deleted after it was opened. Closing such a
// handle still succeeds.
constexpr LONG kErrorKeyDeleted = 1018;
// The answer to a query that gives a data buffer without a size, and to an enumeration without a
// place for the name.
constexpr LONG kErrorInvalidParameter = 87;

// Copies the characters as they are and adds no terminator. Zeros inside the text survive if the
// string was built with an explicit length, as in std::string("a\0b\0", 4).
Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
// The bytes of a text stored with its terminator.
Bytes Z(std::string s) {
  // The string came by value, so the caller's text keeps its length. "%TEMP%" becomes 7 bytes.
  s.push_back('\0');
  return B(s);
}

// Each test gets a registry of its own, filled by the constructor, so nothing one test changes
// reaches another. Several tests rely on exactly these contents: two values, listed as Count then
// Name, and one empty sub-key.
struct StandinRegistryTest : ::testing::Test {
  StandinRegistry reg;

  StandinRegistryTest() {
    reg.setString(HKEY_CURRENT_USER_, "Software\\Test", "Name", "value");
    // Kept as four bytes with the lowest first, so a query gives back 42, 0, 0, 0.
    reg.setDword(HKEY_CURRENT_USER_, "Software\\Test", "Count", 42);
    reg.createKey(HKEY_CURRENT_USER_, "Software\\Test\\Sub");
  }

  // Opens a key that the test expects to be there. The caller owns the handle and must close it,
  // or the later checks of openKeyCount fail.
  RegKey open(const std::string& path, DWORD access = KEY_ALL_ACCESS_) {
    RegKey key;
    // An ASSERT cannot stand in a function that returns a value, so a failed open is reported here
    // and the test runs on with whatever handle came back.
    EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, access, &key), ERROR_SUCCESS_);
    return key;
  }
};

// Each row is one open on the same registry. The rows leave no handle behind, so their order does
// not matter.
TEST_F(StandinRegistryTest, OpenKeyExFindsKeysByPathAsWindowsDoes) {
  // The fixture has no such key. The last row opens it for reading with success, so this call
  // makes the key as well as restricting it.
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
      {"missing under another root", HKEY_LOCAL_MACHINE_, "Software\\Test", KEY_READ_, ERROR_FILE_NOT_FOUND_, false},
      {"leading backslash", HKEY_CURRENT_USER_, "\\Software\\Test", KEY_READ_, kErrorBadPathname, false},
      {"full access to a key that refuses it", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_ALL_ACCESS_,
       ERROR_ACCESS_DENIED_, false},
      {"set-value right alone is refused too", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_SET_VALUE_,
       ERROR_ACCESS_DENIED_, false},
      {"reading a key that refuses full access", HKEY_CURRENT_USER_, "Software\\ReadOnly", KEY_READ_, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegKey key = kPoison;
    EXPECT_EQ(reg.RegOpenKeyExA(c.root, c.path, 0, c.access, &key), c.rc);
    if (c.opensHandle) {
      EXPECT_NE(key, RegKey{});
      EXPECT_NE(key, kPoison);
      // Exactly 1, because the row before closed its handle; a leak would show up here or in the
      // check for 0 at the end of the pass.
      EXPECT_EQ(reg.openKeyCount(), 1);
      EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
    } else {
      EXPECT_EQ(key, RegKey{}) << "a failed open leaves 0 behind";
    }
    EXPECT_EQ(reg.openKeyCount(), 0);
  }
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Nothing")) << "opening never creates";
}

// The failed opens in the test above set the result to 0, but a root handle of 0 is refused before
// the result is written. The empty path is tried too, since on a valid handle it is a case of its
// own that succeeds.
TEST_F(StandinRegistryTest, OpenKeyExOnHandleZeroLeavesTheResultAlone) {
  RegKey key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(RegKey{}, "Software", 0, KEY_READ_, &key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(key, kPoison);
  EXPECT_EQ(reg.RegOpenKeyExA(RegKey{}, "", 0, KEY_READ_, &key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(key, kPoison);
}

// Three outcomes for an empty path: a predefined root gives itself and counts as no open handle,
// RegOpenKeyExA on an open key gives a second handle, and RegOpenKeyA gives the first handle back.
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
  // Both handles count although they stand for one key, so each needs its own close.
  EXPECT_EQ(reg.openKeyCount(), 2);
  // The old call hands back the very handle it was given.
  RegKey same;
  EXPECT_EQ(reg.RegOpenKeyA(test, "", &same), ERROR_SUCCESS_);
  EXPECT_EQ(same, test);
  // The count has not moved, so "same" must not be closed on its own: closing it and then "test"
  // would close one handle twice.
  EXPECT_EQ(reg.openKeyCount(), 2);
  reg.RegCloseKey(again);
  reg.RegCloseKey(test);
}

// RegOpenKeyA takes no access rights, so a restricted key opens with what it permits and the
// refusal comes later, at the write. RegOpenKeyExA asked for full access to such a key fails at
// once.
TEST_F(StandinRegistryTest, OpenKeyNeverCreatesAndGetsWhatTheKeyAllows) {
  RegKey key = kPoison;
  EXPECT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Nothing", &key), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(key, RegKey{});
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Nothing"));

  // A key the user may only read opens for reading; writing through it is refused.
  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\Test");
  ASSERT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Test", &key), ERROR_SUCCESS_);
  DWORD size = 0;
  // No data buffer makes this a size query, which is enough to show that the handle may read.
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size), ERROR_SUCCESS_);
  const std::uint8_t one = '1';
  EXPECT_EQ(reg.RegSetValueExA(key, "New", REG_SZ_, &one, 1), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED_);
  // Both refused calls left the key as it was: "New" was not added and "Name" is still there.
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), (std::vector<std::string>{"Count", "Name"}));
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);

  // The false lifts the restriction. The key is opened anew, and the same write that was refused
  // above now succeeds.
  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\Test", false);
  ASSERT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Test", &key), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegSetValueExA(key, "New", REG_SZ_, &one, 1), ERROR_SUCCESS_);
  reg.RegCloseKey(key);
}

// The rows depend on their order: the second finds the key that the first one made, spelled in
// other case, and so must report an existing key.
TEST_F(StandinRegistryTest, CreateKeyMakesTheMissingKeysOrOpensTheOneThere) {
  const struct {
    const char* path;
    DWORD disposition;
  } cases[] = {
      {"Software\\Made\\Deeper", REG_CREATED_NEW_KEY_},
      {"software\\MADE\\deeper", REG_OPENED_EXISTING_KEY_},
      {"Software\\Test", REG_OPENED_EXISTING_KEY_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RegKey key = kPoison;
    DWORD disposition = 0;
    // For the first row this one call makes both "Made" and "Deeper" below it. The ASSERT ends the
    // test on failure, as the handle is used right after.
    ASSERT_EQ(reg.RegCreateKeyExA(HKEY_CURRENT_USER_, c.path, KEY_ALL_ACCESS_, &key, &disposition), ERROR_SUCCESS_);
    EXPECT_EQ(disposition, c.disposition);
    const std::uint8_t one[4] = {1, 0, 0, 0};
    EXPECT_EQ(reg.RegSetValueExA(key, "set", REG_DWORD_, one, 4), ERROR_SUCCESS_);
    EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
    // The value is read back by path and not through the handle, which shows that the handle stood
    // for the key named in the row.
    EXPECT_TRUE(reg.value(HKEY_CURRENT_USER_, c.path, "set").has_value());
  }
  // "set" came from the last row of the table; the two values of the fixture have survived the
  // opening by RegCreateKeyExA.
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), (std::vector<std::string>{"Count", "Name", "set"}));

  // Below a key the user may not change, nothing is made.
  reg.refuseFullAccess(HKEY_CURRENT_USER_, "Software\\Test");
  RegKey key = kPoison;
  // The restriction sits on the parent and still stops the new sub-key. The disposition may be
  // null when the caller does not need it.
  EXPECT_EQ(reg.RegCreateKeyExA(HKEY_CURRENT_USER_, "Software\\Test\\New", KEY_ALL_ACCESS_, &key, nullptr),
            ERROR_ACCESS_DENIED_);
  EXPECT_EQ(key, RegKey{});
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test\\New"));
  // The path would be creatable, so the injected 1013 alone makes the call fail, and it does so
  // before the key is made.
  reg.failNext(Op::CreateKey, 1013);
  EXPECT_EQ(reg.RegCreateKeyExA(HKEY_CURRENT_USER_, "Software\\Other", KEY_ALL_ACCESS_, &key, nullptr), 1013);
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Other"));
  EXPECT_EQ(reg.openKeyCount(), 0);
}

// Three kinds of bad handle go through the same calls: 0, one that was valid until it was closed,
// and a number that was not handed out.
TEST_F(StandinRegistryTest, EveryCallOnAnUnknownHandleIsRefused) {
  RegKey closed = open("Software\\Test");
  ASSERT_EQ(reg.RegCloseKey(closed), ERROR_SUCCESS_);
  // Opened after the other handle was closed, so the test also needs the closed number not to be
  // given out again. This handle stays open through the loop, to show that none of the refused
  // closes hits it.
  RegKey readOnly = open("Software\\Test", KEY_READ_);
  for (RegKey key : {RegKey{}, closed, RegKey{0x1234}}) {
    SCOPED_TRACE(key);
    // Recognisable values for everything the query could write. The handle is checked first, so
    // type, size and data must all come back unchanged.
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
  // Only the read-only handle is left: the refused calls neither opened nor closed anything.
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
  // Opened relative to another handle rather than to a root. The path "Sub" is looked up below
  // Software\Test.
  ASSERT_EQ(reg.RegOpenKeyExA(a, "Sub", 0, KEY_READ_, &c), ERROR_SUCCESS_);
  EXPECT_NE(a, b);
  EXPECT_EQ(reg.openKeyCount(), 3);
  // The parent handle is closed before the one opened through it. That one stays valid and still
  // counts, so the count goes from 3 to 2, and the second close of the parent does not lower it
  // again.
  reg.RegCloseKey(a);
  EXPECT_EQ(reg.RegCloseKey(a), ERROR_INVALID_HANDLE_) << "a handle closes once";
  EXPECT_EQ(reg.openKeyCount(), 2);
  reg.RegCloseKey(c);
  reg.RegCloseKey(b);
  EXPECT_EQ(reg.openKeyCount(), 0);
}

// The type and the needed size are reported in each row, even when the buffer is too small. The
// data is all or nothing: with 5 bytes of room for 6, not one byte is written.
TEST_F(StandinRegistryTest, QueryReportsSizesAndFillsOnlyWhatFits) {
  // "value" is stored with its terminator: 6 bytes.
  RegKey key = open("Software\\Test");
  const struct {
    const char* what;
    bool withData;
    // The room is passed in through the size argument. Without a buffer it has no meaning, so
    // 0xdead goes in and 6 comes out.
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
    // The filler shows which bytes were written. After a full read of "value" and its terminator,
    // the last two of the eight are still '#'.
    std::memset(buffer, '#', sizeof buffer);
    DWORD type = 0xdead, size = c.room;
    EXPECT_EQ(
        reg.RegQueryValueExA(key, "Name", &type, c.withData ? reinterpret_cast<std::uint8_t*>(buffer) : nullptr, &size),
        c.rc);
    EXPECT_EQ(type, REG_SZ_);
    EXPECT_EQ(size, 6u) << "the size the data needs";
    // The length 8 is given because the expected text holds a zero in the middle; built without
    // it, the string would end after "value".
    EXPECT_EQ(std::string(buffer, 8), std::string(c.expect, 8));
  }
  DWORD size = 4;
  std::uint8_t word[4];
  // The name is given in lower case and the type is not asked for. A DWORD fills the four bytes
  // exactly.
  EXPECT_EQ(reg.RegQueryValueExA(key, "count", nullptr, word, &size), ERROR_SUCCESS_);
  EXPECT_EQ(Bytes(word, word + 4), (Bytes{42, 0, 0, 0}));
  // A buffer without a size cannot be filled, as the call has no way to know its room.
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, word, nullptr), kErrorInvalidParameter);
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, QueryOfAMissingValueFails) {
  RegKey key = open("Software\\Test");
  std::uint8_t buffer[4] = {7, 7, 7, 7};
  DWORD size = 4;
  // The buffer would be large enough, so the failure comes from the name alone, and the buffer
  // keeps its bytes.
  EXPECT_EQ(reg.RegQueryValueExA(key, "Nothing", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(reg.RegQueryValueExA(key, "", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND_) << "no default value was set";
  reg.RegCloseKey(key);
}

// Raw is a string stored without its terminator, Bin the same three bytes as plain data. For the
// string a zero is added behind the data if there is room for it, but the reported size stays 3.
TEST_F(StandinRegistryTest, AnUnterminatedStringIsEndedWhenTheBufferHasRoom) {
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Raw", REG_SZ_, B("abc"));
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Bin", REG_BINARY_, B("abc"));
  RegKey key = open("Software\\Test");
  for (const char* name : {"Raw", "Bin"}) {
    SCOPED_TRACE(name);
    char buffer[5] = {'#', '#', '#', '#', '#'};
    DWORD size = 5;
    EXPECT_EQ(reg.RegQueryValueExA(key, name, nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size), ERROR_SUCCESS_);
    EXPECT_EQ(size, 3u);
    // With 5 bytes of room the string gets its zero at index 3 and the '#' at index 4 stays.
    // Binary data gets no zero, so both filler bytes stay.
    EXPECT_EQ(std::string(buffer, 5), std::string(name) == "Raw" ? std::string("abc\0#", 5) : "abc##");
  }
  reg.RegCloseKey(key);
}

TEST_F(StandinRegistryTest, SetStoresExactlyTheBytesGivenUnderACaseInsensitiveName) {
  RegKey key = open("Software\\Test");
  const char text[] = "C:\\a b.exe";
  // The length 4 cuts the text after C:\a. What is stored are these four bytes, with no terminator
  // added.
  EXPECT_EQ(reg.RegSetValueExA(key, "NAME", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), 4), ERROR_SUCCESS_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", "name"), (StandinRegistry::Value{REG_SZ_, B("C:\\a")}));
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), (std::vector<std::string>{"Count", "Name"}))
      << "the name keeps the case it was created with";

  // The empty name is the default value of the key. Here sizeof counts the terminator, so 11 bytes
  // are stored.
  EXPECT_EQ(reg.RegSetValueExA(key, "", REG_EXPAND_SZ_, reinterpret_cast<const std::uint8_t*>(text), sizeof text),
            ERROR_SUCCESS_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", ""),
            (StandinRegistry::Value{REG_EXPAND_SZ_, Bytes(text, text + sizeof text)}));

  // A second handle on the same key while the first still has full access. The refusals below
  // therefore come from the rights of the handle and not from the key.
  RegKey readOnly = open("Software\\Test", KEY_READ_);
  EXPECT_EQ(reg.RegSetValueExA(readOnly, "Other", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), 2),
            ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(readOnly, "Name"), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.value(HKEY_CURRENT_USER_, "Software\\Test", "Other"), std::nullopt);
  reg.RegCloseKey(readOnly);
  reg.RegCloseKey(key);
}

// The first delete finds the value under a name in other case, the second no longer finds it. The
// other value and the sub-key are not touched.
TEST_F(StandinRegistryTest, DeleteRemovesOneValueAndFailsOnAMissingOne) {
  RegKey key = open("Software\\Test");
  EXPECT_EQ(reg.RegDeleteValueA(key, "name"), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), std::vector<std::string>{"Count"});
  EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test\\Sub"));
  reg.RegCloseKey(key);
}

// A predefined root serves directly as a key handle for writing, asking and deleting, and the
// count of open keys stays 0 throughout.
TEST_F(StandinRegistryTest, CallsOnAPredefinedRootWorkWithoutAnOpen) {
  const std::uint8_t data[] = {'x', 0};
  EXPECT_EQ(reg.RegSetValueExA(HKEY_LOCAL_MACHINE_, "Top", REG_SZ_, data, 2), ERROR_SUCCESS_);
  DWORD size = 0;
  EXPECT_EQ(reg.RegQueryValueExA(HKEY_LOCAL_MACHINE_, "Top", nullptr, nullptr, &size), ERROR_SUCCESS_);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(reg.RegDeleteValueA(HKEY_LOCAL_MACHINE_, "Top"), ERROR_SUCCESS_);
  EXPECT_EQ(reg.openKeyCount(), 0);
}

// Deleting a key takes its sub-keys with it, so the handle on Sub goes stale too. The parent key
// Software stays.
TEST_F(StandinRegistryTest, AKeyDeletedWhileOpenFailsThroughItsHandle) {
  RegKey key = open("Software\\Test");
  RegKey sub = open("Software\\Test\\Sub");
  // This goes by path and in other case, past the two open handles, which is how the key can
  // vanish beneath them.
  reg.deleteKey(HKEY_CURRENT_USER_, "software\\test");
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test"));
  EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER_, "Software"));
  DWORD size = 0;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Name", nullptr, nullptr, &size), kErrorKeyDeleted);
  EXPECT_EQ(reg.RegDeleteValueA(sub, "x"), kErrorKeyDeleted);
  // Stale handles still have to be closed, and the close reports success although the key is gone.
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);
  EXPECT_EQ(reg.RegCloseKey(sub), ERROR_SUCCESS_);
}

TEST_F(StandinRegistryTest, InjectedFaultsFailTheNextCallsAndChangeNothing) {
  RegKey key = open("Software\\Test");
  const std::uint8_t data[] = {'n', 0};
  // The third argument is the number of calls to fail: two sets return 1013 and the third goes
  // through. Left out, as in the calls below, it stands for one.
  reg.failNext(Op::SetValue, 1013, 2);
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), 1013);
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), 1013);
  // Checked between the failing calls and the one that succeeds, so that a failed set that wrote
  // its data anyway would be noticed.
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "value");
  EXPECT_EQ(reg.RegSetValueExA(key, "Name", REG_SZ_, data, 2), ERROR_SUCCESS_);
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "n");

  reg.failNext(Op::DeleteValue, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Name"), "n");

  reg.failNext(Op::CloseKey, ERROR_INVALID_HANDLE_);
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(reg.openKeyCount(), 1) << "a close that failed left the key open";
  // The fault is used up, so the same handle can now be closed. Without this second close the
  // final count would be 1.
  EXPECT_EQ(reg.RegCloseKey(key), ERROR_SUCCESS_);

  reg.failNext(Op::OpenKeyEx, ERROR_ACCESS_DENIED_);
  RegKey failed = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Test", 0, KEY_READ_, &failed), ERROR_ACCESS_DENIED_);
  // An injected failure treats the result like a genuine one: the poison is replaced by 0.
  EXPECT_EQ(failed, RegKey{});
  EXPECT_EQ(reg.openKeyCount(), 0);
}

// The log must hold copies taken when a call arrives, since the query overwrites its own
// arguments.
TEST_F(StandinRegistryTest, TheCallLogKeepsArgumentsAsTheyArrived) {
  RegKey key = open("Software\\Test", KEY_READ_);
  std::uint8_t buffer[3] = {1, 2, 3};
  DWORD type = REG_SZ_, size = 3;
  // Three bytes of room for a value of 6: the call fails with ERROR_MORE_DATA_ and changes the
  // size to 6, while the log is expected to keep the 3 that was passed.
  reg.RegQueryValueExA(key, "Name", &type, buffer, &size);
  reg.RegCloseKey(key);

  const auto& calls = reg.calls();
  // One open, one query and one close. The setString, setDword and createKey calls in the
  // fixture's constructor leave no entry in the log. The ASSERT guards the indexing below.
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

// --- keys that are registry links ---

// Software\Link leads to Software\Test (Name, Count and the sub-key Sub).
struct StandinLinkTest : StandinRegistryTest {
  // The target is given as a full object name, not as a root and a path, because that is the form
  // the link value holds.
  StandinLinkTest() {
    reg.makeLink(HKEY_CURRENT_USER_, "Software\\Link",
                 StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Test"));
  }
  // What a key opened with these options holds, one "name=type" per value.
  std::string opened(const std::string& path, DWORD options) {
    // Starts from the poison so that a failed open which leaves a handle behind adds its own words
    // to the result and so fails the comparison.
    RegKey key = kPoison;
    const LONG rc = reg.RegOpenKeyExA(HKEY_CURRENT_USER_, path, options, KEY_READ_, &key);
    if (rc != ERROR_SUCCESS_) return "open " + std::to_string(rc) + (key == RegKey{} ? "" : " with a handle left");
    std::string out;
    std::string name;
    DWORD type = 0;
    // Counts up until the first answer that is not a success. In the results the number is the
    // type: 1 for a string, 4 for a DWORD, 6 for a link. A key without values gives an empty text.
    for (DWORD i = 0; reg.RegEnumValueA(key, i, &name, &type) == ERROR_SUCCESS_; ++i)
      out += name + "=" + std::to_string(type) + " ";
    reg.RegCloseKey(key);
    return out;
  }
};

// REG_OPTION_OPEN_LINK_ concerns the last key of the path only. In Software\Link\Sub the link lies
// on the way and is followed regardless, and Sub holds no values, so the result is empty.
// Software\Link\Name fails because Name is a value of the target and not a key.
TEST_F(StandinLinkTest, ALinkLeadsToItsTargetUnlessOpenedAsItIs) {
  const struct {
    const char* what;
    const char* path;
    DWORD options;
    const char* holds;
  } cases[] = {
      {"followed", "Software\\Link", 0, "Count=4 Name=1 "},
      {"named in other case", "software\\LINK", 0, "Count=4 Name=1 "},
      {"opened as it is", "Software\\Link", REG_OPTION_OPEN_LINK_, "SymbolicLinkValue=6 "},
      {"a key below it, followed even when opened as it is", "Software\\Link\\Sub", REG_OPTION_OPEN_LINK_, ""},
      {"nothing below the link itself", "Software\\Link\\Name", 0, "open 2"},
      {"a plain key opened as it is", "Software\\Test", REG_OPTION_OPEN_LINK_, "Count=4 Name=1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(opened(c.path, c.options), c.holds);
  }
  EXPECT_EQ(reg.openKeyCount(), 0);
}

TEST_F(StandinLinkTest, TheLinkValueNamesTheTargetInUtf16WithoutATerminator) {
  const std::string target = "\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\Test";
  // The current user's root becomes \Registry\User followed by a user's identifier, the machine's
  // root \Registry\Machine, and the root 0x80000003, HKEY_USERS, plain \Registry\User.
  EXPECT_EQ(StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Test"), target);
  EXPECT_EQ(StandinRegistry::keyObjectName(HKEY_LOCAL_MACHINE_, "Software"), "\\Registry\\Machine\\Software");
  EXPECT_EQ(StandinRegistry::keyObjectName(RegKey{0x80000003u}, ".DEFAULT"), "\\Registry\\User\\.DEFAULT");
  RegKey link = kPoison;
  // Without the option the link would be followed, and the target has no value of this name to
  // read.
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Link", REG_OPTION_OPEN_LINK_, KEY_READ_, &link),
            ERROR_SUCCESS_);
  std::uint8_t data[256];
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(reg.RegQueryValueExA(link, "symboliclinkvalue", &type, data, &size), ERROR_SUCCESS_);
  EXPECT_EQ(type, REG_LINK_);
  // The target is plain ASCII, so widening it character by character is enough for the comparison.
  // Its 48 characters make 96 bytes; a stored terminator would add a character and the texts would
  // differ.
  EXPECT_EQ(WideFromUtf16(data, size), std::wstring(target.begin(), target.end())) << "REG_LINK is not converted";
  reg.RegCloseKey(link);
}

// Two handles are used, one on the link key itself and one on its target. Each call shows which of
// the two keys it works on.
TEST_F(StandinLinkTest, ALinkKeyTakesNoValueButItsLinkValue) {
  RegKey link;
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Link", REG_OPTION_OPEN_LINK_, KEY_ALL_ACCESS_, &link),
            ERROR_SUCCESS_);
  const std::uint8_t text[] = {'x', 0};
  // The handle has full access, so this refusal comes from the key being a link and not from
  // missing rights.
  EXPECT_EQ(reg.RegSetValueExA(link, "Other", REG_SZ_, text, 2), ERROR_ACCESS_DENIED_);
  // The right name is not enough: the value must also have the type REG_LINK_.
  EXPECT_EQ(reg.RegSetValueExA(link, "SymbolicLinkValue", REG_SZ_, text, 2), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(reg.RegDeleteValueA(link, "Name"), ERROR_FILE_NOT_FOUND_) << "the target's values are not here";
  // A plain key may hold a REG_LINK value; it leads nowhere.
  RegKey plain = open("Software\\Test");
  // The name and type alone do not turn a plain key into a link. Opened without the option, the
  // key still shows its own values, now with this one among them.
  EXPECT_EQ(reg.RegSetValueExA(plain, "SymbolicLinkValue", REG_LINK_, text, 2), ERROR_SUCCESS_);
  reg.RegCloseKey(plain);
  EXPECT_EQ(opened("Software\\Test", 0), "Count=4 Name=1 SymbolicLinkValue=6 ");
  // Deleting the link value breaks the link, as on Windows.
  EXPECT_EQ(reg.RegDeleteValueA(link, "SymbolicLinkValue"), ERROR_SUCCESS_);
  // The key stays a link after its value is gone. As it names no target any more, following it
  // fails with 2; a key turned into a plain one would open and list nothing.
  EXPECT_EQ(opened("Software\\Link", 0), "open 2");
  reg.RegCloseKey(link);
}

// Following fails in three of the five links, yet each of them opens as itself and shows its one
// value, so a broken link can still be inspected.
TEST_F(StandinLinkTest, ALinkToNothingOrToItselfOpensOnlyAsItIs) {
  reg.makeLink(HKEY_CURRENT_USER_, "Software\\Dangling",
               StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Nothing"));
  // Following this one leads back to the same key without end, which has to stop with an error of
  // its own, 87, rather than "not found".
  reg.makeLink(HKEY_CURRENT_USER_, "Software\\Loop",
               StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Loop"));
  // A well-formed name whose second part is neither Machine nor User, so it belongs to no root.
  reg.makeLink(HKEY_CURRENT_USER_, "Software\\Elsewhere", "\\Registry\\Nowhere\\Software");
  reg.makeLink(HKEY_CURRENT_USER_, "Software\\Machine",
               StandinRegistry::keyObjectName(HKEY_LOCAL_MACHINE_, "Software\\M"));
  // The target is made after the link that names it. The link still leads there, so the target is
  // looked up when the link is opened.
  reg.setDword(HKEY_LOCAL_MACHINE_, "Software\\M", "HKLM", 1);
  // A link to a link: followed, it goes through both and ends at Software\Test; opened as it is,
  // it stops at its own value.
  reg.makeLink(HKEY_CURRENT_USER_, "Software\\Chain",
               StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Link"));
  const struct {
    const char* path;
    const char* followed;
  } cases[] = {
      {"Software\\Dangling", "open 2"},  {"Software\\Loop", "open 87"},  // as Wine 8 answers
      {"Software\\Elsewhere", "open 2"}, {"Software\\Machine", "HKLM=4 "}, {"Software\\Chain", "Count=4 Name=1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(opened(c.path, 0), c.followed);
    EXPECT_EQ(opened(c.path, REG_OPTION_OPEN_LINK_), "SymbolicLinkValue=6 ");
  }
  RegKey key = kPoison;
  // RegOpenKeyA has no options, so it follows links and fails on a dangling one with the result
  // set to 0.
  EXPECT_EQ(reg.RegOpenKeyA(HKEY_CURRENT_USER_, "Software\\Dangling", &key), ERROR_FILE_NOT_FOUND_);
  EXPECT_EQ(key, RegKey{});
  EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Dangling")) << "the fixture paths name the link itself";
  EXPECT_EQ(reg.openKeyCount(), 0);
}

// A path through the link reaches Sub in the target, but a handle on the link itself does not lead
// on to the target's keys.
TEST_F(StandinLinkTest, AHandleOnTheLinkItselfOpensNothingBelowIt) {
  RegKey link;
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Link", REG_OPTION_OPEN_LINK_, KEY_READ_, &link),
            ERROR_SUCCESS_);
  RegKey sub = kPoison;
  EXPECT_EQ(reg.RegOpenKeyExA(link, "Sub", 0, KEY_READ_, &sub), ERROR_FILE_NOT_FOUND_);
  // An empty path on an open key gives a new handle on the same key. The link is not followed here
  // either, although the option is not repeated.
  EXPECT_EQ(reg.RegOpenKeyExA(link, "", 0, KEY_READ_, &sub), ERROR_SUCCESS_) << "the link key once more";
  DWORD type = 0;
  // The target does not hold this value in this test, so finding it proves that the new handle is
  // on the link. Asking with neither buffer nor size is allowed.
  EXPECT_EQ(reg.RegQueryValueExA(sub, "SymbolicLinkValue", &type, nullptr, nullptr), ERROR_SUCCESS_);
  reg.RegCloseKey(sub);
  reg.RegCloseKey(link);
}

// --- the wide query ---

TEST_F(StandinRegistryTest, TheWideQueryGivesAnsiTextInUtf16AndWideTextAsWritten) {
  // Six characters and a terminator, so 14 bytes in UTF-16. The bytes e9 and 80 are read by the
  // code page as é and the euro sign.
  reg.setString(HKEY_CURRENT_USER_, "Software\\Test", "Ansi", "caf\xe9 \x80");
  // Two characters without a terminator give 4 bytes. With 12 bytes of room a two-byte zero is
  // added behind them but not counted; with 5 the one spare byte is too few, so nothing is added.
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Raw", REG_SZ_, B("ab"));
  // Four characters and a terminator, 10 bytes. The last character, 0100, has no place in the code
  // page and must arrive as the bytes 00 01.
  reg.setWideString(HKEY_CURRENT_USER_, "Software\\Test", "Wide", L"C:\\\u0100", REG_EXPAND_SZ_);
  // Binary data is not text, so it comes back as the same two bytes and gets no zero behind it.
  reg.setValue(HKEY_CURRENT_USER_, "Software\\Test", "Bin", REG_BINARY_, B("ab"));
  RegKey key = open("Software\\Test");
  const struct {
    const wchar_t* name;
    DWORD room;
    LONG rc;
    DWORD type;
    DWORD size;
    Bytes buffer;  // 12 bytes afterwards; 0x23 where left alone
  } cases[] = {
      {L"Ansi", 13, ERROR_MORE_DATA_, REG_SZ_, 14, Bytes(12, 0x23)},
      {L"Raw", 12, ERROR_SUCCESS_, REG_SZ_, 4, {'a', 0, 'b', 0, 0, 0, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23}},
      {L"Raw", 5, ERROR_SUCCESS_, REG_SZ_, 4, {'a', 0, 'b', 0, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23}},
      {L"Wide", 12, ERROR_SUCCESS_, REG_EXPAND_SZ_, 10, {'C', 0, ':', 0, '\\', 0, 0, 1, 0, 0, 0x23, 0x23}},
      {L"wIDE", 9, ERROR_MORE_DATA_, REG_EXPAND_SZ_, 10, Bytes(12, 0x23)},
      {L"Bin",
       12,
       ERROR_SUCCESS_,
       REG_BINARY_,
       2,
       {'a', 'b', 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23}},
      {L"Missing", 12, ERROR_FILE_NOT_FOUND_, REG_NONE_, 12, Bytes(12, 0x23)},
      {L"Wid\u0100", 12, ERROR_FILE_NOT_FOUND_, REG_NONE_, 12, Bytes(12, 0x23)},
  };
  // A missing value sets the type to REG_NONE_ and leaves the size alone, whereas a buffer that is
  // too small still reports both the type and the size needed.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)) + " in " + std::to_string(c.room));
    // Two bytes more than are compared, because one row announces 13 bytes of room and the buffer
    // must really be that large.
    Bytes buffer(14, 0x23);
    DWORD type = 0xdead, size = c.room;
    EXPECT_EQ(reg.RegQueryValueExW(key, c.name, &type, buffer.data(), &size), c.rc);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 12), c.buffer);
  }
  // Room for all 14 bytes of the first: every character, each in two bytes.
  Bytes buffer(14);
  DWORD size = 14;
  ASSERT_EQ(reg.RegQueryValueExW(key, L"Ansi", nullptr, buffer.data(), &size), ERROR_SUCCESS_);
  // The terminator is part of the stored value and counts in the size, so it is appended to the
  // expected text by hand.
  EXPECT_EQ(WideFromUtf16(buffer.data(), size), std::wstring(L"caf\u00e9 \u20ac") + L'\0');
  EXPECT_EQ(reg.RegQueryValueExW(key, L"Ansi", nullptr, buffer.data(), nullptr), kErrorInvalidParameter);
  reg.RegCloseKey(key);
  EXPECT_EQ(reg.RegQueryValueExW(key, L"Ansi", nullptr, nullptr, &size), ERROR_INVALID_HANDLE_);
}

// The code page has é but not the character 0100, which becomes a question mark. Five characters
// and a terminator give the size 6.
TEST_F(StandinRegistryTest, TheAnsiQueryOfWideTextGivesTheCodePagesForm) {
  reg.setWideString(HKEY_CURRENT_USER_, "Software\\Test", "Wide", L"caf\u00e9\u0100");
  RegKey key = open("Software\\Test");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  DWORD size = sizeof buffer;
  EXPECT_EQ(reg.RegQueryValueExA(key, "Wide", nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size), ERROR_SUCCESS_);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::string(buffer, 8), std::string("caf\xe9?\0##", 8));
  EXPECT_EQ(reg.stringValue(HKEY_CURRENT_USER_, "Software\\Test", "Wide"), "caf\xe9?");
  reg.RegCloseKey(key);
  std::ostringstream text;
  reg.save(text);
  // The saved text carries the code page's form too, with the question mark, and so not the wide
  // character itself.
  EXPECT_NE(text.str().find("\"Wide\"=\"caf\xe9?\""), std::string::npos) << text.str();
}

// --- enumeration ---

TEST(StandinEnumValues, EachValueIsListedOnceWithItsTypeThenNoMore) {
  for (const EnumValueCase& c : EnumValueCases()) {
    SCOPED_TRACE(c.what);
    StandinRegistry reg;
    reg.createKey(HKEY_CURRENT_USER_, "Software\\List");
    // The same two bytes serve for each type, since the enumeration gives names and types and does
    // not look at the data.
    for (const auto& [name, type] : c.values) reg.setValue(HKEY_CURRENT_USER_, "Software\\List", name, type, {1, 0});
    RegKey key;
    ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\List", 0, KEY_READ_, &key), ERROR_SUCCESS_);
    LONG end = 0;
    const std::vector<NamedType> listed = EnumerateValues(reg, key, &end);
    EXPECT_EQ(end, ERROR_NO_MORE_ITEMS_);
    // Both sides are sorted because the order of listing is not what is tested here. A value
    // listed twice or left out still makes the lists differ.
    EXPECT_EQ(SortedByName(listed), SortedByName(c.values));
    std::string name = "untouched";
    DWORD type = 77;
    // The largest possible index lies past the end like any other and must not wrap round to a
    // value. The name and the type stay as they were.
    EXPECT_EQ(reg.RegEnumValueA(key, 0xFFFFFFFFu, &name, &type), ERROR_NO_MORE_ITEMS_);
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(reg.RegEnumValueA(key, 0, nullptr, &type), kErrorInvalidParameter);
    reg.RegCloseKey(key);
  }
}

TEST_F(StandinRegistryTest, EnumerationNeedsTheRightToQueryAndAKnownHandle) {
  // The right to set values does not include the right to list them.
  RegKey setOnly = open("Software\\Test", KEY_SET_VALUE_);
  std::string name;
  EXPECT_EQ(reg.RegEnumValueA(setOnly, 0, &name, nullptr), ERROR_ACCESS_DENIED_);
  reg.RegCloseKey(setOnly);
  EXPECT_EQ(reg.RegEnumValueA(setOnly, 0, &name, nullptr), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(reg.RegEnumValueA(RegKey{}, 0, &name, nullptr), ERROR_INVALID_HANDLE_);
  // A predefined root needs no open here either. The fixture puts nothing into this one, so the
  // first index is already past the end.
  EXPECT_EQ(reg.RegEnumValueA(HKEY_LOCAL_MACHINE_, 0, &name, nullptr), ERROR_NO_MORE_ITEMS_);
  // Set before the key is opened: the fault waits for an enumeration call, and the open in between
  // does not use it up.
  reg.failNext(Op::EnumValue, 1450);
  RegKey key = open("Software\\Test");
  EXPECT_EQ(reg.RegEnumValueA(key, 0, &name, nullptr), 1450);
  // The failed call did not move anything on, as the index comes from the caller: index 0 is still
  // the first value, Count.
  EXPECT_EQ(reg.RegEnumValueA(key, 0, &name, nullptr), ERROR_SUCCESS_);
  EXPECT_EQ(name, "Count");
  reg.RegCloseKey(key);
}

TEST(StandinEnumValues, EachIndexNamesTheValueAtThatPlaceNowWhateverChangedBetween) {
  // The same index after a change, and indices asked for in any order, answer
  // as a fresh listing of the key would.
  StandinRegistry reg;
  // The names sort as text, so at first the index and the number in the name agree: v0 to v9 at 0
  // to 9.
  for (int i = 0; i < 10; ++i) reg.setDword(HKEY_CURRENT_USER_, "Software\\List", "v" + std::to_string(i), i);
  RegKey key, other;
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\List", 0, KEY_ALL_ACCESS_, &key), ERROR_SUCCESS_);
  // A second handle on the same key, used to see that a change made through the first one shows
  // here as well.
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\List", 0, KEY_ALL_ACCESS_, &other), ERROR_SUCCESS_);
  // Gives the name at an index, or "none" for any failure, so each check below fits on one line.
  auto at = [&](RegKey handle, DWORD index) {
    std::string name;
    return reg.RegEnumValueA(handle, index, &name, nullptr) == ERROR_SUCCESS_ ? name : "none";
  };
  const std::uint8_t one[] = {1, 0, 0, 0};
  EXPECT_EQ(at(key, 0), "v0");
  EXPECT_EQ(at(key, 1), "v1");
  // Index 2 is skipped on purpose: an index need not follow the one asked before it.
  EXPECT_EQ(at(key, 3), "v3");
  EXPECT_EQ(reg.RegDeleteValueA(key, "v0"), ERROR_SUCCESS_);
  // With v0 gone the rest move up by one: v1, v2, v3, v4. The same index 3 gave v3 before the
  // delete.
  EXPECT_EQ(at(key, 3), "v4");
  EXPECT_EQ(at(key, 4), "v5");
  EXPECT_EQ(reg.RegSetValueExA(key, "v10", REG_DWORD_, one, 4), ERROR_SUCCESS_);  // sorts after "v1"
  // The key now runs v1, v10, v2, v3, v4, so index 4 has gone from v5 back to v4.
  EXPECT_EQ(at(key, 4), "v4");
  EXPECT_EQ(at(other, 1), "v10");
  EXPECT_EQ(at(key, 2), "v2");
  EXPECT_EQ(at(key, 1), "v10");
  reg.setDword(HKEY_CURRENT_USER_, "Software\\List", "a", 1);
  // This time the change came by path and not through a handle. The key begins a, v1, v10, which
  // puts v10 at index 2.
  EXPECT_EQ(at(key, 2), "v10");
  std::istringstream more("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\List]\n\"a\"=-\n\"v1\"=-\n");
  reg.load(more);
  // The loaded text removed a and v1, which leaves nine values: v10, then v2 to v9. Index 2 is v3,
  // index 8 the last one, and index 9 is past the end.
  EXPECT_EQ(at(key, 2), "v3");
  EXPECT_EQ(at(key, 8), "v9");
  EXPECT_EQ(at(key, 9), "none");
  reg.RegCloseKey(other);
  reg.RegCloseKey(key);
}

TEST(StandinEnumValues, ListsMoreValuesThanASignedShortCounts) {
  StandinRegistry reg;
  // Beyond 32767, the largest signed 16-bit number, so an index or a count kept in such a type
  // would break before the end.
  constexpr DWORD kCount = 40000;
  for (DWORD i = 0; i < kCount; ++i) reg.setValue(HKEY_CURRENT_USER_, "Software\\Big", std::to_string(i), REG_SZ_, {0});
  RegKey key;
  ASSERT_EQ(reg.RegOpenKeyExA(HKEY_CURRENT_USER_, "Software\\Big", 0, KEY_READ_, &key), ERROR_SUCCESS_);
  LONG end = 0;
  const std::vector<NamedType> listed = EnumerateValues(reg, key, &end);
  EXPECT_EQ(end, ERROR_NO_MORE_ITEMS_);
  // Together with the marks below this rules out repeats: 40000 names that cover 40000 different
  // numbers can name each of them just once.
  ASSERT_EQ(listed.size(), kCount);
  std::vector<bool> seen(kCount);
  // The names come in text order, so each one is turned back into its number. A name out of range
  // makes at() throw.
  for (const auto& value : listed) seen.at(std::stoul(value.first)) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kCount);
  reg.RegCloseKey(key);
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
  // A registry of its own instead of the fixture's, so that what is found can have come from the
  // text alone.
  StandinRegistry r;
  std::istringstream in(kFixture);
  r.load(in);
  const char* vendor = "Software\\Vendor";
  // The quoted and hex forms meet here: quoted text gets a terminator on loading, while hex bytes
  // are taken as written, which is why Expand and Multi spell out their zeros. Blob goes on after
  // the backslash at the end of its line, and Empty is a value with no bytes, not a missing one.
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
  // A section without values still makes its key.
  EXPECT_TRUE(r.keyExists(HKEY_CURRENT_USER_, "Software\\Vendor\\Empty Key"));
  // The type in brackets is a hex number, so b is 11. The section also names its root in the short
  // form, HKLM.
  EXPECT_EQ(r.value(HKEY_LOCAL_MACHINE_, "Software\\Machine", "Q"),
            (StandinRegistry::Value{11, {1, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(StandinRegistryTest, SaveThenLoadGivesBackTheSameBytes) {
  StandinRegistry r;
  std::istringstream in(kFixture);
  r.load(in);
  // Values that only the hex forms can carry.
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "no terminator", REG_SZ_, B("abc"));
  // The length is given because the text holds a zero before its end. In quotes it would be cut
  // off at that zero.
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "inner zero", REG_SZ_, B(std::string("a\0b\0", 4)));
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "line break", REG_SZ_, B(std::string("a\nb\0", 4)));
  // Two bytes under a type whose dword form has eight digits. Written that way it would come back
  // as four bytes.
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "short dword", REG_DWORD_, {1, 2});
  r.setValue(HKEY_CURRENT_USER_, "Software\\Odd", "high bytes", REG_SZ_, B(std::string("caf\xe9\0", 5)));
  // A value directly on a root, where the path of the key is empty.
  r.setValue(HKEY_CURRENT_USER_, "", "at the root", REG_SZ_, B(std::string("r\0", 2)));
  // The default value below HKEY_CLASSES_ROOT, so that a third root and the @ form go through the
  // round trip too.
  r.setValue(RegKey{0x80000000u}, "Software\\Classes\\.x", "", REG_SZ_, B(std::string("xfile\0", 6)));

  std::ostringstream first;
  r.save(first);
  StandinRegistry copy;
  std::istringstream again(first.str());
  copy.load(again);
  std::ostringstream second;
  copy.save(second);

  // Equal texts show that saving is stable, but not that the first save lost nothing, since the
  // loss would be in both. The comparison of the values with the original registry covers that.
  EXPECT_EQ(second.str(), first.str());
  for (const char* name : {"no terminator", "inner zero", "line break", "short dword", "high bytes"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(copy.value(HKEY_CURRENT_USER_, "Software\\Odd", name),
              r.value(HKEY_CURRENT_USER_, "Software\\Odd", name));
  }
  EXPECT_EQ(copy.stringValue(HKEY_CURRENT_USER_, "", "at the root"), "r");
  EXPECT_EQ(copy.stringValue(RegKey{0x80000000u}, "Software\\Classes\\.x", ""), "xfile");
  EXPECT_TRUE(copy.keyExists(HKEY_CURRENT_USER_, "Software\\Vendor\\Empty Key"));
  // Fixes the written form itself: backslashes and quotes inside a text are each preceded by a
  // backslash.
  EXPECT_NE(first.str().find("\"Path\"=\"C:\\\\Program Files\\\\a \\\"b\\\"\""), std::string::npos) << first.str();
  EXPECT_NE(first.str().find("\"Count\"=dword:0000002a"), std::string::npos);
}

// The text is loaded over the fixture's contents. A minus before the root deletes a key, a minus
// as the data deletes a value, and what the text does not mention stays, here Count.
TEST_F(StandinRegistryTest, LoadAppliesDeletions) {
  std::istringstream in(R"(REGEDIT4

[-HKEY_CURRENT_USER\Software\Test\Sub]

[HKEY_CURRENT_USER\Software\Test]
"Name"=-
"Added"="yes"
)");
  reg.load(in);
  EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER_, "Software\\Test\\Sub"));
  EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER_, "Software\\Test"), (std::vector<std::string>{"Added", "Count"}));
}

// Each text is meant to break one rule. A section that follows a proper header shows that the
// reader got past the start and refused the faulty line.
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
    // Made anew for each text, so that nothing a refused text may have loaded reaches the next
    // case.
    StandinRegistry r;
    std::istringstream in(text);
    EXPECT_THROW(r.load(in), std::runtime_error);
  }
}

}  // namespace
}  // namespace tv
