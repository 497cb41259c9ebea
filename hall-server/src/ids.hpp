// The forms of identifiers the hall accepts.
#pragma once

#include <string_view>

namespace zal {

// A document identifier: 1 to 200 characters, each a Unicode letter or digit, "_" or one of
// . : @ + ~ -
bool valid_doc_id(std::string_view id);

// A media identifier: 1 to 60 ASCII letters, digits, "_" or "-", and not a name Windows keeps for
// a device (the file "CON.jpg" would be the console).
bool valid_media_id(std::string_view id);

// Decodes one UTF-8 sequence at text[i]; advances i. Returns -1 for an invalid sequence.
long decode_utf8(std::string_view text, size_t& i);

}  // namespace zal
