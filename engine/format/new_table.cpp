/*
 * Builds the byte stream of a new, empty table. The stream is a 17-byte head of three
 * little-endian 32-bit fields around an 'S', followed by a section of one description entry per
 * field definition, each terminated by the separator, with the section-end byte last.
 */
#include "format/new_table.h"

#include <cstring>

namespace ruduv {
namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  // Low byte first.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

}  // namespace

std::string DescriptionEntry(const std::string& name, TFieldType type, int declaredSize) {
  std::string entry = kQualifier;
  entry += '.';
  // Blanks become "_", so an entry for "Unit price" begins with "XXX.Unit_price " followed by the
  // type letter; only String fields then append their declared size.
  for (char c : name) entry += c == ' ' ? '_' : c;
  entry += ' ';
  entry += TypeLetter(type, declaredSize);
  if (type == TFieldType::String) entry += std::to_string(declaredSize);
  return entry;
}

std::vector<uint8_t> BuildNewTableStream(const std::vector<TFieldDef>& definitions) {
  std::string section;
  for (const TFieldDef& def : definitions) {
    section += DescriptionEntry(def.Name, EngineTypeOf(def.Type, def.Size), def.Size);
    section += static_cast<char>(kEntrySeparator);
  }
  section += static_cast<char>(kSectionEnd);
  const auto length = static_cast<int32_t>(section.size());
  std::vector<uint8_t> stream;
  // The 17 head bytes are 4 + 1 + 4 + 4 + 4; the first field holds the whole stream's length,
  // section included.
  stream.reserve(section.size() + 17);
  PutInt32(stream, length + 17);
  stream.push_back('S');
  PutInt32(stream, 0);
  PutInt32(stream, static_cast<int32_t>(definitions.size()));
  PutInt32(stream, length);
  stream.insert(stream.end(), section.begin(), section.end());
  return stream;
}

}  // namespace ruduv
