#include "text.h"

#include <string>

namespace ifotool {

namespace {

std::string Scalar(const Json& value)
{
    if (value.is_null())
        return "-";
    if (value.is_string())
        return value.get<std::string>().empty() ? "\"\"" : value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "yes" : "no";
    return value.dump();
}

bool IsFlat(const Json& object)
{
    for (const auto& item : object.items()) {
        if (item.value().is_structured())
            return false;
    }
    return true;
}

bool IsCommand(const Json& object)
{
    return object.is_object() && object.size() == 2 && object.contains("bytes") && object.contains("text");
}

void Element(std::ostream& out, const Json& element, int number, int indent)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    out << pad << number << ":";
    if (IsCommand(element)) {
        out << " " << element["bytes"].get<std::string>() << "  " << element["text"].get<std::string>() << "\n";
    } else if (element.is_object() && IsFlat(element)) {
        const char* separator = " ";
        for (const auto& item : element.items()) {
            out << separator << item.key() << ": " << Scalar(item.value());
            separator = ", ";
        }
        out << "\n";
    } else if (element.is_object()) {
        out << "\n";
        WriteText(out, element, indent + 2);
    } else if (element.is_array()) {
        out << "\n";
        int n = 0;
        for (const Json& inner : element)
            Element(out, inner, ++n, indent + 2);
    } else {
        out << " " << Scalar(element) << "\n";
    }
}

} // namespace

void WriteText(std::ostream& out, const Json& json, int indent)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const auto& item : json.items()) {
        const Json& value = item.value();
        out << pad << item.key() << ":";
        if (value.is_object()) {
            if (value.empty()) {
                out << " none\n";
            } else {
                out << "\n";
                WriteText(out, value, indent + 2);
            }
        } else if (value.is_array()) {
            bool scalars = true;
            for (const Json& element : value)
                scalars = scalars && !element.is_structured();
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
            out << " " << Scalar(value) << "\n";
        }
    }
}

} // namespace ifotool
