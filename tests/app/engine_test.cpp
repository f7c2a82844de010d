// The engine object: its construction order, the renderer choice with its warning, and a run
// whose window cannot be opened, in the test and as the real program without a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/engine.h"
#include "core/log.h"
#include "core/system.h"
#include "gui/gui.h"
#include "render/direct3d/direct3d_device.h"
#include "render/opengl/opengl_device.h"
#include "script/virtual_machine.h"
#include "tests/support/recording_log.h"
#include "tests/support/test_paths.h"

using namespace Tamrik;
using kestrova_test::ReadFile;
using kestrova_test::RecordingLog;
using kestrova_test::WriteFile;

namespace {

// The engine writes this line, with its CRLF ending, when the Renderer value matches neither known
// name; since [Game] Log is "true", log.txt then holds only this line.
const char WARNING[] = "Warning: unknown renderer specified, switching to default.\r\n";

// One renderer setting with its expected device class and whether the warning is logged; a
// renderer line that is not Direct3D must give the OpenGL device.
struct RendererCase {
    const char* renderer;   // the whole [Display] Renderer line, or "" for none
    bool direct3D;
    bool warning;
};

TEST(EngineConstruction, TheRendererSettingChoosesTheDeviceAndWarnsAboutUnknownValues)
{
    // The value is matched exactly and case-sensitively after the settings reader's filtering:
    // unquoted "Open GL" keeps only letters and digits and reads "OpenGL", while "direct3d", a
    // trailing blank inside quotes, an empty value and a missing line all fall back to OpenGL with
    // the warning.
    const RendererCase cases[] = {
        {"Renderer = \"Direct3D\"", true, false},
        {"Renderer = \"OpenGL\"", false, false},
        {"Renderer = Open GL", false, false},
        {"Renderer = \"direct3d\"", false, true},
        {"Renderer = \"Direct3D \"", false, true},
        {"Renderer = \"\"", false, true},
        {"", false, true},
    };
    for (const RendererCase& c : cases) {
        // Each case runs in a fresh folder, so one case's Settings.ini and log.txt never carry
        // into the next.
        kestrova_test::ScratchDir scratch;
        WriteFile("Settings.ini",
                  std::string("[Display]\r\n") + c.renderer + "\r\n[Game]\r\nLog = \"true\"\r\n");
        CEngine engine;
        ASSERT_NE(engine.device, nullptr) << c.renderer;
        EXPECT_EQ(dynamic_cast<CDirect3DRenderDevice*>(engine.device) != nullptr, c.direct3D)
            << c.renderer;
        EXPECT_EQ(dynamic_cast<COpenGLRenderDevice*>(engine.device) != nullptr, !c.direct3D)
            << c.renderer;
        EXPECT_EQ(ReadFile("log.txt"), c.warning ? WARNING : "") << c.renderer;
    }
}

TEST(EngineConstruction, SystemDeviceAndGuiComeUpInOrderAndRegisterThemselves)
{
    kestrova_test::ScratchDir scratch;
    CEngine engine;
    ASSERT_NE(engine.system, nullptr);
    ASSERT_NE(engine.gui, nullptr);
    // The registry maps script-visible names to objects; each of the three objects the constructor
    // builds must sit under its own name.
    const auto& registry = engine.system->vm->registry;
    EXPECT_EQ(registry.at("System"), engine.system);
    EXPECT_EQ(registry.at("RenderDevice"), engine.device);
    EXPECT_EQ(registry.at("GUI"), engine.gui);
    EXPECT_FALSE(engine.gui->GetActive());
    EXPECT_FALSE(engine.device->GetShaderUsage());
    EXPECT_FALSE(engine.system->quit);
    // The log was off, so the warning went nowhere.
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
}

// Sets an environment variable for one scope and, on destruction, puts back the earlier value or
// removes the variable if there was none; name must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        const char* old = std::getenv(name);
        hadOld = old != nullptr;
        // The old value is copied before setenv, because setenv may overwrite the string that
        // getenv returned.
        if (old)
            oldValue = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (hadOld)
            setenv(name, oldValue.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool hadOld = false;
    std::string oldValue;
};

TEST(EngineRun, AWindowThatCannotBeOpenedEndsTheRunAfterTheFailureLine)
{
    kestrova_test::ScratchDir scratch;
    WriteFile("Settings.ini", "[Display]\r\nWidth = \"800\"\r\nHeight = \"600\"\r\n"
                              "Renderer = \"OpenGL\"\r\n[Game]\r\nLog = \"true\"\r\n");
    // An X display that cannot exist.
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", ":65531");
    CEngine engine;
    // The new log is built first and the old one deleted only afterwards, so the system always has
    // a log; it records errors as "Level|text" for the check below.
    RecordingLog* log = new RecordingLog(engine.system);
    delete engine.system->log;
    engine.system->log = log;

    EXPECT_FALSE(engine.Run());

    // The log ends at the failure line: the run stops before the lines that close a complete run.
    EXPECT_EQ(ReadFile("log.txt"), ".:: CEngine::Run() started ::.\r\n"
                                   "main_thread: Creating main window...\r\n"
                                   "main_thread: Failed creating main window!\r\n");
    EXPECT_EQ(log->messages, (std::vector<std::string>{"Error|Unable to create window."}));
    // A window that cannot be opened is a failure, not a request to quit.
    EXPECT_FALSE(engine.system->quit);
}

// SDL would fall back to a driver that shows nothing; the viewer must not.
TEST(Program, WithoutADisplayReportsTheWindowOnStandardErrorAndEndsWithAFailureStatus)
{
    kestrova_test::ScratchDir scratch;
    WriteFile("Settings.ini", "[Display]\r\nWidth = \"800\"\r\nHeight = \"600\"\r\n"
                              "Renderer = \"OpenGL\"\r\n[Game]\r\nLog = \"true\"\r\n");
    // No X display, and a runtime folder without a Wayland socket.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KESTROVA_NO_MESSAGE_BOX XDG_RUNTIME_DIR='" +
        scratch.Path().string() + "' timeout -s KILL 30 '" + (kestrova_test::RunDir() / "Kestrova").string() + "' 2>stderr.txt";
    const int status = std::system(command.c_str());
    // A program killed by timeout has not exited normally, so a hang fails here and prints the raw
    // status.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile("stderr.txt"), "Error: Unable to create window.\n");
    EXPECT_EQ(ReadFile("log.txt"), ".:: CEngine::Run() started ::.\r\n"
                                   "main_thread: Creating main window...\r\n"
                                   "main_thread: Failed creating main window!\r\n");
}

} // namespace
