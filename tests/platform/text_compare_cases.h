// How Windows text comparison and conversion behave, as a sorted list box shows
// them under Wine 8 in an English (United States) prefix with code page 1252.
// The stand-in's tests and the real backend's tests check the same cases.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tv::text_cases {

inline int signOf(int value) { return (value > 0) - (value < 0); }

// "[0063 00E9]": a text's code units, for failure messages.
inline std::string codesOf(const std::wstring& text) {
  std::string codes = "[";
  for (wchar_t c : text) {
    char code[12];
    std::snprintf(code, sizeof code, codes.size() > 1 ? " %04X" : "%04X", static_cast<unsigned>(c));
    codes += code;
  }
  return codes + "]";
}

// a against b: the sign CompareStringW(NORM_IGNORECASE) gives. Each case is also
// checked the other way round.
struct CompareCase {
  const wchar_t* a;
  const wchar_t* b;
  int sign;
};

inline const CompareCase kCompareCases[] = {
    // Status lines: hyphens are passed over, so a "-->" line sorts among the
    // "->" lines by the text after the arrows.
    {L"-->C:\\x", L"->Completed<-", -1},
    {L"->Completed<-", L"->Deleting History", -1},
    {L"-->http://example.com/a?b=1&c=%20", L"->Deleting Visual Basic Recent Files", 1},
    {L"-->Cookie:bob@example.com/", L"->Completed<-", 1},
    // Equal but for case.
    {L"abc", L"ABC", 0},
    {L"->COMPLETED<-", L"->completed<-", 0},
    {L"-->C:\\USERS\\BOB\\TEMP\\A B~1.TMP", L"-->c:\\users\\bob\\temp\\a b~1.tmp", 0},
    {L"\u00C9T\u00C9", L"\u00E9t\u00E9", 0},
    {L"\u0160\u017D\u0152\u0178", L"\u0161\u017E\u0153\u00FF", 0},
    // Prefixes: the shorter text first, whatever follows.
    {L"C:\\Temp", L"C:\\Temp\\a", -1},
    {L"http://example.com/a?b=1&c=%2", L"http://example.com/a?b=1&c=%20", -1},
    {L"", L"a", -1},
    {L"", L"", 0},
    // Digits are characters, not numbers; symbols before digits before letters.
    {L"file10", L"file9", -1},
    {L"a b", L"ab", -1},
    {L"_", L"0", -1},
    {L"~", L"+", -1},
    {L"+", L"0", -1},
    {L"9", L"a", -1},
    {L"C:\\a", L"C:a", -1},
    {L"a.b", L"a_b", -1},
    {L"[x]", L"{x}", -1},
    // Hyphens and apostrophes count only when all else is equal: a text with
    // one more sorts after, an apostrophe before a hyphen, and one that stands
    // earlier after one that stands later.
    {L"co-op", L"coop", 1},
    {L"co'op", L"co-op", -1},
    {L"a-b", L"ab-", 1},
    {L"-a", L"a-", 1},
    {L"a--b", L"a-b", 1},
    {L"", L"-", -1},
    {L"-->a", L"->a", 1},
    {L"CO-OP", L"coop", 1},
    {L"co-op", L"Coop-", 1},
    // Accents count after the letters, before the hyphens.
    {L"caf\u00E9", L"cafe", 1},
    {L"caf\u00E9", L"caff", -1},
    {L"caf\u00E9", L"cafe-", 1},
    {L"\u00E9a", L"eb", -1},
    {L"cafe\u0301", L"caf\u00E9", 0},
    // Ligatures sort as their letters.
    {L"\u00C6sop", L"aesop", 0},
    {L"stra\u00DFe", L"strasse", 0},
    {L"stra\u00DFe", L"strasz", -1},
    // Characters that sort as nothing at all.
    {L"a\u00ADb", L"ab", 0},
};

// Lines added one by one to a sorted list box, and the order it then shows.
// Lines equal but for case go in front of the equal line the list's binary
// search meets first.
struct OrderCase {
  const char* name;
  std::vector<std::wstring> added;
  std::vector<std::wstring> shown;
};

inline std::vector<OrderCase> orderCases() {
  std::vector<OrderCase> cases = {
      {"clean run",
       {L"->Deleting History", L"-->C:\\users\\bob\\History\\a.dat", L"->Deleting IE Cache",
        L"-->Cookie:bob@example.com/", L"-->http://example.com/a?b=1&c=%20", L"->Deleting Temp Files",
        L"-->C:\\users\\bob\\Temp\\a b~1.tmp", L"->Completed<-"},
       {L"-->C:\\users\\bob\\History\\a.dat", L"-->C:\\users\\bob\\Temp\\a b~1.tmp", L"->Completed<-",
        L"-->Cookie:bob@example.com/", L"->Deleting History", L"->Deleting IE Cache", L"->Deleting Temp Files",
        L"-->http://example.com/a?b=1&c=%20"}},
      {"equal but for case",
       {L"abc", L"ABC", L"Abc", L"b", L"aBc", L"B"},
       {L"Abc", L"aBc", L"ABC", L"abc", L"B", L"b"}},
      {"hyphens and apostrophes",
       {L"coop", L"co-op", L"co'op", L"Coop", L"-coop", L"coop-", L"c-o-o-p"},
       {L"Coop", L"coop", L"coop-", L"co'op", L"co-op", L"c-o-o-p", L"-coop"}},
  };
  // Every printable ASCII character alone, added in code order.
  OrderCase ascii{"printable ASCII", {}, {}};
  for (wchar_t c = 0x20; c < 0x7F; ++c) ascii.added.push_back(std::wstring(1, c));
  for (const wchar_t* c : {L"'", L"-", L" ", L"!", L"\"", L"#",  L"$", L"%", L"&", L"(", L")", L"*", L",", L".", L"/",
                           L":", L";", L"?", L"@", L"[",  L"\\", L"]", L"^", L"_", L"`", L"{", L"|", L"}", L"~", L"+",
                           L"<", L"=", L">", L"0", L"1",  L"2",  L"3", L"4", L"5", L"6", L"7", L"8", L"9"})
    ascii.shown.push_back(c);
  for (wchar_t c = L'a'; c <= L'z'; ++c) {
    ascii.shown.push_back(std::wstring(1, c));
    ascii.shown.push_back(std::wstring(1, static_cast<wchar_t>(c - L'a' + L'A')));
  }
  cases.push_back(ascii);
  return cases;
}

// Text and its Windows-1252 bytes.
struct AnsiCase {
  const wchar_t* text;
  const char* bytes;
  bool roundTrip;  // false: the text has characters the code page lacks
};

inline const AnsiCase kAnsiCases[] = {
    {L"caf\u00E9", "\x63\x61\x66\xE9", true},
    {L"C:\\users\\bob\\Temp\\a b~1.tmp", "C:\\users\\bob\\Temp\\a b~1.tmp", true},
    {L"\u20AC\u0160\u2122\u0178\u00FF", "\x80\x8A\x99\x9F\xFF", true},
    // The five bytes the code page leaves undefined stand for C1 controls.
    {L"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D", true},
    // No look-alikes: a character the code page lacks is '?'.
    {L"\u0100\u0141\u03B1\u0416\u4E2D", "?????", false},
    {L"a\u0080b\u009Fc", "a?b?c", false},
    {L"", "", true},
};

// Deterministic texts built from the characters that make comparison hard:
// both cases, accents precomposed and as combining marks, ligatures, hyphens,
// apostrophes, controls, characters that sort as nothing, symbols, digits, Greek
// and a character outside the stand-in's table. Every other text is a near copy
// of one before it (case changed, a hyphen, apostrophe or mark put in), so many
// pairs differ only at the later levels.
inline std::vector<std::wstring> trickyTexts(int count, std::uint32_t seed) {
  static const wchar_t kAlphabet[] =
      L"aAbBeE\u00E9\u00C9\u00E6\u00C6\u00DFsS-'- ._~09\\:\u0301\u0308\u00AD\u0001\t\u0385\u01C4\u03B1\u0391"
      L"\u2013\u2019\u20AC\u4E2D";
  static const wchar_t kInserted[] = L"-'\u0301\u00AD";
  constexpr std::uint32_t kAlphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
  std::uint32_t state = seed;
  auto random = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  std::vector<std::wstring> texts;
  while (static_cast<int>(texts.size()) < count) {
    std::wstring text;
    if (texts.empty() || random(2) == 0) {
      for (std::uint32_t length = random(9); length > 0; --length) text += kAlphabet[random(kAlphabetSize)];
    } else {
      text = texts[random(static_cast<std::uint32_t>(texts.size()))];
      const std::uint32_t at = random(static_cast<std::uint32_t>(text.size()) + 1);
      const wchar_t lower = at < text.size() ? static_cast<wchar_t>(text[at] | 0x20) : L'\0';
      if (random(2) == 0 && lower >= L'a' && lower <= L'z')
        text[at] = static_cast<wchar_t>(text[at] ^ 0x20);  // the other case
      else
        text.insert(at, 1, kInserted[random(4)]);
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace tv::text_cases
