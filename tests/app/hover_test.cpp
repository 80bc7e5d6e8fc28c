// Hover looks and their resets, as the pointer moves from control to control.
#include <set>

#include "tests/app/form1_fixture.h"
#include "tests/app/form1_looks.h"
#include "tests/app/form1_places.h"

namespace tv {
namespace {

// Moves a simulated pointer across a loaded form and compares a one-line summary of the looks
// after the moves. The struct serves both as the fixture's base and as a program of its own, so
// the table test can start every case from a freshly loaded form while the other tests use the
// fixture's. moveTo turns a name into a point, makes sure the hit test finds that control there,
// and then moves the mouse; looks() reads the outcome from the window. Looks carry over from one
// move to the next, so the order of the steps in a case is part of what it tests.
struct HoverProgram : Form1Program {
  HoverProgram() { form.load(); }

  std::string looks() { return hoverLooks(window); }
  void moveTo(const char* name) {
    const Place& place = placeOf(name);
    // Checked before the move, so that a shifted or covered control is reported as such and not as
    // a wrong look. A failed ASSERT_TRUE leaves moveTo alone: the pointer stays put and the
    // caller's own comparison still runs.
    ASSERT_TRUE(findsItsControl(window, place)) << name << " at " << place.x << "," << place.y;
    screen.mouseMove(place.x, place.y);
  }
};

struct HoverTest : ::testing::Test, HoverProgram {};

// The three places after "tabs" belong to Label7, Label18 and Label17 and show H, C or A when lit,
// a dot at rest. L48 and L1 turn from "-" to "_" once the pointer has reached Label48 or Label1.
constexpr const char* kAtRest = "tabs ... L48 - L1 - L8 blue";

// In the second case Label7 gives "H..", then Label17 gives "H.A", because moving to another tab
// does not rest the first. Form1 then clears all three and turns L8 navy in the same move.
TEST_F(HoverTest, SequencesOfMovesAndTheLooksAfterEach) {
  const struct {
    const char* what;
    // The points for Label8, Picture8, Label6 and Label13 find those controls only while the About
    // page is in front.
    bool aboutPage;
    std::vector<std::pair<const char*, const char*>> steps;  // where the pointer moves, looks after it
  } cases[] = {
      {"a tab lights from its label and rests from its frame",
       false,
       {{"Label18", "tabs .C. L48 - L1 - L8 blue"},
        {"imgSMP(6)", "tabs .C. L48 - L1 - L8 blue"},
        {"Label18", "tabs .C. L48 - L1 - L8 blue"},
        {"Frame2", kAtRest}}},
      {"the window's surface rests every tab",
       false,
       {{"Label7", "tabs H.. L48 - L1 - L8 blue"},
        {"Label17", "tabs H.A L48 - L1 - L8 blue"},
        {"Label18", "tabs HCA L48 - L1 - L8 blue"},
        {"Form1", "tabs ... L48 - L1 - L8 navy"}}},
      {"a frame rests its own tab only",
       false,
       {{"Label7", "tabs H.. L48 - L1 - L8 blue"},
        {"Label18", "tabs HC. L48 - L1 - L8 blue"},
        {"Frame3", "tabs .C. L48 - L1 - L8 blue"},
        {"Frame1", "tabs .C. L48 - L1 - L8 blue"},
        {"imgSMP(11)", "tabs .C. L48 - L1 - L8 blue"},
        {"Frame2", kAtRest}}},
      {"images, banners, pages and the side panel change nothing",
       false,
       {{"Label17", "tabs ..A L48 - L1 - L8 blue"},
        {"imgSMP(5)", "tabs ..A L48 - L1 - L8 blue"},
        {"imgSMP(7)", "tabs ..A L48 - L1 - L8 blue"},
        {"Pir", "tabs ..A L48 - L1 - L8 blue"},
        {"Picture13", "tabs ..A L48 - L1 - L8 blue"},
        {"Picture5", "tabs ..A L48 - L1 - L8 blue"}}},
      {"the window's Update Now: only the window's surface undoes it",
       false,
       {{"Label48", "tabs ... L48 _ L1 - L8 blue"},
        {"Frame1", "tabs ... L48 _ L1 - L8 blue"},
        {"Picture13", "tabs ... L48 _ L1 - L8 blue"},
        {"Label1", "tabs ... L48 _ L1 _ L8 blue"},
        {"Form1", "tabs ... L48 - L1 _ L8 navy"},
        {"Label48", "tabs ... L48 _ L1 _ L8 navy"}}},
      {"the Home page's Update Now: only the Home page's surface undoes it",
       false,
       {{"Label1", "tabs ... L48 - L1 _ L8 blue"},
        {"Form1", "tabs ... L48 - L1 _ L8 navy"},
        {"Frame2", "tabs ... L48 - L1 _ L8 navy"},
        {"Picture13", "tabs ... L48 - L1 - L8 navy"}}},
      {"Getvale: blue at start, navy from the window's surface, blue again under the pointer",
       true,
       {{"Label8", kAtRest},
        {"Picture8", kAtRest},
        {"Form1", "tabs ... L48 - L1 - L8 navy"},
        {"Label8", "tabs ... L48 - L1 - L8 blue"},
        {"Picture8", "tabs ... L48 - L1 - L8 blue"},
        {"Label6", "tabs ... L48 - L1 - L8 blue"},
        {"Label13", "tabs ... L48 - L1 - L8 blue"},
        {"Form1", "tabs ... L48 - L1 - L8 navy"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program for every case, since a lit tab or a navy L8 would otherwise leak into the
    // next one.
    HoverProgram t;
    if (c.aboutPage) t.screen.click(t.control("Label17"));
    // Also shows that the click which opens the About page leaves nothing lit.
    ASSERT_EQ(t.looks(), kAtRest);
    for (const auto& [where, expected] : c.steps) {
      t.moveTo(where);
      EXPECT_EQ(t.looks(), expected) << "after moving to " << where;
    }
  }
}

TEST_F(HoverTest, OnlyTheNamedControlsHandlePointerMoves) {
  std::set<std::string> handling;
  if (window.onMouseMove) handling.insert(window.fullName());
  for (const auto& c : window.controls())
    if (c->onMouseMove) handling.insert(c->fullName());
  // Comparing whole sets catches a handler too many as well as one missing.
  EXPECT_EQ(handling, (std::set<std::string>{"Form1", "Label7", "Label18", "Label17", "Frame3", "Frame2", "Frame1",
                                             "Label48", "Label1", "Picture13", "Label8"}));
}

TEST_F(HoverTest, RepeatedMovesChangeNothingMore) {
  for (const char* where : {"Label18", "Label48", "Label1", "Form1"}) {
    SCOPED_TRACE(where);
    moveTo(where);
    std::vector<std::string> changed;
    // Attached after the first move, which may change looks, so that just the two repeats are
    // recorded.
    screen.onChange = [&changed](tk::Control& c, tk::Prop) { changed.push_back(c.fullName()); };
    moveTo(where);
    moveTo(where);
    // The listener holds a reference to this round's vector, so it is removed before the vector
    // goes away.
    screen.onChange = nullptr;
    EXPECT_TRUE(changed.empty());
  }
}

}  // namespace
}  // namespace tv
