// The six links to the download page: all open it with the same shell call.
#include "app/form1.h"

namespace tv {

namespace {

// A build setting (CMake cache variable TOLVANE_DOWNLOAD_URL).
constexpr const wchar_t* kDownloadPage = L"" TOLVANE_DOWNLOAD_URL;

}  // namespace

// The click of Label48; the other links call it. The shell's result is
// ignored: a page that cannot be opened leaves the window as it was.
void Form1::OpenDownloadPage() {
  Text& text = platform_.text;
  platform_.shell.ShellExecuteA(window_.hWnd(), text.ToAnsi(L"Open"), text.ToAnsi(kDownloadPage), "", "",
                                SW_SHOWNORMAL_);
}

void Form1::wireLinks() {
  for (const char* link : {"Label48", "Label1", "Command3", "Label6", "Label13", "Label8"})
    window_.get(link).onClick = [this] { OpenDownloadPage(); };
}

}  // namespace tv
