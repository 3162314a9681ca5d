#pragma once

#include <string>
#include <string_view>

// Text crosses into the system as Windows code page 1252 bytes; Unicode
// exists only inside the platform layer and at the file system.
namespace platform {

// cp1252 bytes to UTF-8. Bytes without a character (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control of the same number.
std::string cp1252ToUtf8(std::string_view cp1252);

// UTF-8 to cp1252 bytes; a character without a cp1252 byte becomes '?', and
// so does every byte of a malformed sequence.
std::string utf8ToCp1252(std::string_view utf8);

// The Unicode code point of one cp1252 byte.
char32_t cp1252ToCodePoint(unsigned char byte);

}
