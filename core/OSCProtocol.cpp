/*
 * Turns one untrusted datagram into at most one acted-on request, without touching a socket
 * itself. readRequest checks and parses the bytes through DatagramReader, matchRow picks the
 * request by address, and handleRequest checks argument types, stores a reply target if the
 * request carries one, then acts. Effects are reached through RemoteInstance and answers leave
 * through ReplyChannel, each reply or listing inside its own connect and disconnect. EndpointState
 * lives on between calls: requests without a target answer to the controller that an earlier
 * request stored there. The order is strict, since each step relies on the checks made before it.
 */
#include "core/OSCProtocol.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace qor::osc
{
namespace
{
constexpr const char* updateParameterPrefix = "/QorTools/updateParameter";

// Pairs a request with the address that selects it; the argument types are listed separately in
// handleRequest.
struct Row
{
    Request request;
    const char* address; // null: the prefix test of updateParameter
};

// The order decides which request wins, because the first match is taken. updateParameterValue has
// to stand before updateParameter: its address also begins with updateParameterPrefix, so the
// prefix row would claim it if it came first. An address holding wildcards likewise selects just
// the first row it fits.
constexpr std::array<Row, 13> rows { {
    { Request::isAlive, "/QorTools/isAlive" },
    { Request::getPluginInfos, "/QorTools/getPluginInfos" },
    { Request::getAllParameters, "/QorTools/getAllParameters" },
    { Request::getAllParametersValues, "/QorTools/getAllParametersValues" },
    { Request::updateParameterValue, "/QorTools/updateParameterValue" },
    { Request::getParameterValues, "/QorTools/getParameterValues" },
    { Request::updateParameter, nullptr },
    { Request::getParameterValue, "/QorTools/getParameterValue" },
    { Request::getParameterText, "/QorTools/getParameterText" },
    { Request::getParameterName, "/QorTools/getParameterName" },
    { Request::isSameUUID, "/QorTools/isSameUUID" },
    { Request::sameUUID, "/QorTools/sameUUID" },
    { Request::identify, "/QorTools/identify" },
} };

// Counts '-' too, although it has a meaning only inside a set of brackets; the count is a cheap
// upper bound, not a parse of the pattern.
bool isPatternOperator (juce::juce_wchar c) noexcept
{
    return c == '*' || c == '[' || c == '{' || c == ',' || c == '-';
}

// JUCE's OSC matching backtracks over stars, sets and ranges: a short address full of them
// would hold the message thread for a very long time.
bool isAcceptableAddress (const juce::String& address) noexcept
{
    // The length test comes first, so the character loop below runs over a bounded string.
    if (address.length() > maxAddressLength)
        return false;

    int operators = 0;
    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (isPatternOperator (p.getAndAdvance()))
            ++operators;
    return operators <= maxPatternOperators;
}

// Must be called after isAcceptableAddress, which bounds the cost of the matching done here for up
// to every row.
Request matchRow (const juce::OSCAddressPattern& pattern)
{
    // Built once, on the first call, so that the fixed addresses are not parsed again for each
    // request. Entry i belongs to rows[i]; the prefix row gets an empty entry to keep the two in
    // step.
    static const auto addresses = []
    {
        std::vector<std::optional<juce::OSCAddress>> list;
        for (const auto& row : rows)
            list.push_back (row.address != nullptr ? std::optional<juce::OSCAddress> (juce::OSCAddress (row.address))
                                                   : std::nullopt);
        return list;
    }();

    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The prefix row compares plain text and does no wildcard matching, since its address ends
        // in a parameter number that varies: "/QorTools/updateParameter12" is accepted here and
        // indexFromAddress later extracts the 12.
        const bool matches = addresses[i].has_value() ? pattern.matches (*addresses[i])
                                                      : pattern.toString().startsWith (updateParameterPrefix);
        if (matches)
            return rows[i].request;
    }
    return Request::none;
}

// Compares OSC type tags in order. With types "sfi", a message carrying only a string and a float
// fails at i = 2, before message[2] is read. An empty list accepts every message, and arguments
// beyond the list are not looked at.
bool hasArguments (const juce::OSCMessage& message, const char* types) noexcept
{
    int i = 0;
    for (; types[i] != 0; ++i)
        if (i >= message.size() || message[i].getType() != types[i])
            return false;
    return true;
}

struct Target
{
    juce::String ip;
    int port;
};

// The controller's address and port, the first two arguments.
std::optional<Target> readTarget (const juce::OSCMessage& message)
{
    // The caller must already have checked that the arguments begin with a string and a float; the
    // types are not tested again here.
    const auto ip = message[0].getString();
    const float port = message[1].getFloat32();
    // The port arrives as a float and is truncated, so (-1, 65536) holds exactly 0..65535.
    if (! isNumericIPv4 (ip) || ! (port > -1.0f && port < 65536.0f))
        return std::nullopt;
    // The conversion is defined for every value that passed the range test. NaN fails both
    // comparisons and so never gets here, and -0.5 becomes port 0.
    return Target { ip, int (port) };
}

// A float index is truncated toward zero; the range test comes first so that the conversion
// is always defined (NaN fails it).
std::optional<int> indexFromFloat (float value, int numParameters) noexcept
{
    if (! (value > -1.0f && value < float (numParameters)))
        return std::nullopt;
    const int index = int (value);
    // The integer needs its own test. With numParameters = 0, a value of -0.5 passes the range
    // test above and truncates to 0, which names no parameter; this comparison refuses it.
    return index < numParameters ? std::optional<int> (index) : std::nullopt;
}

std::optional<int> indexFromInt (int value, int numParameters) noexcept
{
    return juce::isPositiveAndBelow (value, numParameters) ? std::optional<int> (value) : std::nullopt;
}

// The run of digits that ends the address of updateParameter. No digits, or a '-' before
// them, names no parameter.
std::optional<int> indexFromAddress (const juce::String& address, int numParameters)
{
    // Walks back from the end, so only the last run of digits counts. For
    // "/QorTools/updateParameter12" start stops at the '1', and the loop below builds 1, then 12.
    int start = address.length();
    while (start > 0 && juce::CharacterFunctions::isDigit (address[start - 1]))
        --start;
    if (start == address.length() || (start > 0 && address[start - 1] == '-'))
        return std::nullopt;

    int64_t index = 0;
    for (int i = start; i < address.length(); ++i)
    {
        index = index * 10 + (address[i] - '0');
        // Testing after every digit also prevents overflow: index is below numParameters before
        // each multiplication, so the next value fits easily in 64 bits however many digits
        // follow. Leading zeros are harmless, "007" gives 7.
        if (index >= numParameters)
            return std::nullopt;
    }
    return int (index);
}

// Infinity and NaN are refused rather than clamped, as NaN compares false with both limits and
// would pass through jlimit unchanged. Finite values are pulled in, so 1.7 becomes 1.
std::optional<float> valueFromFloat (float value) noexcept
{
    if (! std::isfinite (value))
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, value);
}

// The C++ type of each argument decides its OSC type: float gives f, juce::int32 gives i,
// juce::String gives s. The casts at the call sites therefore fix the wire format, and dropping
// one can change what a controller receives.
template <typename... Args>
juce::OSCMessage makeMessage (const char* address, Args&&... args)
{
    return juce::OSCMessage (juce::OSCAddressPattern (address), std::forward<Args> (args)...);
}

juce::OSCMessage makeListingHeader (const EndpointState& state)
{
    return makeMessage ("/QorTools/sendAllParametersHeader", state.localIP, float (state.localPort));
}

// The argument order and types are the wire format. The index, the step count and the visibility
// travel as floats, the discrete flag as an integer.
juce::OSCMessage makeParameterMessage (RemoteInstance& instance, int i)
{
    return makeMessage ("/QorTools/sendParameters",
                        float (i),
                        instance.getParameterName (i),
                        juce::int32 (instance.isParameterDiscrete (i) ? 1 : 0),
                        float (instance.getParameterNumSteps (i)),
                        instance.getParameterValue (i),
                        instance.getParameterText (i),
                        instance.isParameterVisible (i) ? 1.0f : 0.0f);
}

// In a listing the index comes before the value, because one bundle carries many of these. The
// reply to getParameterValue uses the same address with the value alone.
juce::OSCMessage makeValueMessage (RemoteInstance& instance, int i)
{
    return makeMessage ("/QorTools/sendParameterValue", float (i), instance.getParameterValue (i));
}

// Every parameter in bundles of at most maxParametersPerBundle, each led by the header; no
// parameter at all still sends the header alone.
void sendListing (ReplyChannel& replies, const EndpointState& state, RemoteInstance& instance, bool withDetails)
{
    // Read once, so the number of bundles stays fixed while the listing is sent.
    const int n = juce::jmax (0, instance.getNumParameters());
    if (! replies.connect (state.targetIP, state.targetPort))
        return;

    int first = 0;
    do
    {
        // With n = 95 the bundles hold 40, 40 and 15 parameters. With n = 0 the count is 0, and
        // the do-while still sends one bundle with the header. With n = 80 the loop ends after two
        // bundles, without an empty third.
        const int count = juce::jmin (n - first, maxParametersPerBundle);
        juce::OSCBundle bundle;
        bundle.addElement (makeListingHeader (state));
        for (int i = first; i < first + count; ++i)
            bundle.addElement (withDetails ? makeParameterMessage (instance, i) : makeValueMessage (instance, i));
        replies.send (bundle);
        first += count;
    } while (first < n);

    replies.disconnect();
}

// Both optionals must hold a value before the effect is called, which keeps the promise
// RemoteInstance makes about its arguments. False lets handleRequest report the request as
// ignored.
bool setFromRemote (RemoteInstance& instance, std::optional<int> index, std::optional<float> value)
{
    if (! index.has_value() || ! value.has_value())
        return false;
    instance.setParameterFromRemote (*index, *value);
    return true;
}

// A bad index is answered with 0 without asking the effect, so a controller waiting for a reply
// still gets one.
float valueOrZero (RemoteInstance& instance, std::optional<int> index)
{
    return index.has_value() ? instance.getParameterValue (*index) : 0.0f;
}

juce::String textOrEmpty (RemoteInstance& instance, std::optional<int> index)
{
    return index.has_value() ? instance.getParameterText (*index) : juce::String();
}

//==============================================================================
bool isValidUtf8 (const uint8_t* text, size_t length) noexcept
{
    for (size_t i = 0; i < length;)
    {
        const uint8_t lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint32_t codePoint = 0;
        // Leads 0xc0 and 0xc1 are left out because they could only start overlong two-byte forms.
        // That is why the overlong test further down covers just the three- and four-byte forms. A
        // stray continuation byte, 0x80 to 0xbf, fits no branch and is refused.
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            codePoint = lead & 0x07u;
        }
        else
            return false;

        // The lead and its extra bytes must fit in what remains. Written as a subtraction from
        // length, the test cannot overflow, and the loop below may then read text[i + extra].
        if (extra >= length - i)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: 0xc3 0xa9 gives 3, then 3 * 64 + 0x29 = 0xe9.
            // The bytes 0xed 0xa0 0x80 give 0xd800, a surrogate, which the next test refuses.
            codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
        }

        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000)
            || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// What JUCE's address patterns accept, checked before JUCE sees it.
bool isAddressText (const uint8_t* text, size_t length) noexcept
{
    if (length == 0 || text[0] != '/')
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] <= ' ' || text[i] > '~' || text[i] == '#')
            return false;
    return true;
}

/** Reads the elements of one OSC datagram, every read bounded by the datagram's end. */
class DatagramReader
{
public:
    // The bytes are not copied, so the datagram must outlive the reader and every text pointer
    // that readString hands out. position never exceeds size, which keeps each "size - position"
    // from wrapping around.
    DatagramReader (const void* d, size_t n) : data (static_cast<const uint8_t*> (d)), size (n) {}

    bool atEnd() const noexcept { return position == size; }

    /** A NUL-terminated string padded with zeros to a multiple of four bytes. */
    bool readString (const uint8_t*& text, size_t& length)
    {
        // At the end of the datagram the search covers zero bytes and finds nothing, so a missing
        // string is a failure and not an empty string.
        const auto* start = data + position;
        const auto* nul = static_cast<const uint8_t*> (std::memchr (start, 0, size - position));
        if (nul == nullptr)
            return false;
        text = start;
        length = size_t (nul - start);
        // The terminator is counted before padding: a text of 3 characters takes 4 bytes, one of 4
        // characters takes 8. The reported length leaves the terminator out.
        return skipPadded (length + 1);
    }

    bool readInt32 (int32_t& value)
    {
        if (size - position < 4)
            return false;
        const auto* p = data + position;
        // OSC numbers are big-endian, so they are assembled byte by byte whatever the machine's
        // own order: 00 00 01 02 gives 258. The shifts are done unsigned, as shifting a high byte
        // into the sign bit of a signed integer is not portable.
        value = int32_t ((uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]));
        position += 4;
        return true;
    }

    bool readBlob (juce::MemoryBlock& blob)
    {
        int32_t length = 0;
        // The sign is tested before the conversion to size_t, where a negative length would become
        // a huge one. The length is then held against the remaining bytes before anything is
        // copied.
        if (! readInt32 (length) || length < 0 || size_t (length) > size - position)
            return false;
        blob.replaceAll (data + position, size_t (length));
        return skipPadded (size_t (length));
    }

private:
    bool skipPadded (size_t n)
    {
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The rounded size is tested
        // again, since data that fits may still lack its padding.
        const size_t padded = (n + 3) & ~size_t (3);
        if (padded > size - position)
            return false;
        for (size_t i = n; i < padded; ++i)
            if (data[position + i] != 0)
                return false;
        position += padded;
        return true;
    }

    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Appends one argument to message. On failure the message may already hold earlier arguments, so
// the caller has to discard it.
bool readArgument (DatagramReader& reader, uint8_t type, juce::OSCMessage& message)
{
    if (type == 'i' || type == 'f' || type == 'r')
    {
        int32_t bits = 0;
        if (! reader.readInt32 (bits))
            return false;
        if (type == 'i')
        {
            message.addInt32 (bits);
        }
        else if (type == 'f')
        {
            float value = 0.0f;
            // Copies the bits instead of converting the number. NaN and infinity can come out of
            // this; valueFromFloat and the range tests deal with them later.
            std::memcpy (&value, &bits, sizeof (value));
            message.addFloat32 (value);
        }
        else
        {
            message.addColour (juce::OSCColour::fromInt32 (uint32_t (bits)));
        }
        return true;
    }

    if (type == 's')
    {
        const uint8_t* text = nullptr;
        size_t length = 0;
        if (! reader.readString (text, length) || ! isValidUtf8 (text, length))
            return false;
        message.addString (juce::String::fromUTF8 (reinterpret_cast<const char*> (text), int (length)));
        return true;
    }

    if (type == 'b')
    {
        juce::MemoryBlock blob;
        if (! reader.readBlob (blob))
            return false;
        message.addBlob (std::move (blob));
        return true;
    }

    // JUCE's types only: a datagram with any other type is dropped whole, as JUCE does.
    return false;
}
} // namespace

//==============================================================================
std::optional<juce::OSCMessage> readRequest (const void* data, size_t size)
{
    // Every OSC element fills a multiple of four bytes, so a message of any other size is
    // malformed.
    if (data == nullptr || size < 4 || size % 4 != 0)
        return std::nullopt;

    // A bundle starts with '#', so it fails the address test and is dropped with the rest.
    DatagramReader reader (data, size);
    const uint8_t* address = nullptr;
    const uint8_t* tags = nullptr;
    size_t addressLength = 0, numTags = 0;
    // The tests run left to right and each needs the one before it: the type tags start where the
    // padded address ends. A message without arguments must still carry the tag string ",".
    if (! reader.readString (address, addressLength) || ! isAddressText (address, addressLength)
        || ! reader.readString (tags, numTags) || numTags == 0 || tags[0] != ',')
        return std::nullopt;

    // An optional lets the message be built inside the try block and filled after it.
    std::optional<juce::OSCMessage> message;
    try
    {
        // Printable text can still be a malformed pattern, which JUCE reports by throwing; here
        // that becomes an ordinary refusal.
        message.emplace (juce::OSCAddressPattern (juce::String (reinterpret_cast<const char*> (address), addressLength)));
    }
    catch (const juce::OSCFormatError&)
    {
        return std::nullopt;
    }

    // Starts at 1 to skip the comma. For the tags ",sf" numTags is 3 and two arguments are read.
    for (size_t i = 1; i < numTags; ++i)
        if (! readArgument (reader, tags[i], *message))
            return std::nullopt;

    if (! reader.atEnd())
        return std::nullopt;
    return message;
}

Request handleDatagram (const void* data, size_t size, EndpointState& state, RemoteInstance& instance, ReplyChannel& replies)
{
    const auto request = readRequest (data, size);
    return request.has_value() ? handleRequest (*request, state, instance, replies) : Request::none;
}

//==============================================================================
Request handleRequest (const juce::OSCMessage& request, EndpointState& state, RemoteInstance& instance, ReplyChannel& replies)
{
    if (! state.on)
        return Request::none;

    const auto address = request.getAddressPattern().toString();
    // Has to precede matchRow, because matching is the expensive step being limited.
    if (! isAcceptableAddress (address))
        return Request::none;

    const auto row = matchRow (request.getAddressPattern());
    // Every index check below uses this one count, so one request is judged against a single
    // number of parameters.
    const int n = instance.getNumParameters();

    // Requests that name their controller store it first, and only when all they carry is valid.
    const char* types = nullptr;
    switch (row)
    {
        case Request::isAlive:
        case Request::getPluginInfos:
        case Request::getAllParameters:
        case Request::getAllParametersValues: types = "sf"; break;
        case Request::getParameterValues: types = "sfi"; break;
        case Request::isSameUUID: types = "sfs"; break;
        case Request::updateParameterValue: types = "ff"; break;
        case Request::updateParameter:
        case Request::getParameterValue:
        case Request::getParameterText:
        case Request::getParameterName: types = "f"; break;
        case Request::sameUUID:
        case Request::identify: types = ""; break;
        case Request::none: return Request::none;
    }
    if (! hasArguments (request, types))
        return Request::none;

    // Every list that starts with 's' starts with "sf", the address and port that readTarget
    // expects. The empty list has its terminating zero here and names no target.
    const bool namesTarget = types[0] == 's';
    if (namesTarget)
    {
        const auto target = readTarget (request);
        if (! target.has_value())
            return Request::none;
        // Stored before the reply is sent, as that reply goes to the new target. It then stays for
        // getParameterValue and the other getters that carry no address of their own.
        state.targetIP = target->ip;
        state.targetPort = target->port;
    }

    switch (row)
    {
        case Request::isAlive:
            sendOneReply (replies, state.targetIP, state.targetPort,
                          makeMessage ("/QorTools/alive", state.localIP, float (state.localPort), state.uuid,
                                       instance.getName(), float (n)));
            break;

        case Request::getPluginInfos:
            sendOneReply (replies, state.targetIP, state.targetPort,
                          makeMessage ("/QorTools/sendPluginInfos", state.localIP, float (state.localPort), state.uuid,
                                       instance.getPluginType(), instance.getHostName(), instance.getTrackName()));
            break;

        case Request::getAllParameters:
        case Request::getAllParametersValues:
            sendListing (replies, state, instance, row == Request::getAllParameters);
            break;

        case Request::updateParameterValue:
            if (! setFromRemote (instance, indexFromFloat (request[0].getFloat32(), n), valueFromFloat (request[1].getFloat32())))
                return Request::none;
            break;

        case Request::getParameterValues:
        {
            // The index is echoed as received even when it names no parameter: with 20 parameters,
            // asking for 999 answers 999, 0 and an empty text.
            const int given = request[2].getInt32();
            const auto index = indexFromInt (given, n);
            sendOneReply (replies, state.targetIP, state.targetPort,
                          makeMessage ("/QorTools/sendParameterValues", state.localIP, float (state.localPort),
                                       juce::int32 (given), valueOrZero (instance, index), textOrEmpty (instance, index)));
            break;
        }

        case Request::updateParameter:
            if (! setFromRemote (instance, indexFromAddress (address, n), valueFromFloat (request[0].getFloat32())))
                return Request::none;
            break;

        case Request::getParameterValue:
        {
            const auto index = indexFromFloat (request[0].getFloat32(), n);
            sendOneReply (replies, state.targetIP, state.targetPort,
                          makeMessage ("/QorTools/sendParameterValue", valueOrZero (instance, index)));
            break;
        }

        case Request::getParameterText:
        {
            const auto index = indexFromFloat (request[0].getFloat32(), n);
            sendOneReply (replies, state.targetIP, state.targetPort,
                          makeMessage ("/QorTools/sendParameterText", textOrEmpty (instance, index)));
            break;
        }

        case Request::getParameterName:
        {
            const auto index = indexFromFloat (request[0].getFloat32(), n);
            const auto name = index.has_value() ? instance.getParameterName (*index) : juce::String();
            sendOneReply (replies, state.targetIP, state.targetPort, makeMessage ("/QorTools/sendParameterName", name));
            break;
        }

        case Request::isSameUUID:
            // Silence means the identifiers differ. The request still counts as acted on, because
            // its target has been stored.
            if (request[2].getString().equalsIgnoreCase (state.uuid))
                sendOneReply (replies, state.targetIP, state.targetPort, juce::OSCMessage (juce::OSCAddressPattern ("/QorTools/sameUUID")));
            break;

        case Request::sameUUID:
            // This message is the positive answer to isSameUUID, so receiving it means that
            // another endpoint holds the same identifier; a new one ends the clash.
            state.uuid = makeUUID();
            break;

        case Request::identify:
            instance.identify();
            break;

        case Request::none:
            return Request::none;
    }
    // The results of sending are not looked at, so the row is returned even when the reply could
    // not be delivered.
    return row;
}

juce::OSCMessage makeAnnouncement (const EndpointState& state, const juce::String& name)
{
    return makeMessage ("/QorTools/alive", state.localIP, float (state.localPort), state.uuid, name);
}

bool sendOneReply (ReplyChannel& replies, const juce::String& host, int port, const juce::OSCMessage& message)
{
    if (! replies.connect (host, port))
        return false;
    // The result is kept so that the channel is closed after a failed send as well. After a failed
    // connect there is nothing to close.
    const bool sent = replies.send (message);
    replies.disconnect();
    return sent;
}

bool isNumericIPv4 (const juce::String& text)
{
    if (text.length() > maxTargetAddressLength)
        return false;

    juce::StringArray parts;
    parts.addTokens (text, ".", {});
    // Empty parts are kept by the split, so two dots in a row still count as a part and are
    // refused in the loop below. The limit of three digits there also keeps getIntValue far from
    // overflow.
    if (parts.size() != 4)
        return false;

    for (const auto& part : parts)
    {
        // Leading zeros are refused: the C library would read "010" as octal.
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789")
            || (part.length() > 1 && part[0] == '0') || part.getIntValue() > 255)
            return false;
    }
    return true;
}

juce::String makeUUID()
{
    return juce::Uuid().toString();
}
} // namespace qor::osc
