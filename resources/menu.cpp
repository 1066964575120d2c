// The main menu (136): three pop-ups whose items the menu-state rules address by position,
// so separators are entries of their own.
#include <iterator>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

static const RES_MENUITEM mainMenuItems[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {MF_STRING, IDM_FILE_NEW, "新規作成(&N)..."},
    {MF_STRING, IDM_FILE_OPEN, "開く(&O)..."},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, IDM_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    {MF_SEPARATOR, 0, ""},
    {MF_END, IDM_FILE_EXIT, "終了(&X)"},
    // The Edit label has no access key; its "(E)" is plain text.
    {MF_POPUP, 0, "編集(E)"},
    {MF_STRING, IDM_EDIT_UNDO, "元に戻す(&U)"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, IDM_EDIT_COPY, "ｺﾋﾟｰ(&C)"},
    {MF_END, IDM_EDIT_PASTE, "貼り付け(&P)"},
    {MF_POPUP | MF_END, 0, "表示(&V)"},
    {MF_STRING, IDM_VIEW_TOOLBOX, "ﾂｰﾙﾎﾞｯｸｽ(&T)"},
    {MF_STRING, IDM_VIEW_COLOR_BOX, "ｶﾗｰﾎﾞｯｸｽ(C)"},
    {MF_STRING, IDM_VIEW_ALPHA_BOX, "透明度ﾎﾞｯｸｽ(&A)"},
    {MF_SEPARATOR, 0, ""},
    {MF_END, IDM_VIEW_INITIAL_LAYOUT, "初期状態(&I)"},
};

const RES_MENU mainMenu = {mainMenuItems, static_cast<int>(std::size(mainMenuItems))};
