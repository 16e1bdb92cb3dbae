/*
 * Passes the process arguments on and exits with RunCommandLine's result.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return roamer::RunCommandLine(argc, argv);
}
