/*
 * Keeps each balance table's raw text only after its parser has accepted it; the parsed rows serve
 * as the check and the count, then are dropped.
 */
#include "content/table_files.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "content/content_file.h"
#include "game/progress/balance_tables.h"

namespace content {

namespace {

template <class Row>
std::size_t LoadTable(const char* relative,
                      std::string (*parse)(std::string_view, std::string_view, std::vector<Row>&),
                      TableText& out) {
    std::size_t count = 0;
    LoadContentFile(relative, [&](std::string_view text, const std::string& file) {
        std::vector<Row> rows;
        std::string fault = parse(text, file, rows);
        // An empty fault means the text passed. Only then are `out` and `count` set, so rejected
        // text leaves both untouched and the count stays 0. The returned fault tells
        // LoadContentFile the verdict.
        if (fault.empty()) {
            out = {std::string(text), file};
            count = rows.size();
        }
        return fault;
    });
    return count;
}

}  // namespace

TableFiles LoadTableFiles() {
    TableFiles tables;
    LoadTable(kMultipliersFile, &game::ParseMultiplierTable, tables.multipliers);
    tables.characterCount =
        static_cast<int>(LoadTable(kCharactersFile, &game::ParseCharacterTable, tables.characters));
    LoadTable(kUpgradesFile, &game::ParseUpgradeTable, tables.upgrades);
    return tables;
}

}  // namespace content
