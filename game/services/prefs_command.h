#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace game {

// `epoch-dash prefs ...`: looks at and edits the preference store in `dataDir` (the file the game uses),
// for support and testing. `args` are the words after "prefs":
//
//   list                      every value as key<TAB>kind<TAB>value, sorted by key; kind is int, float or
//                             text; in texts a tab, line break or other control character shows as an
//                             escape (\t, \n, \r, \xNN) so each value stays on its line
//   get KEY                   the value alone and a line break; a text exactly as stored
//   set [--int|--float|--text] KEY VALUE
//                             stores the value; without a kind it is an int if the whole value reads as one,
//                             else a float if the whole value reads as a finite one, else text; "--" ends
//                             the options, for a value that starts with "--"
//   delete KEY                removes the key
//
// Exit codes: 0 done, 1 the key is not stored or the store cannot be used, 2 the words are wrong (a usage
// line follows on `err`).
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err);

// The store's file inside a data folder, shared with the game's start-up.
std::filesystem::path PrefsFile(const std::filesystem::path& dataDir);

}  // namespace game
