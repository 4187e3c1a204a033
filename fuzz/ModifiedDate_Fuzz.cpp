// Modification dates of a "print" answer in, dates out: the plugin's own date reader, compiled in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MOXModifiedDateReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const MOXUnicodeString text(std::string(reinterpret_cast<const char*>(iData), iSize));
  MOXTime time(1999, 1, 2, 3, 4, 5, 0);
  if (!MOXModifiedDateReader::Read(text, time)) {
    // A refused text leaves the caller's time as it was.
    if (time.GetYear() != 1999 || time.GetMonth() != 1 || time.GetSecond() != 5) std::abort();
    return 0;
  }
  // An accepted text gives a time that is a date on a 24-hour clock.
  if (!MOXTime::IsValidDate(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                            time.GetSecond())) {
    std::abort();
  }
  return 0;
}
