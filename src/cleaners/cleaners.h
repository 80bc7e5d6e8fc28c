// The cleaners, one per clean option, each erasing one kind of trace.
// Each is called with what it works with and nothing else; its result, if it
// had one, would be ignored: a cleaner reports only through the status list.
// The file that holds each one is named for what it erases.
#pragma once
#include "cleaners/cleaner_context.h"

namespace tv {

using Cleaner = void(CleanerContext& context);

// Browser
void HisTory(CleanerContext& context);  // history.cpp: the visited-pages history and the History folder
void IETemp(CleanerContext& context);   // cached_pages.cpp: the cache's pages and the Temporary Internet Files folder
void Typed(CleanerContext& context);    // typed_urls.cpp: the addresses typed in the browser
void Cookies(CleanerContext& context);  // cookies.cpp: the cache's cookies and the Cookies folder
// Windows
void Temp(CleanerContext& context);      // temp_folder.cpp: the user's temporary folder
void Recent(CleanerContext& context);    // recent_documents.cpp: the Recent folder, then the recent-documents list
void Run(CleanerContext& context);       // run_commands.cpp: the Run box's history
void Searched(CleanerContext& context);  // searched_files.cpp: the file-search history
// Programs: their recent-file lists (program_lists.cpp)
void WM(CleanerContext& context);
void Paint(CleanerContext& context);
void Word(CleanerContext& context);
void Zip(CleanerContext& context);
void Rar(CleanerContext& context);
void nero(CleanerContext& context);
void Cover(CleanerContext& context);
void VBR(CleanerContext& context);
// Today's browsers, every profile of each one found (web_*.cpp)
void WebHistory(CleanerContext& context);   // web_history.cpp: visited pages, downloads, typed addresses
void WebCache(CleanerContext& context);     // web_cache.cpp: the page, code and GPU caches
void WebCookies(CleanerContext& context);   // web_cookies.cpp: cookies and site data
void WebForms(CleanerContext& context);     // web_forms.cpp: what was typed into forms
void WebSessions(CleanerContext& context);  // web_sessions.cpp: the tabs and windows a browser would restore

}  // namespace tv
