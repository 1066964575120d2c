// Showing a message of the message table.
#include "state/state.h"

namespace {

// Room for the longest text of the table with a shortened file name.
const size_t MESSAGE_TEXT_BYTES = 1024;

}  // namespace

void ShowMessage(HWND owner, MessageId id, const char* subject)
{
    if (id < 0 || id >= MSG_COUNT) return;
    char text[MESSAGE_TEXT_BYTES];
    FormatMessageText(id, subject, text, sizeof text);
    MessageBoxA(owner, text, messageTable[id].caption, MB_OK | messageTable[id].icon);
}
