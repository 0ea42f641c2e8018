/*
 * Builds JSON by appending to one string, with a single flag telling whether the next value needs
 * a comma before it. Nesting needs no stack, since a container that has just closed is itself an
 * element of its parent. Nothing checks that callers pair Begin with End.
 */
#include "sim/json_writer.h"

#include <cstdio>

namespace sim {

void JsonWriter::BeforeValue() {
    if (needComma_) {
        text_ += ',';
    }
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    text_ += '}';
    needComma_ = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    needComma_ = false;
}

void JsonWriter::EndArray() {
    text_ += ']';
    needComma_ = true;
}

void JsonWriter::Key(const char* name) {
    BeforeValue();
    AppendQuoted(name);
    text_ += ':';
    // The value also goes through BeforeValue, so without this a comma would follow the colon.
    needComma_ = false;
}

void JsonWriter::Number(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

void JsonWriter::String(const std::string& value) {
    BeforeValue();
    AppendQuoted(value);
}

void JsonWriter::AppendQuoted(const std::string& value) {
    text_ += '"';
    // Unsigned, so that bytes from 0x80 up do not count as below 0x20.
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            text_ += escaped;
        } else {
            text_ += static_cast<char>(c);
        }
    }
    text_ += '"';
}

}  // namespace sim
