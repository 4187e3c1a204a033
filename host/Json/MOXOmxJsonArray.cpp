#include "MOXOmxJsonArray.h"

#include "MOXJsonTextWriter.h"
#include "MOXOmxJsonArrayImpl.h"

namespace {
// Room taken by the first string: a request's arrays hold a few, which then take one allocation
// instead of one at every doubling.
constexpr std::size_t kFirstRoom = 8;
}  // namespace

MOXOmxJsonArray::MOXOmxJsonArray() = default;

MOXOmxJsonArray& MOXOmxJsonArray::PutString(const MOXUnicodeString& iText) { return PutString(iText.View()); }

MOXOmxJsonArray& MOXOmxJsonArray::PutString(const char* iText) {
  return PutString(iText ? std::string_view(iText) : std::string_view());
}

MOXOmxJsonArray& MOXOmxJsonArray::PutString(std::string_view iText) {
  if (!mImpl) {
    mImpl = std::make_shared<Impl>();
    mImpl->strings.reserve(kFirstRoom);
  } else if (mImpl.use_count() > 1) {
    mImpl = std::make_shared<Impl>(*mImpl);  // copies share the strings until one of them changes
  }
  mImpl->strings.emplace_back(iText);
  return *this;
}

int MOXOmxJsonArray::GetSize() const noexcept { return mImpl ? static_cast<int>(mImpl->strings.size()) : 0; }

MOXUnicodeString MOXOmxJsonArray::ToString() const {
  MOXJsonTextWriter writer;
  // Both choices are existing lists, so none is copied; an empty array gives [].
  writer.WriteStrings(mImpl ? mImpl->strings : MOXOmxJsonArray::Impl::kNone);
  return writer.Take();
}
