// The seventeen lines of a run with every option ticked, as a Windows sorted
// list box orders them: "->Completed<-" sorts above every status line.
#pragma once
#include <string>
#include <vector>

namespace tv::testing_lines {

inline const std::vector<std::wstring> kAllLinesSorted = {
    L"->Completed<-",
    L"->Deleting Cookies",
    L"->Deleting History",
    L"->Deleting IE Cache",
    L"->Deleting Nero Cover Designer Recent Files",
    L"->Deleting Nero Recent Files",
    L"->Deleting Paint Recent Files",
    L"->Deleting Recent Documents",
    L"->Deleting Searched Files",
    L"->Deleting Temp Files",
    L"->Deleting Typed Commands In Run",
    L"->Deleting Typed urls",
    L"->Deleting Visual Basic Recent Files",
    L"->Deleting Win Rar Recent Files",
    L"->Deleting Win Zip Recent Files",
    L"->Deleting WM Recent Files",
    L"->Deleting Word Pad Recent Files",
};

}  // namespace tv::testing_lines
