#pragma once
// A discovery reply's address as the units write it ("010.077.000.011") in the plain
// form that a connection and an operator take ("10.77.0.11").
#include <QString>
#include <string>

namespace links {

// The plain form of a zero-padded dotted address; any text that is not four numbers
// stays as it is.
QString plain_address(const std::string& padded);

}  // namespace links
