#pragma once
#include "MOXDesignQualityResultModelExport.h"
#include "MOXTrace.h"

// The library's one trace channel, "MOXDesignQualityResultTrace"; built when the library is loaded.
extern MOXDQ_API MOXTrace* MOXDesignQualityResultTrace;

// Writes one line on the library's channel. The line is built only when the channel is on.
#define MOXDQ_TRACE(line)                                                                  \
  do {                                                                                     \
    if (MOXDesignQualityResultTrace && MOXDesignQualityResultTrace->IsActive())            \
      MOXDesignQualityResultTrace->TraPutLN(MOXUnicodeString(line).ConvertToChar());       \
  } while (0)
