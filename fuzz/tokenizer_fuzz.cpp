// link: zr_foundation
// Splits the input as one line and reads it as a file with every reader,
// with stream buffers small enough that lines straddle refills. The readers
// must agree with each other and with splitting the input cut at its line
// ends, and must leave the stream just after each line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tokenizer.h"
#include "platform/codepage.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

using Line = std::vector<std::string>;

// Copies the tokens out as strings, so the result stays valid after the separator takes its next
// line.
Line TokensOf(const StringSeparator& s)
{
    Line out;
    for (int i = 0; i < s.TokenCount(); ++i)
        out.emplace_back(s.Token(i));
    return out;
}

// Asks for the index one past the last token as well as for each token. That index must give an
// empty string and match nothing, not even "".
void Exercise(const StringSeparator& s, size_t lineBytes)
{
    // A line of n bytes has room for at most n + 1 tokens, the case where each byte is a separator
    // with an empty token on either side.
    Check(s.TokenCount() >= 0 && size_t(s.TokenCount()) <= lineBytes + 1);
    size_t bytes = 0;
    for (int i = 0; i < s.TokenCount(); ++i) {
        bytes += std::strlen(s.Token(i));
        (void)s.GetInt(i);
        (void)s.GetFloat(i);
        Check(s.MatchToken(i, s.Token(i)));
    }
    Check(bytes <= lineBytes);
    Check(!s.MatchToken(s.TokenCount(), ""));
    Check(*s.Token(s.TokenCount()) == '\0');
}

// The two vectors run in step: ends[i] is the stream offset just after lines[i] and its line end.
struct Expected {
    std::vector<Line> lines;
    std::vector<long> ends;
};

Expected CutAtLineEnds(const std::string& text)
{
    Expected e;
    StringSeparator s;
    for (size_t start = 0; start < text.size();) {
        // CR, LF and CR LF each end one line. For "a\r\nb" the first pass finds stop 1 and moves
        // next from 2 to 3, giving "a" with end 3; the second gives "b" with end 4.
        size_t stop = text.find_first_of("\r\n", start);
        size_t next = stop == std::string::npos ? text.size() : stop + 1;
        if (stop == std::string::npos)
            stop = text.size();
        else if (text[stop] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        const std::string line = text.substr(start, stop - start);
        // A NUL inside the line ends the text that is split, while the recorded end still lies
        // after the whole line.
        s.Separate(line.c_str());
        Exercise(s, line.size());
        e.lines.push_back(TokensOf(s));
        e.ends.push_back(long(next));
        start = next;
    }
    return e;
}

void ReadStream(FileStringSeparator& reader, FILE* file, const Expected& e)
{
    for (size_t i = 0; i < e.lines.size(); ++i) {
        const int n = reader.ReadLine();
        Check(n == reader.TokenCount() && n >= 0);
        Check(TokensOf(reader) == e.lines[i]);
        Check(std::ftell(file) == e.ends[i]);
    }
    // Past the last line the count is -1, and lookups must still answer harmlessly.
    Check(reader.ReadLine() == -1 && reader.TokenCount() == -1);
    Check(!reader.MatchCommand("", 0) && reader.GetInt(0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool cp932 = SetAnsiCodePage("CP932");
    Check(cp932);
    const std::string text(reinterpret_cast<const char*>(data), size);

    StringSeparator whole;
    whole.Separate(text.c_str());
    Exercise(whole, size);
    if (whole.TokenCount() > 0)
        Check(whole.Separate(whole.Token(0)) >= 0);  // a line that is its own token

    char none[128] = {};
    // Exactly one of the 128 characters becomes a separator: the low seven bits of the first byte,
    // or character 0 for empty input.
    none[size ? data[0] & 0x7f : 0] = 1;
    StringSeparator other;
    other.SetSeparators(none);
    other.Separate(text.c_str());
    Exercise(other, size);

    const Expected expected = CutAtLineEnds(text);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');  // fmemopen needs a buffer of at least one byte
    // Size 0 leaves the stream's default buffering. The other size is 1 to 13 bytes: a last byte
    // of 27 gives 1 + 27 % 13 = 2.
    const size_t bufferSizes[] = {0, size_t(1 + (size ? data[size - 1] % 13 : 0))};
    for (int kind = 0; kind < 3; ++kind) {
        for (const size_t bufferSize : bufferSizes) {
            FILE* file = fmemopen(bytes.data(), size ? size : 1, "rb");
            if (!file)
                continue;
            // The stream uses this buffer until fclose, so it is declared in the same loop body
            // and outlives the stream.
            std::vector<char> buffer(bufferSize ? bufferSize : 1);
            if (bufferSize)
                std::setvbuf(file, buffer.data(), _IOFBF, bufferSize);
            if (size == 0)
                std::fgetc(file);  // the stand-in byte: start at the end
            std::unique_ptr<FileStringSeparator> reader;
            if (kind == 0)
                reader = std::make_unique<FileStringSeparator>(file);
            else if (kind == 1)
                reader = std::make_unique<AsciiFileString>(file);
            else
                reader = std::make_unique<MacFileString>(file);
            if (size == 0)
                Check(reader->ReadLine() == -1);
            else
                ReadStream(*reader, file, expected);
            // The reader was given the stream, so it is destroyed before the stream is closed.
            reader.reset();
            std::fclose(file);
        }
    }
    return 0;
}
