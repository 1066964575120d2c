// The Japanese texts of every message box, in the order of their codes.
#include "resources/messages.h"

#include <cstring>

namespace {

const char* const OPEN_CAPTION = "開く";
const char* const SAVE_CAPTION = "名前を付けて保存";
// The same text as the caption of the image size dialog, so the box carries the title of the
// dialog whose input it is about. The two are separate literals and have to be changed together.
const char* const NEW_CAPTION = "画像のサイズ";
const char* const PASTE_CAPTION = "貼り付け";
const char* const COPY_CAPTION = "ｺﾋﾟｰ";
// The first line of every message about a damaged file; a second line names the damage.
#define DAMAGED_FILE "ファイル「%s」は壊れているため開けません。\n"

// A long path would make the box wider than the screen; past this many bytes it is shortened.
const size_t SUBJECT_MAX_BYTES = 240;
// Three bytes in UTF-8, added after the limit is applied, so a shortened subject takes up to 243
// bytes in the finished text.
const char* const ELLIPSIS = "…";

}  // namespace

const MessageText messageTable[MSG_COUNT] = {
    // MSG_LOAD_OPEN
    {OPEN_CAPTION, "ファイル「%s」を開けません。", MB_ICONERROR},
    // MSG_LOAD_READ
    {OPEN_CAPTION, "ファイル「%s」を読み込む途中でエラーが起きました。\n今の画像はそのまま残っています。",
     MB_ICONERROR},
    // MSG_LOAD_NOT_BMP
    {OPEN_CAPTION, "ファイル「%s」はビットマップ (*.bmp) ファイルではありません。", MB_ICONERROR},
    // A damaged file: the first line is the same for every kind of damage, the second says which.
    // MSG_LOAD_HEADER_SIZE
    {OPEN_CAPTION, DAMAGED_FILE "情報ヘッダーの大きさが、知られているどの形式とも合いません。", MB_ICONERROR},
    // MSG_LOAD_HEADER_CUT
    {OPEN_CAPTION, DAMAGED_FILE "ファイルが情報ヘッダーの途中で終わっています。", MB_ICONERROR},
    // MSG_LOAD_PLANES
    {OPEN_CAPTION, DAMAGED_FILE "プレーンの数が 1 ではありません。", MB_ICONERROR},
    // MSG_LOAD_DIMENSIONS
    {OPEN_CAPTION, DAMAGED_FILE "画像の幅が 1 より小さいか、高さが 0 です。", MB_ICONERROR},
    // MSG_LOAD_TOP_DOWN_RLE
    {OPEN_CAPTION, DAMAGED_FILE "圧縮された画像なのに、行が上から下へ並んでいるとされています。", MB_ICONERROR},
    // MSG_LOAD_MASKS_CUT
    {OPEN_CAPTION, DAMAGED_FILE "ファイルが色のマスクの途中で終わっています。", MB_ICONERROR},
    // MSG_LOAD_COLOR_COUNT
    {OPEN_CAPTION, DAMAGED_FILE "カラーテーブルの色の数が、1 ピクセルのビット数で表せる数を超えています。",
     MB_ICONERROR},
    // MSG_LOAD_NO_COLORS
    {OPEN_CAPTION, DAMAGED_FILE "カラーテーブルを置く場所がありません。", MB_ICONERROR},
    // MSG_LOAD_COLORS_CUT
    {OPEN_CAPTION, DAMAGED_FILE "ファイルがカラーテーブルの途中で終わっています。", MB_ICONERROR},
    // MSG_LOAD_PIXEL_OFFSET
    {OPEN_CAPTION, DAMAGED_FILE "画素データの位置がヘッダーの中を指しています。", MB_ICONERROR},
    // MSG_LOAD_NO_PIXELS
    {OPEN_CAPTION, DAMAGED_FILE "画素データがまったくありません。", MB_ICONERROR},
    // MSG_LOAD_PIXELS_MISSING
    {OPEN_CAPTION, DAMAGED_FILE "画素データが、ヘッダーに書かれた大きさに比べてはるかに足りません。", MB_ICONERROR},
    // MSG_LOAD_UNSUPPORTED
    {OPEN_CAPTION, "ファイル「%s」は、このプログラムが扱えない色数または圧縮形式のビットマップです。", MB_ICONERROR},
    // MSG_LOAD_TOO_LARGE
    {OPEN_CAPTION, "ファイル「%s」の画像は大きすぎて開けません。", MB_ICONERROR},
    // MSG_LOAD_NO_MEMORY
    {OPEN_CAPTION, "ファイル「%s」を開くためのメモリーが足りません。", MB_ICONERROR},
    // MSG_LOAD_PATH_TOO_LONG
    {OPEN_CAPTION, "ファイル名「%s」が長すぎるため開けません。", MB_ICONERROR},
    // MSG_LOAD_FAILED
    {OPEN_CAPTION, "ファイル「%s」を開けませんでした。", MB_ICONERROR},
    // MSG_OPEN_DIALOG_PATH_TOO_LONG
    {OPEN_CAPTION, "選んだファイルのパスが長すぎるため開けません。パスは %s バイトまでです。", MB_ICONERROR},
    // MSG_SAVE_NO_IMAGE
    {SAVE_CAPTION, "保存する画像がありません。", MB_ICONERROR},
    // MSG_SAVE_CREATE
    {SAVE_CAPTION, "ファイル「%s」を作れませんでした。", MB_ICONERROR},
    // MSG_SAVE_WRITE
    {SAVE_CAPTION, "ファイル「%s」に書き込めませんでした。\n元のファイルはそのまま残っています。", MB_ICONERROR},
    // MSG_SAVE_PATH_TOO_LONG
    {SAVE_CAPTION, "ファイル名「%s」が長すぎるため保存できません。", MB_ICONERROR},
    // MSG_SAVE_NO_MEMORY
    {SAVE_CAPTION, "ファイル「%s」を保存するためのメモリーが足りません。", MB_ICONERROR},
    // MSG_SAVE_FAILED
    {SAVE_CAPTION, "ファイル「%s」を保存できませんでした。", MB_ICONERROR},
    // MSG_SAVE_DIALOG_PATH_TOO_LONG
    {SAVE_CAPTION, "選んだファイルのパスが長すぎるため保存できません。パスは %s バイトまでです。", MB_ICONERROR},
    // MSG_NEW_EMPTY_SIZE
    {NEW_CAPTION, "幅と高さには 1 以上の数を入れてください。", MB_ICONWARNING},
    // MSG_NEW_NO_MEMORY
    {NEW_CAPTION, "%s ピクセルの画像を作るためのメモリーが足りません。\nもっと小さいサイズを入れてください。",
     MB_ICONWARNING},
    // MSG_PASTE_UNREADABLE
    {PASTE_CAPTION, "クリップボードの画像を貼り付けられません。\n扱えない形式か、データが壊れています。", MB_ICONERROR},
    // MSG_COPY_FAILED
    {COPY_CAPTION,
     "選んだ範囲をクリップボードにコピーできませんでした。\nメモリーが足りないか、クリップボードが使えません。",
     MB_ICONERROR},
    // MSG_LOAD_NOT_FOUND
    {OPEN_CAPTION, "ファイル「%s」を開けません。\nそのファイルは見つかりません。", MB_ICONERROR},
    // MSG_LOAD_FOLDER_MISSING
    {OPEN_CAPTION, "ファイル「%s」を開けません。\nファイルのあるはずのフォルダーがありません。", MB_ICONERROR},
    // MSG_LOAD_ACCESS_DENIED
    {OPEN_CAPTION, "ファイル「%s」を開けません。\nこのファイルを読み取る権限がありません。", MB_ICONERROR},
    // MSG_LOAD_IS_FOLDER
    {OPEN_CAPTION, "「%s」はフォルダーのため開けません。", MB_ICONERROR},
    // MSG_SAVE_FOLDER_MISSING
    {SAVE_CAPTION, "ファイル「%s」を保存できません。\n保存先のフォルダーがありません。", MB_ICONERROR},
    // MSG_SAVE_ACCESS_DENIED
    {SAVE_CAPTION, "ファイル「%s」を保存できません。\nこのフォルダーに書き込む権限がありません。", MB_ICONERROR},
    // MSG_SAVE_READ_ONLY
    {SAVE_CAPTION, "ファイル「%s」は読み取り専用のため上書きできません。\n元のファイルはそのまま残っています。",
     MB_ICONERROR},
    // MSG_SAVE_READ_ONLY_DISK
    {SAVE_CAPTION, "ファイル「%s」を保存できません。\n保存先のディスクは読み取り専用です。", MB_ICONERROR},
    // MSG_SAVE_DISK_FULL
    {SAVE_CAPTION, "ファイル「%s」を保存できませんでした。\nディスクの空きが足りません。", MB_ICONERROR},
    // MSG_SAVE_IS_FOLDER
    {SAVE_CAPTION, "「%s」はフォルダーのため、この名前では保存できません。", MB_ICONERROR},
    // MSG_SAVE_WRITE_NEW
    {SAVE_CAPTION, "ファイル「%s」に書き込めませんでした。", MB_ICONERROR},
    // MSG_LOAD_DEVICE
    {OPEN_CAPTION, "「%s」はデバイスのため開けません。\n画像のファイルを選んでください。", MB_ICONERROR},
    // MSG_LOAD_PIPE
    {OPEN_CAPTION, "「%s」は名前付きパイプかソケットのため開けません。\n画像のファイルを選んでください。",
     MB_ICONERROR},
    // MSG_LOAD_SYSTEM_FILE
    {OPEN_CAPTION,
     "「%s」はシステムが情報を見せるための特別なファイル (/proc や /sys など) のため開けません。\n"
     "画像のファイルを選んでください。",
     MB_ICONERROR},
    // MSG_SAVE_FOLDER_REFUSES
    {SAVE_CAPTION, "ファイル「%s」を保存できません。\n保存先のフォルダーには、ファイルを作ることができません。",
     MB_ICONERROR},
    // MSG_DROP_OTHERS_NOT_OPENED
    {OPEN_CAPTION,
     "ファイル「%s」を開きました。\n"
     "一度に開けるファイルは 1 つだけのため、一緒にドロップされたほかのファイルは開いていません。",
     MB_ICONINFORMATION},
};

namespace {

// The length of at most max bytes of text that ends on a whole UTF-8 character.
size_t CharacterPrefix(const char* text, size_t length, size_t max)
{
    // Besides being the quick way out, this makes the loop's first read valid: past this line max
    // is less than length, so text[max] is still inside the text.
    if (length <= max) return length;
    // The byte at cut is the first one left out. While it is a continuation byte (binary 10xxxxxx)
    // the cut would split a character, so it moves back. For "a" followed by a three-byte
    // character, with max 3, cut goes 3, 2, 1 and stops at the lead byte, leaving just "a".
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Can be 0 when not even the first character fits.
    return cut;
}

// Appends up to length bytes of piece to out at *used, keeping room for the terminator.
void Append(char* out, size_t size, size_t* used, const char* piece, size_t length)
{
    // Needs size of at least 1 and *used of at most size - 1, or the unsigned subtraction wraps to
    // a huge room. FormatMessageText returns early for size 0, and take never exceeds room, so
    // this holds from one call to the next.
    size_t room = size - 1 - *used;
    size_t take = CharacterPrefix(piece, length, room);
    std::memcpy(out + *used, piece, take);
    *used += take;
    // Written after each piece, so out is a complete string even if nothing more is appended.
    // *used does not count this byte, and the next piece overwrites it.
    out[*used] = '\0';
}

}  // namespace

// Builds the text in pieces: what precedes "%s", the subject, an ellipsis if the subject was
// shortened, then the rest. Output that does not fit is cut without any report to the caller.
void FormatMessageText(MessageId id, const char* subject, char* out, size_t size)
{
    if (size == 0) return;
    // Set before the id is checked, so an id outside the table leaves an empty string rather than
    // old buffer contents.
    out[0] = '\0';
    if (id < 0 || id >= MSG_COUNT) return;
    const char* text = messageTable[id].text;
    const char* mark = std::strstr(text, "%s");
    size_t used = 0;
    // Texts such as that of MSG_SAVE_NO_IMAGE have no place for a subject, and whatever was passed
    // is ignored.
    if (!mark) {
        Append(out, size, &used, text, std::strlen(text));
        return;
    }
    Append(out, size, &used, text, static_cast<size_t>(mark - text));
    // A null subject counts as empty, so the brackets around "%s" appear with nothing between
    // them.
    size_t subjectLength = subject ? std::strlen(subject) : 0;
    // The limit applies to the subject alone, so that the explanation after it is still shown. A
    // path of 300 ASCII bytes is cut to 240 and then gets the ellipsis.
    size_t shown = CharacterPrefix(subject ? subject : "", subjectLength, SUBJECT_MAX_BYTES);
    Append(out, size, &used, subject ? subject : "", shown);
    // Compares with the subject's own limit only. A subject that Append cuts because out is full
    // gets no ellipsis from this test.
    if (shown < subjectLength) Append(out, size, &used, ELLIPSIS, std::strlen(ELLIPSIS));
    // Skips the two bytes of "%s".
    Append(out, size, &used, mark + 2, std::strlen(mark + 2));
}
