// What a clean of Temp leaves is never left silently: each awkward name and a
// path too long for the ANSI calls is either erased with its line, or named
// on standard error with status 1, by the preview and by the clean alike.
// The files are read as Windows' ANSI calls read paths (ansi_path_rules.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "tests/platform/ansi_path_rules.h"
#include "tests/app/standin_profile.h"

namespace tv {
namespace {

struct Outcome {
  int status = -1;
  std::vector<std::wstring> lines, errors;
};

Outcome run(Platform& platform, const wchar_t* mode) {
  Outcome outcome;
  outcome.status = runCommandLine(platform, parseCommandLine({mode, L"/temp"}),
                                  {[&](const std::wstring& line) { outcome.lines.push_back(line); },
                                   [&](const std::wstring& line) { outcome.errors.push_back(line); }});
  if (!outcome.errors.empty()) outcome.errors.pop_back();  // the summary
  return outcome;
}

bool has(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether a name on standard error is the entry or a folder that holds it.
bool named(const std::vector<std::wstring>& errors, const std::wstring& label, const std::wstring& path) {
  for (const std::wstring& error : errors) {
    if (!error.starts_with(label)) continue;
    const std::wstring item = error.substr(label.size());
    if (item == path || path.starts_with(item + L"\\")) return true;
  }
  return false;
}

TEST(CommandLineLeftovers, EachAwkwardEntryIsErasedWithItsLineOrNamedWithStatusOne) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows host makes none of these names; the end-to-end suite makes them under Wine";
#endif
  const std::string deep = std::string(200, 'd') + "/" + std::string(150, 'e') + "/f.txt";  // ~390 characters in all
  const std::string cases[] = {"con", "nul", "com1", "aux.txt", "x.", "y ", deep};
  StandinProfile profile;
  profile.files.release("C:\\users\\me\\Temp\\held.tmp");
  AnsiPathRules rules(profile.files);
  Platform platform{profile.registry,   profile.text,   profile.shell,    profile.user32,    profile.app,        rules,
                    profile.urlHistory, profile.kernel, profile.urlCache, profile.databases, profile.levelStores};
  std::filesystem::create_directories(profile.profile / "Temp" / std::string(200, 'd') / std::string(150, 'e'));
  for (const std::string& name : cases) makeHostFile(profile.profile / "Temp" / name);

  const Outcome preview = run(platform, L"/preview");
  const Outcome clean = run(platform, L"/clean");
  EXPECT_EQ(preview.lines, clean.lines);
  bool anyNamed = false;
  for (const std::string& name : cases) {
    std::wstring windowsName(name.begin(), name.end());
    std::replace(windowsName.begin(), windowsName.end(), L'/', L'\\');
    const std::wstring path = L"C:\\users\\me\\Temp\\" + windowsName;
    SCOPED_TRACE(testing::Message() << "\"" << name << "\", " << path.size() << " characters");
    const bool erased = !profile.exists(("Temp/" + name).c_str());
    const bool listed = has(clean.lines, L"-->" + path);
    EXPECT_EQ(listed, erased) << "a line for an entry gone, and only then";
    EXPECT_EQ(named(clean.errors, L"Not erased: ", path), !erased);
    EXPECT_EQ(named(preview.errors, L"Would not be erased: ", path), !erased);
    anyNamed = anyNamed || !erased;
  }
  EXPECT_EQ(clean.status, anyNamed ? kExitNotErased : kExitDone);
  EXPECT_EQ(preview.status, clean.status);
  // Nothing else is named: the profile's hidden file and link stay on purpose.
  for (const std::wstring& error : clean.errors) {
    bool ours = false;
    for (const std::string& name : cases) {
      const std::wstring wide(name.begin(), name.end());
      ours = ours || error.find(L"C:\\users\\me\\Temp\\" + wide.substr(0, wide.find(L'/'))) != std::wstring::npos;
    }
    EXPECT_TRUE(ours) << std::string(error.begin(), error.end());
  }
}

}  // namespace
}  // namespace tv
