// One include, named by the test that compiles this file (see CMakeLists.txt).
#include PROBE_HEADER
