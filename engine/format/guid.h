// New GUIDs in their 38-character text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// with upper-case hexadecimal digits: 128 random bits from the operating system.
#pragma once

#include <string>

namespace ruduv {

std::string NewGuidText();

}  // namespace ruduv
