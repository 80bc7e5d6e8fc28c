// The three group boxes of the Home page's side panel: which option boxes each
// one sets, where the quick-clean button's enable falls among those settings,
// and which Clean page panel its "view" link shows.
#pragma once
#include <array>
#include <span>

namespace tv {

struct OptionGroup {
  const char* box;
  std::array<const char*, 8> memberSlots;
  int memberCount;
  int enableBefore;  // the enable comes before this member (memberCount: after all)
  const char* panel;
  const char* viewLink;
  std::span<const char* const> members() const { return {memberSlots.data(), static_cast<size_t>(memberCount)}; }
};

inline constexpr std::array<OptionGroup, 3> kOptionGroups = {{
    {"Check1", {"chTemp", "chRec", "chRun", "chSearched"}, 4, 3, "Picture1", "Label20"},
    {"Check2", {"chHis", "chIETemp", "chTyped", "chCook"}, 4, 0, "Picture2", "Label21"},
    {"Check3", {"chWM", "chPaint", "chWord", "chZip", "chRar", "chNero", "chCover", "chVB"}, 8, 0,
     "Picture3", "Label22"},
}};

}  // namespace tv
