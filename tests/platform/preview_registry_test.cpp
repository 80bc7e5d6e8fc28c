// The preview's registry against the stand-in's: the same calls on two
// copies, one through the preview, one for real, give the same answers; the
// previewed copy stays exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/preview/preview_registry.h"
#include "platform/standin/registry_standin.h"

namespace tv {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr const char* kTyped = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

void seed(StandinRegistry& registry) {
  registry.setString(HKEY_CURRENT_USER_, kRun, "a", "notepad");
  registry.setString(HKEY_CURRENT_USER_, kRun, "b", "calc");
  registry.setString(HKEY_CURRENT_USER_, kRun, "MRUList", "ab");
  registry.setString(HKEY_CURRENT_USER_, kTyped, "url1", "http://a.example/");
  registry.setDword(HKEY_CURRENT_USER_, kTyped, "count", 7);
}

std::string saved(const StandinRegistry& registry) {
  std::ostringstream out;
  registry.save(out);
  return out.str();
}

// A query as Module1 makes it, with a small and a large buffer.
std::string query(Registry& r, RegKey key, const std::string& name, DWORD room) {
  std::vector<std::uint8_t> data(room, 0xcc);
  DWORD type = 0xeeee, size = room;
  const LONG result = r.RegQueryValueExA(key, name, &type, room ? data.data() : nullptr, &size);
  std::string text = std::to_string(result) + " type " + std::to_string(type) + " size " + std::to_string(size);
  if (result == ERROR_SUCCESS_ && room) text += " data " + std::string(data.begin(), data.begin() + size);
  return text;
}

TEST(PreviewRegistry, AnswersAsTheRegistryWouldAfterEachChangeAndChangesNothing) {
  using Step = std::function<std::string(Registry&)>;
  // Each step opens what it needs and closes it again.
  auto withKey = [](const char* path, DWORD access, std::function<std::string(Registry&, RegKey)> body) -> Step {
    return [=](Registry& r) {
      RegKey key;
      const LONG opened = r.RegOpenKeyExA(HKEY_CURRENT_USER_, path, 0, access, &key);
      if (opened != ERROR_SUCCESS_) return "open " + std::to_string(opened);
      std::string result = body(r, key);
      r.RegCloseKey(key);
      return result;
    };
  };
  auto remove = [](const char* name) {
    return [name](Registry& r, RegKey key) { return std::to_string(r.RegDeleteValueA(key, name)); };
  };
  auto read = [](const char* name, DWORD room) {
    return [name, room](Registry& r, RegKey key) { return query(r, key, name, room); };
  };
  const std::vector<std::pair<const char*, Step>> steps = {
      {"a value deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("a"))},
      {"read afterwards", withKey(kRun, KEY_ALL_ACCESS_, read("a", 128))},
      {"its size asked afterwards", withKey(kRun, KEY_READ_, read("a", 0))},
      {"deleted again", withKey(kRun, KEY_ALL_ACCESS_, remove("a"))},
      {"another spelling of a deleted name", withKey("software\\microsoft\\windows\\currentversion\\explorer\\runmru\\",
                                                     KEY_ALL_ACCESS_, read("A", 128))},
      {"a value still there", withKey(kRun, KEY_ALL_ACCESS_, read("b", 128))},
      {"a missing value deleted", withKey(kRun, KEY_ALL_ACCESS_, remove("z"))},
      {"a delete through a key opened to read", withKey(kRun, KEY_READ_, remove("b"))},
      {"a delete on no key", [](Registry& r) { return std::to_string(r.RegDeleteValueA(RegKey{}, "b")); }},
      {"a missing key", withKey("Software\\Nowhere", KEY_ALL_ACCESS_, remove("a"))},
      {"a dword deleted", withKey(kTyped, KEY_ALL_ACCESS_, remove("count"))},
      {"a value set", withKey(kTyped, KEY_ALL_ACCESS_,
                              [](Registry& r, RegKey key) {
                                const char text[] = "http://b.example/";
                                return std::to_string(r.RegSetValueExA(key, "url2", REG_SZ_,
                                                                       reinterpret_cast<const std::uint8_t*>(text),
                                                                       sizeof text));
                              })},
      {"read whole", withKey(kTyped, KEY_READ_, read("url2", 128))},
      {"read into too little room", withKey(kTyped, KEY_READ_, read("url2", 4))},
      {"the set value deleted", withKey(kTyped, KEY_ALL_ACCESS_, remove("url2"))},
      {"and read", withKey(kTyped, KEY_READ_, read("url2", 128))},
  };
  StandinRegistry previewed, cleaned;
  seed(previewed);
  seed(cleaned);
  const std::string before = saved(previewed);
  PreviewRegistry preview(previewed);
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_EQ(step(preview), step(cleaned));
  }
  EXPECT_EQ(saved(previewed), before);
  EXPECT_NE(saved(cleaned), before) << "the real copy did change";
  EXPECT_EQ(previewed.openKeyCount(), 0);
  EXPECT_EQ(preview.deleted(),
            (std::vector<std::string>{std::string("HKCU\\") + kRun + "\\a", std::string("HKCU\\") + kTyped + "\\count",
                                      std::string("HKCU\\") + kTyped + "\\url2"}));
}

}  // namespace
}  // namespace tv
