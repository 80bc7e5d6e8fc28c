/*
 * Erases each program's recent files by passing its table from program_lists.h to
 * cleanNumberedList; WM, Word and Rar then also clear a second list through cleanEnumeratedList.
 */
#include "cleaners/program_lists.h"

#include "cleaners/cleaners.h"
#include "cleaners/enumerated_lists.h"

namespace tv {
void WM(CleanerContext& context) {
  cleanNumberedList(context, kMediaPlayer);
  cleanEnumeratedList(context, enumerated_lists::MediaPlayerFiles);
}
void Paint(CleanerContext& context) { cleanNumberedList(context, kPaint); }
void Word(CleanerContext& context) {
  cleanNumberedList(context, kWordPad);
  cleanEnumeratedList(context, enumerated_lists::WordPadFiles);  // the WordPad of later systems
}
void Zip(CleanerContext& context) { cleanNumberedList(context, kWinZip); }
void Rar(CleanerContext& context) {
  // One call covers the three WinRAR keys: the prefix is empty and numbering starts at 0, so "0"
  // to "100" are tried under each.
  cleanNumberedList(context, kWinRar);
  cleanEnumeratedList(context, enumerated_lists::RarDialogs);
}
void nero(CleanerContext& context) { cleanNumberedList(context, kNero); }
void Cover(CleanerContext& context) { cleanNumberedList(context, kCoverDesigner); }
void VBR(CleanerContext& context) { cleanNumberedList(context, kVisualBasic); }

}  // namespace tv
