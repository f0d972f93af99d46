/*
 * Hands everything to runProcess, whose result is the exit code.
 */
#include "app/ProcessEntry.h"

int main(int argc, char** argv) {
    return nuvek::runProcess(argc, argv);
}
