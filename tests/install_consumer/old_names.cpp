// A command written against release 1.0 used the platform layer under its
// old top-level name; it still builds (with a deprecation warning, silenced
// for this file) and reaches the same functions.
#include <string>

#include <leadernote/Platform.h>

bool OldNamesStillBuild() { return platform::Utf8ToUtf16("a") == leadernote::platform::Utf8ToUtf16("a"); }
