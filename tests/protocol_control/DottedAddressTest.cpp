// The form an address typed by the operator must have before it goes to a unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/control/DottedAddress.h"

namespace mosaic {
namespace {

struct AddressCase {
  std::string text;
  bool valid;
};

// Any part may have leading zeros, even "0000192". A blank at either end, a sign, an empty part, a
// missing or fifth part, or letters make the text invalid. A last part of forty nines is refused
// just like 256.
TEST(DottedAddress, FourWholeNumbersUpTo255JoinedByDots) {
  const std::vector<AddressCase> cases = {
      {"192.168.1.10", true},
      {"192.168.001.010", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"0000192.168.1.1", true},
      {"", false},
      {"192.168.1", false},
      {"192.168.1.1.1", false},
      {"192.168.1.256", false},
      {" 192.168.1.1", false},
      {"192.168.1.1 ", false},
      {"192.168..1", false},
      {"192.168.1.", false},
      {".192.168.1", false},
      {"a.b.c.d", false},
      {"192.168.1.+1", false},
      {"192.168.1.-1", false},
      {"...", false},
      {"192.168.1." + std::string(40, '9'), false},
  };
  for (const AddressCase& c : cases)
    EXPECT_EQ(is_dotted_address(c.text), c.valid) << '"' << c.text << '"';
}

}  // namespace
}  // namespace mosaic
