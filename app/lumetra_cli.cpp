/*
 * Hands the command line to the launcher and returns its status.
 */
#include "app/ZR_CliLauncher.h"

int main(int argc, char** argv) { return ZR_CliLauncher::Main(argc, argv); }
