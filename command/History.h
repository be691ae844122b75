// The recent annotation texts: the last texts confirmed with OK, most recent
// first, offered by the annotation text box and kept in a file of their own
// beside the executable (UTF-8 with a byte-order mark, CR LF, a text a line,
// so that it can be edited in any text editor). A note of several lines is
// one line of the file, as the annotation text box shows it: its lines
// joined with kLineMark (Unit1.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most texts kept.
inline constexpr std::size_t kHistoryCount = 20;

// A text as the history keeps it: as the leader writes it into the drawing
// (without control characters), a lone surrogate as U+FFFD (as a UTF-8 file
// holds it), cut to the annotation text box's length limit without splitting
// a surrogate pair. Blank when the leader would write no text.
std::u16string HistoryText(const std::u16string& text);

// The list after `text` has been confirmed: that text first, then the texts
// of `list`; each as HistoryText() keeps it, blank ones and repeats left
// out, kHistoryCount at most.
std::vector<std::u16string> PushHistory(const std::u16string& text, const std::vector<std::u16string>& list);

// The text of a file that the drafter may write (the history, the stock
// phrases): with a byte-order mark as the mark says (UTF-8, UTF-16); without
// one as UTF-8 when the bytes are UTF-8 (what most editors save), else in
// the ANSI code page (code page 932). A NUL ends the text. `whole`: the
// bytes are the whole file; else they are its start, which may end inside
// a UTF-8 character.
std::u16string DecodeTextFile(std::string_view bytes, bool whole);

// The texts of a history file's bytes: its usable lines in order, as
// PushHistory() keeps them. A byte-order mark (UTF-8, UTF-16) says the
// encoding; without one the bytes are taken as UTF-8 when they are UTF-8
// (an editor's default) and in the ANSI code page otherwise. `whole`:
// the bytes are the whole file; else they are its start, and a last line
// without its line end counts only when it is longer than a text is kept.
std::vector<std::u16string> ParseHistory(std::string_view bytes, bool whole);

// Reads the history file: a missing file is an empty list. Only the start of
// a large file is read, as much as the first kHistoryCount usable lines
// need (and never more than a few hundred kilobytes). False when the file is
// there but cannot be read: then it must not be written over.
bool LoadHistory(const std::u16string& path, std::vector<std::u16string>& list);

// Writes the list whole or not at all: into a new file beside it, which then
// replaces the old one. False when it could not (a folder that cannot be
// written to): the old file stays as it was.
bool SaveHistory(const std::u16string& path, const std::vector<std::u16string>& list);
