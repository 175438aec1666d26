#include "client_network.h"

#include <arpa/inet.h>

#include <algorithm>

namespace tamiro {

std::string clientNetwork(const std::string& remoteAddress) {
  in6_addr address{};
  if (::inet_pton(AF_INET6, remoteAddress.c_str(), &address) != 1) return remoteAddress;
  if (IN6_IS_ADDR_V4MAPPED(&address)) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.s6_addr[12], text, sizeof text);
    return text;
  }
  std::fill(std::begin(address.s6_addr) + 8, std::end(address.s6_addr), 0);
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET6, &address, text, sizeof text);
  return std::string(text) + "/64";
}

}  // namespace tamiro
