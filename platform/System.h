// What each system's half of the platform layer (posix.cpp, win32.cpp) gives
// the shared half (common.cpp). Private to the platform layer.
#pragma once

namespace platform::system {

// The decimal separator of the user's number settings, read from the system.
char16_t ReadUserDecimalSeparator();
// The Escape key's state right now, as the system reports it.
bool EscapeKeyDown();
// The byte starts a two-byte character in the ANSI code page.
bool IsAnsiLeadByte(unsigned char b);

}  // namespace platform::system
