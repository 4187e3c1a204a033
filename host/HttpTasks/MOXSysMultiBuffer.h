#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include "MOXOmxSharable.h"
#include "MOXResult.h"

// The bytes of an answer body. It takes the collected bytes over without copying them.
class MOXHOST_API MOXSysMultiBuffer : public MOXOmxSharable {
 public:
  explicit MOXSysMultiBuffer(std::string&& iBytes) noexcept;

  // The number of bytes held.
  MOXResult GetSize(std::size_t& oSize) const noexcept;
  // Copies up to iCount bytes from iPosition into oMemory; oRead receives how many were copied.
  // MOX_E_POINTER for null memory with a nonzero count, MOX_E_FAIL for a position past the end.
  MOXResult Read(std::size_t iPosition, void* oMemory, std::size_t iCount, std::size_t& oRead) const noexcept;
  // The bytes themselves, for host code that needs no copy.
  std::string_view View() const noexcept { return mBytes; }
  // Moves the bytes out, for the answer's last reader: the buffer holds none afterwards.
  std::string TakeBytes() noexcept { return std::move(mBytes); }

 protected:
  ~MOXSysMultiBuffer() override;

 private:
  std::string mBytes;
};
