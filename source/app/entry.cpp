// The program entry: everything is in the driver.
#include "driver.h"

int main(int argc, char** argv) { return run_pratfall(argc, argv); }
