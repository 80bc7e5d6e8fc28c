// The preview's platform fails closed: what acts outside the program is
// refused and never reaches the platform below; what only reads passes; and
// a whole preview of a stand-in profile makes no change of any kind, where
// the same run as a clean makes many.
#include "platform/preview/preview_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "platform/standin/text_standin.h"
#include "platform/toolkit/window.h"
#include "tests/app/standin_platform.h"
#include "tests/app/standin_profile.h"
#include "tests/platform/preview_change_alarm.h"

namespace tv {
namespace {

TEST(PreviewPlatform, RefusesWhatActsOutsideTheProgramAndPassesNothingOfIt) {
  StandinPlatformOf<StandinText> real;
  tk::Window window{"Form1", {0, 0, 9630, 6930}, [](const std::wstring&, const std::wstring&) { return 0; }};
  int unloads = 0;
  window.onUnload = [&unloads] { ++unloads; };
  real.app.open(window);
  PreviewPlatform preview(real.platform);
  Platform& p = preview.platform;

  EXPECT_EQ(p.shell.ShellExecuteA(7, "Open", "https://example.com/", "", "", SW_SHOWNORMAL_), SE_ERR_ACCESSDENIED_);
  EXPECT_EQ(p.user32.ReleaseCapture(), FALSE_);
  EXPECT_EQ(p.user32.SendMessageA(7, WM_NCLBUTTONDOWN_, HTCAPTION_, 0), 0);
  p.app.unload(*p.app.form(0));
  p.app.endProcess();

  EXPECT_EQ(preview.refusals.calls(),
            (std::vector<std::string>{"ShellExecuteA Open https://example.com/", "ReleaseCapture", "SendMessageA 161",
                                      "unload", "endProcess"}));
  EXPECT_EQ(real.shell.calls, std::vector<ShellExecuteCall>{});
  EXPECT_EQ(real.user32.calls, std::vector<User32Call>{});
  EXPECT_EQ(unloads, 0);
  EXPECT_EQ(real.app.formCount(), 1);
  EXPECT_EQ(real.app.endCount(), 0);
}

TEST(PreviewPlatform, PassesWhatOnlyReadsOrStaysInsideTheProgram) {
  StandinPlatformOf<StandinText> real;
  real.kernel.setTempPath("C:\\users\\me\\Temp\\");
  real.app.title_ = L"Tolvane (test)";
  PreviewPlatform preview(real.platform);
  Platform& p = preview.platform;

  EXPECT_EQ(p.app.title(), L"Tolvane (test)");
  EXPECT_EQ(p.app.modulePath(), real.app.modulePath());
  EXPECT_EQ(p.app.path(), real.app.path());
  EXPECT_EQ(p.app.exeName(), real.app.exeName());
  EXPECT_EQ(p.app.formCount(), 0);

  wchar_t temp[64] = {};
  EXPECT_EQ(p.kernel.GetTempPathW(64, temp), 17u);
  EXPECT_EQ(std::wstring(temp), L"C:\\users\\me\\Temp\\");
  void* block = p.kernel.VirtualAlloc(nullptr, 4096, MEM_COMMIT_ | MEM_RESERVE_, PAGE_READWRITE_);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(p.kernel.IsBadWritePtr(block, 4096), FALSE_);
  p.kernel.lstrcpyA(static_cast<char*>(block), "entry");
  EXPECT_EQ(p.kernel.lstrlenA(static_cast<char*>(block)), 5);
  EXPECT_NE(p.kernel.VirtualFree(block, 0, MEM_RELEASE_), FALSE_);
  EXPECT_EQ(real.kernel.calls().size(), 3u) << "the temp path and the block are the real kernel's";

  // The sorted status list orders its lines by this, so it must be the real one.
  EXPECT_EQ(p.text.CompareIgnoreCase(L"-->C:\\x", L"->Completed<-"),
            real.text.CompareIgnoreCase(L"-->C:\\x", L"->Completed<-"));
  EXPECT_EQ(preview.refusals.calls(), std::vector<std::string>{});
}

std::vector<std::wstring> runLines(Platform& platform, const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> lines;
  runCommandLine(platform, parseCommandLine(arguments),
                 {[&](const std::wstring& line) { lines.push_back(line); }, [](const std::wstring&) {}});
  return lines;
}

// Every option, with the alarm under the run: the preview sets off nothing;
// the clean, run the same way, sets it off (so the alarm does watch).
TEST(PreviewPlatform, AWholePreviewOfAProfileMakesNoChangeWhereTheCleanMakesMany) {
  StandinProfile profile;
  AlarmPlatform underPreview(profile.platform);
  const std::vector<std::wstring> lines = runLines(underPreview.platform, {L"/preview"});
  EXPECT_EQ(underPreview.alarm.changes(), std::vector<std::string>{});
  EXPECT_GT(std::count_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.starts_with(L"-->"); }), 10);

  AlarmPlatform underClean(profile.platform);
  runLines(underClean.platform, {L"/clean"});
  const std::vector<std::string>& changes = underClean.alarm.changes();
  for (const char* call : {"DeleteUrlCacheEntryA http://a.example/", "ClearHistory", "RegDeleteValueA url1"})
    EXPECT_NE(std::find(changes.begin(), changes.end(), call), changes.end()) << call;
  EXPECT_NE(std::find_if(changes.begin(), changes.end(),
                         [](const std::string& c) { return c.starts_with("SetFileDispositionByHandle"); }),
            changes.end());
}

}  // namespace
}  // namespace tv
