// Helpers shared by the libFuzzer targets: a private scratch folder, a
// failure that libFuzzer records as a crash together with the input, and the
// tests' own helpers (TestSupport.h).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "TestSupport.h"

// Stops the run with a message; libFuzzer saves the input as a crash.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// One folder per fuzzing process, removed when the process ends normally. In
// memory (/dev/shm) where there is one: on ext4 every rewrite of a truncated
// file is flushed to disk at close, which would make the disk the bottleneck.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, ec) && ::access("/dev/shm", W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
        auto p = base / ("leadernote-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return p;
    }();
    return dir;
}

// Replaces a file with the bytes; a failed write stops the run.
inline void WriteFileBytes(const std::filesystem::path& p, std::string_view bytes) {
    FUZZ_CHECK(WriteBytes(p, bytes));
}

// A text holds a line break or NUL: written to the host's file, it would
// start a record nobody wrote.
inline bool HasLineBreak(std::u16string_view s) {
    return s.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}
