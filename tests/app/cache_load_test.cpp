// The window lists the cache when it loads, and its two cache options erase
// what was listed, once per run of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clean/clean_options.h"
#include "tests/app/form1_fixture.h"

namespace tv {
namespace {

struct Seeded {
  const char* url;
  bool cookie;
};
// Two pages and two cookies, interleaved, so that the listing has to part them by kind. The order
// within each kind is also the order the lists are compared in.
constexpr Seeded kEntries[] = {
    {"http://www.example.com/", false},
    {"Cookie:me@example.com/", true},
    {"http://www.example.com/style.css", false},
    {"Cookie:me@shop.example/cart", true},
};

// The addresses are plain ASCII, so widening them character by character is exact.
std::vector<std::wstring> urls(bool cookies) {
  std::vector<std::wstring> out;
  for (const Seeded& e : kEntries)
    if (e.cookie == cookies) out.push_back(std::wstring(e.url, e.url + std::char_traits<char>::length(e.url)));
  return out;
}

struct CacheLoadTest : Form1Fixture {
  // Fills the cache in the constructor, before a test body can call load(), because entries added
  // after the load are not listed.
  CacheLoadTest() {
    for (const Seeded& e : kEntries) urlCache.add(e.url, e.cookie ? COOKIE_CACHE_ENTRY_ : NORMAL_CACHE_ENTRY_);
  }
  // The addresses from the "-->" lines, without that mark and sorted, so that the tests compare
  // which entries were reported and not their order.
  std::vector<std::wstring> urlLines() const {
    std::vector<std::wstring> lines;
    for (const std::wstring& line : form.List1->items())
      if (line.starts_with(L"-->")) lines.push_back(line.substr(3));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(CacheLoadTest, LoadingListsTheCacheAfterTheTicksAndEmptiesTheStatusList) {
  form.List1->addItem(L"a line from before the load");
  // Neither 0 nor 1, so the check below also fails when the callback never runs.
  int groupBoxAtListing = -1;
  // Reads the box from inside the listing; read after load() it could not show which of the two
  // came first.
  urlCache.afterSizeReported = [&](const std::string&) { groupBoxAtListing = box("Check3").value(); };
  form.load();
  EXPECT_EQ(groupBoxAtListing, 1) << "the boxes were ticked before the cache was listed";
  EXPECT_EQ(form.List2->items(), urls(false));
  EXPECT_EQ(form.List3->items(), urls(true));
  EXPECT_EQ(form.List1->listCount(), 0);
  EXPECT_EQ(urlCache.openFindCount(), 0);
  EXPECT_EQ(kernel.regionCount(), 0) << "the block lives only while the listing runs";
}

TEST_F(CacheLoadTest, OnePressErasesTheListedEntriesAndASecondPressWritesNoUrlLine) {
  form.load();
  urlCache.add("http://later.example/");  // not listed at load: no cleaner reaches it by its address
  screen.click(*form.Command2);
  std::vector<std::wstring> expected = urls(false);
  for (const std::wstring& url : urls(true)) expected.push_back(url);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(urlLines(), expected);
  // There are two entries of each kind, and each row stays in its list with its text replaced.
  EXPECT_EQ(form.List2->items(), std::vector<std::wstring>(2, L"Removed"));
  EXPECT_EQ(form.List3->items(), std::vector<std::wstring>(2, L"Removed"));
  EXPECT_EQ(urlCache.urls(), std::vector<std::string>{"http://later.example/"});
  EXPECT_TRUE(form.CacheDone);
  EXPECT_TRUE(form.CookiesDone);
  EXPECT_EQ(form.CookieIndex, 2);

  screen.click(*form.Command2);
  EXPECT_TRUE(urlLines().empty());
  // One status line for each of the sixteen options ticked at load, and the "->Completed<-" line.
  EXPECT_EQ(form.List1->listCount(), 17);
}

TEST_F(CacheLoadTest, EachCacheOptionErasesItsOwnListOnly) {
  const struct {
    const char* box;
    bool cookies;
  } options[] = {{"chIETemp", false}, {"chCook", true}};
  for (const auto& option : options) {
    SCOPED_TRACE(option.box);
    // A new program for each option: the erased entries and the Done flags of one pass would spoil
    // the next.
    Form1Program program;
    for (const Seeded& e : kEntries) program.urlCache.add(e.url, e.cookie ? COOKIE_CACHE_ENTRY_ : NORMAL_CACHE_ENTRY_);
    program.form.load();
    // Loading ticks the boxes, so the others are cleared after it and not before.
    for (const CleanOption& o : kCleanOptions)
      if (std::string(o.box) != option.box) program.box(o.box).setValue(0);
    program.screen.click(*program.form.Command2);
    // The entries of the other kind, in the order they were added, must be what remains.
    std::vector<std::string> left;
    for (const Seeded& e : kEntries)
      if (e.cookie != option.cookies) left.push_back(e.url);
    EXPECT_EQ(program.urlCache.urls(), left);
    EXPECT_EQ(program.form.CacheDone, !option.cookies);
    EXPECT_EQ(program.form.CookiesDone, option.cookies);
  }
}

}  // namespace
}  // namespace tv
