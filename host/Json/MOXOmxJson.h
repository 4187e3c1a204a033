#pragma once
// The host's JSON classes, one header for the five of them.
#include "MOXOmxKeyString.h"
#include "MOXOmxUTF8String.h"
#include "MOXOmxOSet.h"
#include "MOXOmxJsonArray.h"
#include "MOXOmxJsonObject.h"
