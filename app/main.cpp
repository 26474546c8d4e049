/*
 * Program entry: passes the command line to RunTalvesco and returns its exit code.
 */
#include "startup.h"

int main(int argc, char** argv) {
  return talvesco::RunTalvesco(argc, argv);
}
