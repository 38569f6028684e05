/*
 * Reads three balance tables from JSON text into rows, holding each number to a range. The public
 * functions supply the member name and row limit, ParseTable walks the array, and the ReadRow
 * overload for the row type checks the fields. Reading stops at the first failure and returns its
 * message; an empty string means success. Some rules span rows: times must rise, and no pairing of
 * characters may fight for too long.
 */
#include "game/progress/balance_tables.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/progress/content_reader.h"

namespace game {

namespace {

using Json = ContentReader::Json;

// Row `index` of a table being read, with the rows before it read already.
template <class Row>
struct TableRow {
    // The references point at ParseTable's locals, some of which last for one pass of its loop, so
    // a TableRow must not be kept.
    ContentReader& reader;
    const Json& row;
    const std::string& path;
    std::vector<Row>& rows;
    std::size_t index;

    Row& out() { return rows[index]; }
    bool Integer(std::string_view name, int min, int max, int& value) {
        return reader.Integer(row, path, name, min, max, value);
    }
    bool Number(std::string_view name, float min, float max, float& value) {
        return reader.Number(row, path, name, min, max, value);
    }
    // The look-ups by years take the highest row reached, so a time that does not rise hides rows.
    bool Time() {
        float& time = out().time;
        if (!Number("time", 0.0f, static_cast<float>(kMaxYears), time)) return false;
        // The first row has nothing to be compared with. Equal times fail as well: 0, 2, 2 is
        // refused at the third row.
        if (index == 0 || time > rows[index - 1].time) return true;
        return reader.Fail(path + ".time", fmt::format("{} does not rise above the row before ({})", time,
                                                       rows[index - 1].time));
    }
    // `rows` has its full size from the start, so the limit is the table's length, not the rows
    // read so far: three rows pass 3 as the maximum. Ids are not compared with each other.
    bool Id() { return Integer("id", 0, static_cast<int>(rows.size()), out().id); }
};

// A fight lasts until one side's hp is gone at the other's dps a blow; the longest possible one pairs
// the largest hp with the smallest dps.
bool FightsEnd(ContentReader& reader, const std::vector<DataCharacter>& rows) {
    // Needs at least one row, and a dps of 1 or more in each, because it divides by the smallest.
    // Both indexes may end up on the same row.
    std::size_t strongest = 0;
    std::size_t weakest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The strict comparison keeps the earliest row on a tie, so the message names the first
        // one.
        if (rows[i].hp > rows[strongest].hp) strongest = i;
        if (rows[i].dps < rows[weakest].dps) weakest = i;
    }
    // Division rounded up, since a partly needed blow is still a blow: hp 10 at dps 3 gives 12 / 3
    // = 4, and hp 9 gives 11 / 3 = 3. The largest hp and dps allowed must add up to something an
    // int can hold.
    const int blows = (rows[strongest].hp + rows[weakest].dps - 1) / rows[weakest].dps;
    if (blows <= kMaxFightBlows) return true;
    return reader.Fail(
        ContentReader::Element("dataCharacters", strongest) + ".hp",
        fmt::format("{} takes {} blows at the dps {} of dataCharacters[{}]; at most {} allowed",
                    rows[strongest].hp, blows, rows[weakest].dps, weakest, kMaxFightBlows));
}

bool ReadRow(TableRow<DataCharacter> at) {
    DataCharacter& out = at.out();
    // The && chain stops at the first bad field, so later checks cannot run on a row already
    // refused.
    const bool read =
        at.Id() && at.Time() && at.Integer("hp", 1, kMaxHp, out.hp) && at.Integer("dps", 1, kMaxDps, out.dps);
    // The fight check waits for the last row, because until then some rows hold a dps that has not
    // been read or checked.
    return read && (at.index + 1 < at.rows.size() || FightsEnd(at.reader, at.rows));
}

bool ReadRow(TableRow<DataMultiplier> at) {
    return at.Id() && at.Number("multiplier", 0.0f, kMaxMultiplier, at.out().multiplier) && at.Time();
}

// Each row is checked by itself: years may repeat or come in any order.
bool ReadRow(TableRow<DataUpgrade> at) {
    DataUpgrade& out = at.out();
    return at.Integer("year", 1, kMaxYears, out.year) && at.Number("income", 0.0f, kMaxIncome, out.income) &&
           at.Number("cost", 0.0f, kMaxCost, out.cost);
}

// A new kind of table needs its own ReadRow overload; the compiler picks it by Row.
template <class Row>
std::string ParseTable(std::string_view text, std::string_view source, std::string_view member,
                       std::size_t maxRows, std::vector<Row>& rows) {
    ContentReader reader(source);
    Json root;
    const Json* list = nullptr;
    if (!reader.Parse(text, root)) return reader.error();
    if (!root.is_object()) {
        reader.Fail("(file)", "expected a JSON object");
        return reader.error();
    }
    if (!reader.Array(root, "", member, maxRows, list)) return reader.error();
    // Refusing an empty table here is what lets FightsEnd start from row 0.
    if (list->empty()) {
        reader.Fail(std::string(member), "expected at least one row");
        return reader.error();
    }
    // Sized once before the loop, so references from out() stay valid and a ReadRow can tell which
    // row is the last.
    std::vector<Row> read(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = ContentReader::Element(member, i);
        const Json& row = (*list)[i];
        if (!row.is_object()) {
            reader.Fail(path, "expected an object");
            return reader.error();
        }
        if (!ReadRow(TableRow<Row>{reader, row, path, read, i})) return reader.error();
    }
    // Reached when all rows have passed, so a failed parse leaves the caller's old table as it
    // was, and a good one replaces it whole.
    rows = std::move(read);
    return {};
}

}  // namespace

std::string ParseCharacterTable(std::string_view text, std::string_view source,
                                std::vector<DataCharacter>& rows) {
    return ParseTable(text, source, "dataCharacters", static_cast<std::size_t>(kMaxCharacterRows), rows);
}

std::string ParseMultiplierTable(std::string_view text, std::string_view source,
                                 std::vector<DataMultiplier>& rows) {
    return ParseTable(text, source, "dataMultipliers", kMaxMultiplierRows, rows);
}

std::string ParseUpgradeTable(std::string_view text, std::string_view source,
                              std::vector<DataUpgrade>& rows) {
    return ParseTable(text, source, "dataUpgrades", kMaxUpgradeRows, rows);
}

}  // namespace game
