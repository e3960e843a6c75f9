#pragma once
// The launcher's reader of config.ini: plain byte strings, no Qt, so the
// parser can be fuzzed on its own.

#include <cstddef>
#include <string>
#include <vector>

namespace bootrun {

// config.ini is a few lines; a larger file is not read.
constexpr size_t kMaxConfigBytes = 1024 * 1024;

// The whole file, or an empty string when it cannot be opened or holds more
// than maxBytes (then *tooLarge is set, and reading stopped there).
std::string readFileToString(const std::string &path, size_t maxBytes = std::string::npos,
                             bool *tooLarge = nullptr);

// Every occurrence of `from` replaced, scanning on behind each replacement.
std::string replaceAll(std::string text, const std::string &from, const std::string &to);

// Pieces between occurrences of `delimiter`; empty pieces are dropped.
std::vector<std::string> splitString(const std::string &text, const std::string &delimiter);

// Strips leading and trailing blanks, "\n", "\r" and "\t".
std::string trimWhitespace(const std::string &text);

struct VersionEntry {
    std::string name;  // program file inside the version folder
    std::string ver;   // installed version, also the version folder's name
};

// The "name" and "ver" keys of the "[version]" section; empty when missing.
VersionEntry parseVersionSection(const std::string &content);

// Dotted decimal parts, e.g. "1.0.3.27".
bool isVersionText(const std::string &ver);
// A single path component that names a file, e.g. "zorjw1v1_Student".
bool isPlainFileName(const std::string &name);

}  // namespace bootrun
