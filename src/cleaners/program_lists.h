// The Programs group: the recent-file lists of eight programs, each a
// numbered list under the current user's key, erased by the cleaners of
// program_lists.cpp (WM, Paint, Word, Zip, Rar, nero, Cover, VBR).
#pragma once
#include "cleaners/numbered_lists.h"

namespace tv {

inline constexpr NumberedList kMediaPlayer{{L"Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"}, 1, L"URL", 0};
inline constexpr NumberedList kPaint{
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"}, 1, L"File", 1};
inline constexpr NumberedList kWordPad{
    {L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\WordPad 2.0\\Recent File List"}, 1, L"File", 1};
inline constexpr NumberedList kWinZip{{L"Software\\Nico Mak Computing\\WinZip\\filemenu"}, 1, L"filemenu", 1};
inline constexpr NumberedList kWinRar{{L"Software\\WinRAR\\ArcHistory", L"Software\\WinRAR\\DialogEditHistory\\ArcName",
                                       L"Software\\WinRAR\\DialogEditHistory\\ExtrPath"},
                                      3,
                                      L"",
                                      0};
inline constexpr NumberedList kNero{{L"Software\\Ahead\\Nero - Burning Rom\\Recent File List"}, 1, L"file", 1};
inline constexpr NumberedList kCoverDesigner{{L"Software\\Ahead\\Cover Designer\\Recent File List"}, 1, L"file", 1};
inline constexpr NumberedList kVisualBasic{
    {L"Software\\Microsoft\\Visual Basic\\6.0\\RecentFiles", L"Software\\Microsoft\\Visual Basic\\5.0\\RecentFiles"},
    2,
    L"",
    1};

}  // namespace tv
