// The clean options, one row each, in run order: the Browser group, then
// Windows, then Programs (Paint runs before WordPad although it stands below
// it on its panel): the sixteen the window ticks at start; then today's
// browsers, which start unticked. The window's run, its start-up ticks, the
// group boxes, the Clean page, the command line and its usage all read this
// table.
#pragma once
#include <array>
#include <vector>

#include "clean/option_groups.h"
#include "cleaners/cleaners.h"

namespace tv {

struct CleanOption {
  const char* box;            // its check box on the Clean page
  const wchar_t* caption;     // the box's text
  const wchar_t* status;      // the line written before its cleaner runs
  const wchar_t* switchName;  // its command-line switch, after "/" or "-"
  Group group;
  int panelRow;    // its row on the group's Clean page panel, from the top
  Cleaner* clean;  // what erases its trace (see cleaners.h for the file)
};

// In run order; the count follows the rows.
inline constexpr auto kCleanOptions = std::to_array<CleanOption>({
    {"chHis", L"Clear History", L"->Deleting History", L"history", Group::Browser, 0, &HisTory},
    {"chIETemp", L"Clear Temporary Internet Files", L"->Deleting IE Cache", L"cache", Group::Browser, 1, &IETemp},
    {"chTyped", L"Clear Typed Urls In IE", L"->Deleting Typed urls", L"typed", Group::Browser, 2, &Typed},
    {"chCook", L"Clear Cookies", L"->Deleting Cookies", L"cookies", Group::Browser, 3, &Cookies},
    {"chTemp", L"Clear Temp", L"->Deleting Temp Files", L"temp", Group::Windows, 0, &Temp},
    {"chRec", L"Clear Recent Documents", L"->Deleting Recent Documents", L"recent", Group::Windows, 1, &Recent},
    {"chRun", L"Clear Typed Commands In Run", L"->Deleting Typed Commands In Run", L"run", Group::Windows, 2, &Run},
    {"chSearched", L"Clear Searched Files", L"->Deleting Searched Files", L"searched", Group::Windows, 3, &Searched},
    {"chWM", L"Windows Media Player Recent Files", L"->Deleting WM Recent Files", L"mediaplayer", Group::Programs, 0,
     &WM},
    {"chPaint", L"Paint Recent Files", L"->Deleting Paint Recent Files", L"paint", Group::Programs, 2, &Paint},
    {"chWord", L"WordPad Recent Files", L"->Deleting Word Pad Recent Files", L"wordpad", Group::Programs, 1, &Word},
    {"chZip", L"Win Zip Recent Files", L"->Deleting Win Zip Recent Files", L"winzip", Group::Programs, 3, &Zip},
    {"chRar", L"Win Rar Recent Files", L"->Deleting Win Rar Recent Files", L"winrar", Group::Programs, 4, &Rar},
    {"chNero", L"Nero Recent Files", L"->Deleting Nero Recent Files", L"nero", Group::Programs, 5, &nero},
    {"chCover", L"Nero Cover Designer Recent Files", L"->Deleting Nero Cover Designer Recent Files", L"coverdesigner",
     Group::Programs, 6, &Cover},
    {"chVB", L"Visual Basic Recent Files", L"->Deleting Visual Basic Recent Files", L"vb", Group::Programs, 7, &VBR},
    {"chWebHis", L"Browsing History", L"->Deleting Web Browsing History", L"webhistory", Group::Web, 0, &WebHistory},
    {"chWebCache", L"Cached Pages And Files", L"->Deleting Web Cache", L"webcache", Group::Web, 1, &WebCache},
    {"chWebCook", L"Cookies And Site Data", L"->Deleting Web Cookies And Site Data", L"webcookies", Group::Web, 2,
     &WebCookies},
    {"chWebForms", L"Form History", L"->Deleting Web Form History", L"webforms", Group::Web, 3, &WebForms},
    {"chWebSess", L"Saved Sessions", L"->Deleting Web Saved Sessions", L"websessions", Group::Web, 4, &WebSessions},
});

inline constexpr const wchar_t* kCompletedLine = L"->Completed<-";

// Whether the window ticks the option at start (and a command line that
// names no option selects it): as its group says.
inline bool startsTicked(const CleanOption& option) { return optionGroup(option.group).startsTicked; }

// A group's options in run order, which is also the order its group box ticks them.
std::vector<const CleanOption*> membersOf(Group group);

// An option's place in kCleanOptions.
inline std::size_t indexOf(const CleanOption& option) {
  return static_cast<std::size_t>(&option - kCleanOptions.data());
}

}  // namespace tv
