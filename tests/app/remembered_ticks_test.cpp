// Today's browsers' options start unticked; what the user ticks there is
// written when the window closes and ticked again at the next start.
#include <functional>
#include <sstream>

#include "tests/app/form1_changes.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

constexpr const char* kKey = "Software\\Tolvane";
const std::vector<std::string> kWebBoxes = {"chWebHis", "chWebCache", "chWebCook", "chWebForms", "chWebSess"};
// Runs parallel to kWebBoxes: the same position means the same option, as with chWebCook and
// "webcookies". The expected vectors below use this order too, so all of them must change
// together.
const std::vector<std::string> kValueNames = {"webhistory", "webcache", "webcookies", "webforms", "websessions"};

std::vector<std::uint8_t> Dword(DWORD value) {
  // Lowest byte first, as the registry stores a REG_DWORD: 1 becomes 01 00 00 00 and 0x101 becomes
  // 01 01 00 00.
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The five boxes' values, in run order.
std::vector<int> webTicks(Form1Program& program) {
  std::vector<int> ticks;
  for (const std::string& name : kWebBoxes) ticks.push_back(program.box(name).value());
  return ticks;
}

// The five values as REG_DWORD numbers, -1 for one missing or of another form.
std::vector<int> storedTicks(StandinRegistry& registry) {
  std::vector<int> stored;
  for (const std::string& name : kValueNames) {
    const std::optional<StandinRegistry::Value> value = registry.value(HKEY_CURRENT_USER_, kKey, name);
    // Type and size are checked before the first byte is taken, so an empty value is not indexed.
    // The number comes back as stored, so a 7 left from the arrangement would show as 7 and not
    // pass for a tick.
    stored.push_back(value && value->type == REG_DWORD_ && value->data.size() == 4 ? value->data[0] : -1);
  }
  return stored;
}

using RememberedTicksTest = Form1Fixture;

TEST_F(RememberedTicksTest, AFreshProfileStartsWithTodaysBrowsersUntickedAndWritesNothingAtStart) {
  form.load();
  EXPECT_EQ(webTicks(*this), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(box("Check4").value(), 0);
  EXPECT_TRUE(form.Command2->enabled());
  // Loading may look for the key but must not make it; the next line checks that no key handle
  // stays open.
  EXPECT_FALSE(registry.keyExists(HKEY_CURRENT_USER_, kKey));
  EXPECT_EQ(registry.openKeyCount(), 0);
}

// Take the group box followed by chWebForms: the first click ticks all five, the second clears the
// fourth, and {1, 1, 1, 0, 1} is written. At the next start Check4 stays at 0, because one of its
// five is missing.
TEST_F(RememberedTicksTest, WhatTheUserTickedIsWrittenAtCloseAndTickedAtTheNextStart) {
  const struct {
    const char* what;
    std::vector<const char*> clicks;  // after the load
    std::vector<int> ticks;
    int groupBoxNextTime;
  } cases[] = {
      {"nothing", {}, {0, 0, 0, 0, 0}, 0},
      {"two of them", {"chWebCache", "chWebSess"}, {0, 1, 0, 0, 1}, 0},
      {"the group box", {"Check4"}, {1, 1, 1, 1, 1}, 1},
      {"each of the five", {"chWebHis", "chWebCache", "chWebCook", "chWebForms", "chWebSess"}, {1, 1, 1, 1, 1}, 1},
      {"the group box, then one unticked", {"Check4", "chWebForms"}, {1, 1, 1, 0, 1}, 0},
      {"ticked and unticked again", {"Check4", "Check4"}, {0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Carries the registry's content from the first program to the next. The first is destroyed at
    // the end of the inner block, so nothing but this text can pass a tick on.
    std::stringstream saved;
    {
      Form1Program first;
      first.form.load();
      for (const char* name : c.clicks) first.box(name).userClick();
      first.app.unload(first.window);
      EXPECT_EQ(first.app.endCount(), 1);
      EXPECT_EQ(first.registry.openKeyCount(), 0);
      EXPECT_EQ(storedTicks(first.registry), c.ticks) << "written as REG_DWORD 1 or 0";
      first.registry.save(saved);
    }
    Form1Program next;
    // Before form.load(), which reads the values. The log is attached in between, so it records
    // the changes made by loading and not the arrangement.
    next.registry.load(saved);
    ChangeLog log(next.screen);
    next.form.load();
    EXPECT_EQ(webTicks(next), c.ticks);
    EXPECT_EQ(next.box("Check4").value(), c.groupBoxNextTime);
    EXPECT_TRUE(next.form.Command2->enabled());
    // The boxes begin unticked, so loading has no reason to set one to 0, not even for a moment.
    for (const std::string& entry : log.entries) EXPECT_EQ(entry.find("=0"), std::string::npos) << entry;
    // The sixteen start ticked whatever was remembered.
    for (const char* box : {"Check1", "Check2", "Check3", "chHis", "chTemp", "chVB"})
      EXPECT_EQ(next.box(box).value(), 1) << box;
  }
}

// An option counts as ticked when its value is a REG_DWORD of four bytes equal to 1. The 0x101
// case has 1 in its lowest byte and still must not count, so the whole number has to be compared.
TEST_F(RememberedTicksTest, AMissingOrOddValueLeavesItsOptionUnticked) {
  const struct {
    const char* what;
    std::function<void(StandinRegistry&)> arrange;  // on "webcache"
    int ticked;
  } cases[] = {
      {"REG_DWORD 1", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 1); }, 1},
      {"value missing", [](StandinRegistry& r) { r.createKey(HKEY_CURRENT_USER_, kKey); }, 0},
      {"key missing", [](StandinRegistry&) {}, 0},
      {"REG_DWORD 0", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 0); }, 0},
      {"REG_DWORD 2", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 2); }, 0},
      {"REG_DWORD -1", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 0xFFFFFFFF); }, 0},
      {"REG_DWORD 0x101", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 0x101); }, 0},
      {"REG_SZ \"1\"", [](StandinRegistry& r) { r.setString(HKEY_CURRENT_USER_, kKey, "webcache", "1"); }, 0},
      {"REG_BINARY 01 00 00 00",
       [](StandinRegistry& r) { r.setValue(HKEY_CURRENT_USER_, kKey, "webcache", REG_BINARY_, Dword(1)); }, 0},
      {"REG_DWORD of 8 bytes",
       [](StandinRegistry& r) {
         // The first four bytes alone would read as 1, so it is the size that rules this value
         // out.
         r.setValue(HKEY_CURRENT_USER_, kKey, "webcache", REG_DWORD_, {1, 0, 0, 0, 0, 0, 0, 0});
       },
       0},
      {"REG_DWORD of 1 byte",
       [](StandinRegistry& r) { r.setValue(HKEY_CURRENT_USER_, kKey, "webcache", REG_DWORD_, {1}); }, 0},
      {"the value under another name", [](StandinRegistry& r) { r.setDword(HKEY_CURRENT_USER_, kKey, "webcache ", 1); },
       0},
      {"the key refuses to be read",
       [](StandinRegistry& r) {
         // A valid 1 is stored first, so that the refused open is the sole reason for the box to
         // stay unticked.
         r.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 1);
         r.failNext(StandinRegistry::Op::OpenKeyEx, ERROR_ACCESS_DENIED_);  // the start-up's one open
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1Program program;
    // The other four say ticked, whatever becomes of this one.
    for (const char* name : {"webhistory", "webcookies", "webforms", "websessions"})
      program.registry.setDword(HKEY_CURRENT_USER_, kKey, name, 1);
    // The loop above has just made the key by writing to it, so it must be deleted here, after the
    // loop; the case's own arrange step does nothing.
    if (std::string(c.what) == "key missing") program.registry.deleteKey(HKEY_CURRENT_USER_, kKey);
    c.arrange(program.registry);
    program.form.load();
    EXPECT_EQ(program.box("chWebCache").value(), c.ticked);
    // With the other four stored as 1, the group box follows "webcache" alone. Where the key is
    // missing or refused, all five are unticked and the answer is 0 as well.
    EXPECT_EQ(program.box("Check4").value(), c.ticked) << "ticked only with all five";
    EXPECT_EQ(program.registry.openKeyCount(), 0);
  }
}

TEST_F(RememberedTicksTest, TheCloseMakesTheKeyAndChangesOnlyItsFiveValues) {
  registry.setString(HKEY_CURRENT_USER_, kKey, "other", "kept");
  // Not 1, so the box loads unticked and the close must replace the 7 with 0.
  registry.setDword(HKEY_CURRENT_USER_, kKey, "webcache", 7);
  form.load();
  box("chWebCook").userClick();
  app.unload(window);
  EXPECT_EQ(storedTicks(registry), (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_EQ(registry.stringValue(HKEY_CURRENT_USER_, kKey, "other"), std::optional<std::string>("kept"));
  // The five options and "other": nothing was removed and nothing else added.
  EXPECT_EQ(registry.valueNames(HKEY_CURRENT_USER_, kKey).size(), 6u);

  // A second program whose registry has no such key, unlike the first, where the arrangement made
  // it.
  Form1Program fresh;
  fresh.form.load();
  fresh.box("chWebHis").userClick();
  fresh.app.unload(fresh.window);
  EXPECT_EQ(storedTicks(fresh.registry), (std::vector<int>{1, 0, 0, 0, 0})) << "the key made where there was none";
}

TEST_F(RememberedTicksTest, TheCloseButtonAndAFailedWriteLeaveTheValuesAsTheyWere) {
  // "Close" ends the program at once, as it leaves the start-up entry.
  form.load();
  box("chWebHis").userClick();
  screen.click(*form.Command4);
  // The ticked box would have been written by an unload, so the missing key shows that the button
  // bypasses that step.
  EXPECT_FALSE(registry.keyExists(HKEY_CURRENT_USER_, kKey));

  const struct {
    const char* what;
    StandinRegistry::Op op;
  } failures[] = {{"the key cannot be made", StandinRegistry::Op::CreateKey},
                  {"a value cannot be written", StandinRegistry::Op::SetValue}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    Form1Program program;
    program.form.load();
    program.box("chWebSess").userClick();
    // Set after the load and right before the unload, so that it strikes the write at close. It
    // makes one call fail, which is why the later values can still be written.
    program.registry.failNext(f.op, ERROR_ACCESS_DENIED_);
    program.app.unload(program.window);
    EXPECT_EQ(program.app.formCount(), 0) << "the close goes on";
    EXPECT_EQ(program.app.endCount(), 1);
    EXPECT_EQ(program.registry.openKeyCount(), 0);
    // The first value fails; the others are written all the same.
    EXPECT_FALSE(program.registry.value(HKEY_CURRENT_USER_, kKey, "webhistory").has_value());
    // Without the key no value can exist. If just the first SetValue failed, "websessions",
    // written last, is there.
    EXPECT_EQ(program.registry.value(HKEY_CURRENT_USER_, kKey, "websessions").has_value(),
              f.op == StandinRegistry::Op::SetValue);
  }
}

}  // namespace
}  // namespace tv
