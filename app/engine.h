// The engine object: builds the system, the render device and the GUI manager, and runs the
// window's life and the main loop.
#pragma once

namespace Tamrik {

class CSystem;
class CRenderDevice;
class CGUI;

class CEngine {
public:
    CEngine();
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // False when the run could not start: the main window or the render device could not be created.
    bool Run();

    CSystem* system = nullptr;
    CRenderDevice* device = nullptr;
    CGUI* gui = nullptr;
};

} // namespace Tamrik
