// Settings file reading rules.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "core/ini_file.h"
#include "tests/support/child_process.h"
#include "tests/support/test_paths.h"

using Tamrik::IniMap;
using Tamrik::ParseIniBytes;

namespace {

IniMap Parse(const std::string& text)
{
    IniMap map;
    ParseIniBytes(map, text.data(), text.size());
    return map;
}

TEST(IniFile, UnquotedValuesKeepOnlyLettersAndDigits)
{
    IniMap m = Parse("[Display]\r\nWidth = 10 24\r\nRefreshRate = -1\r\nRenderer = Open GL\r\n"
                     "[Game]\nMap = maps/level.bsp\n");
    EXPECT_EQ(m["Display"]["Width"], "1024");
    EXPECT_EQ(m["Display"]["RefreshRate"], "1");
    EXPECT_EQ(m["Display"]["Renderer"], "OpenGL");
    EXPECT_EQ(m["Game"]["Map"], "mapslevelbsp");
}

// Both ends of each kept range and the bytes just outside them.
TEST(IniFile, OutsideQuotesEachCharacterClassIsKeptToBothEndsOfItsRange)
{
    for (char kept : std::string("09AZaz=[]"))
        EXPECT_EQ(Parse(std::string("[S]\nk=") + kept + "x\n")["S"]["k"], std::string(1, kept) + "x") << kept;
    for (char dropped : std::string("/:@`{<>\\^ -"))
        EXPECT_EQ(Parse(std::string("[S]\nk=") + dropped + "x\n")["S"]["k"], "x") << dropped;
    EXPECT_EQ(Parse("[Display]\nWidth = 1920\n")["Display"]["Width"], "1920");
}

TEST(IniFile, QuotedValuesKeepEverythingUpToASemicolon)
{
    IniMap m = Parse("[Game]\nMap = \"maps/level.bsp\"\nRate = \"-1\"\nX = \"a;b\"\n");
    EXPECT_EQ(m["Game"]["Map"], "maps/level.bsp");
    EXPECT_EQ(m["Game"]["Rate"], "-1");
    EXPECT_EQ(m["Game"]["X"], "a");
}

TEST(IniFile, FirstSectionAndFirstKeyWin)
{
    IniMap m = Parse("[Display]\nWidth=1\nWidth=2\n[Display]\nWidth=3\nHeight=4\n");
    EXPECT_EQ(m["Display"]["Width"], "1");
    EXPECT_EQ(m["Display"].count("Height"), 0u);
}

TEST(IniFile, KeysBeforeTheFirstHeaderJoinIt)
{
    IniMap m = Parse("A=1\n[S]\nB=2");
    EXPECT_EQ(m["S"]["A"], "1");
    EXPECT_EQ(m["S"]["B"], "2");
    EXPECT_TRUE(Parse("A=1\nB=2\n").empty());
}

TEST(IniFile, LastLineEndingInACommentIsRead)
{
    IniMap m = Parse("[Game]\nLog=true;comment");
    EXPECT_EQ(m["Game"]["Log"], "true");
}

TEST(IniFile, HeaderLineIsAlsoAKeyLine)
{
    IniMap m = Parse("[A]x=y\n");
    EXPECT_EQ(m["A"]["[A]x"], "y");
}

} // namespace

namespace {

TEST(IniFile, LineEndsOfEveryKindEndALineAndEmptyLinesVanish)
{
    IniMap m = Parse("[A]\r\n\r\nx=1\ry=2\n\n\rz=3");
    EXPECT_EQ(m["A"], (Tamrik::IniSection{{"x", "1"}, {"y", "2"}, {"z", "3"}}));
}

TEST(IniFile, AnUnclosedQuoteCarriesOverToTheFollowingLines)
{
    IniMap m = Parse("[A]\nx = \"a b\nc = d\"\ne = f\n");
    // The quote stays open over the line end, so the second line keeps its blanks.
    EXPECT_EQ(m["A"]["x"], "a b");
    EXPECT_EQ(m["A"]["c = d"], "");
    EXPECT_EQ(m["A"]["e"], "f");
}

TEST(IniFile, QuotesToggleInsideCommentsAndCommentsEndAtTheLineEnd)
{
    // The quote inside the comment opens quoting for the next line.
    IniMap m = Parse("[A]\nx = 1 ; say \"hi\nb = c d\"\ny = 2\n");
    EXPECT_EQ(m["A"]["x"], "1");
    EXPECT_EQ(m["A"]["b = c d"], "");
    EXPECT_EQ(m["A"]["y"], "2");
}

TEST(IniFile, EqualsSignsAfterTheFirstStayInTheValue)
{
    IniMap m = Parse("[A]\nx = a=b=\ny =\n= z\n");
    EXPECT_EQ(m["A"]["x"], "a=b=");
    EXPECT_EQ(m["A"].at("y"), "");
    EXPECT_EQ(m["A"].at(""), "z");
}

TEST(IniFile, EmptyHeaderPassesItsKeysToTheNextSection)
{
    IniMap m = Parse("[A]\na=1\n[]\nb=2\n[B]\nc=3\n[]\nd=4\n");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m["A"], (Tamrik::IniSection{{"a", "1"}}));
    EXPECT_EQ(m["B"], (Tamrik::IniSection{{"b", "2"}, {"c", "3"}}));
}

TEST(IniFile, AClosingBracketBeforeTheOpeningOneNamesTheSectionToTheLineEnd)
{
    IniMap m = Parse("]x[Name\nk=v\n");
    EXPECT_EQ(m.count("Name"), 1u);
    EXPECT_EQ(m["Name"]["k"], "v");
    EXPECT_TRUE(Parse("[Open\nk=v\n").empty());
}

TEST(IniFile, NamesAndValuesAreCaseSensitiveAndUnfilteredBytesInQuotesSurvive)
{
    std::string text = "[Game]\nLog = True\n\"Sp ace\" = \"\xC3\xA9\t\\\"\n";
    text += std::string("[N\0ul]\nk = \"a\0b\"\n", 18);
    IniMap m = Parse(text);
    EXPECT_EQ(m["Game"]["Log"], "True");
    EXPECT_EQ(m["Game"].count("log"), 0u);
    EXPECT_EQ(m["Game"]["Sp ace"], "\xC3\xA9\t\\");
    EXPECT_EQ(m["Nul"]["k"], std::string("a\0b", 3));
}

TEST(IniFile, TheFileReaderAppliesTheSameRulesAndEmptiesTheMapFirst)
{
    kestrova_test::ScratchDir scratch;
    std::string text = "k=0\n[Display]\r\nWidth = 10 24\r\n[Game]\nLog = \"true\";x";
    kestrova_test::WriteFile("Settings.ini", text);
    IniMap fromFile;
    fromFile["Old"]["key"] = "value";
    Tamrik::ParseIniFile(fromFile, "Settings.ini");
    EXPECT_EQ(fromFile, Parse(text));

    int error = -1;
    std::unique_ptr<IniMap> settings(Tamrik::LoadSettings(&error));
    EXPECT_EQ(*settings, Parse(text));
    EXPECT_EQ(error, 0);

    Tamrik::ParseIniFile(fromFile, "missing.ini");
    EXPECT_TRUE(fromFile.empty());
}

// Loads "Settings.ini" in a child process waited for with a bound, with room for 256 MiB more
// than it has, so that a reader that waits for a FIFO's writer or reads a device to its end fails
// the test. The reader's error, when the map is empty exactly when there is one.
int LoadInABoundedChild()
{
    kestrova_test::ChildProcess child;
    child.Run([] {
        long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
            return 254;
        const rlim_t bound = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        const rlimit memory{bound, bound};
        if (setrlimit(RLIMIT_AS, &memory) != 0)
            return 254;
        int error = -1;
        try {
            std::unique_ptr<IniMap> map(Tamrik::LoadSettings(&error));
            return map->empty() == (error != 0) ? error : 255;
        } catch (const std::bad_alloc&) {
            return 253; // not bounded: read on to the end of the memory
        }
    });
    return child.Wait(30000);
}

void WriteSettingsOfSize(size_t size)
{
    const std::string settings = "[A]\nk=1\n";
    kestrova_test::WriteFile("Settings.ini", settings + std::string(size - settings.size(), ' '));
}

// Only a regular file of at most 4 MiB is read; anything else reads as an empty map and says why.
TEST(IniFile, SettingsThatCannotBeReadGiveAnEmptyMapAndTheReason)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*make)();
        int error;
    } cases[] = {
        {"missing", [] {}, ENOENT},
        {"folder", [] { fs::create_directory("Settings.ini"); }, EISDIR}, // opens, but does not read
        {"FIFO without a writer", [] { mkfifo("Settings.ini", 0644); }, EINVAL},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "Settings.ini"); }, EINVAL},
        {"file of 4 MiB and a byte", [] { WriteSettingsOfSize((4 << 20) + 1); }, EFBIG},
        {"file of 4 MiB", [] { WriteSettingsOfSize(4 << 20); }, 0},
        // Says it is empty and reads on: only the read's own bound tells.
        {"link to a file larger than it says",
         [] { fs::create_symlink("/proc/self/pagemap", "Settings.ini"); }, EFBIG},
    };
    for (const auto& c : cases) {
        kestrova_test::ScratchDir scratch;
        c.make();
        EXPECT_EQ(LoadInABoundedChild(), c.error) << c.name;
    }
}

TEST(IniFile, GarbageAndHugeInputsParseWithoutTrouble)
{
    std::string garbage;
    for (uint32_t i = 0; i < 1u << 20; ++i)
        garbage.push_back(static_cast<char>((i * 7919u) >> 3));
    Parse(garbage);
    std::string longLine(1 << 20, '[');
    longLine += "]=";
    EXPECT_EQ(Parse(longLine).size(), 1u);
}

} // namespace
