// Holds the includes under src/ to the levels of the folders: a folder may include its own headers
// and those of the folders listed for it below, nothing else. The table is src/README.md's; a
// folder that is not in it yet fails until it is placed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TLinks = std::map<std::string, std::set<std::string>>;

// Folder -> the folders it may include besides itself. Nested gui/ folders are folders of their
// own; the headless folder above one never sees it.
const TLinks &AllowedLinks()
{
    static const TLinks links = [] {
        const std::set<std::string> level0 = {"platform"};
        const std::set<std::string> level1 = {"platform", "image"};
        const std::set<std::string> level2 = {"platform", "image", "render", "imageio", "model"};
        std::set<std::string> level3 = level2;
        level3.insert({"compose", "animation", "helper", "wizard"});
        // widgets holds the stand-ins for the component packs, which the other windows are built of.
        std::set<std::string> level4 = level3;
        level4.insert("widgets");
        std::set<std::string> all = level4;
        all.insert({"editor", "web", "animation/gui", "helper/gui", "wizard/gui"});
        TLinks t;
        t["platform"] = {};
        t["image"] = level0;
        t["render"] = level0;
        t["imageio"] = level1;
        t["model"] = {"platform", "render"}; // the pick lists carry the renderers' value types
        for (const char *f : {"compose", "animation", "helper", "wizard"})
            t[f] = level2;
        t["widgets"] = level3;
        for (const char *f : {"editor", "web", "animation/gui", "helper/gui", "wizard/gui"})
            t[f] = level4;
        t["app"] = all;
        return t;
    }();
    return links;
}

// The folder a path under src/ belongs to: "animation/gui" for src/animation/gui/x.h.
std::string FolderOf(const std::string &relative)
{
    const auto slash = relative.find('/');
    if (slash == std::string::npos)
        return {};
    std::string folder = relative.substr(0, slash);
    const std::string rest = relative.substr(slash + 1);
    if (rest.rfind("gui/", 0) == 0)
        folder += "/gui";
    return folder;
}

struct TInclude
{
    std::string File; // relative to src/
    int Line;
    std::string Target; // as written: "render/many_shape.h"
};

std::vector<TInclude> IncludesIn(const fs::path &file, const std::string &relative)
{
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<TInclude> found;
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, quoted))
            found.push_back({relative, number, m[1]});
    }
    return found;
}

// Every include under root that leaves its folder for one the table does not allow, as
// "file:line: text -> why".
std::vector<std::string> Violations(const fs::path &root)
{
    std::vector<std::string> bad;
    const TLinks &links = AllowedLinks();
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        const std::string relative = fs::relative(file, root).generic_string();
        const std::string from = FolderOf(relative);
        if (from.empty())
            continue; // main.cpp: the program, above everything
        const auto allowed = links.find(from);
        if (allowed == links.end()) {
            bad.push_back(relative + ": folder " + from + " has no level in the table");
            continue;
        }
        for (const TInclude &inc : IncludesIn(file, relative)) {
            const std::string to = FolderOf(inc.Target);
            if (to.empty() || to == from)
                continue;
            if (!fs::exists(root / inc.Target))
                continue; // not one of ours (or a generated file)
            if (!allowed->second.count(to))
                bad.push_back(inc.File + ":" + std::to_string(inc.Line) + ": " + from + " includes \"" +
                              inc.Target + "\", which is " +
                              (links.count(to) && links.at(to).count(from) ? "above it" : "beside it"));
        }
    }
    return bad;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

const fs::path SourceRoot = fs::path(QUILLORA_SOURCE_DIR) / "src";

TEST(Layers, IncludesPointOnlyDownward)
{
    const std::vector<std::string> bad = Violations(SourceRoot);
    EXPECT_TRUE(bad.empty()) << Joined(bad);
}

TEST(Layers, EveryFolderHasALevel)
{
    for (const auto &entry : fs::directory_iterator(SourceRoot)) {
        if (!entry.is_directory())
            continue;
        const std::string folder = entry.path().filename().string();
        EXPECT_TRUE(AllowedLinks().count(folder)) << folder;
        if (fs::is_directory(entry.path() / "gui")) {
            EXPECT_TRUE(AllowedLinks().count(folder + "/gui")) << folder << "/gui";
        }
    }
}

// The main form is the application's; every other window reaches the editor through the editor
// services it is given.
TEST(Layers, OnlyTheApplicationKnowsTheMainForm)
{
    static const std::regex mainForm(R"(#\s*include\s*"app/main_form\.h"|\bForm1\b)");
    std::vector<std::string> bad;
    for (const auto &entry : fs::recursive_directory_iterator(SourceRoot)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), SourceRoot).generic_string();
        if (FolderOf(relative) == "app" || FolderOf(relative).empty())
            continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line))
            if (++number, std::regex_search(line, mainForm))
                bad.push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_TRUE(bad.empty()) << Joined(bad);
}

// The check itself, on a small tree made for it.
TEST(Layers, UpwardAndSidewaysIncludesAreNamed)
{
    const fs::path root = fs::temp_directory_path() / "quillora_layers_test";
    fs::remove_all(root);
    const auto write = [&root](const std::string &relative, const std::string &text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    };
    write("platform/color.h", "#pragma once\n");
    write("render/many_shape.h", "#include \"platform/color.h\"\n");
    write("model/design.h", "#include \"render/many_shape.h\"\n");
    write("image/px.h", "#include \"platform/color.h\"\n#include <QImage>\n");
    write("compose/format.h", "#include \"model/design.h\"\n");
    write("animation/gui/view.h", "#include \"animation/core.h\"\n#include \"widgets/grid.h\"\n");
    write("animation/core.h", "#include \"animation/gui/view.h\"\n");
    write("widgets/grid.h", "#include \"model/design.h\"\n");
    write("platform/bad.cpp", "#include \"platform/color.h\"\n\n#include \"image/px.h\"\n");
    write("render/bad.cpp", "#include \"imageio/gif.h\"\n#include \"model/design.h\"\n");
    write("imageio/gif.h", "#pragma once\n");
    const std::vector<std::string> bad = Violations(root);
    const std::vector<std::string> expected = {
        "animation/core.h:1: animation includes \"animation/gui/view.h\", which is above it",
        "platform/bad.cpp:3: platform includes \"image/px.h\", which is above it",
        "render/bad.cpp:1: render includes \"imageio/gif.h\", which is beside it",
        "render/bad.cpp:2: render includes \"model/design.h\", which is above it",
    };
    EXPECT_EQ(bad, expected) << Joined(bad);
    fs::remove_all(root);
}

} // namespace
