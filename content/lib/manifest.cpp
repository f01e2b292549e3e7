/*
 * Reads a folder of JSON documents, one per scene, into a flat list of entries and answers
 * questions about the files they produce. loadManifest passes each parsed document to addDocument,
 * which expands numbered ranges and has checkEntry examine every resulting entry; checkUnique then
 * compares file names across all scenes. Problems are gathered as text in the manifest's errors
 * instead of being thrown, and faulty entries stay in the list, so the errors must be looked at
 * before fields are relied on. The queries go through Entry::outputs, because one skeleton entry
 * stands for three files.
 */
#include "content/lib/manifest.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <set>

namespace content {
namespace {

using nlohmann::json;

struct SectionInfo {
    Section section;
    const char* key;
    const char* extension;  // required extension of "file"; empty for skeletons (a name)
};

// The one list of sections: sectionKey, the check for unknown keys and the reading loop in
// addDocument all use it. Its order is also the order in which a document's entries are stored.
constexpr SectionInfo kSections[] = {
    {Section::Picture, "pictures", ".png"},
    {Section::Sound, "sounds", ".mp3"},
    {Section::Particle, "particles", ".plist"},
    {Section::Skeleton, "skeletons", ""},
    {Section::Font, "fonts", ".ttf"},
};

const std::set<std::string> kPictureKinds = {
    "background", "prop",   "tool",    "dirt",    "leaf",      "food",  "button", "arrow",
    "panel",      "sticker", "outline", "mask",   "character", "frame", "probe",  "shadow"};
const std::set<std::string> kSoundKinds = {"voice", "effect", "music"};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length test comes first because the subtraction would wrap around for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Replaces every "%d" in the strings of `value` (recursively) by `number`.
json substitute(const json& value, int number) {
    // Object keys, numbers and booleans pass through unchanged; only string values are rewritten.
    // "step_%d.png" with 7 becomes "step_7.png", without padding, and a % not followed by d is
    // copied as it is.
    if (value.is_string()) {
        std::string s = value.get<std::string>(), out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 'd') {
                out += std::to_string(number);
                ++i;
            } else {
                out += s[i];
            }
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& v : value) out.push_back(substitute(v, number));
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = substitute(it.value(), number);
        return out;
    }
    return value;
}

size_t countOf(const std::string& s, const std::string& what) {
    size_t n = 0;
    // Counts matches that do not overlap. `what` must not be empty, since the search moves on by
    // its length and would otherwise never advance.
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
    return n;
}

bool isColour(const json& v) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    // Seven characters are # and six hex digits; nine add two digits for alpha. Short forms such
    // as #FFF are refused.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Checks the fields of one expanded entry; returns the problems found.
std::vector<std::string> checkEntry(const Entry& e) {
    std::vector<std::string> problems;
    const json& s = e.fields;
    // Records a problem and carries on, so one run reports everything wrong with an entry. The
    // condition is worked out before the call, so each one must test that a field exists and has
    // the right type before reading it.
    auto need = [&](const char* key, bool ok, const char* what) {
        if (!ok) problems.push_back(std::string("\"") + key + "\" " + what);
    };
    if (s.contains("label")) need("label", s["label"].is_string(), "must be a string");
    if (s.contains("colors")) {
        bool ok = s["colors"].is_array() && !s["colors"].empty();
        if (ok)
            for (const auto& c : s["colors"]) ok = ok && isColour(c);
        need("colors", ok, "must be a non-empty list of \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    switch (e.section) {
        case Section::Picture: {
            // The order of the tests matters: each read is reached only once the list's length and
            // the number types are known to be right.
            bool sizeOk = s.contains("size") && s["size"].is_array() && s["size"].size() == 2 &&
                          s["size"][0].is_number_integer() && s["size"][1].is_number_integer() &&
                          s["size"][0].get<int>() >= 1 && s["size"][0].get<int>() <= 4096 &&
                          s["size"][1].get<int>() >= 1 && s["size"][1].get<int>() <= 4096;
            need("size", sizeOk, "must be [width, height], each 1..4096");
            bool kindOk = s.contains("kind") && s["kind"].is_string() && kPictureKinds.count(s["kind"].get<std::string>());
            need("kind", kindOk, "must be one of the picture kinds");
            need("shape", s.contains("shape") && s["shape"].is_string(), "must be a string");
            if (s.contains("pose")) need("pose", s["pose"].is_number(), "must be a number");
            if (s.contains("pose_step")) need("pose_step", s["pose_step"].is_number(), "must be a number");
            if (s.contains("group")) need("group", s["group"].is_string(), "must name the animation");
            break;
        }
        case Section::Sound: {
            bool kindOk = s.contains("kind") && s["kind"].is_string() && kSoundKinds.count(s["kind"].get<std::string>());
            need("kind", kindOk, "must be voice, effect or music");
            // Checked only when the kind is valid, so a bad kind does not bring a second,
            // misleading message. The effect's name itself is not looked up here, only its type.
            if (kindOk && s["kind"] == "effect") need("effect", s.contains("effect") && s["effect"].is_string(), "must name the effect");
            if (s.contains("text")) need("text", s["text"].is_string() && !s["text"].get<std::string>().empty(), "must be a non-empty string");
            break;
        }
        case Section::Particle:
            need("style", s.contains("style") && s["style"].is_string(), "must name the emitter style");
            break;
        case Section::Skeleton:
            need("character", s.contains("character") && s["character"].is_string(), "must name the character drawing");
            need("animations", s.contains("animations") && s["animations"].is_array() && !s["animations"].empty(),
                 "must list the animation names");
            // Only the type of each name is tested; whether an animation exists is decided when
            // makeSkeleton looks it up.
            if (s.contains("animations"))
                for (const auto& a : s["animations"]) need("animations", a.is_string(), "must hold strings");
            break;
        case Section::Font:
            need("from", s.contains("from") && s["from"].is_array() && !s["from"].empty(),
                 "must list the system font files to copy, preferred first");
            need("package", s.contains("package") && s["package"].is_string(), "must name the Debian package");
            break;
    }
    return problems;
}

}  // namespace

const char* sectionKey(Section section) {
    for (const auto& info : kSections)
        if (info.section == section) return info.key;
    // Reached only for a value without a row in kSections.
    return "?";
}

std::vector<std::string> skeletonFiles(const std::string& name) {
    // makeSkeleton writes the ".png" name into the atlas text, so a change to that ending must be
    // made in both places.
    return {name + ".json", name + ".atlas", name + ".png"};
}

std::vector<std::string> Entry::outputs() const {
    if (section == Section::Skeleton) return skeletonFiles(file);
    return {file};
}

std::vector<std::string> Manifest::allFiles() const {
    std::vector<std::string> files;
    for (const auto& e : entries)
        for (auto& f : e.outputs()) files.push_back(f);
    // Sorting makes the result independent of how entries are spread over documents. Duplicates
    // are kept, and names from "written" are not included, as they have no entries.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Manifest::picturesOf(const std::string& scene) const {
    std::vector<std::string> files;
    // Also the pictures of other groups that this one shows from the start (`also_preload`).
    const auto listedFor = [&](const Entry& e) {
        if (e.scene == scene) return true;
        // The field is optional and checkEntry does not examine it, so its type is tested here and
        // values that are not strings are passed over.
        const auto also = e.fields.find("also_preload");
        if (also == e.fields.end() || !also->is_array()) return false;
        for (const auto& group : *also)
            if (group.is_string() && group.get<std::string>() == scene) return true;
        return false;
    };
    for (const auto& e : entries) {
        if (!listedFor(e) || (e.section != Section::Picture && e.section != Section::Skeleton)) continue;
        // Pictures a scene shows one of at a time (a letter to colour) are loaded when chosen.
        if (e.fields.value("preload", true) == false) continue;
        // Of a skeleton's three files only the atlas page passes this test.
        for (const auto& f : e.outputs())
            if (endsWith(f, ".png")) files.push_back(f);
    }
    return files;
}

// Returns the first entry that produces the file, or null. The pointer leads into `entries`, so
// adding to that list can make it invalid. A skeleton is found by any of its three full names, not
// by its bare name.
const Entry* Manifest::find(const std::string& fileName) const {
    for (const auto& e : entries)
        for (const auto& f : e.outputs())
            if (f == fileName) return &e;
    return nullptr;
}

bool isSafeFileName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files. The limit of 200
    // counts bytes, not characters.
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    // Read as unsigned so that the bytes of UTF-8 letters, which may be negative as plain char,
    // are not mistaken for control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

void addDocument(Manifest& into, const std::string& scene, const json& doc) {
    auto fail = [&](const std::string& where, const std::string& what) {
        into.errors.push_back(scene + ": " + where + ": " + what);
    };
    // Recorded before any check, so a scene is listed even if its document turns out to be
    // unusable.
    into.scenes.push_back(scene);
    if (!doc.is_object()) return fail("document", "must be a JSON object");
    // A mismatch is reported but reading goes on under the file's name, so that the remaining
    // problems show up in the same run.
    if (!doc.contains("scene") || doc["scene"] != scene) fail("\"scene\"", "must equal the file name \"" + scene + "\"");
    // Keys allowed besides the sections. Anything else is reported, so a misspelt section name
    // cannot drop its entries unnoticed.
    std::set<std::string> known = {"scene", "about", "written"};
    for (const auto& info : kSections) known.insert(info.key);
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!known.count(it.key())) fail("\"" + it.key() + "\"", "unknown section");

    if (doc.contains("written")) {
        bool ok = doc["written"].is_array();
        for (const auto& w : ok ? doc["written"] : json::array()) {
            // Once one item fails, ok stays false: earlier names are kept, later ones are not
            // added, and a single error covers the list. For ["a.json", 5, "b.json"] only "a.json"
            // is stored.
            ok = ok && w.is_string() && isSafeFileName(w.get<std::string>());
            if (ok) into.written.push_back(w.get<std::string>());
        }
        if (!ok) fail("\"written\"", "must be a list of file names");
    }
    for (const auto& info : kSections) {
        if (!doc.contains(info.key)) continue;
        const json& list = doc[info.key];
        if (!list.is_array()) {
            fail(info.key, "must be a list");
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const json& raw = list[i];
            std::string where = std::string(info.key) + "[" + std::to_string(i) + "]";
            if (!raw.is_object() || !raw.contains("file") || !raw["file"].is_string()) {
                fail(where, "needs a \"file\" string");
                continue;
            }
            std::string pattern = raw["file"].get<std::string>();
            where += " " + pattern;
            // Without a range there is a single pass with index 0, so both cases share the loop
            // below.
            std::vector<int> numbers = {0};
            bool ranged = raw.contains("range");
            if (ranged) {
                const json& r = raw["range"];
                // Compared as 64-bit numbers: ends beyond int, or far apart, must not wrap.
                const auto inInt = [](const json& v) {
                    return v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
                };
                // The type tests come before the reads, and the last test caps a range at 501
                // entries. [1, 3] gives 1, 2 and 3; [5, 5] is allowed and gives one entry.
                if (!r.is_array() || r.size() != 2 || !inInt(r[0]) || !inInt(r[1]) ||
                    r[0].get<int64_t>() > r[1].get<int64_t>() || r[1].get<int64_t>() - r[0].get<int64_t>() > 500) {
                    fail(where, "\"range\" must be [first, last] with first <= last");
                    continue;
                }
                // With no %d every number would give the same file name. Other strings in the
                // entry may use %d as often as they like.
                if (countOf(pattern, "%d") != 1) {
                    fail(where, "a ranged file name needs exactly one %d");
                    continue;
                }
                numbers.clear();
                for (int n = r[0].get<int>(); n <= r[1].get<int>(); ++n) numbers.push_back(n);
            } else if (pattern.find('%') != std::string::npos) {
                fail(where, "a file name with % needs a \"range\"");
                continue;
            }
            for (int n : numbers) {
                Entry e;
                e.section = info.section;
                e.scene = scene;
                e.index = n;
                // Replaces %d in every string of a ranged entry, not just the file name, so a
                // label or text can carry the number too. Without a range, other strings keep a %d
                // as written.
                e.fields = ranged ? substitute(raw, n) : raw;
                e.fields.erase("range");
                // Overwrites an "index" given in the document, so this field and Entry::index
                // agree. The range is removed because each entry now stands for a single number.
                e.fields["index"] = n;
                e.file = e.fields["file"].get<std::string>();
                std::string at = std::string(info.key) + " " + e.file;
                if (!isSafeFileName(e.file)) fail(at, "unsafe file name");
                // An empty extension marks skeletons, whose names must hold no dot because outputs
                // adds the three endings itself.
                if (*info.extension && !endsWith(e.file, info.extension))
                    fail(at, std::string("must end in ") + info.extension);
                if (!*info.extension && e.file.find('.') != std::string::npos)
                    fail(at, "a skeleton is named without extension");
                for (const auto& p : checkEntry(e)) fail(at, p);
                // Stored even when problems were found, so checkUnique still sees its file names.
                into.entries.push_back(std::move(e));
            }
        }
    }
}

// Compares output files rather than entry names, so a skeleton "cook" clashes with a picture
// "cook.png".
void checkUnique(Manifest& manifest) {
    std::map<std::string, std::string> seen;  // file -> scene
    for (const auto& e : manifest.entries)
        for (const auto& f : e.outputs()) {
            // emplace leaves an existing record alone, so each later duplicate is reported against
            // the scene that listed the file first.
            auto [it, fresh] = seen.emplace(f, e.scene);
            if (!fresh) manifest.errors.push_back(e.scene + ": " + f + ": already listed in " + it->second);
        }
}

Manifest loadManifest(const std::filesystem::path& dir) {
    Manifest m;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception, and the reason is reported just after.
    for (const auto& item : std::filesystem::directory_iterator(dir, ec))
        if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
    if (ec) m.errors.push_back(dir.string() + ": " + ec.message());
    // Directory order is unspecified; sorting fixes the order of scenes, entries and errors, and
    // decides which of two duplicates counts as the first.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        // Comments are accepted in the documents. With exceptions off, a syntax error gives a
        // discarded value, so one broken document does not stop the others from being read.
        json doc = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
        if (doc.is_discarded()) {
            m.errors.push_back(path.filename().string() + ": not valid JSON");
            continue;
        }
        // The file name without its extension is the scene's name: "kitchen.json" must contain
        // "scene": "kitchen".
        addDocument(m, path.stem().string(), doc);
    }
    // Runs after all documents are in, because duplicates can lie in different scenes.
    checkUnique(m);
    return m;
}

}  // namespace content
