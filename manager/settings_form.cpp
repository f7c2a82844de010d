// Settings to control states and back.
#include "manager/settings_form.h"

#include <cerrno>
#include <string>

int ReadSettingsFile(Tamrik::IniMap& settings, const char* path)
{
    const int error = Tamrik::ParseIniFile(settings, path);
    // A missing file is no error: the map keeps whatever was parsed, 0 goes into g_SettingsError,
    // and the dialog may still save.
    if (error == 0 || error == ENOENT)
        return 0;
    Tamrik::ReportUnreadable(path, error);
    return error;
}

ControlStates ReadControlStates(Tamrik::IniMap& settings)
{
    ControlStates states;
    const std::string& renderer = settings["Display"]["Renderer"];
    states.openGL = renderer == "OpenGL";
    // At most one renderer flag is true; a value naming neither, such as an empty one, leaves both
    // false.
    states.direct3D = !states.openGL && renderer == "Direct3D";
    states.fullscreen = settings["Display"]["Fullscreen"] == "true";
    states.debug = settings["Game"]["Log"] == "true";
    return states;
}

void StoreControlStates(Tamrik::IniMap& settings, const DisplayMode* mode, bool fullscreen,
                        bool debug, bool openGL)
{
    Tamrik::IniSection& display = settings["Display"];
    // With a null mode, the four mode keys keep what was read.
    if (mode) {
        display["Width"] = std::to_string(mode->width);
        display["Height"] = std::to_string(mode->height);
        display["Depth"] = std::to_string(mode->bitsPerPel);
        display["RefreshRate"] = std::to_string(mode->frequency);
    }
    display["Fullscreen"] = fullscreen ? "true" : "false";
    settings["Game"]["Log"] = debug ? "true" : "false";
    // Written from the OpenGL button alone, so any other state, including neither button checked,
    // saves "Direct3D".
    display["Renderer"] = openGL ? "OpenGL" : "Direct3D";
}
