/*
 * Appends names, strings, ready JSON text and parsed simdjson values to one buffer. Names and
 * strings pass through Sanitized on their way to RapidJSON, while WriteObject and WriteElement
 * call each other to descend into nested values. Numbers are written anew from their parsed value,
 * so 1e2 comes out as 100.0.
 */
#include "MOXJsonTextWriter.h"
#include "MOXUtf8.h"

// A repaired text is a local that dies when this returns, so iEmit must write the view at once and
// not keep it.
template <class Emit>
void MOXJsonTextWriter::Sanitized(std::string_view iText, Emit&& iEmit) {
  if (MOXUtf8::IsValid(iText)) {
    iEmit(iText);
    return;
  }
  MOXUnicodeString repaired;
  repaired.BuildFromUTF8(iText.data(), iText.size());
  iEmit(repaired.View());
}

void MOXJsonTextWriter::Key(std::string_view iName) {
  Sanitized(iName, [this](std::string_view s) { mWriter.Key(s.data(), static_cast<rapidjson::SizeType>(s.size())); });
}

void MOXJsonTextWriter::String(std::string_view iText) {
  Sanitized(iText,
            [this](std::string_view s) { mWriter.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); });
}

// Neither escaped nor checked: iJson must be one whole value.
void MOXJsonTextWriter::Raw(std::string_view iJson) {
  mWriter.RawValue(iJson.data(), iJson.size(), rapidjson::kStringType);
}

void MOXJsonTextWriter::WriteStrings(const std::vector<std::string>& iStrings) {
  mWriter.StartArray();
  for (const std::string& text : iStrings) String(text);
  mWriter.EndArray(static_cast<rapidjson::SizeType>(iStrings.size()));
}

// A name that occurs twice is written twice.
void MOXJsonTextWriter::WriteObject(const simdjson::dom::object& iObject) {
  mWriter.StartObject();
  for (const auto member : iObject) {
    Key(member.key);
    WriteElement(member.value);
  }
  mWriter.EndObject();
}

void MOXJsonTextWriter::WriteElement(const simdjson::dom::element& iValue) {
  using simdjson::dom::element_type;
  // The type chosen here is what allows value_unsafe in the cases below.
  switch (iValue.type()) {
    case element_type::OBJECT:
    {
      simdjson::dom::object members;
      if (!iValue.get_object().get(members)) WriteObject(members);
      break;
    }
    case element_type::ARRAY:
    {
      simdjson::dom::array items;
      if (iValue.get_array().get(items)) break;
      mWriter.StartArray();
      for (const simdjson::dom::element item : items) WriteElement(item);
      mWriter.EndArray();
      break;
    }
    case element_type::STRING:
      String(iValue.get_string().value_unsafe());
      break;
    case element_type::INT64:
      mWriter.Int64(iValue.get_int64().value_unsafe());
      break;
    // simdjson uses this type only for integers above the signed range, from 9223372036854775808
    // on.
    case element_type::UINT64:
      mWriter.Uint64(iValue.get_uint64().value_unsafe());
      break;
    case element_type::DOUBLE:
      mWriter.Double(iValue.get_double().value_unsafe());
      break;
    case element_type::BOOL:
      mWriter.Bool(iValue.get_bool().value_unsafe());
      break;
    case element_type::NULL_VALUE:
      mWriter.Null();
      break;
  }
}
