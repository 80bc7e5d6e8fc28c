// GetRegValueNames, GetRegSubKeyNames and GetRegBinaryText on the stand-in registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "registry/registry_values.h"
#include "tests/registry/latin1_text.h"

namespace tv {
namespace {

using Op = StandinRegistry::Op;
constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery";
constexpr const wchar_t* kKeyW = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery";

struct Module1ListsTest : ::testing::Test {
  StandinRegistry registry;
  Latin1Text text;
  Module1 module{registry, text};

  // Listings ask for read access only, reads for full access (a key that
  // may not be changed gives no text, as every list reads it).
  void expectEveryOpenAsItIsWithItsAccessAndClosed(DWORD access) {
    int opens = 0;
    for (const auto& call : registry.calls()) {
      if (call.op != Op::OpenKeyEx) continue;
      ++opens;
      // With this option a key that is a registry link is opened as the link itself, not followed
      // to its target.
      EXPECT_EQ(call.options, REG_OPTION_OPEN_LINK_);
      EXPECT_EQ(call.access, access);
    }
    // Without this, a log with no open in it would pass the loop unchecked.
    EXPECT_GT(opens, 0);
    EXPECT_EQ(registry.openKeyCount(), 0);
  }
};

TEST_F(Module1ListsTest, ValueNamesAreAllListedWithTheirSpellingAndTheKeyClosed) {
  // The empty name is the key's default value and must be listed like the rest. 4294967296 is one
  // more than 32 bits can hold, and the byte 0xC4 must come back as U+00C4.
  for (const char* name : {"0", "7", "101", "4294967296", "MRUListEx", "\xc4pfel", ""})
    registry.setString(HKEY_CURRENT_USER_, kKey, name, "x");
  registry.createKey(HKEY_CURRENT_USER_, std::string(kKey) + "\\Sub");
  std::vector<std::wstring> names = module.GetRegValueNames(HKEY_CURRENT_USER_, kKeyW);
  // Sorted so that the order of enumeration does not matter. The order is that of text, not of
  // numbers: "101" and "4294967296" come before "7".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"0", L"101", L"4294967296", L"7", L"MRUListEx", L"\u00c4pfel"}));
  expectEveryOpenAsItIsWithItsAccessAndClosed(KEY_READ_);
}

TEST_F(Module1ListsTest, SubKeyNamesAreTheImmediateOnes) {
  for (const char* sub : {"\\.txt\\deeper", "\\Folder", "\\*"})
    registry.createKey(HKEY_CURRENT_USER_, std::string(kKey) + sub);
  registry.setString(HKEY_CURRENT_USER_, kKey, "0", "a value is no sub-key");
  EXPECT_EQ(module.GetRegSubKeyNames(HKEY_CURRENT_USER_, kKeyW), (std::vector<std::wstring>{L"*", L".txt", L"Folder"}));
  expectEveryOpenAsItIsWithItsAccessAndClosed(KEY_READ_);
}

TEST_F(Module1ListsTest, NoNamesWhenTheKeyIsMissingOrFailsToList) {
  EXPECT_EQ(module.GetRegValueNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{});
  EXPECT_EQ(module.GetRegSubKeyNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{});
  EXPECT_FALSE(registry.keyExists(HKEY_CURRENT_USER_, kKey));

  registry.setString(HKEY_CURRENT_USER_, kKey, "0", "x");
  registry.setString(HKEY_CURRENT_USER_, kKey, "1", "y");
  registry.createKey(HKEY_CURRENT_USER_, std::string(kKey) + "\\Sub");
  // A key that may be read but not changed is listed all the same: each
  // entry's deletion is tried then, and a refusal is seen.
  registry.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
  EXPECT_EQ(module.GetRegValueNames(HKEY_CURRENT_USER_, kKeyW), (std::vector<std::wstring>{L"0", L"1"}));
  EXPECT_EQ(module.GetRegSubKeyNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{L"Sub"});
  registry.refuseFullAccess(HKEY_CURRENT_USER_, kKey, false);
  // One that refuses even reading gives nothing.
  registry.failNext(Op::OpenKeyEx, ERROR_ACCESS_DENIED_);
  EXPECT_EQ(module.GetRegValueNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{});

  // A failure part of the way ends the list there; the key is closed all the same.
  registry.failNext(Op::EnumValue, 1450);
  // The failure hits the first enumeration call, before any name is gathered, so the list is empty
  // although "0" and "1" are stored.
  EXPECT_EQ(module.GetRegValueNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{});
  registry.failNext(Op::EnumKey, 1450);
  EXPECT_EQ(module.GetRegSubKeyNames(HKEY_CURRENT_USER_, kKeyW), std::vector<std::wstring>{});
  EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST_F(Module1ListsTest, BinaryTextIsTheUtf16UpToItsFirstZeroUnitHoweverLong) {
  auto utf16 = [](const std::wstring& text) { return Utf16FromWide(text); };
  // 1000 units are 2000 bytes, far past the 128-byte buffer GetRegString queries with.
  const std::wstring longText(1000, L'w');
  const struct {
    const char* what;
    DWORD type;
    std::vector<std::uint8_t> data;
    std::wstring read;
  } cases[] = {
      {"a terminated text", REG_BINARY_, utf16(std::wstring(L"report\0", 7)), L"report"},
      {"no terminator", REG_BINARY_, utf16(L"report"), L"report"},
      {"an odd last byte", REG_BINARY_,
       [&] {
         auto d = utf16(L"odd");
         d.push_back('x');
         return d;
       }(),
       L"odd"},
      {"text after the zero unit", REG_BINARY_, utf16(std::wstring(L"cut\0more", 8)), L"cut"},
      {"a zero byte inside a unit", REG_BINARY_, {0x00, 0x04, 0x41, 0x00}, L"\u0400A"},
      {"2000 bytes", REG_BINARY_, utf16(longText), longText},
      {"characters past the code page", REG_BINARY_, utf16(L"\u043a\u0448"), L"\u043a\u0448"},
      {"empty", REG_BINARY_, {}, L""},
      {"one byte", REG_BINARY_, {'x'}, L""},
      {"a string", REG_SZ_, {'a', 0}, L"a"},
      {"an expandable string, not expanded", REG_EXPAND_SZ_, {'%', 'T', '%', 0, 'x', 0}, L"%T%"},
      {"a number", REG_DWORD_, {'a', 0, 0, 0}, L"<default>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row overwrites the same value, type included. Bytes pair up low byte first: 00 04 41 00
    // gives U+0400 and U+0041. A lone byte makes no unit and gives the empty text; the default is
    // for a type that holds no text, such as the double word.
    registry.setValue(HKEY_CURRENT_USER_, kKey, "0", c.type, c.data);
    EXPECT_EQ(module.GetRegBinaryText(HKEY_CURRENT_USER_, kKeyW, L"0", L"<default>"), c.read);
  }
  // A string written wide, with characters past the code page, read in its own form.
  registry.setWideString(HKEY_CURRENT_USER_, kKey, "0", L"\u043a\u0448");
  EXPECT_EQ(module.GetRegBinaryText(HKEY_CURRENT_USER_, kKeyW, L"0", L"<default>"), L"\u043a\u0448");
  EXPECT_EQ(module.GetRegBinaryText(HKEY_CURRENT_USER_, kKeyW, L"missing", L"<default>"), L"<default>");
  expectEveryOpenAsItIsWithItsAccessAndClosed(KEY_ALL_ACCESS_);
}

TEST_F(Module1ListsTest, BinaryTextGivesTheDefaultWhenTheKeyCannotBeWritten) {
  // These bytes would read as "a", so the default shows that the refused open decided the result.
  registry.setValue(HKEY_CURRENT_USER_, kKey, "0", REG_BINARY_, {'a', 0});
  registry.refuseFullAccess(HKEY_CURRENT_USER_, kKey);
  EXPECT_EQ(module.GetRegBinaryText(HKEY_CURRENT_USER_, kKeyW, L"0", L"<default>"), L"<default>");
  EXPECT_EQ(registry.callCount(Op::QueryValue), 0);
}

}  // namespace
}  // namespace tv
