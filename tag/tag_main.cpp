// tag/tag_main.cpp: the entry point of jmold-tag, the companion command that
// maps javac output back to the sources and fits jmold into builds. It runs
// unattended as jmold does (TCprocessSetup).
#include "tag/TCtagTool.h"
#include "text/TCprocessSetup.h"

int main(int argc, char** argv) {
  TCprocessSetup::prepare();
  return TCtagTool().run(argc, argv) & 0xFF;
}
