// The number readers and writer of MyFunc without a string of their own, for
// the reader's tokens and the writer's records (no string per number).
// Private to the project's libraries; StrToIntZ, StrToFloatZ and FloatStr are
// these on whole strings.
#pragma once

#include <cstdint>
#include <string_view>

int32_t StrToIntView(std::u16string_view s);
double StrToFloatView(std::u16string_view s);
// Writes FloatStr(v) at o (room for 32 units); returns the end.
char16_t* FloatStrTo(char16_t* o, double v);
