#include "MOXOmxJsonObject.h"

#include <simdjson.h>

#include <array>
#include <atomic>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MOXFlatNameIndex.h"
#include "MOXJsonBlockCache.h"
#include "MOXJsonDocumentPool.h"
#include "MOXJsonTextWriter.h"
#include "MOXOmxJsonArrayImpl.h"

namespace {

// Objects up to this many members are searched by a scan; larger ones get a hash index.
constexpr std::size_t kScanLimit = 8;

// Member names are short and often differ only at the end: test the ends before calling memcmp.
inline bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return a.front() == b.front() && a.back() == b.back() && a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

simdjson::dom::parser& ThreadParser() {
  // One parser per thread keeps its buffers from one load to the next.
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace

// An object holds either members of its own (built with Put...) or a view into a loaded document,
// which copies and nested objects share.
struct MOXOmxJsonObject::Impl {
  enum class Kind { String, Array, Raw };
  struct Member {
    std::string name;
    Kind kind = Kind::String;
    std::string text;  // the string, or JSON text for Raw
    std::vector<std::string> strings;
  };
  struct LoadedIndex {
    std::vector<std::pair<std::string_view, simdjson::dom::element>> members;  // first occurrences
    MOXFlatNameIndex names;
  };

  // User-provided, so that allocate_shared does not zero the whole object first.
  Impl() noexcept {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { delete mLoadedIndex.load(std::memory_order_acquire); }

  // --- built form
  std::vector<Member> members;
  MOXFlatNameIndex names;  // filled once members exceed kScanLimit
  bool namesIndexed = false;

  // --- loaded form
  bool loaded = false;
  std::shared_ptr<simdjson::dom::document> document;
  simdjson::dom::object object;
  std::size_t memberCount = 0;  // as stored, duplicates included
  // Small objects: their distinct members, listed once when the object is taken.
  using SmallMember = std::pair<std::string_view, simdjson::dom::element>;
  // Left unconstructed until filled: an object is made for every member read.
  union SmallMembers {
    SmallMembers() noexcept {}
    SmallMember at[kScanLimit];
  } small;
  std::uint32_t smallCount = 0;

  static std::shared_ptr<Impl> Make() { return std::allocate_shared<Impl>(MOXJsonBlockCache<Impl>()); }
  static std::shared_ptr<Impl> Built() { return Make(); }
  // Parses the text into a pooled document; iPadded when the text has simdjson::SIMDJSON_PADDING readable
  // bytes after its end, so that the parser needs no copy of its own.
  static MOXResult Load(std::shared_ptr<Impl>& ioTarget, const char* iText, std::size_t iSize, bool iPadded);

  // Points target at a member object of a loaded document, reusing target's storage when it is the
  // only owner.
  static void AssignLoaded(std::shared_ptr<Impl>& ioTarget, const std::shared_ptr<simdjson::dom::document>& iDocument,
                           simdjson::dom::object iObject) {
    if (!ioTarget || ioTarget.use_count() > 1) {
      ioTarget = Make();
    } else {
      ioTarget->members.clear();
      ioTarget->names.Clear();
      ioTarget->namesIndexed = false;
      delete ioTarget->mLoadedIndex.exchange(nullptr, std::memory_order_acq_rel);
    }
    ioTarget->loaded = true;
    // A walk takes one member after another from the same document: keep the count as it is.
    if (ioTarget->document != iDocument) ioTarget->document = iDocument;
    ioTarget->object = iObject;
    ioTarget->memberCount = iObject.size();
    ioTarget->smallCount = 0;
    ioTarget->mHint.store(0, std::memory_order_relaxed);
    if (ioTarget->memberCount > kScanLimit) return;
    // The iterator's own accessors: its key-value pairs go through memory and stall the loads.
    for (auto it = iObject.begin(), end = iObject.end(); it != end; ++it) {
      const std::string_view key = it.key();
      bool repeated = false;
      for (std::uint32_t i = 0; i < ioTarget->smallCount && !repeated; ++i) {
        repeated = SameName(ioTarget->small.at[i].first, key);
      }
      if (!repeated) ::new (&ioTarget->small.at[ioTarget->smallCount++]) SmallMember(key, it.value());
    }
  }

  // The object's own members, ready to change: a loaded or shared object is copied first.
  static Impl& Writable(std::shared_ptr<Impl>& ioImpl) {
    if (!ioImpl) {
      ioImpl = Built();
    } else if (ioImpl->loaded) {
      ioImpl = ioImpl->ToBuilt();
    } else if (ioImpl.use_count() > 1) {
      ioImpl = ioImpl->CloneBuilt();
    }
    return *ioImpl;
  }

  std::shared_ptr<Impl> CloneBuilt() const {
    auto copy = Built();
    copy->members = members;
    copy->names = names;
    copy->namesIndexed = namesIndexed;
    return copy;
  }

  std::shared_ptr<Impl> ToBuilt() const {
    auto copy = Built();
    ForEachName([&](std::string_view iName, const simdjson::dom::element& iValue) {
      Member member{std::string(iName), Kind::String, {}, {}};
      std::string_view text;
      if (!iValue.get_string().get(text)) {
        member.text.assign(text);
      } else {
        MOXJsonTextWriter writer;
        writer.WriteElement(iValue);
        member.kind = Kind::Raw;
        member.text = writer.Take().UTF8();
      }
      copy->Append(std::move(member));
    });
    return copy;
  }

  // --- built members

  Member* FindBuilt(std::string_view iName) {
    if (namesIndexed) {
      const std::uint32_t at = names.Find(iName, [this](std::uint32_t i) { return std::string_view(members[i].name); });
      return at == MOXFlatNameIndex::kAbsent ? nullptr : &members[at];
    }
    for (Member& member : members) {
      if (member.name == iName) return &member;
    }
    return nullptr;
  }

  void Append(Member&& iMember) {
    members.push_back(std::move(iMember));
    const auto nameAt = [this](std::uint32_t i) { return std::string_view(members[i].name); };
    if (namesIndexed) {
      names.Insert(members.back().name, static_cast<std::uint32_t>(members.size() - 1), nameAt);
    } else if (members.size() > kScanLimit) {
      names.Reserve(members.size());
      for (std::size_t i = 0; i < members.size(); ++i) names.Insert(members[i].name, static_cast<std::uint32_t>(i), nameAt);
      namesIndexed = true;
    }
  }

  // Replaces the value in place, or appends a new member.
  Member& Put(std::string_view iName, Kind iKind) {
    Member* member = FindBuilt(iName);
    if (!member) {
      Append(Member{std::string(iName), iKind, {}, {}});
      member = &members.back();
    }
    member->kind = iKind;
    member->text.clear();
    member->strings.clear();
    return *member;
  }

  // --- loaded members

  const LoadedIndex& Index() const {
    LoadedIndex* index = mLoadedIndex.load(std::memory_order_acquire);
    if (index) return *index;
    auto fresh = std::make_unique<LoadedIndex>();
    fresh->members.reserve(memberCount);
    fresh->names.Reserve(memberCount);
    const auto nameAt = [&fresh](std::uint32_t i) { return fresh->members[i].first; };
    for (auto it = object.begin(), end = object.end(); it != end; ++it) {
      const std::string_view key = it.key();
      if (fresh->names.Insert(key, static_cast<std::uint32_t>(fresh->members.size()), nameAt)) {
        fresh->members.emplace_back(key, it.value());
      }
    }
    // Another thread may have built it meanwhile; the first one stays.
    if (mLoadedIndex.compare_exchange_strong(index, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
    return *index;
  }

  std::optional<simdjson::dom::element> FindLoaded(std::string_view iName) const {
    if (memberCount <= kScanLimit) {
      // Callers mostly look members up in the order they were listed: try the one after the last hit.
      const std::uint32_t hint = mHint.load(std::memory_order_relaxed);
      if (hint < smallCount && SameName(small.at[hint].first, iName)) {
        mHint.store(hint + 1, std::memory_order_relaxed);
        return small.at[hint].second;
      }
      for (std::uint32_t i = 0; i < smallCount; ++i) {
        if (SameName(small.at[i].first, iName)) {
          mHint.store(i + 1, std::memory_order_relaxed);
          return small.at[i].second;
        }
      }
      return std::nullopt;
    }
    const LoadedIndex& index = Index();
    const std::uint32_t at = index.names.Find(iName, [&index](std::uint32_t i) { return index.members[i].first; });
    if (at == MOXFlatNameIndex::kAbsent) return std::nullopt;
    return index.members[at].second;
  }

  // Calls iVisit(name, value) for each distinct name of a loaded object, in document order.
  template <class Visit>
  void ForEachName(Visit&& iVisit) const {
    if (memberCount > kScanLimit) {
      for (const auto& [name, value] : Index().members) iVisit(name, value);
      return;
    }
    for (std::uint32_t i = 0; i < smallCount; ++i) iVisit(small.at[i].first, small.at[i].second);
  }

 private:
  mutable std::atomic<LoadedIndex*> mLoadedIndex{nullptr};
  mutable std::atomic<std::uint32_t> mHint{0};
};

MOXOmxJsonObject::MOXOmxJsonObject() = default;

MOXOmxJsonObject& MOXOmxJsonObject::PutString(const MOXOmxKeyString& iKey, const MOXUnicodeString& iText) {
  Impl::Writable(mImpl).Put(iKey.View(), Impl::Kind::String).text = iText.UTF8();
  return *this;
}

MOXOmxJsonObject& MOXOmxJsonObject::PutArray(const MOXOmxKeyString& iKey, const MOXOmxJsonArray& iArray) {
  // Copy the strings first: the array may be about to change, or belong to this very call's caller.
  std::vector<std::string> strings = iArray.mImpl ? iArray.mImpl->strings : std::vector<std::string>{};
  Impl::Writable(mImpl).Put(iKey.View(), Impl::Kind::Array).strings = std::move(strings);
  return *this;
}

MOXUnicodeString MOXOmxJsonObject::ToString() const {
  MOXJsonTextWriter writer;
  if (!mImpl) {
    writer.StartObject();
    writer.EndObject();
  } else if (mImpl->loaded) {
    writer.WriteObject(mImpl->object);
  } else {
    writer.StartObject();
    for (const Impl::Member& member : mImpl->members) {
      writer.Key(member.name);
      switch (member.kind) {
        case Impl::Kind::String: writer.String(member.text); break;
        case Impl::Kind::Array: writer.WriteStrings(member.strings); break;
        case Impl::Kind::Raw: writer.Raw(member.text); break;
      }
    }
    writer.EndObject();
  }
  return writer.Take();
}

MOXResult MOXOmxJsonObject::Impl::Load(std::shared_ptr<Impl>& ioTarget, const char* iText, std::size_t iSize,
                                       bool iPadded) {
  std::shared_ptr<simdjson::dom::document> document = MOXJsonDocumentPool::Instance().Acquire();
  simdjson::dom::element root;
  simdjson::dom::object object;
  if (ThreadParser().parse_into_document(*document, iText, iSize, !iPadded).get(root) ||
      root.get_object().get(object)) {
    ioTarget.reset();
    return MOX_E_FAIL;
  }
  AssignLoaded(ioTarget, document, object);
  return MOX_S_OK;
}

// Lookups and loads may need memory for an index or a document; running out is reported, not thrown.
MOXResult MOXOmxJsonObject::LoadFromString(const MOXOmxUTF8String& iText) try {
  const std::string_view text = iText.View();
  return Impl::Load(mImpl, text.data(), text.size(), false);
} catch (const std::bad_alloc&) {
  mImpl.reset();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::LoadFromString(std::string& ioText) try {
  static_assert(MOXUnicodeString::kSpareAfterLarge >= simdjson::SIMDJSON_PADDING, "large copies must be ready to parse");
  const std::size_t size = ioText.size();
  if (ioText.capacity() < size + simdjson::SIMDJSON_PADDING) ioText.reserve(size + simdjson::SIMDJSON_PADDING);
  // The parser may read the spare bytes: give them a value. Within the capacity, this moves nothing.
  ioText.append(simdjson::SIMDJSON_PADDING, '\0');
  ioText.resize(size);
  return Impl::Load(mImpl, ioText.data(), size, true);
} catch (const std::bad_alloc&) {
  mImpl.reset();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetJsonObject(const MOXOmxKeyString& iKey, MOXOmxJsonObject& oObject) const try {
  if (!mImpl) return MOX_E_FAIL;
  if (!mImpl->loaded) {
    const Impl::Member* member = mImpl->FindBuilt(iKey.View());
    if (!member || member->kind != Impl::Kind::Raw || member->text.empty() || member->text.front() != '{') return MOX_E_FAIL;
    MOXOmxJsonObject nested;
    if (MOXFailed(nested.LoadFromString(MOXOmxUTF8String(std::string_view(member->text))))) return MOX_E_FAIL;
    oObject = std::move(nested);
    return MOX_S_OK;
  }
  const std::optional<simdjson::dom::element> value = mImpl->FindLoaded(iKey.View());
  simdjson::dom::object object;
  if (!value || value->get_object().get(object)) return MOX_E_FAIL;
  // oObject may be this very object: its storage is then reused with the same document.
  Impl::AssignLoaded(oObject.mImpl, mImpl->document, object);
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetString(const MOXOmxKeyString& iKey, MOXUnicodeString& oText) const try {
  if (!mImpl) return MOX_E_FAIL;
  if (!mImpl->loaded) {
    const Impl::Member* member = mImpl->FindBuilt(iKey.View());
    if (!member || member->kind != Impl::Kind::String) return MOX_E_FAIL;
    oText.UTF8() = member->text;
    return MOX_S_OK;
  }
  const std::optional<simdjson::dom::element> value = mImpl->FindLoaded(iKey.View());
  std::string_view text;
  if (!value || value->get_string().get(text)) return MOX_E_FAIL;
  oText.UTF8().assign(text);
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetBoolean(const MOXOmxKeyString& iKey, bool& oValue) const try {
  if (!mImpl) return MOX_E_FAIL;
  if (!mImpl->loaded) {
    const Impl::Member* member = mImpl->FindBuilt(iKey.View());
    if (!member || member->kind != Impl::Kind::Raw || (member->text != "true" && member->text != "false")) {
      return MOX_E_FAIL;
    }
    oValue = member->text == "true";
    return MOX_S_OK;
  }
  const std::optional<simdjson::dom::element> value = mImpl->FindLoaded(iKey.View());
  bool flag = false;
  if (!value || value->get_bool().get(flag)) return MOX_E_FAIL;
  oValue = flag;
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetKeys(MOXOmxOSet& oNames) const try {
  oNames.Clear();
  if (!mImpl) return MOX_S_OK;
  if (!mImpl->loaded) {
    oNames.mNames.reserve(mImpl->members.size());
    for (const Impl::Member& member : mImpl->members) oNames.AppendUnique(member.name);
    return MOX_S_OK;
  }
  oNames.mNames.reserve(mImpl->memberCount);
  mImpl->ForEachName([&oNames](std::string_view iName, const simdjson::dom::element&) { oNames.AppendUnique(iName); });
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  oNames.Clear();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::VisitMembers(MemberVisit iVisit, void* iContext) const try {
  if (!mImpl) return MOX_S_OK;
  MOXOmxJsonObject value;  // one for the whole walk: a loaded one keeps its storage
  if (!mImpl->loaded) {
    for (const Impl::Member& member : mImpl->members) {
      const bool isObject = member.kind == Impl::Kind::Raw && !member.text.empty() && member.text.front() == '{' &&
                            MOXSucceeded(value.LoadFromString(MOXOmxUTF8String(std::string_view(member.text))));
      if (!iVisit(iContext, member.name, isObject ? &value : nullptr)) break;
    }
    return MOX_S_OK;
  }
  const auto visit = [&](std::string_view iName, const simdjson::dom::element& iValue) {
    simdjson::dom::object object;
    if (iValue.get_object().get(object)) return iVisit(iContext, iName, nullptr);
    Impl::AssignLoaded(value.mImpl, mImpl->document, object);
    return iVisit(iContext, iName, &value);
  };
  if (mImpl->memberCount > kScanLimit) {
    for (const auto& [name, element] : mImpl->Index().members) {
      if (!visit(name, element)) break;
    }
  } else {
    for (std::uint32_t i = 0; i < mImpl->smallCount; ++i) {
      if (!visit(mImpl->small.at[i].first, mImpl->small.at[i].second)) break;
    }
  }
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

int MOXOmxJsonObject::GetSize() const noexcept {
  if (!mImpl) return 0;
  if (!mImpl->loaded) return static_cast<int>(mImpl->members.size());
  if (mImpl->memberCount > kScanLimit) {
    try {
      return static_cast<int>(mImpl->Index().members.size());
    } catch (...) {
      return static_cast<int>(mImpl->memberCount);  // no memory for the index: count as stored
    }
  }
  return static_cast<int>(mImpl->smallCount);
}
