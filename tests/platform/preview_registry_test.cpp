// The preview's registry against the stand-in's: the same calls on two
// copies, one through the preview, one for real, give the same answers; the
// previewed copy stays exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/preview/preview_registry.h"
#include "platform/standin/registry_standin.h"
#include "registry/registry_values.h"
#include "tests/registry/latin1_text.h"
#include "tests/registry/link_cases.h"

namespace tv {
namespace {

// Both paths are relative to HKEY_CURRENT_USER_. withKey supplies that root when it opens them,
// while the preview's list of deletions spells it out as a leading "HKCU\".
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr const char* kTyped = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

void seed(StandinRegistry& registry) {
  registry.setString(HKEY_CURRENT_USER_, kRun, "a", "notepad");
  registry.setString(HKEY_CURRENT_USER_, kRun, "b", "calc");
  registry.setString(HKEY_CURRENT_USER_, kRun, "MRUList", "ab");
  registry.setString(HKEY_CURRENT_USER_, kTyped, "url1", "http://a.example/");
  registry.setDword(HKEY_CURRENT_USER_, kTyped, "count", 7);
}

// Turns the state into one string, so a single comparison shows a change. Two registries filled by
// the same seed function can be compared this way too, which expectSameAnswers relies on.
std::string saved(const StandinRegistry& registry) {
  std::ostringstream out;
  registry.save(out);
  return out.str();
}

// A query as Module1 makes it, with a small and a large buffer.
std::string query(Registry& r, RegKey key, const std::string& name, DWORD room) {
  // The 0xcc bytes and the type 0xeeee are marks: an output the call leaves alone shows up in the
  // answer, the type as 61166, so the two copies must also agree on what they do not write.
  std::vector<std::uint8_t> data(room, 0xcc);
  DWORD type = 0xeeee, size = room;
  // With room 0 the data pointer is null, which asks for the size only.
  const LONG result = r.RegQueryValueExA(key, name, &type, room ? data.data() : nullptr, &size);
  std::string text = std::to_string(result) + " type " + std::to_string(type) + " size " + std::to_string(size);
  // The data is cut at the returned size, not at a NUL, so a string's terminator stays in the
  // answer: "notepad" gives size 8 and ends in a '\0' that an expected text has to include.
  if (result == ERROR_SUCCESS_ && room) text += " data " + std::string(data.begin(), data.begin() + size);
  return text;
}

using Step = std::function<std::string(Registry&)>;
using Body = std::function<std::string(Registry&, RegKey)>;

// A step that opens what it needs and closes it again.
Step withKey(const char* path, DWORD access, Body body, DWORD options = 0) {
  // The step holds the path as a bare pointer and runs later, so the path must outlive it;
  // literals and the constants above do. The same step can run on several registries, as it opens
  // a handle of its own in each.
  return [=](Registry& r) {
    RegKey key;
    const LONG opened = r.RegOpenKeyExA(HKEY_CURRENT_USER_, path, options, access, &key);
    // The "open " prefix tells a refused open from a refusal inside the body, which gives the bare
    // number.
    if (opened != ERROR_SUCCESS_) return "open " + std::to_string(opened);
    std::string result = body(r, key);
    // The key is closed before the next step opens its own, so a deletion is seen by a later step
    // only if the preview remembers it beyond the life of the handle.
    r.RegCloseKey(key);
    return result;
  };
}

Body remove(const char* name) {
  return [name](Registry& r, RegKey key) { return std::to_string(r.RegDeleteValueA(key, name)); };
}

Body read(const char* name, DWORD room) {
  return [name, room](Registry& r, RegKey key) { return query(r, key, name, room); };
}

// A wide query; the data as its bytes.
Body readWide(const wchar_t* name, DWORD room) {
  return [name, room](Registry& r, RegKey key) {
    // Two bytes more than the call is told about. They must still be 0xcc (204) afterwards, so a
    // write past the stated size makes the answers differ.
    std::vector<std::uint8_t> data(room + 2, 0xcc);
    DWORD type = 0xeeee, size = room;
    const LONG result = r.RegQueryValueExW(key, name, &type, room ? data.data() : nullptr, &size);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained form.
    std::string text = std::to_string(result);
    text += " type ";
    text += std::to_string(type);
    text += " size ";
    text += std::to_string(size);
    // Unlike query, this prints the whole buffer even after a failure, so what a call leaves in a
    // buffer that is too small is compared as well.
    for (std::uint8_t b : data) text += " " + std::to_string(b);
    return text;
  };
}

// Every value the enumeration lists, with its type, and how it ended.
Body list() {
  return [](Registry& r, RegKey key) {
    std::string text;
    for (DWORD index = 0;; ++index) {
      std::string name;
      DWORD type = 0;
      const LONG result = r.RegEnumValueA(key, index, &name, &type);
      // The code that ended the loop is part of the answer: without it, an empty key and a listing
      // refused at index 0 would both give an empty text.
      if (result != ERROR_SUCCESS_) return text + "end " + std::to_string(result);
      text += name + ":" + std::to_string(type) + " ";
    }
  };
}

// As a cleaner of a numbered list would: the names first, then each deleted.
Body listThenDelete() {
  return [](Registry& r, RegKey key) {
    std::vector<std::string> names;
    std::string name;
    // Deleting inside this loop would move the later values down one index: with "a" and "b",
    // deleting "a" at 0 puts "b" at 0, and the look at index 1 would miss it.
    for (DWORD index = 0; r.RegEnumValueA(key, index, &name, nullptr) == ERROR_SUCCESS_; ++index) names.push_back(name);
    std::string text;
    for (const std::string& each : names) text += each + " " + std::to_string(r.RegDeleteValueA(key, each)) + " ";
    return text;
  };
}

// The first value deleted, again and again, until there is none.
Body deleteFirstUntilNone() {
  return [](Registry& r, RegKey key) {
    std::string text, name;
    // The index stays 0 because each deletion brings the next value to the front. Should a deleted
    // value still be listed, the guard ends the loop after 100 rounds and the long answer fails
    // the comparison instead of hanging the test.
    for (int guard = 0; guard < 100 && r.RegEnumValueA(key, 0, &name, nullptr) == ERROR_SUCCESS_; ++guard)
      text += name + " " + std::to_string(r.RegDeleteValueA(key, name)) + " ";
    return text;
  };
}

Body setText(const char* name, const char* text) {
  return [=](Registry& r, RegKey key) {
    // The size counts the terminating NUL, as the registry expects for REG_SZ_: "paint" is stored
    // as 6 bytes.
    return std::to_string(
        r.RegSetValueExA(key, name, REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text) + 1));
  };
}

// The RunMRU key made a link to another key holding "a" and "b".
void linkedRun(StandinRegistry& r) {
  r.setString(HKEY_CURRENT_USER_, "Software\\Target", "a", "notepad");
  r.setString(HKEY_CURRENT_USER_, "Software\\Target", "b", "calc");
  // Opening kRun now leads to Software\Target unless REG_OPTION_OPEN_LINK_ is given, which opens
  // the link key itself.
  r.makeLink(HKEY_CURRENT_USER_, kRun, StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Target"));
}

// Runs each step through a preview of one copy and for real on another: the
// answers must be the same, and the previewed copy must stay as it was.
// Returns the values the preview took as deleted.
std::vector<std::string> expectSameAnswers(const std::vector<std::pair<const char*, Step>>& steps,
                                           const std::function<void(StandinRegistry&)>& seedWith) {
  StandinRegistry previewed, cleaned;
  seedWith(previewed);
  seedWith(cleaned);
  // Taken from one copy but valid for both, since the same function filled them; the check on the
  // cleaned copy below depends on that.
  const std::string before = saved(previewed);
  PreviewRegistry preview(previewed);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    // The steps build on one another, so their order matters: each sees what the earlier ones
    // changed, on its own side only.
    EXPECT_EQ(step(preview), step(cleaned));
  }
  EXPECT_EQ(saved(previewed), before);
  // Guards against a list of steps that changes nothing, for which the check on the previewed copy
  // would prove nothing.
  EXPECT_NE(saved(cleaned), before) << "the real copy did change";
  // The preview opens real handles on the registry below it, so closing a key through the preview
  // has to close the real one too.
  EXPECT_EQ(previewed.openKeyCount(), 0);
  return preview.deleted();
}

TEST(PreviewRegistry, AnswersAsTheRegistryWouldAfterEachChangeAndChangesNothing) {
  const std::vector<std::pair<const char*, Step>> steps = {
      {"a value deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("a"))},
      {"read afterwards", withKey(kRun, KEY_ALL_ACCESS_, read("a", 128))},
      {"its size asked afterwards", withKey(kRun, KEY_READ_, read("a", 0))},
      {"deleted again", withKey(kRun, KEY_ALL_ACCESS_, remove("a"))},
      {"another spelling of a deleted name",
       withKey("software\\microsoft\\windows\\currentversion\\explorer\\runmru\\", KEY_ALL_ACCESS_, read("A", 128))},
      {"a value still there", withKey(kRun, KEY_ALL_ACCESS_, read("b", 128))},
      {"a missing value deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("z"))},
      {"a delete through a key opened to read", withKey(kRun, KEY_READ_, remove("b"))},
      {"a delete on no key", [](Registry& r) { return std::to_string(r.RegDeleteValueA(RegKey{}, "b")); }},
      {"a missing key", withKey("Software\\Nowhere", KEY_ALL_ACCESS_, remove("a"))},
      {"a dword deleted", withKey(kTyped, KEY_ALL_ACCESS_, remove("count"))},
      {"a value set", withKey(kTyped, KEY_ALL_ACCESS_,
                              [](Registry& r, RegKey key) {
                                // An array rather than a pointer, so sizeof gives the text with
                                // its NUL, 18 bytes: the later read with room 128 holds it and the
                                // one with room 4 cannot.
                                const char text[] = "http://b.example/";
                                return std::to_string(r.RegSetValueExA(
                                    key, "url2", REG_SZ_, reinterpret_cast<const std::uint8_t*>(text), sizeof text));
                              })},
      {"read whole", withKey(kTyped, KEY_READ_, read("url2", 128))},
      {"read into too little room", withKey(kTyped, KEY_READ_, read("url2", 4))},
      {"the set value deleted", withKey(kTyped, KEY_ALL_ACCESS_, remove("url2"))},
      {"and read", withKey(kTyped, KEY_READ_, read("url2", 128))},
  };
  // In order of deletion, each value once although "a" is deleted twice. The missing "z" and the
  // refused "b" are absent; "url2" is present although it only ever existed in the preview.
  EXPECT_EQ(expectSameAnswers(steps, seed),
            (std::vector<std::string>{std::string("HKCU\\") + kRun + "\\a", std::string("HKCU\\") + kTyped + "\\count",
                                      std::string("HKCU\\") + kTyped + "\\url2"}));
}

TEST(PreviewRegistry, ListsAndReadsWideAsTheRegistryWouldAfterEachChange) {
  // The wide sizes are chosen around the data: "paint" with its NUL takes 12 bytes as UTF-16, so
  // 14 is enough and 11 is not, while "calc" needs 10 of the 16 offered. The name "aa" falls
  // between "a" and "b", so a set value merely added at the end of the listing would be noticed.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"listed", withKey(kRun, KEY_READ_, list())},
      {"a value deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("a"))},
      {"listed without it", withKey(kRun, KEY_READ_, list())},
      {"read wide", withKey(kRun, KEY_READ_, readWide(L"a", 16))},
      {"its size asked wide", withKey(kRun, KEY_READ_, readWide(L"A", 0))},
      {"another value read wide", withKey(kRun, KEY_READ_, readWide(L"b", 16))},
      {"a value set that was not there", withKey(kRun, KEY_ALL_ACCESS_, setText("aa", "paint"))},
      {"listed with it in its place", withKey(kRun, KEY_READ_, list())},
      {"the set value read wide", withKey(kRun, KEY_READ_, readWide(L"aa", 14))},
      {"and into too little room", withKey(kRun, KEY_READ_, readWide(L"aa", 11))},
      {"a value there set anew", withKey(kRun, KEY_ALL_ACCESS_, setText("MRUList", "b"))},
      {"listed once, in its place", withKey(kRun, KEY_READ_, list())},
      {"the deleted value set again", withKey(kRun, KEY_ALL_ACCESS_, setText("a", "again"))},
      {"listed back in its place", withKey(kRun, KEY_READ_, list())},
      {"the names listed, then each deleted", withKey(kRun, KEY_ALL_ACCESS_, listThenDelete())},
      {"nothing left to list", withKey(kRun, KEY_READ_, list())},
      {"another key, the first value deleted until none", withKey(kTyped, KEY_ALL_ACCESS_, deleteFirstUntilNone())},
      {"listed empty", withKey(kTyped, KEY_READ_, list())},
      {"a listing through a key opened without the right to read", withKey(kTyped, KEY_SET_VALUE_, list())},
  };
  expectSameAnswers(steps, seed);
}

TEST(PreviewRegistry, AHandleItDidNotOpenIsUnknownToItAsToTheSystem) {
  StandinRegistry real;
  seed(real);
  // The subkey really exists, so a preview that passed the direct handle on would open it; the
  // refusal below cannot come from a missing key.
  real.createKey(HKEY_CURRENT_USER_, std::string(kRun) + "\\Sub");
  const std::string before = saved(real);
  PreviewRegistry preview(real);
  RegKey direct;  // opened on the registry itself, not through the preview
  ASSERT_EQ(real.RegOpenKeyExA(HKEY_CURRENT_USER_, kRun, 0, KEY_ALL_ACCESS_, &direct), ERROR_SUCCESS_);
  RegKey closed;  // opened through the preview and closed again
  ASSERT_EQ(preview.RegOpenKeyExA(HKEY_CURRENT_USER_, kRun, 0, KEY_ALL_ACCESS_, &closed), ERROR_SUCCESS_);
  ASSERT_EQ(preview.RegCloseKey(closed), ERROR_SUCCESS_);

  // Three ways to be unknown: a handle still valid in the registry below, one the preview issued
  // but has closed, and a number used without any open.
  for (RegKey unknown : {direct, closed, RegKey{0x1234}}) {
    SCOPED_TRACE(unknown);
    // A non-zero start value shows that the failed open clears the result; it is set again before
    // the second call for the same reason.
    RegKey sub{0xdeadbeef};
    EXPECT_EQ(preview.RegOpenKeyExA(unknown, "Sub", 0, KEY_ALL_ACCESS_, &sub), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(sub, RegKey{});
    sub = RegKey{0xdeadbeef};
    EXPECT_EQ(preview.RegOpenKeyA(unknown, "Sub", &sub), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(sub, RegKey{});
    const std::uint8_t text[] = {'x', 0};
    EXPECT_EQ(preview.RegSetValueExA(unknown, "a", REG_SZ_, text, 2), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(preview.RegDeleteValueA(unknown, "a"), ERROR_INVALID_HANDLE_);
    DWORD size = 0;
    EXPECT_EQ(preview.RegQueryValueExA(unknown, "a", nullptr, nullptr, &size), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(preview.RegQueryValueExW(unknown, L"a", nullptr, nullptr, &size), ERROR_INVALID_HANDLE_);
    std::string name;
    EXPECT_EQ(preview.RegEnumValueA(unknown, 0, &name, nullptr), ERROR_INVALID_HANDLE_);
    EXPECT_EQ(preview.RegCloseKey(unknown), ERROR_INVALID_HANDLE_);
  }
  // Handle 0 differs from the unknown handles above: the error is the same, but the result keeps
  // its old value.
  RegKey untouched{0xdeadbeef};
  EXPECT_EQ(preview.RegOpenKeyExA(RegKey{}, kRun, 0, KEY_READ_, &untouched), ERROR_INVALID_HANDLE_);
  EXPECT_EQ(untouched, RegKey{0xdeadbeef}) << "handle 0 is refused before the result is touched";

  EXPECT_TRUE(preview.deleted().empty());
  EXPECT_EQ(real.openKeyCount(), 1) << "the handle the preview did not open is not closed by it";
  EXPECT_EQ(real.RegCloseKey(direct), ERROR_SUCCESS_);
  EXPECT_EQ(saved(real), before);
  // What was refused left nothing behind: the value reads as it is.
  EXPECT_EQ(withKey(kRun, KEY_READ_, read("a", 128))(preview), "0 type 1 size 8 data notepad" + std::string(1, '\0'));
}

TEST(PreviewRegistry, ReadsAndDeletesNothingThroughALink) {
  for (const LinkCase& c : LinkCases()) {
    SCOPED_TRACE(c.what);
    StandinRegistry real;
    real.setString(HKEY_CURRENT_USER_, "Software\\Precious", "0", "zero");
    real.setString(HKEY_CURRENT_USER_, "Software\\Precious", "1", "one");
    real.makeLink(HKEY_CURRENT_USER_, kRun, StandinRegistry::keyObjectName(HKEY_CURRENT_USER_, "Software\\Precious"));
    const std::string before = saved(real);
    PreviewRegistry preview(real);
    Latin1Text text;
    Module1 module(preview, text);
    // The case decides whether the call goes in by the link or by the target's own path. The path
    // is plain ASCII, so widening it character by character below is enough.
    const std::string key = c.onLink ? kRun : "Software\\Precious";
    EXPECT_EQ(MakeLinkCall(module, HKEY_CURRENT_USER_, std::wstring(key.begin(), key.end()), c), c.read);
    EXPECT_EQ(saved(real), before);
    // Two values were seeded, so a case that leaves fewer than two is one that deletes. The
    // preview must then report "0" under the target's own path, while the saved state still holds
    // both values.
    const bool deletes = c.canaryLeft.size() < 2;
    EXPECT_EQ(preview.deleted(),
              deletes ? std::vector<std::string>{"HKCU\\Software\\Precious\\0"} : std::vector<std::string>{});
    EXPECT_EQ(real.openKeyCount(), 0);
  }
}

TEST(PreviewRegistry, AnswersOnALinkOpenedAsItIsAsTheRegistryDoes) {
  // Opened with REG_OPTION_OPEN_LINK_, the handle stands for the link key, which does not hold the
  // target's "a" and "b". The last step goes to the target by its own path and deletes a value
  // that is there, so the real copy does change.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"a value of the key it leads to deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("a"), REG_OPTION_OPEN_LINK_)},
      {"a value set", withKey(kRun, KEY_ALL_ACCESS_, setText("c", "x"), REG_OPTION_OPEN_LINK_)},
      {"listed", withKey(kRun, KEY_READ_, list(), REG_OPTION_OPEN_LINK_)},
      {"a value of the key it leads to read", withKey(kRun, KEY_READ_, read("b", 128), REG_OPTION_OPEN_LINK_)},
      {"its link value's size read", withKey(kRun, KEY_READ_, read("SymbolicLinkValue", 0), REG_OPTION_OPEN_LINK_)},
      {"a change in the key it leads to", withKey("Software\\Target", KEY_ALL_ACCESS_, remove("b"))},
  };
  expectSameAnswers(steps, linkedRun);
}

TEST(PreviewRegistry, RefusesToOpenALinkToItsTargetOrToChangeItsLinkValue) {
  // What is read and changed through the link is the key it leads to, which
  // the records know under another path: a change there would go unseen here.
  StandinRegistry real;
  linkedRun(real);
  const std::string before = saved(real);
  PreviewRegistry preview(real);
  const std::string refused = std::to_string(ERROR_ACCESS_DENIED_);
  EXPECT_EQ(withKey(kRun, KEY_READ_, read("a", 128))(preview), "open " + refused);
  EXPECT_EQ(withKey(kRun, KEY_ALL_ACCESS_, remove("a"))(preview), "open " + refused);
  RegKey key{0xdeadbeef};
  EXPECT_EQ(preview.RegOpenKeyA(HKEY_CURRENT_USER_, kRun, &key), ERROR_ACCESS_DENIED_);
  EXPECT_EQ(key, RegKey{});
  // The bare number, without "open ", shows that the link itself may be opened and that it is the
  // deletion that is refused.
  EXPECT_EQ(withKey(kRun, KEY_ALL_ACCESS_, remove("SymbolicLinkValue"), REG_OPTION_OPEN_LINK_)(preview), refused);
  // Only the result code is checked, with its trailing space so that no longer number starting
  // with 0 could match; the size depends on the target's name.
  EXPECT_EQ(withKey(kRun, KEY_READ_, read("SymbolicLinkValue", 0), REG_OPTION_OPEN_LINK_)(preview).substr(0, 2), "0 ");
  EXPECT_EQ(real.openKeyCount(), 0);
  EXPECT_TRUE(preview.deleted().empty());
  EXPECT_EQ(saved(real), before);
  // A key that is no link opens as before.
  EXPECT_EQ(withKey("Software\\Target", KEY_READ_, read("a", 128))(preview),
            "0 type 1 size 8 data notepad" + std::string(1, '\0'));
}

TEST(PreviewRegistry, RefusesToMakeAKeyAndMakesNone) {
  StandinRegistry real;
  real.createKey(HKEY_CURRENT_USER_, "Software\\There");
  PreviewRegistry preview(real);
  // One key that is missing and one that exists: the call is refused for both, even where it would
  // only have opened the key.
  for (const char* path : {"Software\\New", "Software\\There"}) {
    SCOPED_TRACE(path);
    RegKey key{0xdeadbeef};
    EXPECT_EQ(preview.RegCreateKeyExA(HKEY_CURRENT_USER_, path, KEY_ALL_ACCESS_, &key, nullptr), ERROR_ACCESS_DENIED_);
    EXPECT_EQ(key, RegKey{});
  }
  EXPECT_FALSE(real.keyExists(HKEY_CURRENT_USER_, "Software\\New"));
  // The count shows the call was not passed on at all, which for the existing key could not be
  // told from the keys alone. The setup's own createKey does not count here.
  EXPECT_EQ(real.callCount(StandinRegistry::Op::CreateKey), 0);
}

TEST(PreviewRegistry, RefusesAWideReadItCannotAnswerWithoutTheCodePage) {
  StandinRegistry real;
  seed(real);
  // The same non-ASCII name goes into both keys, so the only difference that matters below is that
  // kTyped has changes recorded and kRun has none.
  real.setString(HKEY_CURRENT_USER_, kTyped, "caf\xe9", "http://c.example/");
  real.setString(HKEY_CURRENT_USER_, kRun, "caf\xe9", "x");
  PreviewRegistry preview(real);
  const std::string refused = std::to_string(ERROR_ACCESS_DENIED_);
  auto answer = [&](const char* path, const Body& body) { return withKey(path, KEY_ALL_ACCESS_, body)(preview); };
  ASSERT_EQ(answer(kTyped, setText("url2", "http://\xe9.example/")), "0");
  ASSERT_EQ(answer(kTyped, remove("url1")), "0");
  // Comparing one character past the code includes the space after it, so the refusal code cannot
  // match the start of a longer number.
  EXPECT_EQ(answer(kTyped, readWide(L"url2", 64)).substr(0, refused.size() + 1), refused + " ");
  EXPECT_EQ(answer(kTyped, readWide(L"caf\u00e9", 64)).substr(0, refused.size() + 1), refused + " ")
      << "a key with changes recorded";
  EXPECT_EQ(answer(kRun, readWide(L"caf\u00e9", 64)).substr(0, 2), "0 ") << "a key without: the registry answers";
  // The refusal is limited to what needs the code page: a plain ASCII name in the same changed key
  // still gets its proper answer, 2 for a value that is gone.
  EXPECT_EQ(answer(kTyped, readWide(L"url1", 64)).substr(0, 2), "2 ");
}

}  // namespace
}  // namespace tv
