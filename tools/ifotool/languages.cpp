// The English names of the two-letter language codes.
#include "languages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace ifotool {

namespace {

struct LanguageEntry {
    char code[3];
    const char* name;
};

// The generated table: every ISO 639-2 entry that has a two-letter code, sorted by that code.
const LanguageEntry kLanguages[] = {
#include "iso639_names.inc"
};

} // namespace

const char* LanguageName(const std::string& code)
{
    if (code.size() != 2)
        return nullptr;
    const char key[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
                         static_cast<char>(std::tolower(static_cast<unsigned char>(code[1]))), 0};
    const LanguageEntry* end = std::end(kLanguages);
    const LanguageEntry* found = std::lower_bound(
        std::begin(kLanguages), end, key, [](const LanguageEntry& e, const char* k) { return std::strcmp(e.code, k) < 0; });
    return found != end && std::strcmp(found->code, key) == 0 ? found->name : nullptr;
}

} // namespace ifotool
