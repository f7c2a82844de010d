// The settings file read when the tool opens, what its controls show for a settings map, and what
// a save stores back.
#include <gtest/gtest.h>

#include <cerrno>

#include "manager/settings_form.h"
#include "tests/support/test_paths.h"

using kestrova_test::ScratchDir;
using kestrova_test::WriteFile;
using Tamrik::IniMap;

namespace {

// Taking the map by value lets each test pass a braced list straight in.
ControlStates States(IniMap settings) { return ReadControlStates(settings); }

// A missing file is an empty map that a save creates; one that is there but cannot be read is not.
TEST(SettingsForm, AFileThatIsThereButCannotBeReadIsSaidAndMarkedAMissingOneIsNot)
{
    // The first pass has no Settings.ini; the second makes a folder of that name by writing a file
    // inside it, so the read fails with EISDIR.
    for (bool there : {false, true}) {
        ScratchDir dir;
        if (there)
            WriteFile("Settings.ini/keep", "");
        // The stale section shows the map ends up empty in both passes rather than merged into.
        IniMap settings{{"Stale", {}}};
        testing::internal::CaptureStderr();
        // A missing file returns zero, as a success would, while the unreadable folder returns its
        // errno and prints one line naming the file and the working folder.
        EXPECT_EQ(ReadSettingsFile(settings, "Settings.ini"), there ? EISDIR : 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  there ? "Cannot read \"Settings.ini\" in " + dir.Path().string() + ": Is a directory\n" : "");
        EXPECT_TRUE(settings.empty());
    }
}

TEST(SettingsForm, RendererTurnsOnItsRadioButtonOnlyWhenSpelledExactly)
{
    // Each row gives a Renderer value and the radio buttons it should turn on; other letter case,
    // a trailing space or an empty value leave both off.
    const struct {
        const char* renderer;
        bool openGL, direct3D;
    } cases[] = {{"OpenGL", true, false}, {"Direct3D", false, true}, {"opengl", false, false},
                 {"", false, false},      {"OpenGL ", false, false}, {"direct3d", false, false}};
    for (const auto& c : cases) {
        ControlStates states = States({{"Display", {{"Renderer", c.renderer}}}});
        EXPECT_EQ(states.openGL, c.openGL) << c.renderer;
        EXPECT_EQ(states.direct3D, c.direct3D) << c.renderer;
    }
}

TEST(SettingsForm, OnlyTheWordTrueTicksABox)
{
    // The same value goes into both keys, so each spelling must fail for both boxes.
    for (const char* other : {"True", "1", "TRUE", "", "yes"}) {
        IniMap settings;
        settings["Display"]["Fullscreen"] = other;
        settings["Game"]["Log"] = other;
        EXPECT_FALSE(States(settings).fullscreen) << other;
        EXPECT_FALSE(States(settings).debug) << other;
    }
    // With only Log set, no Renderer key means neither radio button is on.
    IniMap onlyLog;
    onlyLog["Game"]["Log"] = "true";
    ControlStates states = States(onlyLog);
    EXPECT_TRUE(states.debug);
    EXPECT_FALSE(states.fullscreen);
    EXPECT_FALSE(states.openGL || states.direct3D);
}

TEST(SettingsForm, SaveStoresTheModeAndSwitchesAndKeepsTheRest)
{
    // The Map and DebugDump keys and the Extra section are outside the controls, and the save must
    // keep them as they are.
    IniMap settings{{"Game", {{"Map", "maps/demo.bsp"}, {"DebugDump", "true"}}}, {"Extra", {{"Key", "value"}}}};
    DisplayMode mode{1280, 1024, 32, 75};
    // The flags are fullscreen, OpenGL and log, as the expected sections show: OpenGL off stores
    // Renderer as Direct3D.
    StoreControlStates(settings, &mode, true, false, false);
    EXPECT_EQ(settings["Display"], (Tamrik::IniSection{{"Depth", "32"}, {"Fullscreen", "true"}, {"Height", "1024"},
                                                       {"RefreshRate", "75"}, {"Renderer", "Direct3D"},
                                                       {"Width", "1280"}}));
    EXPECT_EQ(settings["Game"],
              (Tamrik::IniSection{{"DebugDump", "true"}, {"Log", "false"}, {"Map", "maps/demo.bsp"}}));
    EXPECT_EQ(settings["Extra"]["Key"], "value");
}

TEST(SettingsForm, SaveWithoutAListedModeKeepsTheFourModeKeys)
{
    IniMap settings;
    // Height is not a number, yet with no mode given it stays as written, and the missing
    // RefreshRate is not added.
    settings["Display"] = {{"Width", "1024"}, {"Height", "768x"}, {"Depth", "32"}};
    StoreControlStates(settings, nullptr, false, true, true);
    EXPECT_EQ(settings["Display"], (Tamrik::IniSection{{"Depth", "32"}, {"Fullscreen", "false"}, {"Height", "768x"},
                                                       {"Renderer", "OpenGL"}, {"Width", "1024"}}));
    // There was no Game section; the save creates one to hold Log.
    EXPECT_EQ(settings["Game"]["Log"], "true");
}

} // namespace
