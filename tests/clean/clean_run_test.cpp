// One press of the quick-clean button.
#include "clean/clean_options.h"
#include "clean/clean_run.h"
#include "tests/clean/all_status_lines.h"
#include "tests/app/form1_changes.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

using tv::testing_lines::kAllLinesSorted;

// The constructor loads the form, so each test starts from the idle look with the sixteen options
// ticked. A press goes through the screen to whatever Command2's onClick holds at that moment,
// which lets tests put in a handler of their own and still use press(). lines() returns a copy, so
// a result kept from it does not follow later changes to the list.
struct CleanRunTest : Form1Fixture {
  CleanRunTest() { form.load(); }
  void press() { screen.click(*form.Command2); }
  std::vector<std::wstring> lines() { return form.List1->items(); }
};

TEST_F(CleanRunTest, AllOptionsGiveTheirStatusLinesSortedThenTheDoneLook) {
  press();
  EXPECT_EQ(lines(), kAllLinesSorted);
  // The last line is selected, which is not "->Completed<-".
  EXPECT_EQ(form.List1->listIndex(), 16);
  // Of the nine pictures only three may remain, so a leftover of the busy look, such as Pict3,
  // fails here.
  EXPECT_EQ(shown({"Picture4", "Piy", "Pir", "Pig", "Pict", "Pict3", "Pict2", "Pictd1", "Pictd2"}),
            (std::vector<std::string>{"Pig", "Pict2", "Pictd1"}));
  EXPECT_EQ(window.mousePointer(), tk::kPointerDefault);
  EXPECT_EQ(screen.pumpCount(), 1);
}

TEST_F(CleanRunTest, LooksChangeInTheirOrderAroundOnePump) {
  // Only real changes are seen: from idle, then from done with the Clean page shown.
  const struct {
    // The second row starts from the look the first row's run left behind, so their order matters.
    // Pictd1 and Pictd2 change only in the first row, as they already have their done look in the
    // second.
    const char* from;
    bool cleanPageShown;
    std::vector<std::string> busy;
    std::vector<std::string> done;
  } runs[] = {
      {"idle",
       false,
       {"Pir hidden", "Pig hidden", "Pict hidden", "Pict3 shown", "pointer 11"},
       {"pointer 0", "Pictd1 shown", "Pictd2 hidden", "Piy hidden", "Pig shown", "Pict3 hidden", "Pict2 shown"}},
      {"done, Clean page shown",
       true,
       {"Picture4 hidden", "Piy shown", "Pig hidden", "Pict3 shown", "Pict2 hidden", "pointer 11"},
       {"pointer 0", "Piy hidden", "Pig shown", "Pict3 hidden", "Pict2 shown"}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.from);
    form.Picture4->setVisible(run.cleanPageShown);
    // Made after Picture4 is set, so that the test's own change is not logged as part of the run.
    ChangeLog log(screen);
    std::vector<std::string> atPump;
    const size_t linesBefore = lines().size();
    // A count neither run can have (0 lines before the first, 17 before the second), so the check
    // below fails if the posted function never ran.
    size_t linesAtPump = 99;
    // Posted before the press, this waits in the queue until the run pumps, and so records the
    // state in the middle of press().
    screen.post([&] {
      atPump = log.entries;
      linesAtPump = lines().size();
    });
    press();
    EXPECT_EQ(atPump, run.busy) << "the pump runs after the busy look";
    EXPECT_EQ(linesAtPump, linesBefore) << "and before the list is cleared";
    std::vector<std::string> expected = run.busy;
    expected.insert(expected.end(), run.done.begin(), run.done.end());
    EXPECT_EQ(log.entries, expected);
  }
}

TEST_F(CleanRunTest, ClearsTheLastRunAndWritesOnlyTickedOptions) {
  press();
  for (const char* name : {"chHis", "chTemp", "chVB", "chCook"}) box(name).userClick();
  form.Picture4->setVisible(true);  // a run started from the Clean page
  press();
  const auto now = lines();
  // Seventeen lines less the four options just unticked.
  EXPECT_EQ(now.size(), 13u);
  for (const wchar_t* gone : {L"->Deleting History", L"->Deleting Temp Files", L"->Deleting Visual Basic Recent Files",
                              L"->Deleting Cookies"})
    EXPECT_EQ(std::count(now.begin(), now.end(), gone), 0);
  EXPECT_FALSE(form.Picture4->visible());
  // Case matters to the order: "Win Zip" comes before "WM" only when case is ignored, since a
  // capital M sorts before a small i.
  EXPECT_TRUE(std::is_sorted(now.begin(), now.end(),
                             [&](const auto& a, const auto& b) { return text.CompareIgnoreCase(a, b) < 0; }));
}

TEST_F(CleanRunTest, NothingTickedLeavesOnlyTheCompletedLineAndTheDoneLook) {
  // Unticks the sixteen ticked at start; today's browsers' start unticked.
  for (const CleanOption& option : kCleanOptions)
    if (startsTicked(option)) box(option.box).userClick();
  // Stops here if the button is disabled, as the press below would then show nothing about an
  // empty run.
  ASSERT_TRUE(form.Command2->enabled());
  press();
  EXPECT_EQ(lines(), std::vector<std::wstring>{L"->Completed<-"});
  EXPECT_EQ(form.List1->listIndex(), 0);
  EXPECT_TRUE(control("Pig").visible());
  // Unticking members one by one leaves their group boxes ticked.
  EXPECT_TRUE(box("Check1").value() == 1 && box("Check2").value() == 1 && box("Check3").value() == 1);
}

// The driver itself, with cleaners that record when they run and what the list shows then.
TEST_F(CleanRunTest, CallsEachTickedCleanerAfterItsStatusLineInRunOrder) {
  std::vector<std::string> calls;
  std::vector<RunStep> steps;
  // Steps are made for the options that start unticked as well; they must not show up in calls.
  for (const CleanOption& option : kCleanOptions)
    steps.push_back({&box(option.box), option.status, [&, option] {
                       // Runs in the middle of the run, so it sees the option's own line already
                       // listed and the busy look still in place.
                       const auto& now = lines();
                       EXPECT_NE(std::find(now.begin(), now.end(), option.status), now.end());
                       EXPECT_TRUE(control("Piy").visible());
                       EXPECT_EQ(window.mousePointer(), tk::kPointerHourglass);
                       calls.push_back(option.box);
                     }});
  // Unticked after the steps were built, yet chPaint is missing from calls: a step holds a pointer
  // to its box, and the tick is read during the run.
  box("chPaint").userClick();
  runClean(window, steps);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"chHis", "chIETemp", "chTyped", "chCook", "chTemp", "chRec", "chRun",
                                      "chSearched", "chWM", "chWord", "chZip", "chRar", "chNero", "chCover", "chVB"}));
}

TEST_F(CleanRunTest, APressWaitingAtThePumpRunsWholeInsideTheFirstRun) {
  std::vector<std::string> events;
  std::vector<RunStep> steps;
  // The cleaners capture this by reference and read it when they run, so the first run's events
  // carry the number 2 once the nested press has raised it.
  int run = 0;
  for (const CleanOption& option : kCleanOptions)
    steps.push_back(
        {&box(option.box), option.status, [&, option] { events.push_back(std::to_string(run) + option.box); }});
  form.Command2->onClick = [&] {
    ++run;
    runClean(window, steps);
  };
  // Queued before the press, this click is delivered by the first run's pump, before that run has
  // called any cleaner.
  screen.post([&] { screen.click(*form.Command2); });
  press();
  // Two runs of sixteen cleaners; an assertion, because the indexes below need the entries to
  // exist.
  ASSERT_EQ(events.size(), 32u);
  EXPECT_EQ(events.front(), "2chHis") << "the waiting press runs first, inside the first run's pump";
  EXPECT_EQ(events[15], "2chVB");
  EXPECT_EQ(events[16], "2chHis") << "then the first run goes on, still counted as run 2";
  EXPECT_EQ(lines(), kAllLinesSorted) << "the first run cleared the second run's lines";
  EXPECT_EQ(screen.pumpCount(), 2);
}

// Between the lines the window may catch up on screen (keepAlive), but a
// press made during the run waits for its end, as it would without that.
TEST_F(CleanRunTest, APressMadeDuringTheRunWaitsForItsEndWhileTheWindowKeepsUp) {
  std::vector<RunStep> steps;
  int runs = 0, reentered = 0;
  bool running = false, posted = false;
  for (const CleanOption& option : kCleanOptions)
    steps.push_back({&box(option.box), option.status, [&] {
                       // Only the first cleaner called posts a press. The flag stays set, so the
                       // second run posts none and the count ends at two.
                       if (posted) return;
                       posted = true;
                       screen.post([&] { screen.click(*form.Command2); });
                     }});
  form.Command2->onClick = [&] {
    // Counts a press that arrives while runClean is still on the stack.
    if (running) ++reentered;
    ++runs;
    running = true;
    runClean(window, steps);
    running = false;
  };
  // Taken as a baseline, so that only calls made during this press are counted: sixteen options
  // and "->Completed<-" make 17.
  const int keptAliveBefore = screen.keepAliveCount();
  press();
  EXPECT_EQ(runs, 1) << "the press posted by a cleaner waited";
  EXPECT_EQ(screen.pumpCount(), 1) << "only the run's own pump, before the list was cleared";
  EXPECT_EQ(screen.keepAliveCount() - keptAliveBefore, 17) << "once per status line";
  // Delivers the waiting click, which now runs as a second, separate run.
  screen.pumpEvents();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(reentered, 0);
}

}  // namespace
}  // namespace tv
