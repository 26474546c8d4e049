// CSV as RFC 4180 writes it: fields separated by commas, records ended by CRLF,
// a field quoted when it holds a comma, a quote, a CR or an LF, with its quotes
// doubled.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ruduv::tool {

std::string CsvField(std::string_view text);
void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace ruduv::tool
