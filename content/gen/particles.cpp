/*
 * Builds the text of a particle effect as an XML property list. A named style supplies the
 * starting keys, and the entry's own colours, texture and free keys are laid over a copy of them,
 * with later steps winning over earlier ones. The result is returned as a string and nothing is
 * written to disk here. The style table is the only shared state and is constant once built, so
 * several threads can make files at once.
 */
#include "content/gen/particles.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "content/gen/draw.h"

namespace content {
namespace {

using Value = std::variant<double, std::string, bool>;
using Keys = std::map<std::string, Value>;

// Emitter styles, in the engine's emitter keys (y up, angles counter-clockwise from +x).
const std::map<std::string, Keys>& styles() {
    // Numbers are written with a decimal point and text as std::string so that each picks the
    // right type in Value; under older language rules a bare string literal would turn into a
    // bool. A key that a style leaves out is not written to the file unless the entry supplies it.
    // Angles read as centre ± variance: 90 ± 180 covers the full circle, confetti's 90 ± 35 stays
    // between 55 and 125 and so goes upwards, and pour's 270 ± 12 points down.
    static const std::map<std::string, Keys> table = {
        // slow glitter drifting up over the whole screen, for ever
        {"ambient", {{"maxParticles", 60.0}, {"particleLifespan", 4.0}, {"particleLifespanVariance", 1.0},
                     {"emissionRate", 14.0}, {"duration", -1.0}, {"emitterShape", std::string("box")},
                     {"sourcePositionVariancex", 512.0}, {"sourcePositionVariancey", 384.0},
                     {"speed", 18.0}, {"speedVariance", 8.0}, {"angle", 90.0}, {"angleVariance", 40.0},
                     {"startParticleSize", 18.0}, {"startParticleSizeVariance", 8.0}, {"finishParticleSize", 4.0},
                     {"startColorAlpha", 0.8}, {"finishColorAlpha", 0.0},
                     {"rotationStart", 0.0}, {"rotationEnd", 180.0}, {"rotationEndVariance", 90.0},
                     {"blendAdditive", true}}},
        // a short ring of sparkles around a picked thing
        {"sparkle", {{"maxParticles", 80.0}, {"particleLifespan", 0.8}, {"particleLifespanVariance", 0.2},
                     {"emissionRate", 200.0}, {"duration", 0.4}, {"speed", 160.0}, {"speedVariance", 60.0},
                     {"angle", 90.0}, {"angleVariance", 180.0}, {"gravityy", -120.0},
                     {"startParticleSize", 26.0}, {"startParticleSizeVariance", 8.0}, {"finishParticleSize", 6.0},
                     {"finishColorAlpha", 0.0}, {"rotationEnd", 360.0}, {"rotationEndVariance", 180.0},
                     {"blendAdditive", true}}},
        // the big level-complete burst: confetti thrown up over the screen, falling back
        {"confetti", {{"maxParticles", 300.0}, {"particleLifespan", 2.2}, {"particleLifespanVariance", 0.5},
                      {"emissionRate", 400.0}, {"duration", 0.5}, {"emitterShape", std::string("box")},
                      {"sourcePositionVariancex", 200.0}, {"sourcePositionVariancey", 20.0},
                      {"speed", 520.0}, {"speedVariance", 160.0}, {"angle", 90.0}, {"angleVariance", 35.0},
                      {"gravityy", -520.0}, {"startParticleSize", 22.0}, {"startParticleSizeVariance", 6.0},
                      {"startColorRedVariance", 0.5}, {"startColorGreenVariance", 0.5}, {"startColorBlueVariance", 0.5},
                      {"finishColorAlpha", 0.2}, {"rotationStart", 0.0}, {"rotationStartVariance", 180.0},
                      {"rotationEnd", 720.0}, {"rotationEndVariance", 360.0}}},
        // the small step-done burst: stars popping out in all directions
        {"pop", {{"maxParticles", 60.0}, {"particleLifespan", 0.9}, {"particleLifespanVariance", 0.2},
                 {"emissionRate", 160.0}, {"duration", 0.5}, {"speed", 220.0}, {"speedVariance", 70.0},
                 {"angle", 90.0}, {"angleVariance", 180.0}, {"gravityy", -250.0},
                 {"startParticleSize", 30.0}, {"startParticleSizeVariance", 8.0}, {"finishParticleSize", 10.0},
                 {"startColorRedVariance", 0.3}, {"startColorGreenVariance", 0.3}, {"startColorBlueVariance", 0.3},
                 {"finishColorAlpha", 0.0}, {"rotationEnd", 360.0}, {"rotationEndVariance", 180.0}}},
        // dust kicked up where something is swept or wiped
        {"dust", {{"maxParticles", 40.0}, {"particleLifespan", 1.2}, {"particleLifespanVariance", 0.3},
                  {"emissionRate", 30.0}, {"duration", -1.0}, {"emitterShape", std::string("box")},
                  {"sourcePositionVariancex", 30.0}, {"sourcePositionVariancey", 10.0},
                  {"speed", 40.0}, {"speedVariance", 20.0}, {"angle", 90.0}, {"angleVariance", 50.0},
                  {"startParticleSize", 30.0}, {"startParticleSizeVariance", 10.0}, {"finishParticleSize", 60.0},
                  {"startColorAlpha", 0.6}, {"finishColorAlpha", 0.0}}},
        // smoke rising and spreading
        {"smoke", {{"maxParticles", 50.0}, {"particleLifespan", 2.0}, {"particleLifespanVariance", 0.5},
                   {"emissionRate", 20.0}, {"duration", -1.0}, {"speed", 50.0}, {"speedVariance", 15.0},
                   {"angle", 90.0}, {"angleVariance", 15.0}, {"startParticleSize", 30.0},
                   {"finishParticleSize", 90.0}, {"startColorAlpha", 0.5}, {"finishColorAlpha", 0.0}}},
        // flames licking upwards
        {"fire", {{"maxParticles", 80.0}, {"particleLifespan", 0.6}, {"particleLifespanVariance", 0.2},
                  {"emissionRate", 120.0}, {"duration", -1.0}, {"emitterShape", std::string("box")},
                  {"sourcePositionVariancex", 25.0}, {"sourcePositionVariancey", 4.0},
                  {"speed", 90.0}, {"speedVariance", 25.0}, {"angle", 90.0}, {"angleVariance", 10.0},
                  {"startParticleSize", 28.0}, {"finishParticleSize", 8.0}, {"finishColorAlpha", 0.0},
                  {"blendAdditive", true}}},
        // drops or grains falling from a shaker or bottle
        {"pour", {{"maxParticles", 60.0}, {"particleLifespan", 0.8}, {"particleLifespanVariance", 0.2},
                  {"emissionRate", 70.0}, {"duration", -1.0}, {"emitterShape", std::string("box")},
                  {"sourcePositionVariancex", 8.0}, {"sourcePositionVariancey", 2.0},
                  {"speed", 60.0}, {"speedVariance", 20.0}, {"angle", 270.0}, {"angleVariance", 12.0},
                  {"gravityy", -300.0}, {"startParticleSize", 8.0}, {"startParticleSizeVariance", 3.0},
                  {"finishColorAlpha", 0.6}}},
        // a small flame on a match head
        {"match", {{"maxParticles", 30.0}, {"particleLifespan", 0.4}, {"particleLifespanVariance", 0.1},
                   {"emissionRate", 70.0}, {"duration", -1.0}, {"speed", 40.0}, {"speedVariance", 10.0},
                   {"angle", 90.0}, {"angleVariance", 15.0}, {"startParticleSize", 16.0},
                   {"finishParticleSize", 4.0}, {"finishColorAlpha", 0.0}, {"blendAdditive", true}}},
        // warm air blown sideways from a dryer
        {"blow", {{"maxParticles", 60.0}, {"particleLifespan", 0.7}, {"particleLifespanVariance", 0.2},
                  {"emissionRate", 80.0}, {"duration", -1.0}, {"speed", 260.0}, {"speedVariance", 60.0},
                  {"angle", 180.0}, {"angleVariance", 12.0}, {"startParticleSize", 14.0},
                  {"finishParticleSize", 34.0}, {"startColorAlpha", 0.6}, {"finishColorAlpha", 0.0}}},
    };
    return table;
}

// Six significant digits without trailing zeros: 60.0 is written as 60 and 128/255 as 0.501961.
// Values of a million and more come out in exponent form, 1234567 as 1.23457e+06.
std::string number(double v) {
    std::ostringstream out;
    out.precision(6);
    out << v;
    return out.str();
}

// Works through the source once and appends to a new string, so the ampersands it adds are not
// escaped again. Quotes stay as they are because the result is placed only between tags, not
// inside an attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

// Looks in the same table as particleFile, so a style accepted here does not reach the throw
// there. The match is exact, including upper and lower case.
bool isKnownParticleStyle(const std::string& style) { return styles().count(style) > 0; }

std::string particleFile(const Entry& entry) {
    const auto& s = entry.fields;
    // The entry must have a "style": operator[] on a constant JSON object does not check for a
    // missing key. A value that is not a string makes get throw.
    auto style = styles().find(s["style"].get<std::string>());
    if (style == styles().end()) throw std::runtime_error(entry.file + ": unknown particle style");
    // A copy, because the changes below must not reach the table that later entries start from.
    Keys keys = style->second;
    const char* channel[] = {"Red", "Green", "Blue", "Alpha"};
    if (s.contains("colors")) {
        // The first colour sets the start and the second the finish; further ones are ignored.
        // With a single colour no finish red, green or blue is written unless "keys" gives them,
        // since no style in the table sets those.
        for (size_t i = 0; i < s["colors"].size() && i < 2; ++i) {
            Rgba c = parseColour(s["colors"][i].get<std::string>());
            double v[] = {c.r, c.g, c.b, c.a};
            std::string prefix = i == 0 ? "startColor" : "finishColor";
            // Stops before alpha, which is handled separately below.
            for (int k = 0; k < 3; ++k) keys[prefix + channel[k]] = v[k];
            // An alpha given in the colour wins; a plain colour keeps the style's fade.
            if (s["colors"][i].get<std::string>().size() == 9) keys[prefix + "Alpha"] = v[3];
        }
    }
    if (s.contains("texture")) keys["textureFileName"] = s["texture"].get<std::string>();
    // Applied last, so a key here beats the style, the colours and the texture: a
    // "startColorAlpha" of 0.3 wins even over an alpha given in the colour. Names are not checked,
    // so a misspelt one is written to the file as an extra key.
    if (s.contains("keys"))
        for (auto it = s["keys"].begin(); it != s["keys"].end(); ++it) {
            // The JSON type decides the type written. Whole numbers become double as well, so 40
            // and 40.0 give the same text. Null, arrays and objects end in the throw, which names
            // the file and the key.
            if (it->is_boolean()) keys[it.key()] = it->get<bool>();
            else if (it->is_number()) keys[it.key()] = it->get<double>();
            else if (it->is_string()) keys[it.key()] = it->get<std::string>();
            else throw std::runtime_error(entry.file + ": key " + it.key() + " must be a number, string or boolean");
        }

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The map is sorted by key, so the same entry gives the same text on each run, whatever order
    // its keys were set in.
    for (const auto& [key, value] : keys) {
        out << "  <key>" << xmlEscape(key) << "</key> ";
        // get_if gives null when the value holds another type. Once double and string are ruled
        // out only bool remains, so std::get in the last branch cannot throw.
        if (auto d = std::get_if<double>(&value)) out << "<real>" << number(*d) << "</real>\n";
        else if (auto str = std::get_if<std::string>(&value)) out << "<string>" << xmlEscape(*str) << "</string>\n";
        else out << (std::get<bool>(value) ? "<true/>" : "<false/>") << "\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

}  // namespace content
