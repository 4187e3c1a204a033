/*
 * Holds an answer body in one string and copies out ranges of it, giving a short count near the
 * end.
 */
#include "MOXSysMultiBuffer.h"
#include <algorithm>
#include <cstring>
#include <utility>

MOXSysMultiBuffer::MOXSysMultiBuffer(std::string&& iBytes) noexcept : mBytes(std::move(iBytes)) {}

MOXSysMultiBuffer::~MOXSysMultiBuffer() = default;

MOXResult MOXSysMultiBuffer::GetSize(std::size_t& oSize) const noexcept {
  oSize = mBytes.size();
  return MOX_S_OK;
}

MOXResult MOXSysMultiBuffer::Read(std::size_t iPosition, void* oMemory, std::size_t iCount,
                                  std::size_t& oRead) const noexcept {
  oRead = 0;
  // Must precede the unsigned subtraction, which would wrap for a position past the end. With 10
  // bytes held, position 8 and count 5 copy 2.
  if (iPosition > mBytes.size()) return MOX_E_FAIL;
  const std::size_t count = std::min(iCount, mBytes.size() - iPosition);
  if (count == 0) return MOX_S_OK;
  if (!oMemory) return MOX_E_POINTER;
  std::memcpy(oMemory, mBytes.data() + iPosition, count);
  oRead = count;
  return MOX_S_OK;
}
