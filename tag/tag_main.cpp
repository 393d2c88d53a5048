// tag/tag_main.cpp: the entry point of jmold-tag, the companion command that
// maps javac output back to the sources and fits jmold into builds.
#include "tag/TCtagTool.h"

int main(int argc, char** argv) { return TCtagTool().run(argc, argv) & 0xFF; }
