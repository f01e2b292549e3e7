#include "content/lib/names.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace content {
namespace {

const char* const kExtensions[] = {".png", ".mp3", ".plist", ".json", ".atlas", ".ttf", ".wav", ".jpg"};

bool hasContentExtension(const std::string& s) {
    for (const char* ext : kExtensions) {
        std::string e = ext;
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Decodes the simple escapes a file name literal may hold.
std::string unescape(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) {
            char c = body[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += body[i];
        }
    }
    return out;
}

// "Phase8_Leaf%d.png" -> a regex where each integer conversion matches digits.
std::regex patternRegex(const std::string& pattern) {
    static const std::regex conversion(R"(%[-0+ #]*[0-9]*(?:hh|h|l|ll|z)?[diu])");
    std::string re;
    std::sregex_token_iterator it(pattern.begin(), pattern.end(), conversion, {-1, 0}), end;
    for (; it != end; ++it) {
        std::string part = *it;
        if (std::regex_match(part, conversion)) {
            re += "-?[0-9]+";
        } else {
            for (char c : part) {
                if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
                re += c;
            }
        }
    }
    return std::regex(re);
}

bool isPattern(const std::string& s) {
    static const std::regex conversion(R"(%[-0+ #]*[0-9]*(?:hh|h|l|ll|z)?[diu])");
    return std::regex_search(s, conversion);
}

}  // namespace

std::vector<std::string> notInManifest(const Manifest& manifest, const std::vector<std::string>& names) {
    auto files = manifest.allFiles();
    std::set<std::string> have(files.begin(), files.end()), reported;
    have.insert(manifest.written.begin(), manifest.written.end());
    std::vector<std::string> missing;
    for (const auto& n : names)
        if (!have.count(n) && reported.insert(n).second) missing.push_back(n);
    return missing;
}

bool SourceNames::mentions(const std::string& fileName) const {
    if (literals.count(fileName)) return true;
    if (compiledFrom_ != patterns) {
        compiledFrom_ = patterns;
        compiled_.clear();
        for (const auto& p : patterns) compiled_.push_back(patternRegex(p));
    }
    // A pattern without extension ("boy-%d", from a helper that adds it) matches the name
    // without its extension too.
    std::string stem = fileName.substr(0, fileName.rfind('.'));
    for (size_t i = 0; i < compiled_.size(); ++i) {
        if (std::regex_match(fileName, compiled_[i])) return true;
        if (!hasContentExtension(patterns[i]) && std::regex_match(stem, compiled_[i])) return true;
    }
    return false;
}

// A literal that is only the end of a name: ".png", "_1.png", or "" (as the last argument
// of a name-building helper).
bool isSuffix(const std::string& s) {
    if (s.empty()) return true;
    bool endsInExtension = false;
    for (const char* ext : kExtensions) {
        std::string e = ext;
        endsInExtension = endsInExtension || (s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0);
    }
    return endsInExtension && (s[0] == '.' || s[0] == '_' || s[0] == '-' || std::isdigit(static_cast<unsigned char>(s[0])));
}

// Whether the code between two literals can be one expression building a name from a number:
// no statement or block boundary, not too long.
bool joinsOneName(const std::string& between) {
    if (between.size() > 120) return false;
    return between.find_first_of(";{}") == std::string::npos;
}

void scanSourceText(const std::string& text, SourceNames& into) {
    // Ordinary string literals; comments are not stripped, so a name quoted in a comment
    // counts as mentioned (harmless for this check).
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    struct Found {
        std::string value;
        size_t begin, end;
    };
    std::vector<Found> found;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        found.push_back({unescape((*it)[1].str()), size_t(it->position()), size_t(it->position() + it->length())});
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string& s = found[i].value;
        // A name put together from a prefix, a number and a suffix:
        // "LS_House" + std::to_string(k) + ".png", numbered("Bag_", k, ".png"), numbered("boy-", k, "").
        if (i > 0 && isSuffix(s) && !found[i - 1].value.empty() && !isSuffix(found[i - 1].value) &&
            joinsOneName(text.substr(found[i - 1].end, found[i].begin - found[i - 1].end))) {
            into.patterns.push_back(found[i - 1].value + "%d" + s);
            continue;
        }
        // A stem and a number given to a helper that adds the extension: numbered("Leaf", k).
        static const std::regex stem(R"([A-Za-z][A-Za-z0-9_-]*)");
        // The number: a name or an integer, maybe plus or minus an integer ("k", "k + 1", "3").
        static const std::regex numberArgument(R"(^\s*,\s*(?!(?:true|false|nullptr)\b)([A-Za-z_]\w*|[0-9]+)(\s*[-+]\s*[0-9]+)?\s*\))");
        if (std::regex_match(s, stem) &&
            std::regex_search(text.begin() + long(found[i].end), text.begin() + long(std::min(text.size(), found[i].end + 80)),
                              numberArgument)) {
            into.patterns.push_back(s + "%d");
            continue;
        }
        if (!hasContentExtension(s)) continue;
        if (isPattern(s))
            into.patterns.push_back(s);
        else
            into.literals.insert(s);
    }
}

SourceNames scanSources(const std::vector<std::filesystem::path>& roots) {
    SourceNames names;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            auto ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc"))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            scanSourceText(buffer.str(), names);
        }
    }
    std::sort(names.patterns.begin(), names.patterns.end());
    names.patterns.erase(std::unique(names.patterns.begin(), names.patterns.end()), names.patterns.end());
    return names;
}

std::vector<std::string> missingFromManifest(const Manifest& manifest, const SourceNames& sources) {
    std::vector<std::string> literals(sources.literals.begin(), sources.literals.end());
    std::vector<std::string> missing = notInManifest(manifest, literals);
    auto files = manifest.allFiles();
    for (const auto& e : manifest.entries)
        if (e.section == Section::Skeleton) files.push_back(e.file);
    for (const auto& p : sources.patterns) {
        std::regex re = patternRegex(p);
        bool any = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
            return std::regex_match(f, re) || (!hasContentExtension(p) && std::regex_match(f.substr(0, f.rfind('.')), re));
        });
        if (!any) missing.push_back(p);
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

std::vector<std::string> unusedEntries(const Manifest& manifest, const SourceNames& sources) {
    std::set<std::string> textures;
    for (const auto& e : manifest.entries)
        if (e.section == Section::Particle && e.fields.contains("texture") && e.fields["texture"].is_string())
            textures.insert(e.fields["texture"].get<std::string>());
    std::vector<std::string> unused;
    for (const auto& e : manifest.entries) {
        if (textures.count(e.file)) continue;
        if (e.section == Section::Skeleton) {
            if (!sources.mentions(e.file) && !sources.mentions(e.file + ".json") && !sources.mentions(e.file + ".atlas"))
                for (const auto& f : e.outputs()) unused.push_back(f);
            continue;
        }
        if (!sources.mentions(e.file)) unused.push_back(e.file);
    }
    std::sort(unused.begin(), unused.end());
    return unused;
}

}  // namespace content
