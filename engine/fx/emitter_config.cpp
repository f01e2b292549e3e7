/*
 * Turns the bytes of an emitter property list into an EmitterConfig. The work runs in stages: the
 * XML is parsed, readDict flattens the <dict> into a map of loosely typed values, and a Reader
 * then pulls out the known keys with type checks. Reader keeps the first fault it meets and lets
 * the remaining reads run on, so success is decided once at the end. Keys that no read asks for
 * are ignored. loadEmitterConfig wraps this for a file on disk and puts the emitter's name in
 * front of each message.
 */
#include "engine/fx/emitter_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

#include "engine/render/picture.h"

namespace engine {
namespace {

// One value of the property list, as read before any key is interpreted.
struct PlistValue {
    // Other covers elements such as a nested <array> or <dict>; they are stored without their
    // content and only cause an error if a typed read asks for that key.
    enum class Kind { Number, String, Bool, Other } kind = Kind::Other;
    double number = 0;
    std::string text;
    bool flag = false;
    std::string element;  // element name, for messages
};

// Blank or empty input gives an empty string; the early return keeps npos out of the length
// calculation.
std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The whole trimmed text must be consumed: " 12.5 " gives 12.5, while "12px" fails because strtod
// stops at the p. The ERANGE test refuses "1e999", and isfinite refuses the words "inf" and "nan",
// which strtod accepts. `out` may be overwritten even when the result is false.
bool parseNumber(const std::string& raw, double& out) {
    const std::string s = trim(raw);
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

// Reads the <dict> into key → value. Returns false with `error` set on a structural fault.
bool readDict(const pugi::xml_node& dict, std::map<std::string, PlistValue>& values, std::string& error) {
    // haveKey makes keys and values alternate: a <key> sets it and the next value element clears
    // it. Two keys in a row, a value with no key, or a key left over at the end are all faults.
    std::string pendingKey;
    bool haveKey = false;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            // Non-blank text directly inside <dict> is refused; other non-element nodes are
            // skipped. Quoted text is cut to 40 characters to keep the message short.
            if (child.type() == pugi::node_pcdata && !trim(child.value()).empty()) {
                error = "stray text \"" + trim(child.value()).substr(0, 40) + "\" in <dict>";
                return false;
            }
            continue;
        }
        const std::string name = child.name();
        if (name == "key") {
            if (haveKey) {
                error = "key \"" + pendingKey + "\" has no value";
                return false;
            }
            pendingKey = trim(child.child_value());
            haveKey = true;
            continue;
        }
        if (!haveKey) {
            error = "<" + name + "> without a <key> before it";
            return false;
        }
        PlistValue v;
        v.element = name;
        if (name == "real" || name == "integer") {
            if (!parseNumber(child.child_value(), v.number)) {
                error = "key \"" + pendingKey + "\": \"" + trim(child.child_value()).substr(0, 40) +
                        "\" is not a finite number";
                return false;
            }
            v.kind = PlistValue::Kind::Number;
        } else if (name == "string") {
            v.kind = PlistValue::Kind::String;
            v.text = child.child_value();
        } else if (name == "true" || name == "false") {
            v.kind = PlistValue::Kind::Bool;
            v.flag = name == "true";
        }
        // A repeated key overwrites the earlier entry, so the last value in the file wins.
        values[pendingKey] = std::move(v);
        haveKey = false;
    }
    if (haveKey) {
        error = "key \"" + pendingKey + "\" has no value";
        return false;
    }
    return true;
}

// Typed access to the values, remembering the first fault.
class Reader {
public:
    // Holds references only, so the map and the error string must outlive the Reader.
    Reader(const std::map<std::string, PlistValue>& values, std::string& error) : values_(values), error_(error) {}

    bool ok() const { return ok_; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    // Only the first message is kept; later faults are often consequences of it. The flag never
    // goes back to true.
    void fail(const std::string& message) {
        if (ok_) error_ = message;
        ok_ = false;
    }

    // Leaves `out` alone when the key is absent.
    bool number(const std::string& key, float& out) {
        // False means either absent or faulty, and only ok() tells the two apart. Callers use this
        // by putting a default in `out` first and testing the value only when the result is true.
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        if (it->second.kind != PlistValue::Kind::Number) {
            fail("key \"" + key + "\": expected <real> or <integer>, found <" + it->second.element + ">");
            return false;
        }
        // The limit lies well below the largest float (about 3.4e38), so the narrowing cast below
        // cannot overflow.
        if (std::fabs(it->second.number) > 1e30) {
            fail("key \"" + key + "\": value out of range");
            return false;
        }
        out = float(it->second.number);
        return true;
    }
    bool spread(const std::string& key, Spread& out) {
        // Reads a pair such as "speed" and "speedVariance": 100 and 20 give particles between 80
        // and 120. The result reports the base key alone, but the variance is read and
        // type-checked even when the base is absent.
        const bool present = number(key, out.value);
        number(key + "Variance", out.variance);
        return present;
    }
    bool text(const std::string& key, std::string& out) {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        if (it->second.kind != PlistValue::Kind::String) {
            fail("key \"" + key + "\": expected <string>, found <" + it->second.element + ">");
            return false;
        }
        out = trim(it->second.text);
        return true;
    }
    bool flag(const std::string& key, bool& out) {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        const PlistValue& v = it->second;
        if (v.kind == PlistValue::Kind::Bool) {
            out = v.flag;
            return true;
        }
        // Also takes a numeric 0 or 1 for a switch; other numbers, such as 2, fall through to the
        // fault.
        if (v.kind == PlistValue::Kind::Number && (v.number == 0 || v.number == 1)) {
            out = v.number == 1;
            return true;
        }
        fail("key \"" + key + "\": expected <true/>, <false/> or 0 / 1");
        return false;
    }

private:
    const std::map<std::string, PlistValue>& values_;
    std::string& error_;
    bool ok_ = true;
};

size_t lineOfOffset(const char* data, size_t size, ptrdiff_t offset) {
    size_t line = 1;
    for (ptrdiff_t i = 0; i < offset && size_t(i) < size; ++i)
        if (data[i] == '\n') ++line;
    return line;
}

}  // namespace

bool parseEmitterConfig(const char* data, size_t size, EmitterConfig& out, std::string& error) {
    // The XML parser skips text before the first element; a file that does not start with
    // markup is some other kind of file.
    std::string_view start(data, size);
    // The UTF-8 byte order mark is skipped for this test only; the parser below still gets the
    // full buffer. Empty or all-blank input passes the test and is left for the parser to reject.
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    const size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && start[first] != '<') {
        error = "not an XML file";
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string("not well-formed XML (") + parsed.description() + ", line " +
                std::to_string(lineOfOffset(data, size, parsed.offset)) + ")";
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    // A null pugixml node has an empty name, so this comparison also catches a missing root.
    if (std::string(root.name()) != "plist") {
        error = root ? "root element is <" + std::string(root.name()) + ">, expected <plist>" : "no root element";
        return false;
    }
    const pugi::xml_node dict = root.first_element_by_path("dict");
    // The <dict> must be the first element child, so a <plist> that opens with, say, an <array> is
    // refused even if a <dict> follows.
    if (!dict || dict != root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; })) {
        error = "<plist> must hold one <dict>";
        return false;
    }
    std::map<std::string, PlistValue> values;
    if (!readDict(dict, values, error)) return false;

    EmitterConfig c;
    Reader r(values, error);

    // Read as a float because Reader has no integer read. The range is checked before the cast,
    // which drops any fraction: 100.7 becomes 100.
    float maxParticles = 0;
    if (!r.number("maxParticles", maxParticles) && r.ok()) r.fail("key \"maxParticles\" is missing");
    if (r.ok() && !(maxParticles >= 1 && maxParticles <= 10000))
        r.fail("key \"maxParticles\" must be 1 ... 10000");
    if (r.ok()) c.maxParticles = int(maxParticles);

    if (!r.spread("particleLifespan", c.lifespan) && r.ok()) r.fail("key \"particleLifespan\" is missing");
    // Tested after narrowing to float, so a tiny positive number that rounds to 0 is refused too.
    // The division below relies on this.
    if (r.ok() && !(c.lifespan.value > 0)) r.fail("key \"particleLifespan\" must be > 0");

    // Default rate that keeps the emitter about full: 100 particles living 2 s give 50 per second.
    // It must be set before the read below, which replaces it only if the key is present. After a
    // fault the lifespan may be 0, so the division is skipped.
    c.emissionRate = r.ok() ? float(c.maxParticles) / c.lifespan.value : 0;
    if (r.number("emissionRate", c.emissionRate) && !(c.emissionRate >= 0)) r.fail("key \"emissionRate\" must be >= 0");

    // An absent key leaves the default of -1. A duration of 0 is valid: such an emitter stops at
    // its first update without a birth.
    if (r.number("duration", c.duration) && c.duration < 0 && c.duration != -1)
        r.fail("key \"duration\" must be >= 0, or -1 for ever");

    std::string word;
    if (r.text("emitterShape", word)) {
        if (word == "point") c.shape = EmitterShape::Point;
        else if (word == "box") c.shape = EmitterShape::Box;
        else r.fail("key \"emitterShape\": \"" + word + "\" is neither \"point\" nor \"box\"");
    }
    // The half extents are read and checked whatever the shape, but ParticleSystem uses them only
    // for a box.
    if (r.number("sourcePositionVariancex", c.boxHalfWidth) && c.boxHalfWidth < 0)
        r.fail("key \"sourcePositionVariancex\" must be >= 0");
    if (r.number("sourcePositionVariancey", c.boxHalfHeight) && c.boxHalfHeight < 0)
        r.fail("key \"sourcePositionVariancey\" must be >= 0");
    if (r.text("positionType", word)) {
        if (word == "free") c.positionType = ParticlePositionType::Free;
        else if (word == "relative") c.positionType = ParticlePositionType::Relative;
        else r.fail("key \"positionType\": \"" + word + "\" is neither \"free\" nor \"relative\"");
    }

    r.spread("speed", c.speed);
    r.spread("angle", c.angle);
    r.number("gravityx", c.gravityX);
    r.number("gravityy", c.gravityY);
    r.spread("radialAcceleration", c.radialAcceleration);
    r.spread("tangentialAcceleration", c.tangentialAcceleration);
    r.spread("startParticleSize", c.startSize);
    // Starts at -1, the value that means "same as the start size", so finishSize stays empty when
    // the key is absent or holds -1. A variance without its base key is dropped.
    Spread finish{-1, 0};
    if (r.spread("finishParticleSize", finish) && finish.value != -1) c.finishSize = finish;

    // The suffixes build keys such as "startColorRed" and "startColorRedVariance"; their order
    // must match the r, g, b, a order of the colour arrays.
    static const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        r.spread(std::string("startColor") + channels[i], c.startColor[i]);
        // A fresh Spread for each channel, so no variance carries over. Without a base key the
        // channel stays empty and keeps its start colour for the particle's life.
        Spread s;
        if (r.spread(std::string("finishColor") + channels[i], s)) c.finishColor[i] = s;
    }
    r.spread("rotationStart", c.rotationStart);
    Spread end;
    if (r.spread("rotationEnd", end)) c.rotationEnd = end;

    if (r.text("textureFileName", c.textureFileName)) {
        // An absent key is fine and means plain squares, but a key that is present must name a
        // file. Absolute paths and names that lead out of the content folder are refused.
        if (c.textureFileName.empty()) r.fail("key \"textureFileName\" is empty");
        else if (c.textureFileName[0] == '/' || paths::leavesFolder(c.textureFileName))
            r.fail("key \"textureFileName\": \"" + c.textureFileName + "\" is not a content file name");
    }
    r.flag("blendAdditive", c.blendAdditive);

    // The caller's config is assigned only after all reads have passed, so a fault leaves it
    // untouched.
    if (!r.ok()) return false;
    out = std::move(c);
    return true;
}

bool loadEmitterConfig(const std::string& nameOrPath, EmitterConfig& out, std::string& error) {
    const std::string label = "emitter \"" + nameOrPath + "\": ";
    if (nameOrPath.empty() || paths::leavesFolder(nameOrPath)) {
        error = label + "not a content file name";
        return false;
    }
    std::ifstream in(paths::resolve(nameOrPath), std::ios::binary);
    if (!in) {
        error = label + "file not found";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = label + "file could not be read";
        return false;
    }
    const std::string data = bytes.str();
    // The parser's message goes to a separate string so that the emitter label can be put in front
    // of it.
    std::string what;
    if (!parseEmitterConfig(data.data(), data.size(), out, what)) {
        error = label + what;
        return false;
    }
    return true;
}

}  // namespace engine
