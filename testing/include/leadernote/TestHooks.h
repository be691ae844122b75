/// @file
/// Hooks of the platform layer for tests (target leadernote::testing; the
/// functions are in leadernote::platform): a fixed decimal separator instead of
/// the user's number settings, and an Escape key that a test presses.
#pragma once

#include <functional>

namespace leadernote::platform {

/// Replaces the decimal separator of the user's number settings that FloatStr() writes (and
/// DecimalSeparator() gives) with `sep`; 0 returns to the user's setting.
void OverrideDecimalSeparator(char16_t sep);

/// While a hook is set, EscapeKeyDown() (and so EscPressed() and the re-emission passes) returns
/// what it returns instead of asking the keyboard; nullptr removes it.
void SetEscapeKeyHook(std::function<bool()> hook);

}  // namespace leadernote::platform
