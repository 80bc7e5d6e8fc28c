/*
 * Turns a value name into a sortable rank, or nothing for a name outside the list, by trying the
 * letters, then the numbers through NumberIn, then the order values.
 */
#include "cleaners/list_entry_names.h"

#include "platform/ascii_case.h"

namespace tv {
namespace {

// The digits after the prefix, when the name is a number within the range.
std::optional<std::wstring> NumberIn(const std::wstring& name, const NumberedNames& numbers) {
  if (numbers.prefix == nullptr) return std::nullopt;
  const std::wstring prefix = numbers.prefix;
  if (name.size() <= prefix.size() || !equalIgnoringAsciiCase(name.substr(0, prefix.size()), prefix))
    return std::nullopt;
  const std::wstring digits = name.substr(prefix.size());
  for (wchar_t c : digits)
    if (c < L'0' || c > L'9') return std::nullopt;
  // With digits at 3, "007" passes and "7" does not; with 0, "7" and "0" pass and "07" does not.
  if (numbers.digits > 0 ? digits.size() != static_cast<std::size_t>(numbers.digits)
                         : digits.size() > 1 && digits.front() == L'0') {
    return std::nullopt;
  }
  // More than nine digits is past every bounded range, and past any first number.
  if (digits.size() > 9) return numbers.last == kAnyNumber ? std::optional(digits) : std::nullopt;
  // One to nine digits remain here, so the conversion can neither fail nor overflow an int.
  const int number = std::stoi(digits);
  if (number < numbers.first || (numbers.last != kAnyNumber && number > numbers.last)) return std::nullopt;
  return digits;
}

}  // namespace

std::optional<EntryRank> rankEntry(const std::wstring& name, const EntryNames& names) {
  if (names.lastLetter != 0 && name.size() == 1) {
    const wchar_t letter = toLowerAscii(name[0]);
    if (letter >= L'a' && letter <= names.lastLetter) return EntryRank{0, 1, std::wstring(1, letter)};
  }
  // Length is compared before text, so "9" (length 1) comes before "10" (length 2), which text
  // order alone would reverse.
  if (std::optional<std::wstring> digits = NumberIn(name, names.numbers)) return EntryRank{1, digits->size(), *digits};
  if (names.mruList && equalIgnoringAsciiCase(name, L"MRUList")) return EntryRank{2, 0, L"MRUList"};
  if (names.mruListEx && equalIgnoringAsciiCase(name, L"MRUListEx")) return EntryRank{2, 1, L"MRUListEx"};
  return std::nullopt;
}

}  // namespace tv
