/*
 * Writes one line to stderr, null texts as empty, and flushes it because abort need not.
 */
#include "MOXFatalErrorSimple.h"
#include <cstdio>
#include <cstdlib>

void MOXFatalErrorSimple(const char* iCondition, const char* iSourceFile, int iLine) {
  std::fprintf(stderr, "fatal error: %s (%s:%d)\n", iCondition ? iCondition : "", iSourceFile ? iSourceFile : "",
               iLine);
  std::fflush(stderr);
  std::abort();
}
