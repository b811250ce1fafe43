// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to everything that decodes what crosses the helper
// socket: the frame, the daemon's request decoding and the client's reply
// decoding. A request that decodes must encode back to a request equal to
// it; anything else must be refused without a crash.
#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dustwick;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Framed input as the daemon reads it, and the bytes taken as a bare
    // payload, so that the JSON decoding is reached without a valid header.
    for (const std::optional<std::string_view> payload :
         {HelperFrame::payload(bytes, HelperProtocol::maximumRequestSize),
          std::optional<std::string_view>(bytes)}) {
        if (!payload)
            continue;
        if (const auto request = HelperProtocol::decodeRequest(*payload)) {
            const auto encoded = HelperProtocol::encodeRequest(*request);
            if (!encoded || HelperProtocol::decodeRequest(*encoded) != request)
                std::abort();
        }
        for (const auto method :
             {HelperRequest::Method::version, HelperRequest::Method::trashSystemItems,
              HelperRequest::Method::readBackgroundItems}) {
            if (const auto reply = HelperProtocol::decodeReply(method, *payload)) {
                const auto encoded = HelperProtocol::encodeReply(*reply);
                if (!encoded || HelperProtocol::decodeReply(method, *encoded) != reply)
                    std::abort();
            }
        }
    }
    return 0;
}
