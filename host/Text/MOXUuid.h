#pragma once
#include "MOXHostExport.h"

// A unique identifier. Default construction makes a new random one (version 4, from the kernel's
// random bytes); the text form is libuuid's.
class MOXHOST_API MOXUuid {
 public:
  MOXUuid();
  // From its text form; null or unreadable text gives the nil identifier.
  explicit MOXUuid(const char* iText);

  // Writes the 36-character lower-case text and a zero byte into a buffer of at least 40 bytes.
  void UUID_to_chaine(char* oBuffer, int iUnused = 0) const;
  bool IsNil() const noexcept;
  friend MOXHOST_API bool operator==(const MOXUuid& a, const MOXUuid& b) noexcept;

 private:
  unsigned char mBytes[16];
};
