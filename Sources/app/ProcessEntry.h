#pragma once

namespace nuvek {

// The whole life of the nuvek-hotkeys process: the headless entry-key import, or the single
// running instance with its application object, model and delegate. Returns the exit code.
int runProcess(int argc, char** argv);

}  // namespace nuvek
