#include "BootConfig.h"

#include <cstdio>

namespace bootrun {

std::string readFileToString(const std::string &path, size_t maxBytes, bool *tooLarge)
{
    std::string content;
    if (tooLarge)
        *tooLarge = false;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return content;
    char chunk[10240];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        content.append(chunk, got);
        if (content.size() > maxBytes) {
            // Read no further: the file is refused whole.
            content.clear();
            if (tooLarge)
                *tooLarge = true;
            break;
        }
        if (got < sizeof chunk)
            break;
    }
    std::fclose(file);
    return content;
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return text;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

std::vector<std::string> splitString(const std::string &text, const std::string &delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t pos = text.find(delimiter); pos != std::string::npos;
         pos = text.find(delimiter, start)) {
        if (pos > start)
            pieces.push_back(text.substr(start, pos - start));
        start = pos + delimiter.size();
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

std::string trimWhitespace(const std::string &text)
{
    static const char kBlank[] = " \n\r\t";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

VersionEntry parseVersionSection(const std::string &content)
{
    static const std::string kHeader = "[version]";
    VersionEntry entry;
    const size_t header = content.find(kHeader);
    if (header == std::string::npos)
        return entry;

    // The section ends at the next "[", which takes the character before it
    // (normally the line break) along.
    const std::string rest = content.substr(header + kHeader.size());
    const size_t next = rest.find('[');
    std::string body;
    if (next == std::string::npos)
        body = rest;
    else if (next >= 1)
        body = rest.substr(0, next - 1);

    bool haveName = false, haveVer = false;
    for (const std::string &raw : splitString(body, "\n")) {
        const std::string line = trimWhitespace(raw);
        if (line.empty())
            continue;
        const std::vector<std::string> pieces = splitString(line, "=");
        if (pieces.size() != 2)
            continue;
        if (pieces[0] == "name") {
            entry.name = pieces[1];
            haveName = true;
        } else if (pieces[0] == "ver") {
            entry.ver = pieces[1];
            haveVer = true;
        }
        if (haveName && haveVer)
            break;
    }
    return entry;
}

bool isVersionText(const std::string &ver)
{
    bool digitBefore = false;
    for (const char c : ver) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;  // also false for an empty text or a trailing dot
}

bool isPlainFileName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

}  // namespace bootrun
