// The framing of the hosting protocol: a request is a 14-byte header, the
// enveloped identity block and an optional payload; a reply is a 14-byte
// header and an optional body. Header fields are in network byte order.
#pragma once

#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

namespace Frame {
inline constexpr size_t headerSize = 14;
inline constexpr WORD protocolVersion = 5;
// No reply of the protocol comes near this; a header that claims more is
// refused before anything is allocated for its body.
inline constexpr DWORD maximumReplyBody = 1024 * 1024;
// An identity envelope is 273 bytes; a request payload (a whole site for
// the old upload) stays far below this.
inline constexpr DWORD maximumIdentityLength = 4096;
inline constexpr DWORD maximumRequestPayload = 256 * 1024 * 1024;
} // namespace Frame

struct RequestHeader {
    WORD command = 0;
    DWORD identityLength = 0;
    DWORD payloadLength = 0;
};

struct ReplyHeader {
    WORD command = 0;
    DWORD error = 0;
    DWORD extendedError = 0;
    DWORD bodyLength = 0;
};

void BuildRequestHeader(const RequestHeader& header, BYTE bytes[Frame::headerSize]);
// False for another protocol version, a non-zero reserved word, or lengths
// past the limits.
bool ParseRequestHeader(const BYTE bytes[Frame::headerSize], RequestHeader& header);
void BuildReplyHeader(const ReplyHeader& header, BYTE bytes[Frame::headerSize]);
// False for a body length past the limit.
bool ParseReplyHeader(const BYTE bytes[Frame::headerSize], ReplyHeader& header);

// A whole request: the header, the identity block enveloped with flags 0,
// and the payload enveloped (enciphered or, without `encipher`, plain but
// checksummed) when there is one. False when an envelope cannot be made.
bool BuildRequestMessage(WORD command, const BYTE* identityBlock, size_t identityLength,
                         const BYTE* payload, size_t payloadLength, bool encipher,
                         std::vector<BYTE>& message);

enum class ReplyStatus { ok, transport, wrongCommand, tooLarge, damaged };

// Reads one reply through `readExact` (true when it filled the whole
// buffer): the header, then the body only when its length is within the
// limit; an enciphered body is opened and `body` gets its plain bytes.
ReplyStatus ReadReply(const std::function<bool(void*, size_t)>& readExact, WORD command,
                      bool enciphered, ReplyHeader& header, std::vector<BYTE>& body);
