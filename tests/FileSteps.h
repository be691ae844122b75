// Faults at single file steps of the platform layer, through the hook it has
// for its tests, and the new files a save may leave behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "System.h"

// While alive, every file step of the platform layer goes through `hook`.
class FileStepHookScope {
public:
    explicit FileStepHookScope(leadernote::platform::system::FileStepHook hook) {
        leadernote::platform::system::SetFileStepHook(std::move(hook));
    }
    ~FileStepHookScope() { leadernote::platform::system::SetFileStepHook(nullptr); }
    FileStepHookScope(const FileStepHookScope&) = delete;
    FileStepHookScope& operator=(const FileStepHookScope&) = delete;
};

// The name ends with `end` (a file name given without its folder).
inline bool NameEndsWith(std::u16string_view name, std::u16string_view end) {
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

// The new files of saves that stayed behind in dir (a save's own names end in ".tmp").
inline std::vector<std::string> LeftoverNewFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
    }
    return names;
}
