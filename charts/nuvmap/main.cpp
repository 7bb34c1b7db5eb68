// nuvmap: the u-band finding chart.
#include <mosaic/files.h>

#include "nuvmap.h"

int main(int argc, char** argv) { return mosaic::finish_report(nuv::run(argc, argv), "nuvmap"); }
