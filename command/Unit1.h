// Unit1: the leader command's dialog logic (TForm1).
// The view calls the handlers; the logic talks to the controls only through
// TFormView (Controls.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include "Controls.h"

// Caption of the window and title of the application.
inline const std::u16string kAppTitle = u"Tavrin\uFF0D\u5F15\u51FA\u6CE8\u91C8\u6587\u5B57";

// The eleven end-mark items of RadioGroup1 (index 0..10, mark code index + 1).
extern const char16_t* const kMarkItems[11];
// The two direction items of RadioGroup2.
extern const char16_t* const kDirectionItems[2];

// Length of the first line of a value typed into a single-line edit: up to
// its first CR, LF or NUL. Each of them would end a line of the settings file
// (NUL the whole file), so neither the edits nor the settings file keep more.
std::size_t SingleLineLength(std::u16string_view s);

class TForm1 {
public:
    // exePath: full path of the running executable (the platform layer in
    // main, a file name inside a temporary folder in tests).
    TForm1(TFormView& view, std::u16string exePath);
    ~TForm1();

    std::u16string AppPath;   // folder of the executable, with trailing delimiter; empty: unknown
    std::u16string DatFile;   // executable path with the extension ".dat"; empty: none
    bool OKflag = false;
    int32_t cb1 = 0;
    std::unique_ptr<TJGdata> JG;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void ComboBox1Select();
    void FormClose();

    void OpenDatFile();
    void SaveDatFile();

private:
    TFormView& view_;
    std::u16string exePath_;
    bool closed_ = false;
    void FillComboBox1();
    void WriteLeader();
};
