// Every string and icon number the plug-in asks its "lumoria2" catalogues
// for exists, and each is given once: the sources are scanned for the
// catalogue calls, each number taken from a literal, from a named constant of
// the same file, or from a "catalogue numbers: N N ..." comment on the call's
// line or the line before it (for numbers the code computes).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Use {
    std::string where;  // file:line
    bool image;
    int number;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int lineOf(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string lineText(const std::string& text, int line) {
    std::istringstream in(text);
    std::string l;
    for (int i = 0; i < line && std::getline(in, l); ++i) {
    }
    return l;
}

std::vector<int> annotated(const std::string& line) {
    static const std::regex note(R"(catalogue numbers:((\s+\d+)+))");
    std::smatch m;
    std::vector<int> numbers;
    if (std::regex_search(line, m, note)) {
        std::istringstream in(m[1].str());
        for (int n; in >> n;) numbers.push_back(n);
    }
    return numbers;
}

// The catalogue calls of one source text. Unresolvable arguments are reported in `unresolved`.
void scan(const std::string& name, const std::string& text, std::vector<Use>& uses,
          std::vector<std::string>& unresolved) {
    static const std::regex constant(R"(constexpr\s+\w+\s+(k\w+)\s*=\s*(\d+)\s*;)");
    static const std::regex call(
        R"(\b(resGetString|resGetImage|vgGetScaledResImage2|scaledResImageHook)\s*\(\s*[^,()]+,\s*([^,()]+?)\s*[,)])");
    std::map<std::string, int> constants;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
        constants[(*it)[1]] = std::stoi((*it)[2]);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int line = lineOf(text, static_cast<size_t>(m.position(0)));
        const std::string where = name + ":" + std::to_string(line);
        const bool image = m[1] != "resGetString";
        const std::string argument = m[2];
        std::vector<int> numbers;
        if (std::regex_match(argument, std::regex(R"(\d+)")))
            numbers.push_back(std::stoi(argument));
        else if (auto c = constants.find(argument); c != constants.end())
            numbers.push_back(c->second);
        else {
            numbers = annotated(lineText(text, line));
            if (numbers.empty() && line > 1) numbers = annotated(lineText(text, line - 1));
        }
        if (numbers.empty()) unresolved.push_back(where + ": " + argument);
        for (int n : numbers) uses.push_back({where, image, n});
    }
}

// Every string number of a catalogue folder with the places ("file:line") that
// give it, its files read in name order as the stand-in reads them.
std::map<int, std::vector<std::string>> catalogueStrings(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::map<int, std::vector<std::string>> numbers;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            if (line.empty() || line[0] == '#') continue;
            std::smatch m;
            if (std::regex_match(line, m, std::regex(R"((\d+) (.+))")))
                numbers[std::stoi(m[1])].push_back(file.filename().string() + ":" + std::to_string(lineNumber));
        }
    }
    return numbers;
}

// Every icon number of an icon folder with the files that give it.
std::map<int, std::vector<std::string>> catalogueIcons(const fs::path& folder) {
    std::map<int, std::vector<std::string>> numbers;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".png" && std::regex_match(stem, std::regex(R"(\d+)")))
            numbers[std::stoi(stem)].push_back(entry.path().filename().string());
    }
    return numbers;
}

void expectEachOnce(const char* kind, const std::map<int, std::vector<std::string>>& given) {
    ASSERT_FALSE(given.empty()) << kind;
    for (const auto& [number, places] : given) {
        std::string where;
        for (const std::string& place : places) where += " " + place;
        EXPECT_EQ(places.size(), 1u) << kind << " " << number << " is given in" << where;
    }
}

std::vector<Use> sourceUses(std::vector<std::string>& unresolved) {
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMORIA2_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().filename() == "host_entries.h") continue;  // declares the hook's type only
        scan(fs::relative(entry.path(), LUMORIA2_SOURCE_DIR).string(), readFile(entry.path()), uses, unresolved);
    }
    return uses;
}

TEST(CatalogueNumbers, EveryNumberTheCodeAsksForExists) {
    std::vector<std::string> unresolved;
    const std::vector<Use> uses = sourceUses(unresolved);
    for (const std::string& u : unresolved)
        ADD_FAILURE() << u << ": the catalogue number is neither a literal nor a constant of the file; name it in a "
                         "\"catalogue numbers: N ...\" comment";
    ASSERT_GE(uses.size(), 4u);  // the scan finds the calls at all (start-up notice, meter, version refusal, icon)

    const fs::path resources = fs::path(LUMORIA2_SOURCE_DIR) / "resources";
    const auto strings = catalogueStrings(resources / "catalogue" / "lumoria2");
    for (const Use& use : uses) {
        if (use.image)
            EXPECT_TRUE(fs::exists(resources / "icons" / "lumoria2" / (std::to_string(use.number) + ".png")))
                << use.where << ": icon " << use.number << " is not in resources/icons/lumoria2/";
        else
            EXPECT_TRUE(strings.count(use.number))
                << use.where << ": string " << use.number << " is not in resources/catalogue/lumoria2/";
    }
}

// Strings are one file per subsystem and icons one file per number; a number
// in two places (two files, one file twice, "07.png" beside "7.png") would
// leave the stand-in without its string catalogue or with either icon.
TEST(CatalogueNumbers, NoNumberIsGivenTwice) {
    const fs::path resources = fs::path(LUMORIA2_SOURCE_DIR) / "resources";
    expectEachOnce("string", catalogueStrings(resources / "catalogue" / "lumoria2"));
    expectEachOnce("icon", catalogueIcons(resources / "icons" / "lumoria2"));
}

// The scan itself: literals, constants and comments are found, and a missing
// number is a failure rather than a silent pass.
TEST(CatalogueNumbers, TheScanFindsEveryFormOfNumber) {
    const std::string text =
        "constexpr int32_t kTitle = 77;\n"
        "x = resGetString(strings, kTitle);\n"
        "y = resGetImage(imageCatalogue,\n    12);\n"
        "// catalogue numbers: 5 6\n"
        "z = resGetString(strings, base + i);\n"
        "w = scaledResImageHook(imageCatalogue, kNone, 20, 0);\n";
    std::vector<Use> uses;
    std::vector<std::string> unresolved;
    scan("t.cpp", text, uses, unresolved);
    ASSERT_EQ(uses.size(), 4u);
    EXPECT_EQ(uses[0].number, 77);
    EXPECT_FALSE(uses[0].image);
    EXPECT_EQ(uses[1].number, 12);
    EXPECT_TRUE(uses[1].image);
    EXPECT_EQ(uses[1].where, "t.cpp:3");
    EXPECT_EQ(uses[2].number, 5);
    EXPECT_EQ(uses[3].number, 6);
    ASSERT_EQ(unresolved.size(), 1u);
    EXPECT_EQ(unresolved[0], "t.cpp:7: kNone");

    const fs::path folder = fs::temp_directory_path() / ("lumoria2-catalogue-scan-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "b.txt") << "10 Again\n";
    std::ofstream(folder / "a.txt") << "# comment\n10 Title\n21 Text\n";
    std::ofstream(folder / "notes.md") << "30 not a catalogue file\n";
    EXPECT_EQ(catalogueStrings(folder),
              (std::map<int, std::vector<std::string>>{{10, {"a.txt:2", "b.txt:1"}}, {21, {"a.txt:3"}}}));
    fs::remove_all(folder);
}

}  // namespace
