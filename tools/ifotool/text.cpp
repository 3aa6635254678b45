// The readable text of ifotool's JSON tree, one field a line.
#include "text.h"

#include <cstdio>
#include <string>

namespace ifotool {

namespace {

// Turns a JSON tree into indented text by recursion. WriteText goes through the fields of an
// object and hands the items of a list that holds structured values to Element, which calls
// WriteText again for an item too deep for one line. Single values end in Scalar, mostly by way of
// FieldText and ValueText. Which small objects read as one value is decided by their exact set of
// keys, so a key added to or dropped from such an object makes it print as an ordinary object.
bool HasExactly(const Json& object, std::initializer_list<const char*> keys)
{
    if (!object.is_object() || object.size() != keys.size())
        return false;
    for (const char* key : keys) {
        if (!object.contains(key))
            return false;
    }
    return true;
}

// A command is deliberately not among the value objects: Scalar has no form for it, and a list of
// commands gets one numbered line for each instead of a comma-separated row.
bool IsCommand(const Json& v) { return HasExactly(v, {"bytes", "text"}); }
bool IsTime(const Json& v) { return HasExactly(v, {"hours", "minutes", "seconds", "frames", "fps", "ms"}); }
bool IsFlags(const Json& v) { return HasExactly(v, {"raw", "bits", "names"}); }
bool IsRegions(const Json& v) { return HasExactly(v, {"raw", "allowed_regions"}); }
bool IsLanguage(const Json& v) { return HasExactly(v, {"code", "name"}); }

// An object that reads as one value.
bool IsValueObject(const Json& v) { return IsTime(v) || IsFlags(v) || IsRegions(v) || IsLanguage(v); }

// Arrays are structured too, so an object that holds a list never fits on one line.
bool IsStructured(const Json& v) { return v.is_structured() && !IsValueObject(v); }

// "0x3C", "0x0100": the raw value of a flag field in hexadecimal, two digits for each of its bytes.
std::string RawHex(std::uint64_t raw, unsigned bits)
{
    // Four bits make a digit, rounded up: 8 bits give (8 + 3) / 4 = 2 digits, 16 bits give 4. The
    // cast keeps the low 32 bits of raw.
    return Hex(static_cast<std::uint32_t>(raw), static_cast<int>((bits + 3) / 4));
}

std::string Time(const Json& t)
{
    // The length in seconds comes from ms alone, not from the other fields: 18040 gives 18040 /
    // 1000 = 18 and 18040 % 1000 = 40, padded to "18.040 s".
    const std::uint64_t ms = t["ms"].get<std::uint64_t>();
    char text[96];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u (%llu.%03u s, ", t["hours"].get<unsigned>(),
                  t["minutes"].get<unsigned>(), t["seconds"].get<unsigned>(), t["frames"].get<unsigned>(),
                  static_cast<unsigned long long>(ms / 1000), static_cast<unsigned>(ms % 1000));
    std::string fps = t["fps"].is_null() ? "no frame rate" : t["fps"].dump() + " fps";
    return text + fps + ")";
}

std::string FlagNames(const Json& f)
{
    std::string text;
    for (const Json& name : f["names"])
        text += (text.empty() ? "" : ", ") + name.get<std::string>();
    // The raw value is shown even when no bit has a name, so set bits without a name still appear.
    return (text.empty() ? "none" : text) + " (" + RawHex(f["raw"].get<std::uint64_t>(), f["bits"].get<unsigned>()) + ")";
}

std::string Regions(const Json& r)
{
    const Json& allowed = r["allowed_regions"];
    std::string text;
    // An empty list and a full one get their own wording; otherwise [2] reads "region 2 allowed"
    // and [1, 2] "regions 1, 2 allowed".
    if (allowed.empty()) {
        text = "no region allowed";
    } else if (allowed.size() == 8) {
        text = "regions 1-8 allowed";
    } else {
        for (const Json& region : allowed)
            text += (text.empty() ? "" : ", ") + region.dump();
        text = (allowed.size() == 1 ? "region " : "regions ") + text + " allowed";
    }
    return text + " (" + RawHex(r["raw"].get<std::uint64_t>(), 8) + ")";
}

// Null is tested first because the get calls below throw on a value of another type. An object
// that matches none of the known shapes falls through to compact JSON.
std::string Scalar(const Json& value)
{
    if (value.is_null())
        return "absent";
    // An empty string is shown as two quotes, so that it differs from a field that printed
    // nothing.
    if (value.is_string())
        return value.get<std::string>().empty() ? "\"\"" : value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "yes" : "no";
    if (IsTime(value))
        return Time(value);
    if (IsFlags(value))
        return FlagNames(value);
    if (IsRegions(value))
        return Regions(value);
    if (IsLanguage(value))
        return value["code"].get<std::string>() +
               (value["name"].is_null() ? " (unknown language)" : " (" + value["name"].get<std::string>() + ")");
    return value.dump();
}

// True for an object whose fields all fit on one line, also for an empty one. A field that holds a
// command makes it false.
bool IsFlat(const Json& object)
{
    for (const auto& item : object.items()) {
        if (IsStructured(item.value()))
            return false;
    }
    return true;
}

// Writes one item of a list under its number, in the first form that fits: command, one-line
// object, indented object, nested list or plain value.
void Element(std::ostream& out, const Json& element, int number, int indent)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    // Streams are numbered as the navigation commands number them, from 0.
    const bool stream = element.is_object() && element.contains("stream") && element["stream"].is_number();
    out << pad << (stream ? element["stream"].get<int>() : number) << ":";
    // This test must come before IsFlat: a command holds two strings, so it is flat as well and
    // would print as "bytes: ..., text: ...".
    if (IsCommand(element)) {
        out << " " << SpacedHex(element["bytes"].get<std::string>()) << "  " << element["text"].get<std::string>() << "\n";
    } else if (element.is_object() && IsFlat(element)) {
        const char* separator = " ";
        for (const auto& item : element.items()) {
            // The stream number already stands at the start of the line.
            if (stream && item.key() == "stream")
                continue;
            out << separator << item.key() << ": " << FieldText(item.key(), item.value());
            separator = ", ";
        }
        out << "\n";
    } else if (element.is_object() && !IsValueObject(element)) {
        out << "\n";
        // The stream field is erased from a copy, since the element belongs to the caller's tree.
        Json fields = element;
        if (stream)
            fields.erase("stream");
        WriteText(out, fields, indent + 2);
    } else if (element.is_array()) {
        out << "\n";
        // A nested list starts its own numbering at 1.
        int n = 0;
        for (const Json& inner : element)
            Element(out, inner, ++n, indent + 2);
    } else {
        out << " " << Scalar(element) << "\n";
    }
}

} // namespace

// Commands count as one value here, unlike in IsStructured, because ValueText can write them.
bool IsOneValue(const Json& value) { return !value.is_structured() || IsValueObject(value) || IsCommand(value); }

std::string ValueText(const Json& value)
{
    if (IsCommand(value))
        return SpacedHex(value["bytes"].get<std::string>()) + "  " + value["text"].get<std::string>();
    return Scalar(value);
}

std::string FieldText(const std::string& key, const Json& value)
{
    if (key == "bytes" && value.is_string())
        return SpacedHex(value.get<std::string>());
    return ValueText(value);
}

void WriteText(std::ostream& out, const Json& json, int indent)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const auto& item : json.items()) {
        const Json& value = item.value();
        out << pad << item.key() << ":";
        // A command that is directly a field's value comes this way too and prints as an indented
        // object with its bytes and its text.
        if (value.is_object() && !IsValueObject(value)) {
            if (value.empty()) {
                out << " none\n";
            } else {
                out << "\n";
                WriteText(out, value, indent + 2);
            }
        } else if (value.is_array()) {
            // A single structured item is enough to put the whole list in numbered form.
            bool scalars = true;
            for (const Json& element : value)
                scalars = scalars && !IsStructured(element);
            if (value.empty()) {
                out << " none\n";
            } else if (scalars) {
                const char* separator = " ";
                for (const Json& element : value) {
                    out << separator << Scalar(element);
                    separator = ", ";
                }
                out << "\n";
            } else {
                out << "\n";
                int number = 0;
                for (const Json& element : value)
                    Element(out, element, ++number, indent + 2);
            }
        } else {
            out << " " << FieldText(item.key(), value) << "\n";
        }
    }
}

} // namespace ifotool
