/*
 * Tests the Prefs key-value store against real SQLite files in a temporary folder. The basic tests
 * write through one store, end it, and read through another opened on the same path, so that the
 * values must come from the file. The recovery tests plant unusable files before Prefs::Open and
 * then check what was moved, what was logged and whether the new store works. The write failure
 * tests make the file refuse writes, check that changes stay readable in memory, then lift the
 * obstacle and check that they reach the file.
 */
#include "engine/storage/prefs.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "common/sqlite_files.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each gets its own folder. The random
// number in the name keeps simultaneous runs and leftovers of an aborted run apart.
class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("epoch-prefs-") + test->name() + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    ~PrefsTest() override {
        // The overload taking an error_code reports failure through it; the other one could throw,
        // and an exception leaving a destructor ends the process.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path File() const { return dir_ / "prefs.db"; }

    // Matches a part of the name, so companions such as a moved "-wal" file are found as well, in
    // no particular order.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir_;
};

std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t found = 0;
    // Moves on by one character after a match, so overlapping matches count: "aa" is found twice
    // in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST_F(PrefsTest, ValuesSurviveReopening) {
    // The quote would end a string literal if the key were pasted into an SQL statement; the key
    // has to be stored as plain data.
    const std::string awkwardKey = "it's'); DROP TABLE prefs; --";
    // The explicit length keeps the NUL and what follows it; without it the string would stop
    // after "nul". The 11 bytes include two for the last character.
    const std::string text("nul\0 and \xc3\xbc", 11);
    {
        // The inner scope destroys this store before the file is opened again.
        auto prefs = Prefs::Open(File());
        ASSERT_TRUE(prefs->IsPersistent());
        prefs->SetInt("level", -42);
        prefs->SetFloat("volume", 0.1f);
        prefs->SetString("name", text);
        prefs->SetString(awkwardKey, "kept");
        prefs->SetInt("", 3);
        prefs->SetInt("overwritten", 1);
        prefs->SetInt("overwritten", 2);
        // A key holds one value of one kind: the later SetString replaces the int, so GetInt must
        // return its default afterwards.
        prefs->SetInt("changedKind", 1);
        prefs->SetString("changedKind", "now text");
        prefs->SetInt("deleted", 5);
        prefs->DeleteKey("deleted");
        prefs->Save();
    }
    auto prefs = Prefs::Open(File());
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->GetInt("level"), -42);
    EXPECT_EQ(prefs->GetFloat("volume"), 0.1f);
    EXPECT_EQ(prefs->GetString("name"), text);
    EXPECT_EQ(prefs->GetString(awkwardKey), "kept");
    EXPECT_EQ(prefs->GetInt(""), 3);
    EXPECT_EQ(prefs->GetInt("overwritten"), 2);
    EXPECT_EQ(prefs->GetString("changedKind"), "now text");
    EXPECT_EQ(prefs->GetInt("changedKind", 7), 7);
    EXPECT_TRUE(prefs->HasKey("level"));
    EXPECT_FALSE(prefs->HasKey("deleted"));
    EXPECT_EQ(prefs->GetInt("deleted", 9), 9);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
    auto prefs = Prefs::Open(File());
    prefs->SetInt("int", 1);
    prefs->SetFloat("float", 2.5f);
    // Looks like a number, yet GetInt must not parse it: reading with the wrong kind gives the
    // caller's default, without conversion.
    prefs->SetString("string", "3");

    EXPECT_EQ(prefs->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetString("int", "default"), "default");
    EXPECT_EQ(prefs->GetInt("float", -1), -1);
    EXPECT_EQ(prefs->GetString("float", "default"), "default");
    EXPECT_EQ(prefs->GetInt("string", -1), -1);
    EXPECT_EQ(prefs->GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetInt("missing", -1), -1);
}

// Listing shows every kind as text, sorted by the key's bytes, with texts exactly as stored.
TEST_F(PrefsTest, EntriesListEveryValueAsTextSortedByKey) {
    auto prefs = Prefs::Open(File());
    // The 17 bytes cover the NUL in the middle and also the literal's closing NUL, so the stored
    // text ends in a NUL that must be kept too.
    const std::string text("tab\there\nnul\0end", 17);
    prefs->SetString("b", text);
    prefs->SetInt("a", -7);
    prefs->SetFloat("c", 0.1f);
    // Byte order puts "B" (0x42) before "a" (0x61), which a sort ignoring case would not do.
    prefs->SetFloat("B", std::numeric_limits<float>::quiet_NaN());

    const std::vector<PrefEntry> entries = prefs->Entries();
    ASSERT_EQ(entries.size(), 4u);
    const auto expect = [&](std::size_t i, const char* key, PrefKind kind, const std::string& value) {
        EXPECT_EQ(entries[i].key, key);
        EXPECT_EQ(entries[i].kind, kind) << key;
        EXPECT_EQ(entries[i].value, value) << key;
    };
    expect(0, "B", PrefKind::Float, "nan");
    expect(1, "a", PrefKind::Int, "-7");
    expect(2, "b", PrefKind::Text, text);
    expect(3, "c", PrefKind::Float, "0.1");

    // A single entry has the same text form as in the list, and a missing key gives an empty
    // optional, not a default value.
    ASSERT_TRUE(prefs->Entry("c").has_value());
    EXPECT_EQ(prefs->Entry("c")->value, "0.1");
    EXPECT_EQ(PrefKindName(prefs->Entry("b")->kind), "text");
    EXPECT_FALSE(prefs->Entry("missing").has_value());
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFileAndTheStoreStaysUsable) {
    {
        auto prefs = Prefs::Open(File());
        prefs->SetInt("a", 1);
        prefs->SetString("b", "2");
        prefs->DeleteAll();
        // Written after the wipe and without a call to Save(), yet it has to be in the file when
        // the store is opened again.
        prefs->SetInt("after", 3);
    }
    auto prefs = Prefs::Open(File());
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_EQ(prefs->GetInt("after"), 3);
}

using PrefsDeathTest = PrefsTest;

// The process ends without closing the store, as when the game is killed.
TEST_F(PrefsDeathTest, WriteSurvivesTheProcessDying) {
    // EXPECT_EXIT runs the block in a child process, and std::_Exit ends that without running
    // destructors, so the store gets no chance to write anything late. The parent then reads the
    // file the child left behind.
    EXPECT_EXIT(
        {
            auto prefs = Prefs::Open(File());
            prefs->SetInt("coins", 120);
            prefs->SetString("save", "{}");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto prefs = Prefs::Open(File());
    EXPECT_EQ(prefs->GetInt("coins"), 120);
    EXPECT_EQ(prefs->GetString("save"), "{}");
}

using PrefsRecoveryTest = PrefsTest;

TEST_F(PrefsRecoveryTest, UnreadableFileIsMovedAsideWithItsCompanionsAndAFreshStoreStarts) {
    // make plants the bad file at the given path; name only labels failures.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases{
        {"garbage bytes with log files",
         [](const fs::path& file) {
             WriteBytes(file, std::string(5000, '\x5a') + "not a database");
             // The += operator appends to the file name itself, whereas / would add a new path
             // component.
             WriteBytes(fs::path(file) += "-wal", "wal bytes");
             WriteBytes(fs::path(file) += "-shm", "shm bytes");
         }},
        {"our table with other columns",
         [](const fs::path& file) {
             // A sound SQLite file with the right table name, so it can only be refused by looking
             // at the columns.
             RunSql(file,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('a', 1)");
         }},
        {"someone else's database",
         [](const fs::path& file) { RunSql(file, "CREATE TABLE scores (points)"); }},
        {"damaged table pages",
         [](const fs::path& file) {
             {
                 auto prefs = Prefs::Open(file);
                 // Fifty values of 100 bytes exceed 4096 bytes, so the file needs further pages
                 // after its first one.
                 for (int index = 0; index < 50; ++index) {
                     prefs->SetString("key" + std::to_string(index), std::string(100, 'v'));
                 }
             }
             std::string bytes = ReadBytes(file);
             ASSERT_GE(bytes.size(), 8192u);
             // Overwrites bytes 4096 to 8191 and leaves the start intact, so the file still has a
             // valid SQLite header and the damage lies further in.
             bytes.replace(4096, 4096, 4096, '\xff');
             WriteBytes(file, bytes);
         }},
    };

    // regex_match needs the whole name to fit, so companions with a suffix after the time are left
    // out and exactly one main file must remain.
    const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}-\d{6})");
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The cases share one fixture and thus one folder; files moved aside by the previous case
        // would be counted again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        testCase.make(File());
        // Taken before Prefs::Open, which moves the files away. The empty suffix stands for the
        // database file itself.
        std::vector<std::pair<std::string, std::string>> originals;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(fs::path(File()) += suffix)) {
                originals.emplace_back(suffix, ReadBytes(fs::path(File()) += suffix));
            }
        }

        LogCapture log;
        auto prefs = Prefs::Open(File());
        ASSERT_TRUE(prefs->IsPersistent());
        prefs->SetInt("fresh", 1);
        // The file with other columns had a row 'a'; the new store must start empty and not take
        // it over.
        EXPECT_FALSE(prefs->HasKey("a"));

        std::vector<fs::path> aside;
        for (const fs::path& path : AsideFiles()) {
            if (std::regex_match(path.filename().string(), asideName)) {
                aside.push_back(path);
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        // A companion must carry the new name of its database plus its old suffix, because SQLite
        // finds a "-wal" file by the database's name.
        for (const auto& [suffix, bytes] : originals) {
            EXPECT_EQ(ReadBytes(fs::path(aside[0]) += suffix), bytes) << "file" << suffix;
        }
        EXPECT_NE(log.Text().find(File().string()), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find(aside[0].string()), std::string::npos) << log.Text();

        // Closes the store, so that the next one has to read the value from the file.
        prefs.reset();
        EXPECT_EQ(Prefs::Open(File())->GetInt("fresh"), 1);
    }
}

// The name is taken from the clock, so the names of the next few seconds are already taken to show that
// an existing file is never replaced.
TEST_F(PrefsRecoveryTest, MovingAsideNeverReplacesAnEarlierFile) {
    std::vector<fs::path> earlier;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // Takes the names for now, now + 1 and now + 2, so the first choice of name is still occupied
    // if the clock ticks on before Prefs::Open runs. The time format has to match the one the
    // store uses, or nothing would collide.
    for (std::time_t second = now; second < now + 3; ++second) {
        std::tm local{};
        localtime_r(&second, &local);
        std::array<char, 32> stamp{};
        const std::size_t length = std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
        earlier.push_back(fs::path(File()) += ".corrupt-" + std::string(stamp.data(), length));
        // The second is part of the content, so a file that was overwritten or swapped with
        // another shows up in the comparison below.
        WriteBytes(earlier.back(), "earlier " + std::to_string(second));
    }
    WriteBytes(File(), "garbage");

    ASSERT_TRUE(Prefs::Open(File())->IsPersistent());

    for (std::size_t index = 0; index < earlier.size(); ++index) {
        EXPECT_EQ(ReadBytes(earlier[index]),
                  "earlier " + std::to_string(now + static_cast<std::time_t>(index)));
    }
    const std::vector<fs::path> aside = AsideFiles();
    // One file more than was planted: the garbage got a name of its own. The new prefs.db is not
    // counted, as its name lacks ".corrupt-".
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    int garbageCopies = 0;
    for (const fs::path& path : aside) {
        garbageCopies += ReadBytes(path) == "garbage" ? 1 : 0;
    }
    EXPECT_EQ(garbageCopies, 1);
}

// Nothing here says the file's content is bad, so nothing may be moved; the game runs on memory.
TEST_F(PrefsRecoveryTest, UnusableLocationFallsBackToMemoryAndMovesNothing) {
    struct Case {
        const char* name;
        fs::path file;
        std::function<void()> make;
    };
    // No folder can be made below a regular file, and a folder cannot be opened as a database.
    // Each make runs only when the loop reaches its case.
    const std::vector<Case> cases{
        {"parent is a file", dir_ / "blocker" / "prefs.db", [this] { WriteBytes(dir_ / "blocker", "kept"); }},
        {"path is a folder", dir_ / "folder", [this] { fs::create_directories(dir_ / "folder" / "inside"); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.make();

        LogCapture log;
        auto prefs = Prefs::Open(testCase.file);
        // Even when the file cannot be used, Open returns a working store; the fallback shows only
        // in IsPersistent() and the log.
        ASSERT_NE(prefs, nullptr);
        EXPECT_FALSE(prefs->IsPersistent());
        prefs->SetInt("coins", 5);
        prefs->SetString("name", "in memory");
        EXPECT_EQ(prefs->GetInt("coins"), 5);
        EXPECT_EQ(prefs->GetString("name"), "in memory");
        EXPECT_NE(log.Text().find(testCase.file.string()), std::string::npos) << log.Text();
        EXPECT_TRUE(AsideFiles().empty());
    }
    // The obstacles themselves must survive: the blocking file keeps its bytes and the folder its
    // content.
    EXPECT_EQ(ReadBytes(dir_ / "blocker"), "kept");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
}

// Operators edit the store with the prefs command while the game runs: both see each other's writes.
TEST_F(PrefsRecoveryTest, TwoStoresOnOneFileShareIt) {
    auto first = Prefs::Open(File());
    first->SetInt("coins", 5);

    auto second = Prefs::Open(File());
    EXPECT_TRUE(second->IsPersistent());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(second->GetInt("coins"), 5);

    second->SetInt("coins", 6);
    // The first store wrote 5 itself, so reading 6 shows that it does not answer from a private
    // copy of its own writes.
    EXPECT_EQ(first->GetInt("coins"), 6);
    first.reset();
    second.reset();
    EXPECT_EQ(Prefs::Open(File())->GetInt("coins"), 6);
}

using PrefsWriteFailureTest = PrefsTest;

// Root ignores permissions, so the refusal cannot be staged when the tests run as root.
TEST_F(PrefsWriteFailureTest, ReadOnlyFileOrFolderIsReadReportedOnceAndWrittenWhenItAllowsAgain) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which may write anywhere";
    struct Case {
        const char* name;
        fs::path locked;
        fs::perms perms;
    };
    // SQLite creates its journal files next to the database, so a read-only folder blocks writes
    // even if the file itself is writable. The exec bit stays set because without it the file
    // could not be reached at all.
    const std::vector<Case> cases{
        {"read-only file", File(), fs::perms::owner_read},
        {"read-only folder", dir_, fs::perms::owner_read | fs::perms::owner_exec},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The temporary store is gone at the end of this statement, so 12 is in the file before
        // the permissions change.
        Prefs::Open(File())->SetInt("level", 12);
        const fs::perms before = fs::status(testCase.locked).permissions();
        fs::permissions(testCase.locked, testCase.perms);

        LogCapture log;
        auto prefs = Prefs::Open(File());
        // The two states differ: the store is still backed by its file, but IsWritten() is already
        // false after opening, before any value is set.
        EXPECT_TRUE(prefs->IsPersistent());
        EXPECT_FALSE(prefs->IsWritten());
        EXPECT_EQ(prefs->GetInt("level"), 12);
        prefs->SetInt("level", 13);
        prefs->SetString("name", "kept");
        EXPECT_EQ(prefs->GetInt("level"), 13);
        // Two refused writes follow the failed check at opening, yet the path and the error level
        // may each appear just once in the log.
        EXPECT_EQ(Count(log.Text(), File().string()), 1u) << log.Text();
        EXPECT_EQ(Count(log.Text(), "[error]"), 1u) << log.Text();

        fs::permissions(testCase.locked, before);
        // The next write is enough to try the file again. It also carries over the level and name
        // held in memory, as the reopened store shows.
        prefs->SetInt("coins", 4);
        EXPECT_TRUE(prefs->IsWritten());
        // A second successful write must not repeat the message that the file takes writes again.
        prefs->SetInt("coins", 5);
        EXPECT_EQ(Count(log.Text(), "takes writes again"), 1u) << log.Text();
        prefs.reset();
        auto reopened = Prefs::Open(File());
        EXPECT_EQ(reopened->GetInt("level"), 13);
        EXPECT_EQ(reopened->GetString("name"), "kept");
        EXPECT_EQ(reopened->GetInt("coins"), 5);
        // Deleting files needs write permission on their folder, which the next pass and the
        // destructor both rely on.
        fs::permissions(dir_, fs::perms::owner_all);
    }
}

// A full disk, staged by capping the file's pages: the refused value and every later one stay readable,
// and all of them reach the file once it has room.
TEST_F(PrefsWriteFailureTest, FullStoreKeepsChangesInMemoryAndWritesThemWhenThereIsRoom) {
    auto prefs = Prefs::Open(File());
    prefs->SetInt("level", 3);
    prefs->LimitPages(1);
    // Far more than one page of SQLite's usual 4096 bytes, so it cannot fit under the cap.
    const std::string big(20000, 'x');

    LogCapture log;
    prefs->SetString("big", big);
    // A small change after the refused one must not overtake it: it is readable here, while a
    // second store on the file still sees 3.
    prefs->SetInt("level", 4);
    prefs->DeleteKey("missing");
    EXPECT_FALSE(prefs->IsWritten());
    EXPECT_EQ(prefs->GetString("big"), big);
    EXPECT_EQ(prefs->GetInt("level"), 4);
    EXPECT_EQ(Count(log.Text(), "[error]"), 1u) << log.Text();
    EXPECT_NE(log.Text().find(File().string()), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("full"), std::string::npos) << log.Text();
    EXPECT_EQ(Prefs::Open(File())->GetInt("level"), 3) << "nothing reached the file yet";

    // Lifts the cap. Save() alone must then write what is pending, with no new value set first.
    prefs->LimitPages(0);
    prefs->Save();
    EXPECT_TRUE(prefs->IsWritten());
    prefs->SetInt("after", 1);
    EXPECT_EQ(Count(log.Text(), "takes writes again"), 1u) << log.Text();
    // Still the one error from the refused write, so neither the later changes nor the recovery
    // added another.
    EXPECT_EQ(Count(log.Text(), "[error]"), 1u) << log.Text();
    prefs.reset();
    auto reopened = Prefs::Open(File());
    EXPECT_EQ(reopened->GetString("big"), big);
    EXPECT_EQ(reopened->GetInt("level"), 4);
    EXPECT_EQ(reopened->GetInt("after"), 1);
}

}  // namespace
}  // namespace engine::testing
