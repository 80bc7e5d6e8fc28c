#include "cleaners/program_lists.h"

#include "cleaners/cleaners.h"

namespace tv {
void WM(CleanerContext& context) { cleanNumberedList(context, kMediaPlayer); }
void Paint(CleanerContext& context) { cleanNumberedList(context, kPaint); }
void Word(CleanerContext& context) { cleanNumberedList(context, kWordPad); }
void Zip(CleanerContext& context) { cleanNumberedList(context, kWinZip); }
void Rar(CleanerContext& context) { cleanNumberedList(context, kWinRar); }
void nero(CleanerContext& context) { cleanNumberedList(context, kNero); }
void Cover(CleanerContext& context) { cleanNumberedList(context, kCoverDesigner); }
void VBR(CleanerContext& context) { cleanNumberedList(context, kVisualBasic); }

}  // namespace tv
