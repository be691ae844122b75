// The stock phrases (定型文): a file that the drafter writes beside the
// executable (its name with ".phrases.txt"), never the program. One phrase a
// line, as the annotation text box shows it (a note of several lines with
// its lines joined by kLineMark, Unit1.h); a line 【見出し】 starts a group
// under that heading; blank lines are passed over. UTF-8 with or without a
// byte-order mark, or code page 932 (DecodeTextFile, History.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most items offered (headings included): far more than a drafter's
// list, few enough for the box's list to fill at once.
inline constexpr std::size_t kPhraseCount = 10000;
// The most bytes read of the file.
inline constexpr std::size_t kPhraseFileRead = 4 * 1024 * 1024;

// An item of the text box's list: a phrase, or a group's heading.
struct TPhrase {
    std::u16string text;  // the phrase as HistoryText() keeps it; a heading with its brackets
    bool heading = false;
};

// Whether the line is a group heading: 【 first and 】 last (spaces around
// them passed over), something between them.
bool IsPhraseHeading(std::u16string_view line);

// The items of a phrases file's bytes, in the file's order: headings of
// groups that hold a phrase, and the non-blank phrases, kPhraseCount items at
// most. `whole`: the bytes are the whole file; else its start, whose last line
// without a line end is left out.
std::vector<TPhrase> ParsePhrases(std::string_view bytes, bool whole);

// Reads the phrases file (its first kPhraseFileRead bytes). A missing file
// or one that cannot be read gives no items: never an error.
std::vector<TPhrase> LoadPhrases(const std::u16string& path);
