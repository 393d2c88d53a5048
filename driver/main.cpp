// driver/main.cpp: the entry point. Makes the process safe to run unattended, then
// hands the command line to the driver.
#include <cstdio>

#include "driver/TCconsole.h"
#include "driver/TCdriver.h"
#include "text/TCprocessSetup.h"

int main(int argc, char** argv) {
  // Descriptors, SIGXFSZ, SIGPIPE and the cleanup of temporary files: see there.
  TCprocessSetup::prepare();
  TCconsole console;
  console.attach();
  int status = TCdriver().run(argc, argv);
  std::fflush(stdout);
  console.detach();
  return status & 0xFF;
}
