#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "MOXFlatNameIndex.h"
#include "MOXJsonObjectForm.h"

// The members of an object built with Put...: names in the order of their first put, values as
// strings, string arrays or JSON text (a loaded object's other values, kept when it is changed).
class MOXJsonBuiltObject final : public MOXJsonObjectForm {
 public:
  enum class Kind { String, Array, Raw };
  struct Member {
    std::string name;
    Kind kind = Kind::String;
    std::string text;  // the string, or JSON text for Raw
    // The array's strings, shared with the array they were put from until it changes (the array
    // copies them before a change): a create's attributes, its content among them, were copied.
    std::shared_ptr<const std::vector<std::string>> strings;
  };

  // Replaces the value in place, or appends a new member; the member comes back empty.
  Member& Put(std::string_view iName, Kind iKind);
  void Append(Member&& iMember);

  MOXResult GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const override;
  MOXResult GetString(std::string_view iName, MOXUnicodeString& oText) const override;
  MOXResult GetBoolean(std::string_view iName, bool& oValue) const override;
  void ListNames(MOXOmxOSet& oNames) const override;
  void VisitMembers(MOXOmxJsonObject::MemberVisit iVisit, void* iContext) const override;
  int Size() const override { return static_cast<int>(mMembers.size()); }
  void Write(MOXJsonTextWriter& ioWriter) const override;
  std::shared_ptr<MOXJsonBuiltObject> ToBuilt() const override { return std::make_shared<MOXJsonBuiltObject>(*this); }
  MOXJsonBuiltObject* AsBuilt() noexcept override { return this; }

 private:
  const Member* Find(std::string_view iName) const;
  // The object a Raw member holds, loaded; false when it holds something else.
  static bool LoadObject(const Member& iMember, MOXOmxJsonObject& oObject);

  std::vector<Member> mMembers;
  MOXFlatNameIndex mNames;  // filled once the members outgrow a scan
  bool mIndexed = false;
};
