// The temp folder cleaner's cases, run on the stand-in and on the real system
// under Wine: TMP and TEMP as a user or another program may have left them,
// and a scratch tree in which only the folder they name may be emptied. The
// current folder holds canary files, and so do the folders a relative TMP
// would lead to.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv::temp_folder_cases {

// A scratch tree, the process's current folder and variables, and Temp run on
// the platform that reads them. Paths are below the root, "\"-separated.
class TempWorld {
 public:
  virtual ~TempWorld() = default;
  // The root as a full Windows path, without a trailing backslash.
  virtual std::wstring root() = 0;
  virtual void folder(const std::wstring& path) = 0;
  virtual void file(const std::wstring& path) = 0;
  virtual bool exists(const std::wstring& path) = 0;
  virtual void setCurrentFolder(const std::wstring& path) = 0;
  // nullopt removes the variable.
  virtual void setVariable(const std::wstring& name, const std::optional<std::wstring>& value) = 0;
  // Runs Temp; the lines it wrote.
  virtual std::vector<std::wstring> runTemp() = 0;
};

struct TempCase {
  const char* what;
  // "{root}" is the root, "{root/}" the root with forward slashes, "{drive}"
  // its drive ("C:"); nullopt: not set.
  std::optional<std::wstring> tmp, temp;
  const wchar_t* emptied;  // "tmp", "temp", or null: nothing
};

inline std::vector<TempCase> cases() {
  return {
      {"TMP a full path", L"{root}\\tmp", L"{root}\\temp", L"tmp"},
      {"TMP a full path with forward slashes", L"{root/}/tmp", std::nullopt, L"tmp"},
      {"TMP a full path with a trailing backslash", L"{root}\\tmp\\", std::nullopt, L"tmp"},
      {"TMP empty: TEMP", L"", L"{root}\\temp", L"temp"},
      {"TMP not set: TEMP", std::nullopt, L"{root}\\temp", L"temp"},
      // The system reads each of these against the current folder or drive.
      {"TMP .", L".", L"{root}\\temp", nullptr},
      {"TMP the drive alone", L"{drive}", L"{root}\\temp", nullptr},
      {"TMP sub", L"sub", L"{root}\\temp", nullptr},
      {"TMP ..\\sub", L"..\\sub", L"{root}\\temp", nullptr},
      {"TMP the drive and sub", L"{drive}sub", L"{root}\\temp", nullptr},
      {"TMP \\sub, on the current drive", L"\\sub", L"{root}\\temp", nullptr},
      {"TMP .\\, TEMP not set", L".\\", std::nullopt, nullptr},
      {"TMP empty, TEMP relative", L"", L"sub", nullptr},
      {"TMP not set, TEMP relative", std::nullopt, L"..\\sub", nullptr},
  };
}

inline std::wstring filled(std::wstring text, const std::wstring& root) {
  std::wstring forward = root;
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  for (const auto& [token, value] :
       {std::pair<std::wstring, std::wstring>{L"{root}", root}, {L"{root/}", forward}, {L"{drive}", root.substr(0, 2)}})
    for (std::size_t at; (at = text.find(token)) != std::wstring::npos;) text.replace(at, token.size(), value);
  return text;
}

inline std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The tree every case starts from: files in the current folder ("cwd"), in
// the folders "sub" and "..\sub" name from it, and in the two temp folders.
inline const std::vector<std::wstring>& treeFiles() {
  static const std::vector<std::wstring> files = {L"cwd\\canary.txt", L"cwd\\sub\\canary.txt", L"sub\\canary.txt",
                                                  L"tmp\\a.tmp",      L"tmp\\inner\\b.tmp",    L"temp\\c.tmp"};
  return files;
}

inline void check(const TempCase& c, TempWorld& world) {
  for (const wchar_t* folder : {L"cwd", L"cwd\\sub", L"sub", L"tmp", L"tmp\\inner", L"temp"}) world.folder(folder);
  for (const std::wstring& file : treeFiles()) world.file(file);
  world.setCurrentFolder(L"cwd");
  const std::wstring root = world.root();
  world.setVariable(L"TMP", c.tmp ? std::optional(filled(*c.tmp, root)) : std::nullopt);
  world.setVariable(L"TEMP", c.temp ? std::optional(filled(*c.temp, root)) : std::nullopt);

  std::vector<std::wstring> lines = world.runTemp();

  std::vector<std::wstring> expected;
  for (const std::wstring& file : treeFiles()) {
    const bool goes = c.emptied && file.starts_with(std::wstring(c.emptied) + L"\\");
    EXPECT_EQ(world.exists(file), !goes) << narrow(file);
    if (goes) expected.push_back(L"-->" + root + L"\\" + file);
  }
  if (c.emptied) {
    EXPECT_TRUE(world.exists(c.emptied)) << "the folder itself is kept";
  }
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

// A temp folder whose name the code page cannot spell empties nothing: not
// the folder, and not the one its best-fit spelling would name.
inline void checkUnspellableName(TempWorld& world) {
  const std::wstring name = L"\u0100docs";  // best fit: "Adocs"
  for (const std::wstring& folder : {name, std::wstring(L"Adocs"), std::wstring(L"cwd")}) world.folder(folder);
  world.file(name + L"\\canary.txt");
  world.file(L"Adocs\\canary.txt");
  world.setCurrentFolder(L"cwd");
  world.setVariable(L"TMP", world.root() + L"\\" + name);
  world.setVariable(L"TEMP", world.root() + L"\\" + name);

  EXPECT_EQ(world.runTemp(), std::vector<std::wstring>{});
  EXPECT_TRUE(world.exists(name + L"\\canary.txt"));
  EXPECT_TRUE(world.exists(L"Adocs\\canary.txt")) << "the look-alike folder is not the temp folder";
}

}  // namespace tv::temp_folder_cases
