// Helpers for the file-reader tests: a fresh working directory per test,
// byte streams, and catching a fatal error with its logged message.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/fatal_error.h"

namespace reader_test {

using Bytes = std::vector<uint8_t>;

// Makes a fresh temporary directory the working directory for its
// lifetime; the old working directory and the files come back afterwards.
class ScratchDir {
public:
    ScratchDir() {
        old_ = std::filesystem::current_path();
        char pattern[] = "/tmp/trudgel-readers-XXXXXX";
        char* made = mkdtemp(pattern);
        if (made == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            return;
        }
        path_ = made;
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_);
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::filesystem::path old_, path_;
};

inline void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
}

inline void WriteFile(const std::string& name, const Bytes& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
}

inline bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A stream holding the first `length` bytes (all by default), at its start.
// The caller closes it.
inline std::FILE* StreamOf(const Bytes& bytes, size_t length = SIZE_MAX) {
    std::FILE* stream = std::tmpfile();
    if (length > bytes.size()) {
        length = bytes.size();
    }
    if (length > 0) {
        std::fwrite(bytes.data(), 1, length, stream);
    }
    std::rewind(stream);
    return stream;
}

// Runs `action`; when it ends in FatalError, the message found in
// "error.log", otherwise "(no fatal error)".
template <class Action>
std::string FatalMessageOf(Action&& action) {
    std::remove("error.log");
    try {
        action();
    } catch (const ProgramEnd&) {
        return ReadFile("error.log");
    }
    return "(no fatal error)";
}

inline void Append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline void Append(Bytes& bytes, std::initializer_list<int> values) {
    for (int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
    }
}

}  // namespace reader_test
