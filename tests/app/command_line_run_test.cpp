// The command line's preview and clean on a stand-in profile: the preview
// lists exactly what the clean then erases, in the same order, and changes
// nothing; the clean names on standard error what it could not erase.
#include "app/command_line_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "clean/clean_options.h"
#include "tests/clean/option_by_box.h"
#include "tests/app/standin_profile.h"

namespace tv {
namespace {

struct Outcome {
  int status = -1;
  std::vector<std::wstring> lines;
  std::vector<std::wstring> errors;  // the items named, the summary apart
  std::wstring summary;              // the last line of standard error
};

Outcome run(Platform& platform, const std::vector<std::wstring>& arguments) {
  Outcome outcome;
  const CommandLine command = parseCommandLine(arguments);
  outcome.status = runCommandLine(platform, command,
                                  {[&](const std::wstring& line) { outcome.lines.push_back(line); },
                                   [&](const std::wstring& line) { outcome.errors.push_back(line); }});
  EXPECT_FALSE(outcome.errors.empty()) << "no summary";
  if (!outcome.errors.empty()) {
    outcome.summary = outcome.errors.back();
    outcome.errors.pop_back();
  }
  return outcome;
}

std::vector<std::wstring> itemLines(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> items;
  for (const std::wstring& line : lines)
    if (line.starts_with(L"-->")) items.push_back(line);
  return items;
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(CommandLineRun, PreviewListsWhatTheCleanThenErasesInTheSameOrderAndChangesNothing) {
  StandinProfile profile;
  const std::string before = profile.state();

  const Outcome preview = run(profile.platform, {L"/preview"});
  EXPECT_EQ(profile.state(), before) << "the preview changed the profile";
  EXPECT_EQ(profile.files.openHandleCount(), 0);
  EXPECT_EQ(profile.registry.openKeyCount(), 0);

  const Outcome clean = run(profile.platform, {L"/clean"});
  EXPECT_EQ(preview.lines, clean.lines);

  // In the order the run writes them, not the sorted list's.
  ASSERT_FALSE(clean.lines.empty());
  EXPECT_EQ(clean.lines.front(), L"->Deleting History");
  EXPECT_EQ(clean.lines.back(), L"->Completed<-");
  const std::vector<std::wstring> items = itemLines(clean.lines);
  for (const wchar_t* item : {L"-->http://a.example/", L"-->Cookie:me@a.example/", L"-->http://typed.example/",
                              L"-->C:\\users\\me\\Temp\\a.tmp", L"-->C:\\users\\me\\Temp\\b.log",
                              L"-->C:\\users\\me\\Temp\\sub\\deeper\\d.tmp", L"-->C:\\users\\me\\Recent\\letter.lnk",
                              L"-->C:\\users\\me\\Cookies\\me@a.txt", L"-->C:\\b.vbp"})
    EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << std::string(item, item + wcslen(item));
  EXPECT_EQ(std::find(items.begin(), items.end(), L"-->C:\\users\\me\\Temp\\held.tmp"), items.end());

  // The held file is the one item found and left, in both modes.
  EXPECT_EQ(preview.status, kExitNotErased);
  EXPECT_EQ(preview.errors, std::vector<std::wstring>{L"Would not be erased: C:\\users\\me\\Temp\\held.tmp"});
  EXPECT_EQ(clean.status, kExitNotErased);
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{L"Not erased: C:\\users\\me\\Temp\\held.tmp"});

  // The clean did erase; what it must keep it kept, the start-up entry included.
  EXPECT_FALSE(profile.exists("Temp/a.tmp"));
  EXPECT_FALSE(profile.exists("Temp/sub/c.tmp"));
  EXPECT_TRUE(profile.exists("Temp/held.tmp"));
  EXPECT_TRUE(profile.exists("Temp/.kept"));
  EXPECT_TRUE(profile.exists("Temp/sub/deeper/.kept"));
  EXPECT_TRUE(profile.exists("Documents/canary.txt"));
  EXPECT_EQ(profile.urlCache.urls(), std::vector<std::string>{});
  for (const RegistryTrace& trace : kRegistryTraces)
    EXPECT_FALSE(profile.registry.value(HKEY_CURRENT_USER_, trace.key, trace.name).has_value()) << trace.name;
  EXPECT_EQ(profile.registry.stringValue(HKEY_CURRENT_USER_, kRunKey, "Tolvane"), kStartupEntry);
  EXPECT_EQ(profile.app.endCount(), 0);
}

TEST(CommandLineRun, AfterACleanThePreviewListsOnlyWhatTheCleanCouldNotErase) {
  StandinProfile profile;
  // Refused: the first value the run deletes (the first typed address), one
  // cache entry, and a key that will not open for writing.
  profile.registry.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_);
  profile.urlCache.holdInUse("http://b.example/logo.png");
  const char* runMru = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
  profile.registry.refuseFullAccess(HKEY_CURRENT_USER_, runMru);

  const Outcome clean = run(profile.platform, {L"/clean"});
  const std::wstring runKey = L"HKCU\\" + wide(runMru);
  EXPECT_EQ(clean.status, kExitNotErased);
  EXPECT_EQ(clean.errors, (std::vector<std::wstring>{
                              L"Not erased: http://b.example/logo.png",
                              L"Not erased: HKCU\\Software\\Microsoft\\Internet Explorer\\TypedURLs\\url1",
                              L"Not erased: C:\\users\\me\\Temp\\held.tmp",
                              L"Not erased: " + runKey + L"\\a",
                              L"Not erased: " + runKey + L"\\b",
                              L"Not erased: " + runKey + L"\\MRUList",
                          }));

  const std::string after = profile.state();
  const Outcome preview = run(profile.platform, {L"/preview"});
  // The typed address was read before its delete failed, so both runs list
  // it; the cache entry is one the preview cannot tell is in use.
  EXPECT_EQ(itemLines(preview.lines),
            (std::vector<std::wstring>{L"-->http://b.example/logo.png", L"-->http://typed.example/"}));
  EXPECT_EQ(preview.status, kExitNotErased);
  EXPECT_EQ(preview.errors, (std::vector<std::wstring>{
                                L"Would not be erased: C:\\users\\me\\Temp\\held.tmp",
                                L"Would not be erased: " + runKey + L"\\a",
                                L"Would not be erased: " + runKey + L"\\b",
                                L"Would not be erased: " + runKey + L"\\MRUList",
                            }));
  EXPECT_EQ(profile.state(), after);
}

TEST(CommandLineRun, AProfileWithNothingLeftGivesStatusZero) {
  StandinProfile profile;
  profile.files.release("C:\\users\\me\\Temp\\held.tmp");
  const Outcome clean = run(profile.platform, {L"/clean"});
  EXPECT_EQ(clean.status, kExitDone);
  EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
  const Outcome preview = run(profile.platform, {L"/preview"});
  EXPECT_EQ(preview.status, kExitDone);
  EXPECT_EQ(itemLines(preview.lines), std::vector<std::wstring>{});
}

// A cache entry whose local file leads out of its container (here "..", to
// the user's documents) is left, its file with it: no line, named on standard
// error with status 1, by the preview as by the clean; the other entries go.
TEST(CommandLineRun, ACacheEntryWhoseFileLeadsOutOfItsContainerIsLeftAndNamed) {
  StandinProfile profile;
  profile.files.release("C:\\users\\me\\Temp\\held.tmp");
  profile.urlCache.add(
      {"http://out.example/", NORMAL_CACHE_ENTRY_, "C:\\users\\me\\Cache\\..\\Documents\\canary.txt", "", "txt"});
  profile.urlCache.add(
      {"Cookie:me@out.example/", COOKIE_CACHE_ENTRY_, "C:\\users\\me\\Cookies\\..\\Documents\\canary.txt", "", "txt"});

  const Outcome preview = run(profile.platform, {L"/preview", L"/cache", L"/cookies"});
  const Outcome clean = run(profile.platform, {L"/clean", L"/cache", L"/cookies"});
  EXPECT_EQ(preview.lines, clean.lines);
  const std::vector<std::wstring> items = itemLines(clean.lines);
  EXPECT_NE(std::find(items.begin(), items.end(), L"-->http://a.example/"), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), L"-->http://out.example/"), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), L"-->Cookie:me@out.example/"), items.end());
  EXPECT_EQ(clean.status, kExitNotErased);
  EXPECT_EQ(clean.errors,
            (std::vector<std::wstring>{L"Not erased: http://out.example/", L"Not erased: Cookie:me@out.example/"}));
  EXPECT_EQ(preview.status, kExitNotErased);
  EXPECT_EQ(preview.errors, (std::vector<std::wstring>{L"Would not be erased: http://out.example/",
                                                       L"Would not be erased: Cookie:me@out.example/"}));
  EXPECT_TRUE(profile.exists("Documents/canary.txt"));
  EXPECT_EQ(profile.urlCache.urls(), (std::vector<std::string>{"http://out.example/", "Cookie:me@out.example/"}));
}

// The summary counts, per option group, the items listed as erased and the
// items named as not erased; a list value whose delete failed after its text
// was listed counts as not erased only.
TEST(CommandLineRun, TheSummaryCountsEachGroupsItemsErasedAndNotErased) {
  const struct {
    std::vector<std::wstring> arguments;
    bool typedAddressRefused;
    const wchar_t* summary;
  } cases[] = {
      {{L"/clean"},
       false,
       L"Erased 25 items (Windows 8, Browser 7, Programs 10, Web browsers 0); not erased 1 (Windows 1, Browser 0, "
       L"Programs 0, Web browsers 0)."},
      {{L"/preview", L"/windows"},
       false,
       L"Would erase 8 items (Windows 8, Browser 0, Programs 0, Web browsers 0); would not erase 1 (Windows 1, Browser "
       L"0, Programs "
       L"0, Web browsers 0)."},
      {{L"/clean", L"/programs"},
       false,
       L"Erased 10 items (Windows 0, Browser 0, Programs 10, Web browsers 0); not erased 0 (Windows 0, Browser 0, "
       L"Programs 0, Web browsers 0)."},
      {{L"/clean", L"/typed"},
       true,
       L"Erased 1 item (Windows 0, Browser 1, Programs 0, Web browsers 0); not erased 1 (Windows 0, Browser 1, "
       L"Programs 0, Web browsers 0)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.summary);
    StandinProfile profile;
    if (c.typedAddressRefused) profile.registry.failNext(StandinRegistry::Op::DeleteValue, ERROR_ACCESS_DENIED_);
    const Outcome outcome = run(profile.platform, c.arguments);
    EXPECT_EQ(outcome.summary, c.summary);
    // The counts are those of the lines and of the names.
    int listed = 0;
    for (const std::wstring& line : outcome.lines) listed += line.starts_with(L"-->") ? 1 : 0;
    EXPECT_EQ(listed, std::wcstol(outcome.summary.c_str() + outcome.summary.find_first_of(L"0123456789"), nullptr, 10) +
                          (c.typedAddressRefused ? 1 : 0));
    EXPECT_EQ(outcome.status, outcome.errors.empty() ? kExitDone : kExitNotErased);
  }
}

// The window's remembered ticks of today's browsers are the window's alone:
// the command line selects by its switches (none: the sixteen), and never
// reads or writes those values, even when they say ticked.
TEST(CommandLineRun, TheWindowsRememberedTicksAreNeitherReadNorWritten) {
  const std::vector<std::wstring> webLines = {L"->Deleting Web Browsing History", L"->Deleting Web Cache",
                                              L"->Deleting Web Cookies And Site Data", L"->Deleting Web Form History",
                                              L"->Deleting Web Saved Sessions"};
  const struct {
    std::vector<std::wstring> arguments;
    bool web;
  } cases[] = {
      {{L"/clean"}, false},
      {{L"/preview"}, false},
      {{L"/preview", L"/web"}, true},
      {{L"/clean", L"/web"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.arguments.back().begin(), c.arguments.back().end()) << " "
                                    << c.arguments.size());
    StandinProfile profile;
    for (const char* name : {"webhistory", "webcache", "webcookies", "webforms", "websessions"})
      profile.registry.setDword(HKEY_CURRENT_USER_, "Software\\Tolvane", name, 1);
    profile.registry.clearCalls();

    const Outcome outcome = run(profile.platform, c.arguments);
    std::vector<std::wstring> web;
    for (const std::wstring& line : outcome.lines)
      if (line.starts_with(L"->Deleting Web")) web.push_back(line);
    EXPECT_EQ(web, c.web ? webLines : std::vector<std::wstring>{});
    EXPECT_EQ(outcome.lines.front() == L"->Deleting History", !c.web);

    for (const StandinRegistry::Call& call : profile.registry.calls())
      EXPECT_EQ(call.name.find("Tolvane"), std::string::npos) << call.name;
    EXPECT_EQ(profile.registry.callCount(StandinRegistry::Op::CreateKey), 0);
    for (const char* name : {"webhistory", "webcache", "webcookies", "webforms", "websessions"})
      EXPECT_EQ(profile.registry.value(HKEY_CURRENT_USER_, "Software\\Tolvane", name),
                (StandinRegistry::Value{REG_DWORD_, {1, 0, 0, 0}, false}))
          << name;
  }
}

// The Internet cache's own files, where the system's Internet layer keeps
// them: one index file at the root of each container (Content.IE5 in the
// cache folder, the Cookies folder, History.IE5 in the History folder), held
// mapped. They are tried like any file and never named nor counted; the
// containers' sub-folders are kept. An index file anywhere else, held the
// same way, is named like any file left.
TEST(CommandLineRun, TheCachesOwnIndexFilesAreTriedButNeverCounted) {
  const char* kIndexFiles[] = {"Cache/Content.IE5/index.dat", "Cookies/index.dat", "History/History.IE5/index.dat"};
  for (const bool decoys : {false, true}) {
    SCOPED_TRACE(decoys ? "with index files elsewhere" : "the cache's own files alone");
    StandinProfile profile;
    profile.files.release("C:\\users\\me\\Temp\\held.tmp");
    profile.files.setFolder(KnownFolder::InternetCache, L"C:\\users\\me\\Cache");
    profile.files.setFolder(KnownFolder::Cookies, L"C:\\users\\me\\Cookies");
    profile.files.setFolder(KnownFolder::History, L"C:\\users\\me\\History");
    for (const char* folder : {"Cache/Content.IE5/AB12CD34", "History/History.IE5/MSHist01", "Temp/Content.IE5"})
      std::filesystem::create_directories(profile.profile / folder);
    makeHostFile(profile.profile / "Cache/Content.IE5/AB12CD34/cached.htm");
    for (const char* file : kIndexFiles) makeHostFile(profile.profile / file);
    makeHostFile(profile.profile / "Temp/Content.IE5/index.dat");
    makeHostFile(profile.profile / "Cache/index.dat");
    // Mapped by the Internet layer; an unmapped one goes like any file.
    profile.files.holdInUse("C:\\users\\me\\Cache\\Content.IE5\\index.dat");
    profile.files.holdInUse("C:\\users\\me\\History\\History.IE5\\index.dat");
    if (decoys) {
      profile.files.holdInUse("C:\\users\\me\\Temp\\Content.IE5\\index.dat");
      profile.files.holdInUse("C:\\users\\me\\Cache\\index.dat");
    }

    const Outcome preview = run(profile.platform, {L"/preview"});
    const Outcome clean = run(profile.platform, {L"/clean"});
    const std::vector<std::wstring> items = itemLines(clean.lines);
    for (const wchar_t* line :
         {L"-->C:\\users\\me\\Cookies\\index.dat", L"-->C:\\users\\me\\Cache\\Content.IE5\\AB12CD34\\cached.htm"})
      EXPECT_NE(std::find(items.begin(), items.end(), line), items.end()) << "tried like any file";
    EXPECT_FALSE(profile.exists("Cookies/index.dat"));
    EXPECT_TRUE(profile.exists("Cache/Content.IE5/index.dat"));
    EXPECT_TRUE(profile.exists("History/History.IE5/index.dat"));
    EXPECT_TRUE(profile.exists("Cache/Content.IE5/AB12CD34")) << "the cache's containers stay";
    EXPECT_TRUE(profile.exists("History/History.IE5/MSHist01"));
    EXPECT_FALSE(profile.exists("Temp/Content.IE5") && !decoys) << "a folder of that name elsewhere goes";
    if (!decoys) {
      EXPECT_EQ(clean.status, kExitDone);
      EXPECT_EQ(clean.errors, std::vector<std::wstring>{});
      EXPECT_EQ(preview.status, kExitDone);
      EXPECT_EQ(preview.errors, std::vector<std::wstring>{});
    } else {
      EXPECT_EQ(clean.status, kExitNotErased);
      EXPECT_EQ(clean.errors, (std::vector<std::wstring>{L"Not erased: C:\\users\\me\\Cache\\index.dat",
                                                         L"Not erased: C:\\users\\me\\Temp\\Content.IE5\\index.dat"}));
      EXPECT_EQ(preview.status, kExitNotErased);
      EXPECT_EQ(preview.errors,
                (std::vector<std::wstring>{L"Would not be erased: C:\\users\\me\\Cache\\index.dat",
                                           L"Would not be erased: C:\\users\\me\\Temp\\Content.IE5\\index.dat"}));
    }
    EXPECT_NE(clean.summary.find(decoys ? L"; not erased 2 (Windows 1, Browser 1, Programs 0, Web browsers 0)."
                                        : L"; not erased 0 (Windows 0, Browser 0, Programs 0, Web browsers 0)."),
              std::wstring::npos)
        << clean.summary;
  }
}

// Each selection writes the status lines of its options, in run order, and
// erases their traces only.
TEST(CommandLineRun, ASelectionRunsItsOptionsOnly) {
  const struct {
    std::vector<std::wstring> arguments;
    std::vector<const char*> boxes;
  } cases[] = {
      {{L"/clean", L"/browser"}, {"chHis", "chIETemp", "chTyped", "chCook"}},
      {{L"/clean", L"/windows"}, {"chTemp", "chRec", "chRun", "chSearched"}},
      {{L"/clean", L"/programs"}, {"chWM", "chPaint", "chWord", "chZip", "chRar", "chNero", "chCover", "chVB"}},
      {{L"/clean", L"/vb", L"/temp"}, {"chTemp", "chVB"}},
      {{L"/clean", L"/run"}, {"chRun"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.boxes.size() << " options from " << c.boxes.front());
    StandinProfile profile;
    const Outcome clean = run(profile.platform, c.arguments);
    std::vector<std::wstring> statuses, expected;
    for (const std::wstring& line : clean.lines)
      if (!line.starts_with(L"-->")) statuses.push_back(line);
    for (const char* box : c.boxes) expected.push_back(cleanOption(box).status);
    expected.push_back(kCompletedLine);
    EXPECT_EQ(statuses, expected);

    auto chosen = [&](const char* box) {
      return std::find_if(c.boxes.begin(), c.boxes.end(), [&](const char* b) { return std::string(b) == box; }) !=
             c.boxes.end();
    };
    EXPECT_EQ(profile.exists("Temp/a.tmp"), !chosen("chTemp"));
    EXPECT_EQ(profile.exists("Recent/letter.lnk"), !chosen("chRec"));
    EXPECT_EQ(profile.urlCache.contains("http://a.example/"), !chosen("chIETemp"));
    EXPECT_EQ(profile.registry
                  .value(HKEY_CURRENT_USER_, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", "a")
                  .has_value(),
              !chosen("chRun"));
    EXPECT_EQ(profile.registry.value(HKEY_CURRENT_USER_, "Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", "1")
                  .has_value(),
              !chosen("chVB"));
  }
}

// A list read by listing its key's values, in a key that may be read but not
// changed: the listing needs read access only, so each entry's deletion is
// tried and refused, and each is named; a key that may not even be read is
// named as the key. Status 1, in both modes, and nothing changes.
TEST(CommandLineRun, ListsInKeysThatRefuseChangesAreNamedWithStatusOne) {
  const std::string explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  const std::string wordWheel = explorer + "WordWheelQuery", typedPaths = explorer + "TypedPaths";
  for (const wchar_t* mode : {L"/preview", L"/clean"}) {
    SCOPED_TRACE(testing::Message() << (mode[1] == L'p' ? "preview" : "clean"));
    StandinProfile profile;
    profile.registry.setWideValue(HKEY_CURRENT_USER_, wordWheel, "1", REG_BINARY_, Utf16FromWide(L"w1"));
    profile.registry.setValue(HKEY_CURRENT_USER_, wordWheel, "MRUListEx", REG_BINARY_, {1, 0, 0, 0});
    profile.registry.setString(HKEY_CURRENT_USER_, typedPaths, "url1", "C:\\typed");
    profile.registry.setString(HKEY_CURRENT_USER_, typedPaths, "Settings", "kept");
    for (const std::string& key : {wordWheel, typedPaths}) profile.registry.refuseFullAccess(HKEY_CURRENT_USER_, key);
    profile.files.release("C:\\users\\me\\Temp\\held.tmp");

    const Outcome outcome = run(profile.platform, {mode, L"/searched", L"/run"});
    const std::wstring label = mode[1] == L'p' ? L"Would not be erased: HKCU\\" : L"Not erased: HKCU\\";
    EXPECT_EQ(outcome.errors,
              (std::vector<std::wstring>{label + wide(typedPaths) + L"\\url1", label + wide(wordWheel) + L"\\1",
                                         label + wide(wordWheel) + L"\\MRUListEx"}));
    EXPECT_EQ(outcome.status, kExitNotErased);
    EXPECT_EQ(profile.registry.valueNames(HKEY_CURRENT_USER_, wordWheel), (std::vector<std::string>{"1", "MRUListEx"}));
    EXPECT_EQ(profile.registry.valueNames(HKEY_CURRENT_USER_, typedPaths),
              (std::vector<std::string>{"Settings", "url1"}));
    EXPECT_EQ(profile.registry.openKeyCount(), 0);
  }
}

// A list text holding line breaks cannot forge lines: its item is one line,
// its control characters escaped, and the counts are those of the items. So
// is a name on standard error: a sub-key named with a line break.
TEST(CommandLineRun, LineBreaksInAnItemsTextAreEscapedSoOneItemIsOneLine) {
  const std::string explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  const std::string forgedKey = explorer + "ComDlg32\\OpenSaveMRU\\doc\r\nNot erased: C:/fake";
  for (const wchar_t* mode : {L"/preview", L"/clean"}) {
    SCOPED_TRACE(testing::Message() << (mode[1] == L'p' ? "preview" : "clean"));
    StandinProfile profile;
    profile.registry.setString(HKEY_CURRENT_USER_, explorer + "TypedPaths", "url1",
                               "a\r\n-->C:\\fake\r\n->Completed<-");
    profile.registry.setString(HKEY_CURRENT_USER_, forgedKey, "a", "x");
    profile.registry.refuseFullAccess(HKEY_CURRENT_USER_, forgedKey);
    profile.files.release("C:\\users\\me\\Temp\\held.tmp");

    const Outcome outcome = run(profile.platform, {mode, L"/run", L"/recent"});
    const std::vector<std::wstring> items = itemLines(outcome.lines);
    EXPECT_NE(std::find(items.begin(), items.end(), L"-->a\\x{0D}\\x{0A}-->C:\\fake\\x{0D}\\x{0A}->Completed<-"),
              items.end());
    EXPECT_EQ(std::count(outcome.lines.begin(), outcome.lines.end(), L"->Completed<-"), 1);
    for (const std::wstring& line : outcome.lines)
      EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << "a line that breaks";
    EXPECT_EQ(outcome.summary,
              std::wstring(mode[1] == L'p' ? L"Would erase " : L"Erased ") + std::to_wstring(items.size()) +
                  (items.size() == 1 ? L" item (Windows " : L" items (Windows ") + std::to_wstring(items.size()) +
                  (mode[1] == L'p' ? L", Browser 0, Programs 0, Web browsers 0); would not erase 1 (Windows 1, "
                                   : L", Browser 0, Programs 0, Web browsers 0); not erased 1 (Windows 1, ") +
                  L"Browser 0, Programs 0, Web browsers 0).");
    const std::wstring label = mode[1] == L'p' ? L"Would not be erased: HKCU\\" : L"Not erased: HKCU\\";
    EXPECT_EQ(outcome.errors, std::vector<std::wstring>{label + wide(explorer) +
                                                        L"ComDlg32\\OpenSaveMRU\\doc\\x{0D}\\x{0A}Not erased: "
                                                        L"C:/fake\\a"});
    EXPECT_EQ(outcome.status, kExitNotErased);
  }
}

}  // namespace
}  // namespace tv
