#pragma once

#include <string>

namespace content {

// The balance tables under the assets folder.
inline constexpr const char* kMultipliersFile = "data/multipliers.json";
inline constexpr const char* kCharactersFile = "data/characters.json";
inline constexpr const char* kUpgradesFile = "data/upgrades.json";

// A table's text, checked, and the file it came from (for the DataManager's messages).
struct TableText {
    std::string text;
    std::string file;
};

struct TableFiles {
    TableText multipliers;
    TableText characters;
    TableText upgrades;
    // The character table's rows, which a level's boss must be one of.
    int characterCount = 0;
};

// Reads and checks the three tables through LoadContentFile (balance_tables.h has the rules). A table whose
// built-in file is broken comes back with an empty text, reported as fatal.
TableFiles LoadTableFiles();

}  // namespace content
