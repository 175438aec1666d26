#pragma once

#include <string>

namespace tamiro {

// What limits per client address count by: an IPv4 address as it is (also
// when it arrives mapped into IPv6), and an IPv6 address by its /64 prefix,
// which one subscriber usually holds whole and can draw new addresses from
// at will. Anything else is taken as it is.
std::string clientNetwork(const std::string& remoteAddress);

}  // namespace tamiro
