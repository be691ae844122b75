// The number readers of MyFunc on a view of the text, for readers that hold
// their tokens in a buffer of their own (no string per token). Private to the
// project's libraries; StrToIntZ and StrToFloatZ are these on a whole string.
#pragma once

#include <cstdint>
#include <string_view>

int32_t StrToIntView(std::u16string_view s);
double StrToFloatView(std::u16string_view s);
