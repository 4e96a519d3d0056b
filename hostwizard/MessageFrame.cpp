/*
 * Builds and parses the fixed headers of the wizard's messages and joins them with their
 * envelopes. Numbers are stored with the high byte first, whatever the machine's own order. A
 * request is the header, an identity envelope and, when there is a payload, a payload envelope; a
 * reply is a header and a body that may be an envelope. The parsers check lengths against limits
 * before ReadReply allocates by them, and the builders hand over a message only when each envelope
 * could be packed.
 */
#include "hostwizard/MessageFrame.h"

#include "hostwizard/Package.h"

namespace {

void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

// The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (24 - 8 * i));
}

WORD GetU16(const BYTE* at) {
    return WORD(at[0] << 8 | at[1]);
}

DWORD GetU32(const BYTE* at) {
    // Each byte is widened to DWORD before shifting; as a signed int, a byte of 0x80 or more would
    // not fit once moved up by 24 bits.
    return DWORD(at[0]) << 24 | DWORD(at[1]) << 16 | DWORD(at[2]) << 8 | DWORD(at[3]);
}

// Appends to `message`, so the order of calls is the order on the wire. On failure neither the
// message nor `envelopeLength` has changed.
bool AppendEnvelope(const BYTE* data, size_t length, uint32_t flags, std::vector<BYTE>& message,
                    DWORD& envelopeLength) {
    CPackage package;
    package.SetFlags(flags);
    if (!package.Pack(data, length))
        return false;
    message.insert(message.end(), package.GetBuffer().begin(), package.GetBuffer().end());
    envelopeLength = DWORD(package.GetLength());
    return true;
}

} // namespace

// The fields fill offsets 0 to 13 without a gap, so the caller's array need not be cleared first.
void BuildRequestHeader(const RequestHeader& header, BYTE bytes[Frame::headerSize]) {
    PutU16(bytes, header.command);
    PutU16(bytes + 2, 0);
    PutU16(bytes + 4, Frame::protocolVersion);
    PutU32(bytes + 6, header.identityLength);
    PutU32(bytes + 10, header.payloadLength);
}

// `header` is assigned only after the zero field, the version and both lengths have passed; on
// FALSE it keeps its old content.
bool ParseRequestHeader(const BYTE bytes[Frame::headerSize], RequestHeader& header) {
    if (GetU16(bytes + 2) != 0 || GetU16(bytes + 4) != Frame::protocolVersion)
        return false;
    RequestHeader read;
    read.command = GetU16(bytes);
    read.identityLength = GetU32(bytes + 6);
    read.payloadLength = GetU32(bytes + 10);
    if (read.identityLength > Frame::maximumIdentityLength ||
        read.payloadLength > Frame::maximumRequestPayload)
        return false;
    header = read;
    return true;
}

void BuildReplyHeader(const ReplyHeader& header, BYTE bytes[Frame::headerSize]) {
    PutU16(bytes, header.command);
    PutU32(bytes + 2, header.error);
    PutU32(bytes + 6, header.extendedError);
    PutU32(bytes + 10, header.bodyLength);
}

bool ParseReplyHeader(const BYTE bytes[Frame::headerSize], ReplyHeader& header) {
    ReplyHeader read;
    read.command = GetU16(bytes);
    read.error = GetU32(bytes + 2);
    read.extendedError = GetU32(bytes + 6);
    read.bodyLength = GetU32(bytes + 10);
    // The only test here, which is why ReadReply can report a failed parse as tooLarge.
    if (read.bodyLength > Frame::maximumReplyBody)
        return false;
    header = read;
    return true;
}

bool BuildRequestMessage(WORD command, const BYTE* identityBlock, size_t identityLength,
                         const BYTE* payload, size_t payloadLength, bool encipher,
                         std::vector<BYTE>& message) {
    // Room for the header is reserved in front and filled last, because the envelope lengths are
    // known only after packing.
    std::vector<BYTE> built(Frame::headerSize);
    RequestHeader header;
    header.command = command;
    if (!AppendEnvelope(identityBlock, identityLength, 0, built, header.identityLength))
        return false;
    // A null or empty payload adds no envelope at all and leaves the header's payload length at
    // its initial value.
    if (payload && payloadLength &&
        !AppendEnvelope(payload, payloadLength, encipher ? 0 : Envelope::notEnciphered, built,
                        header.payloadLength))
        return false;
    BuildRequestHeader(header, built.data());
    // `message` is replaced only here, so a failed build leaves the caller's previous content in
    // place.
    message = std::move(built);
    return true;
}

ReplyStatus ReadReply(const std::function<bool(void*, size_t)>& readExact, WORD command,
                      bool enciphered, ReplyHeader& header, std::vector<BYTE>& body) {
    BYTE bytes[Frame::headerSize];
    if (!readExact(bytes, sizeof bytes))
        return ReplyStatus::transport;
    if (!ParseReplyHeader(bytes, header))
        return ReplyStatus::tooLarge;
    // `header` is already filled at this point, but the body has not been read: after wrongCommand
    // or tooLarge its bytes are still waiting in the stream.
    if (header.command != command)
        return ReplyStatus::wrongCommand;
    std::vector<BYTE> received(header.bodyLength);
    if (header.bodyLength && !readExact(received.data(), received.size()))
        return ReplyStatus::transport;
    // The body of a reply with an error code is handed over as received, even when `enciphered` is
    // set; only a successful, non-empty reply is unpacked.
    if (!enciphered || header.bodyLength == 0 || header.error != 0) {
        body = std::move(received);
        return ReplyStatus::ok;
    }
    CPackage package;
    if (!package.Unpack(received.data(), received.size()))
        return ReplyStatus::damaged;
    // Copied out because the plain bytes belong to the local package and end with it.
    body.assign(package.GetPlainData(), package.GetPlainData() + package.GetPlainLength());
    return ReplyStatus::ok;
}
