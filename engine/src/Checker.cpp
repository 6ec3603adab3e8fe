#include "engine/Engine.h"

namespace quilbex {

void Engine::Checker(const std::string& Word)
{
    (void)Word; // the dictionary search comes with the word-list loader
}

} // namespace quilbex
