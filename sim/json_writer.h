// A small JSON text builder for the runner's end state and trace.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const char* name);   // inside an object, before its value
    void Number(int64_t value);
    void Bool(bool value);
    void Null();
    void String(const std::string& value);

    const std::string& Text() const { return text_; }

private:
    void BeforeValue();
    void AppendQuoted(const std::string& value);

    std::string text_;
    bool needComma_ = false;
};

}  // namespace sim
