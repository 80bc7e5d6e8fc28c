// The sixteen clean options in run order: the Browser group, then Windows,
// then Programs (Paint runs before WordPad although it stands below it).
#pragma once
#include <array>
#include <string_view>

namespace tv {

struct CleanOption {
  const char* box;        // its check box on the Clean page
  const wchar_t* caption;  // the box's text
  const wchar_t* status;   // the line written before its cleaner runs
};

inline constexpr std::array<CleanOption, 16> kCleanOptions = {{
    {"chHis", L"Clear History", L"->Deleting History"},
    {"chIETemp", L"Clear Temporary Internet Files", L"->Deleting IE Cache"},
    {"chTyped", L"Clear Typed Urls In IE", L"->Deleting Typed urls"},
    {"chCook", L"Clear Cookies", L"->Deleting Cookies"},
    {"chTemp", L"Clear Temp", L"->Deleting Temp Files"},
    {"chRec", L"Clear Recent Documents", L"->Deleting Recent Documents"},
    {"chRun", L"Clear Typed Commands In Run", L"->Deleting Typed Commands In Run"},
    {"chSearched", L"Clear Searched Files", L"->Deleting Searched Files"},
    {"chWM", L"Windows Media Player Recent Files", L"->Deleting WM Recent Files"},
    {"chPaint", L"Paint Recent Files", L"->Deleting Paint Recent Files"},
    {"chWord", L"WordPad Recent Files", L"->Deleting Word Pad Recent Files"},
    {"chZip", L"Win Zip Recent Files", L"->Deleting Win Zip Recent Files"},
    {"chRar", L"Win Rar Recent Files", L"->Deleting Win Rar Recent Files"},
    {"chNero", L"Nero Recent Files", L"->Deleting Nero Recent Files"},
    {"chCover", L"Nero Cover Designer Recent Files", L"->Deleting Nero Cover Designer Recent Files"},
    {"chVB", L"Visual Basic Recent Files", L"->Deleting Visual Basic Recent Files"},
}};

inline constexpr const wchar_t* kCompletedLine = L"->Completed<-";

// The option whose check box has this name; the program names only real boxes.
const CleanOption& cleanOption(std::string_view box);

}  // namespace tv
