#include "FontconfigWarmUp.h"

#include <dlfcn.h>

#include <system_error>

FontconfigWarmUp::FontconfigWarmUp()
{
    try {
        thread_ = std::thread([] {
            // Qt's font database links fontconfig where it uses it; looked up rather than linked,
            // a Qt without it leaves nothing to warm.
            using Init = int (*)();
            if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
                init();
        });
    } catch (const std::system_error&) {
        // Without a thread the first font reads the configuration, as it would anyway.
    }
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    wait();
}

void FontconfigWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}
