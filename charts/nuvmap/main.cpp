// nuvmap: the u-band finding chart.
#include "nuvmap.h"

int main(int argc, char** argv) { return nuv::run(argc, argv); }
