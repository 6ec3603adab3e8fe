#pragma once

#include "Command.h"
#include "Output.h"

#include <memory>

namespace quilbex::cli {

std::unique_ptr<Command> makeArrange();
std::unique_ptr<Command> makeWords();
std::unique_ptr<Command> makePhrases();

// The one operand a command takes, called name in messages.
const std::string& singleOperand(const Arguments& args, std::string_view name);

// The exit status once a job has written what it found: 130 after Ctrl+C.
int finishJob(StandardOutput& out);

} // namespace quilbex::cli
