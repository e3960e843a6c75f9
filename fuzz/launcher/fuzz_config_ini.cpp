// The launcher's config.ini reader on arbitrary bytes.
#include "BootConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string content(reinterpret_cast<const char *>(data), size);
    const bootrun::VersionEntry entry = bootrun::parseVersionSection(content);
    // Values come from single lines split at "=": neither can hold either.
    for (const std::string *value : {&entry.name, &entry.ver}) {
        if (value->find('\n') != std::string::npos || value->find('=') != std::string::npos)
            std::abort();
    }
    bootrun::isVersionText(entry.ver);
    bootrun::isPlainFileName(entry.name);
    for (const std::string &piece : bootrun::splitString(content, "\r\n"))
        if (piece.empty())
            std::abort();
    bootrun::replaceAll(content, "\\", "/");
    return 0;
}
