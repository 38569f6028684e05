/*
 * Checks saving and loading records, keeping record names inside the data folder, downloading, and
 * loading built-in resources. The fixture gives a test its own folder tree and a component whose
 * only task here is to run the coroutines that the static loaders return. Downloads come from a
 * local test server and their results arrive through callbacks while the test runs frames.
 * Expected failures show up as a status, an empty result or a log message rather than an
 * exception.
 */
#include "game/lib/file_extend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/http_test_server.h"
#include "common/log_capture.h"
#include "engine/core/time.h"
#include "engine/render/png.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using platform::testing::HttpTestServer;

// A small record used by the save, load and download tests. Its type name and version are compared
// with those in a saved file: another type or a higher version is refused, a lower version is
// accepted. Fields() ties the JSON keys to the members.
struct Scores {
    static constexpr std::string_view kRecordType = "scores";
    static constexpr int kRecordVersion = 2;
    std::string owner;
    std::vector<int> values;
    static constexpr auto Fields() {
        return std::tuple{engine::Field{"owner", &Scores::owner}, engine::Field{"values", &Scores::values}};
    }
};

// Reads the bytes as they are, including white space. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileExtendTest : public engine::testing::EngineTest {
protected:
    FileExtendTest() {
        // Removes what an interrupted earlier run may have left, since the folder name depends
        // only on the test's name.
        fs::remove_all(root);
        fs::create_directories(folder);
        FileExtend::SetDataFolder(folder);
        files = &engine::GameObject::Create("Files").AddComponent<FileExtend>();
        Step();
    }
    // Removes the whole root, because some tests also put files beside the data folder.
    ~FileExtendTest() override { fs::remove_all(root); }

    // Runs frames until `done` holds, bounded in wall-clock time for transfers on another thread. The frames
    // take no time, so a stall timer never runs out while the loopback answer is on its way.
    template <class Done>
    void StepUntil(Done done) {
        // If the time runs out the loop simply ends, so callers must check their result
        // afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) engine.RunFrames(1, 0.0f);
    }

    // Must stay declared before `folder`, which is built from it: members are initialised in the
    // order of their declaration.
    const fs::path root =
        fs::temp_directory_path() /
        ("file-extend-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    const fs::path folder = root / "data";
    FileExtend* files = nullptr;
};

TEST_F(FileExtendTest, AShorterRecordSavedOverALongerOneLoadsWholeAndLeavesNoTemporaryFile) {
    // Much longer than the next record, so bytes left over from this one would spoil the second
    // file.
    ASSERT_TRUE(FileExtend::SaveData("scores", Scores{"a long owner name", std::vector<int>(200, 7)}));
    ASSERT_TRUE(FileExtend::SaveData("scores", Scores{"b", {1}}));
    const std::optional<Scores> loaded = FileExtend::LoadData<Scores>("scores");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->owner, "b");
    EXPECT_EQ(loaded->values, std::vector<int>{1});
    // The listing must hold exactly one entry; a temporary file left by either save would be a
    // second one.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), fs::directory_iterator()),
              std::vector<fs::path>{folder / "scores.gd"});

    FileExtend::DeleteData("scores");
    engine::testing::LogCapture capture;
    EXPECT_FALSE(FileExtend::LoadData<Scores>("scores"));
    EXPECT_NE(capture.Text().find("[LoadData] Error scores NOT found"), std::string::npos);
}

TEST_F(FileExtendTest, ARecordOfAnotherTypeOrANewerVersionOrNoRecordIsRefusedWithAMessage) {
    struct Case {
        const char* content;
        const char* message;
    };
    // In order: another type, a version above 2, a number where the owner's text belongs, valid
    // JSON without the type and version around it, and a file cut off in the middle.
    const Case cases[] = {
        {R"({"type":"coins","version":1,"data":{"owner":"x"}})", "holds a coins record, not a scores"},
        {R"({"type":"scores","version":3,"data":{"owner":"x"}})", "version 3 is newer"},
        {R"({"type":"scores","version":2,"data":{"owner":5}})", "wrong type"},
        {R"({"owner":"x","values":[1]})", "not a record file"},
        {"{\"type\":\"scores\",\"vers", "not a record file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(folder / "scores.gd") << c.content;
        engine::testing::LogCapture capture;
        EXPECT_FALSE(FileExtend::LoadData<Scores>("scores"));
        EXPECT_NE(capture.Text().find(c.message), std::string::npos) << capture.Text();
    }
    // An older version of the same record still reads.
    std::ofstream(folder / "scores.gd") << R"({"type":"scores","version":1,"data":{"owner":"old"}})";
    // This text also lacks "values", so a missing field is no reason to refuse a record. If the
    // load failed, value_or would give an empty owner and the check would fail without an
    // exception.
    EXPECT_EQ(FileExtend::LoadData<Scores>("scores").value_or(Scores{}).owner, "old");
}

TEST_F(FileExtendTest, ANameThatWouldLeaveTheDataFolderIsRefused) {
    fs::create_directories(root / "outside");
    // The name "link/escaped" contains no "..", so it is caught only if the link is followed to
    // its target.
    fs::create_symlink(root / "outside", folder / "link");
    for (const char* name : {"../escaped", "a/../../escaped", "/tmp/escaped", "link/escaped"}) {
        SCOPED_TRACE(name);
        engine::testing::LogCapture capture;
        EXPECT_FALSE(FileExtend::SaveData(name, Scores{"x", {}}));
        EXPECT_NE(capture.Text().find("leave the data folder"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(root / "outside"));
    // Both names with ".." would end up here: from root/data, "a/../../escaped" goes into a, back
    // to data and then up to root.
    EXPECT_FALSE(fs::exists(root / "escaped.gd"));
    // A name in a subfolder is accepted even though that folder does not exist yet.
    EXPECT_TRUE(FileExtend::FileNameToPath("sub/inside.gd").has_value());
}

TEST_F(FileExtendTest, SaveReportsSuccessOrTheFailureInsteadOfThrowing) {
    std::vector<FileStatus> reports;
    const auto status = [&](FileStatus s) { reports.push_back(s); };
    // The missing folders new/dir are created along the way.
    FileExtend::Save(status, folder / "new/dir/bytes.bin", "abc");
    EXPECT_EQ(ReadAll(folder / "new/dir/bytes.bin"), "abc");
    // A file where the folder should be: neither the folder nor the file can be made.
    std::ofstream(folder / "blocker") << "x";
    FileExtend::Save(status, folder / "blocker/bytes.bin", "abc");
    EXPECT_EQ(reports, (std::vector{FileStatus::Success, FileStatus::NotFound}));

    EXPECT_TRUE(FileExtend::SaveItemJson(Scores{"x", {1, 2}}, folder / "item.json"));
    // Two blanks before "owner" mean it stands at the top level of indented JSON, not inside a
    // "data" object as in a saved record.
    EXPECT_NE(ReadAll(folder / "item.json").find("\n  \"owner\": \"x\""), std::string::npos);
    EXPECT_FALSE(FileExtend::SaveItemJson(Scores{}, folder / "blocker/item.json"));
}

TEST(FileExtendUrlTest, HideUrlKeepsTheLastThreeParts) {
    // Three parts are kept whole and longer addresses lose their beginning, while "a/b" has only
    // two parts and gives an empty text.
    const std::pair<const char*, const char*> cases[] = {{"a/b", ""},
                                                         {"h/a/b/c.png", "a/b/c.png"},
                                                         {"https://cdn.example/x/y/z.json", "x/y/z.json"},
                                                         {"a/b/c", "a/b/c"}};
    for (const auto& [url, hidden] : cases) EXPECT_EQ(FileExtend::HideUrl(url), hidden) << url;
}

TEST_F(FileExtendTest, ATextureDownloadThatStallsTimesOutOnceAfterFiveRealSecondsEvenWhenPaused) {
    HttpTestServer server([](const HttpTestServer::Request&) {
        HttpTestServer::Answer answer;
        answer.stall = HttpTestServer::kForever;
        return answer;
    });
    // Stops scaled game time, so the timeout can only be reached if it counts unscaled time.
    engine::Time::SetTimeScale(0.0f);
    std::vector<FileStatus> reports;
    files->StartCoroutine(FileExtend::DOLoadTexture(
        [&](std::shared_ptr<engine::Texture> texture, FileStatus status) {
            EXPECT_EQ(texture, nullptr);
            reports.push_back(status);
        },
        server.url("/skins/hat.png")));
    // Stops two frames short of the limit, where nothing may have been reported; the four frames
    // that follow go past it.
    Step(static_cast<int>(FileExtend::kStallSeconds / kStep) - 2);
    EXPECT_TRUE(reports.empty());
    Step(4);
    EXPECT_EQ(reports, std::vector{FileStatus::TimeOut});
    // Further frames must not bring a second report for the same download.
    Step(60);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FileExtendTest, DownloadJsonReadsTheRecordAndFailsOnAnErrorAnswerOrTooLargeABody) {
    HttpTestServer server([](const HttpTestServer::Request& request) {
        HttpTestServer::Answer answer;
        if (request.path == "/ok.json") answer.body = R"({"owner":"net","values":[3]})";
        if (request.path == "/missing.json") answer.status = 404;
        // One byte over the limit, the smallest body that counts as too large.
        if (request.path == "/huge.json") answer.body = std::string(FileExtend::kMaxJsonBytes + 1, ' ');
        if (request.path == "/moved.json") {
            answer.status = 302;
            answer.headers = {{"Location", "file:///etc/hostname"}};
        }
        return answer;
    });
    // The status stays empty until the callback has run, which tells a pending download from a
    // failed one.
    struct Got {
        std::optional<Scores> record;
        std::optional<FileStatus> status;
    };
    const char* paths[] = {"/ok.json", "/missing.json", "/huge.json", "/moved.json"};
    // Sized before the downloads start and never grown, since the callbacks write into its
    // elements later.
    std::vector<Got> got(std::size(paths));
    for (std::size_t i = 0; i < got.size(); ++i) {
        files->StartCoroutine(FileExtend::DODownloadJson<Scores>(
            [&got, i](std::optional<Scores> record, FileStatus status) {
                got[i] = {std::move(record), status};
            },
            server.url(paths[i])));
    }
    StepUntil([&] {
        return std::all_of(got.begin(), got.end(), [](const Got& g) { return g.status.has_value(); });
    });
    ASSERT_TRUE(got[0].record);
    EXPECT_EQ(got[0].record->owner, "net");
    EXPECT_EQ(got[0].status, FileStatus::Success);
    EXPECT_EQ(got[1].status, FileStatus::Fail);
    EXPECT_EQ(got[2].status, FileStatus::Fail);
    EXPECT_EQ(got[3].status, FileStatus::Fail) << "a redirect to another scheme is not followed";
}

TEST_F(FileExtendTest, ADownloadedPictureBecomesAWholeTextureSprite) {
    // Width and height differ, so swapping them would be noticed; one byte that is not zero gives
    // the pixel comparison something to find.
    engine::Texture picture(2, 3);
    picture.pixels[0] = 255;
    ASSERT_TRUE(engine::SavePng(picture, root / "picture.png"));
    // The file is read once into the handler's own copy, so answering does not depend on the file
    // any more.
    HttpTestServer server([png = ReadAll(root / "picture.png")](const HttpTestServer::Request&) {
        HttpTestServer::Answer answer;
        answer.body = png;
        return answer;
    });
    // The outer optional is empty until the callback has run, the inner one if the download gave
    // no sprite. Both are checked before the sprite is used.
    std::optional<std::optional<engine::Sprite>> got;
    files->StartCoroutine(FileExtend::DOLoadSprite(
        server.url("/a/b/pic.png"), [&](std::optional<engine::Sprite> sprite) { got = sprite; }));
    StepUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got && *got);
    const engine::Sprite& sprite = **got;
    ASSERT_TRUE(sprite.texture);
    EXPECT_EQ(sprite.texture->width, 2);
    EXPECT_EQ(sprite.texture->height, 3);
    EXPECT_EQ(sprite.texture->pixels, picture.pixels);
    EXPECT_EQ(sprite.uv, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(FileExtendTest, BuiltInResourcesLoadByKindAndAnUnknownKindOrPathFails) {
    // The loaders below find the text by this path. The same resource is asked for as a text asset
    // and as raw bytes, and both must give "hi".
    engine.resources().Register<engine::TextAsset>("Data/greeting", [] {
        return std::make_unique<engine::TextAsset>(engine::TextAsset{"Data/greeting", "hi"});
    });
    std::vector<std::string> got;
    files->StartCoroutine(FileExtend::DOLoadRes<engine::TextAsset>(
        [&](const engine::TextAsset* text, FileStatus status) {
            got.push_back((text ? text->text : "-") + " " + std::to_string(static_cast<int>(status)));
        },
        "Data/greeting"));
    files->StartCoroutine(FileExtend::DOLoadRes<std::vector<uint8_t>>(
        [&](const std::vector<uint8_t>* bytes, FileStatus status) {
            got.push_back((bytes ? std::string(bytes->begin(), bytes->end()) : "-") + " " +
                          std::to_string(static_cast<int>(status)));
        },
        "Data/greeting"));
    files->StartCoroutine(FileExtend::DOLoadRes<engine::Texture>(
        [&](const engine::Texture* texture, FileStatus status) {
            got.push_back((texture ? "texture" : "-") + std::string(" ") +
                          std::to_string(static_cast<int>(status)));
        },
        "Data/missing"));
    files->StartCoroutine(FileExtend::DOLoadRes<int>(
        [&](const int* value, FileStatus status) {
            got.push_back((value ? "int" : "-") + std::string(" ") +
                          std::to_string(static_cast<int>(status)));
        },
        "Data/greeting"));
    Step(2);
    // Entries are in the order of the reports, not of the starts: one failure comes before both
    // texts, although their requests were started first. The two failures carry different status
    // numbers, -1 and 4.
    EXPECT_EQ(got, (std::vector<std::string>{"- -1", "hi 1", "hi 1", "- 4"}));
}

TEST(FileExtendNetworkTest, NetworkTypeFollowsTheReachability) {
    const std::pair<NetworkReachability, const char*> cases[] = {
        {NetworkReachability::NotReachable, "Unknow"},
        {NetworkReachability::CarrierDataNetwork, "Mobile"},
        {NetworkReachability::LocalAreaNetwork, "Wifi"}};
    for (const auto& [reach, type] : cases) {
        // The function keeps its own copy of the value, so it does not refer to the loop's
        // variable once the round is over.
        FileExtend::reachability = [reach = reach] { return reach; };
        EXPECT_EQ(FileExtend::NetworkType(), type);
        // Checked after NetworkType(), the call that brings this flag up to date with the new
        // reachability.
        EXPECT_EQ(FileExtend::isConnected, reach != NetworkReachability::NotReachable);
    }
    // Without a function to ask, the answer is the same as for no connection. This also keeps the
    // last case from reaching later tests.
    FileExtend::reachability = nullptr;
    EXPECT_EQ(FileExtend::NetworkType(), "Unknow");
}

}  // namespace
}  // namespace game::testing
