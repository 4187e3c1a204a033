#include "MOXOmxJsonArray.h"

#include "MOXJsonTextWriter.h"
#include "MOXOmxJsonArrayImpl.h"

namespace {
// Room taken by the first string: a request's arrays hold a few, which then take one allocation
// instead of one at every doubling.
constexpr std::size_t kFirstRoom = 8;
}  // namespace

MOXOmxJsonArray::MOXOmxJsonArray() = default;

MOXOmxJsonArray& MOXOmxJsonArray::PutString(const MOXUnicodeString& iText) {
  if (!mImpl) {
    mImpl = std::make_shared<Impl>();
    mImpl->strings.reserve(kFirstRoom);
  } else if (mImpl.use_count() > 1) {
    mImpl = std::make_shared<Impl>(*mImpl);  // copies share the strings until one of them changes
  }
  mImpl->strings.push_back(iText.UTF8());
  return *this;
}

int MOXOmxJsonArray::GetSize() const noexcept { return mImpl ? static_cast<int>(mImpl->strings.size()) : 0; }

MOXUnicodeString MOXOmxJsonArray::ToString() const {
  MOXJsonTextWriter writer;
  writer.WriteStrings(mImpl ? mImpl->strings : MOXOmxJsonArray::Impl::kNone);
  return writer.Take();
}
