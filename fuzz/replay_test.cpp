#include "fuzz_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Feeds every saved input to its reader's entry point: the crashes found so far
// (tests/crashers/<name>/) and the seeds (fuzz/corpus/<name>/). Each entry point aborts on a broken
// promise, so a regression takes this executable down with the input's name on screen.

namespace {

namespace fs = std::filesystem;

struct TReplayInput
{
    const TFuzzTarget *Target;
    fs::path File;
    std::string TestName;
};

std::string TestNameFor(const std::string &prefix, const fs::path &relative)
{
    std::string name = prefix + "_" + relative.generic_string();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<TReplayInput> ReplayInputs()
{
    const fs::path root(QUILLORA_SOURCE_DIR);
    std::vector<TReplayInput> inputs;
    for (const TFuzzTarget &target : FuzzTargets()) {
        const std::pair<const char *, fs::path> folders[] = {
            {"crasher", root / "tests" / "crashers" / target.Name},
            {"seed", root / "fuzz" / "corpus" / target.Name},
        };
        for (const auto &[kind, folder] : folders) {
            std::error_code error;
            if (!fs::is_directory(folder, error))
                continue; // no inputs for this reader yet
            std::vector<fs::path> files;
            for (const auto &entry : fs::recursive_directory_iterator(folder, error))
                if (entry.is_regular_file() && entry.path().filename().string().rfind("README", 0) != 0)
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path &file : files)
                inputs.push_back(
                    {&target, file,
                     TestNameFor(std::string(target.Name) + "_" + kind, fs::relative(file, folder))});
        }
    }
    return inputs;
}

class Replay : public ::testing::TestWithParam<TReplayInput>
{
};

TEST_P(Replay, InputIsHandled)
{
    const TReplayInput &input = GetParam();
    std::ifstream stream(input.File, std::ios::binary);
    ASSERT_TRUE(stream) << input.File;
    const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replaying %s\n", input.File.c_str());
    EXPECT_EQ(input.Target->TestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Saved, Replay, ::testing::ValuesIn(ReplayInputs()),
                         [](const ::testing::TestParamInfo<TReplayInput> &info) {
                             return info.param.TestName;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

// Every reader must see the empty input without harm, whether or not any file was saved for it.
TEST(Replay, EmptyInputIsHandled)
{
    for (const TFuzzTarget &target : FuzzTargets()) {
        SCOPED_TRACE(target.Name);
        EXPECT_EQ(target.TestOneInput(nullptr, 0), 0);
    }
}

} // namespace
