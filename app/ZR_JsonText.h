#pragma once
// A text as a JSON string: quoted, with quotes, backslashes and control characters escaped
// (the bytes above them pass as they are: the texts are UTF-8 already).

#include <cstdio>
#include <string>

class ZR_JsonText {
 public:
  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
        out += buffer;
      } else {
        out += c;
      }
    }
    return out + "\"";
  }
};
