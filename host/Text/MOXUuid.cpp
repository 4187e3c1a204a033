/*
 * Leaves random generation, parsing and lower-case printing to libuuid; text that cannot be parsed
 * clears the bytes, and equality compares all sixteen of them.
 */
#include "MOXUuid.h"
#include <uuid/uuid.h>
#include <cstring>

MOXUuid::MOXUuid() { uuid_generate_random(mBytes); }

MOXUuid::MOXUuid(const char* iText) {
  if (!iText || uuid_parse(iText, mBytes) != 0) uuid_clear(mBytes);
}

void MOXUuid::UUID_to_chaine(char* oBuffer, int) const {
  if (oBuffer) uuid_unparse_lower(mBytes, oBuffer);
}

bool MOXUuid::IsNil() const noexcept { return uuid_is_null(mBytes) != 0; }

bool operator==(const MOXUuid& a, const MOXUuid& b) noexcept { return std::memcmp(a.mBytes, b.mBytes, sizeof a.mBytes) == 0; }
