#pragma once

#include <thread>

// Fontconfig reads its configuration and its font caches when a font is first asked for, some
// milliseconds that would hold the window back. The application object never asks for one while
// it connects to the display, so the reading runs beside it on a thread of its own.
class FontconfigWarmUp
{
public:
    FontconfigWarmUp();
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    // Returns once the reading is done. Call it before the first font is asked for: fontconfig
    // lets two first readers both read, and keeps only one result.
    void wait();

private:
    std::thread thread_;
};
