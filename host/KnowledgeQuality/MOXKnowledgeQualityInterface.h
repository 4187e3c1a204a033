#pragma once
// What every interface of the quality layer is made of: the base interface, handles, lists and
// strings, and its id, one of a family of ids that differ only in the interface's number.
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

// The id of the quality-layer interface numbered `number` (0x01 to 0xff):
// {6d6f78NN-4b51-0001-8000-0000000000NN}, NN the number.
#define MOX_DEFINE_KNOWLEDGE_QUALITY_IID(name, number) \
  MOX_DEFINE_IID(name, 0x6d6f7800 + (number), 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, (number))
