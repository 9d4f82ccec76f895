#pragma once

// The code page as a table, for the record reader and the search.

namespace places::cp1250 {

// The character of every byte, 256 entries.
const char16_t *decodeTable();

} // namespace places::cp1250
