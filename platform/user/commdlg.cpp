// File dialogs, the color chooser and the message box: the host shows them, the runtime runs its
// own loop with exactly the owner disabled, adds the default extension and asks before replacing.
#include "platform/user/runtime.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// One record for each dialog being shown, found by its request id. RunSystemDialog adds it,
// UserPushDialogDone fills it in, and the waiting loop watches done. The defaults stand for "no
// answer": done still false after the wait means it ended early or the dialog was not shown, while
// done without accepted means the host answered no.
struct PendingDialog {
    bool done = false;
    bool accepted = false;
    int button = 0;
    std::string path;
    int filterIndex = 0;
    COLORREF color = 0;
    bool customGiven = false;
    COLORREF custom[16] = {};
};

// A map rather than a single record, since messages run during the wait and a handler may open a
// second dialog inside the first.
std::map<int, PendingDialog> pending;
int nextDialogId = 0;
DWORD lastDialogError = 0;

// Shows a system dialog and runs messages until the host answers, the owner goes away, or WM_QUIT.
bool RunSystemDialog(HostDialogRequest* request, PendingDialog* answer)
{
    // Ids count up from 1, so a late answer to an erased dialog finds no record instead of hitting
    // a newer one.
    request->id = ++nextDialogId;
    int id = request->id;
    HWND ownerTop = TopLevelHandle(request->owner);
    bool hadOwner = ownerTop != nullptr;
    // Only an owner that was enabled is disabled and later enabled again; one already disabled, as
    // by an outer dialog, stays so.
    bool disabled = ownerTop && IsWindowEnabled(ownerTop);
    if (disabled) EnableWindow(ownerTop, FALSE);
    // The record must exist before the host starts: an answer given from within startDialog would
    // otherwise find no entry and be dropped.
    pending[id] = PendingDialog{};
    bool shown = Host().startDialog(request) != FALSE;
    if (shown) {
        // hadOwner keeps a dialog without an owner from ending at once, since IsWindow is false
        // for a null handle.
        RunModalLoop(nullptr,
                     [id, ownerTop, hadOwner] { return pending[id].done || (hadOwner && !IsWindow(ownerTop)); });
        // WM_QUIT or the owner's destruction closes the dialog, as it goes with its owner.
        if (!pending[id].done) Host().cancelDialog(id);
    }
    *answer = pending[id];
    pending.erase(id);
    if (disabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    return shown && answer->done && answer->accepted;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // Any existing entry counts, a directory too.
    return stat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the folder of an absolute proposed path has gone, the nearest folder left above it (the
// home folder when only the root is); empty when it is there or the path is relative, as then
// the dialog shows the working folder.
std::string FolderShownInstead(const std::string& path)
{
    if (path.empty() || path[0] != '/') return std::string();
    std::string folder = path.substr(0, path.find_last_of('/'));
    if (folder.empty() || IsFolder(folder)) return std::string();
    while (!folder.empty() && !IsFolder(folder)) folder.erase(folder.find_last_of('/'));
    if (!folder.empty()) return folder;
    const char* home = std::getenv("HOME");
    return home && *home && IsFolder(home) ? home : "/";
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save)
{
    lastDialogError = 0;
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAMEA_SIZE32)) {
        lastDialogError = 0x0001;  // CDERR_STRUCTSIZE
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastDialogError = 0x0002;  // CDERR_INITIALIZATION
        return FALSE;
    }
    std::vector<std::string> texts;
    for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1) texts.emplace_back(p);
    std::vector<HostFileFilter> filters;
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        filters.push_back(HostFileFilter{texts[i].c_str(), texts[i + 1].c_str()});
    std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    std::string defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    for (;;) {
        HostDialogRequest request{};
        request.kind = save ? HOST_DIALOG_SAVE : HOST_DIALOG_OPEN;
        request.owner = ofn->hwndOwner;
        request.title = ofn->lpstrTitle;
        request.filters = filters.data();
        request.filterCount = static_cast<int>(filters.size());
        request.filterIndex = filters.empty() ? 0 : static_cast<int>(ofn->nFilterIndex ? ofn->nFilterIndex : 1);
        request.initialPath = initial.c_str();
        const std::string shownFolder = FolderShownInstead(initial);
        request.shownFolder = shownFolder.empty() ? nullptr : shownFolder.c_str();
        request.defaultExtension = defExt.empty() ? nullptr : defExt.c_str();
        request.fileFlags = ofn->Flags;
        PendingDialog answer;
        if (!RunSystemDialog(&request, &answer)) return FALSE;
        std::string path = answer.path;
        if (path.empty()) return FALSE;
        std::string name = BaseName(path);
        // Open takes a name as typed where that file is there, as Linux files often have no extension.
        const bool bare = !defExt.empty() && !name.empty() && name.find('.') == std::string::npos;
        if (bare && (save || !FileExists(path))) path += "." + defExt;
        // A path that does not fit fails: cutting it would name another file.
        if (path.size() + 1 > ofn->nMaxFile || path.size() + 1 > MAX_PATH) {
            lastDialogError = FNERR_BUFFERTOOSMALL;
            return FALSE;
        }
        if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && FileExists(path)) {
            std::string text = BaseName(path) + " は既に存在します。\n上書きしますか?";
            const char* caption = ofn->lpstrTitle ? ofn->lpstrTitle : "名前を付けて保存";
            if (MessageBoxA(ofn->hwndOwner, text.c_str(), caption, MB_YESNO | MB_ICONWARNING) != IDYES) {
                initial = path;
                continue;
            }
        }
        std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
        size_t slash = path.find_last_of('/');
        size_t offset = slash == std::string::npos ? 0 : slash + 1;
        size_t dot = path.find_last_of('.');
        ofn->nFileOffset = static_cast<WORD>(offset);
        ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= offset ? dot + 1 : path.size());
        if (answer.filterIndex > 0) ofn->nFilterIndex = static_cast<DWORD>(answer.filterIndex);
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
            std::string title = path.substr(offset);
            if (title.size() + 1 > ofn->nMaxFileTitle) {
                lastDialogError = FNERR_BUFFERTOOSMALL;
                return FALSE;
            }
            std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
        }
        return TRUE;
    }
}

}  // namespace

void UserPushDialogDone(int id, const HostDialogAnswer* answer)
{
    auto it = pending.find(id);
    // Only the first answer counts. A null answer ends the wait as not accepted.
    if (it == pending.end() || it->second.done) return;
    PendingDialog& p = it->second;
    p.done = true;
    if (answer) {
        p.accepted = answer->accepted != FALSE;
        p.button = answer->button;
        p.path = answer->path ? answer->path : "";
        p.filterIndex = answer->filterIndex;
        p.color = answer->color;
        p.customGiven = answer->customColorsGiven != FALSE;
        std::memcpy(p.custom, answer->customColors, sizeof(p.custom));
    }
    // The loop that waits for the answer wakes on this message.
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return lastDialogError; }

BOOL ChooseColorA(CHOOSECOLORA* cc)
{
    lastDialogError = 0;
    if (!cc || (cc->lStructSize != sizeof(CHOOSECOLORA) && cc->lStructSize != CHOOSECOLORA_SIZE32)) {
        lastDialogError = 0x0001;
        return FALSE;
    }
    COLORREF custom[16];
    // The host gets this local copy, white where the caller gave no array; the caller's array
    // changes only through the answer below.
    for (int i = 0; i < 16; ++i) custom[i] = cc->lpCustColors ? cc->lpCustColors[i] : RGB(255, 255, 255);
    HostDialogRequest request{};
    request.kind = HOST_DIALOG_COLOR;
    request.owner = cc->hwndOwner;
    request.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    request.customColors = custom;
    PendingDialog answer;
    bool ok = RunSystemDialog(&request, &answer);
    // Custom colors the person defined stay defined, whether or not the chooser was confirmed.
    if (answer.customGiven && cc->lpCustColors) std::memcpy(cc->lpCustColors, answer.custom, sizeof(answer.custom));
    if (!ok) return FALSE;
    // Keeps the low 24 bits: 0xFF102030 becomes 0x00102030.
    cc->rgbResult = answer.color & 0x00FFFFFFu;
    return TRUE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    HostDialogRequest request{};
    request.kind = HOST_DIALOG_MESSAGE;
    request.owner = owner;
    request.title = caption ? caption : "エラー";
    request.text = text ? text : "";
    request.messageType = type;
    PendingDialog answer;
    bool accepted = RunSystemDialog(&request, &answer);
    if (accepted && answer.button) return answer.button;
    // Zero tells the caller that no answer came; an answer without a usable button falls through
    // to the button set's own default.
    if (!answer.done) return 0;
    // The low four bits select the button set: MB_YESNO | MB_ICONWARNING is 0x34, which gives 4,
    // MB_YESNO, and so IDNO.
    switch (type & 0xF) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}
