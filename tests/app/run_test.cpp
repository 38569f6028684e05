#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Finished {
    int exitCode = -1;
    std::string output;
};

// The built program with these words, its standard output and errors together.
Finished RunProgram(const std::string& words) {
    Finished finished;
    const std::string command = std::string(EPOCH_DASH_BINARY) + " " + words + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return finished;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) finished.output.append(buffer, n);
    const int status = pclose(pipe);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

class RunTest : public ::testing::Test {
protected:
    RunTest() { std::filesystem::remove_all(dataDir); }
    ~RunTest() override { std::filesystem::remove_all(dataDir); }

    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() /
        ("epoch-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(RunTest, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheGameStarts) {
    const Finished run = RunProgram("--data-dir " + dataDir.string() + " --screenshot " +
                                    (dataDir / "missing" / "shot.png").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    // Not even the data folder was made, so nothing was rendered.
    EXPECT_FALSE(std::filesystem::exists(dataDir));
}

TEST_F(RunTest, AHeadlessLevelThatNeverEndsStopsTheRunNamingTheLevel) {
    // Without the bot nobody taps start; --frames reaches well past ten simulated minutes.
    const Finished run =
        RunProgram("--headless --frames 40000 --seed 1 --level 3 --data-dir " + dataDir.string());
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("watchdog: level 3 has not ended"), std::string::npos) << run.output;
}

}  // namespace
