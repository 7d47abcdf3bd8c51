/*
 * Reads P6, P3, P5 and P2 pictures into 24-bit or 8-bit images and writes P6 and P5. ReadPnm takes
 * the header line by line, checks the size against the limits and the bytes left in the file, and
 * only then creates the image and runs the binary or the text row loop, which bring samples to 0
 * to 255. The result is built in a PnmReadState and swapped into the caller's image on success.
 * Writing converts the image where needed, then puts out a header and the rows.
 */
#include "image/pnm_file.h"

#include "image/dib_stream.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Also the bound at which ReadPnmNumber stops growing a number.
constexpr int kMaxSampleValue = 65535;
constexpr size_t kMaxHeaderLine = 127;

// In the order of kMagics in ReadPnm, which casts the index of the matching magic to this type;
// the two must change together.
enum class PnmKind { BinaryColor, TextColor, BinaryGrey, TextGrey };

// One header line without its line feed. False at the end of the file, or
// when the line is longer than a header line can be (the rest is then
// consumed, so that a comment of any length can be skipped).
bool ReadHeaderLine(FILE* file, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    // An int, so that EOF stays distinct from the byte 255.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
        if (line.size() < kMaxHeaderLine)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    // A last line without a line feed counts if it holds a character. An overlong line also
    // returns true, with tooLong set and its first 127 characters kept, enough for the caller to
    // see a leading '#'.
    return c == '\n' || !line.empty();
}

// Whole decimal numbers of a header line, blanks around and between them,
// nothing else. Returns how many were read into values (at most count), or
// -1 when the line holds anything else or a number above the limit.
int ParseHeaderNumbers(const std::string& line, int* values, int count, int64_t limit)
{
    const char* p = line.data();
    const char* end = p + line.size();
    int found = 0;
    for (;;) {
        // The carriage return counts as a blank, so number lines ending in CR LF are read too.
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        if (p == end)
            return found;
        // Testing for a digit first also keeps out the minus sign, which from_chars would accept.
        // In "12x" the 12 is read, then the next round stops at the x and returns -1.
        if (found == count || *p < '0' || *p > '9')
            return -1;
        int64_t value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // from_chars itself reports numbers too large for 64 bits; the limit must not exceed the
        // int range, or the cast below would lose digits.
        if (ec != std::errc() || value > limit)
            return -1;
        values[found++] = int(value);
        p = next;
    }
}

// Scaled 8-bit value of every sample from 0 to maxValue.
std::vector<uint8_t> ScaleTable(int maxValue)
{
    std::vector<uint8_t> table(size_t(maxValue) + 1);
    // Adding half the divisor rounds to nearest: with maxValue 15, sample 7 gives (1785 + 7) / 15
    // = 119 and sample 15 gives 255. maxValue must be at least 1, which ReadPnm has checked.
    for (int v = 0; v <= maxValue; ++v)
        table[size_t(v)] = uint8_t((int64_t(v) * 255 + maxValue / 2) / maxValue);
    return table;
}

struct PnmReadState {
    DibStream image;
    int width = 0;
    int height = 0;
    int channels = 0;
    int maxValue = 0;
    // Stays empty for binary files with maximum 255, whose samples need no scaling.
    std::vector<uint8_t> scale;
};

// Binary rows: one or two bytes a sample (most significant first), colour
// samples red, green, blue.
int ReadBinaryRows(FILE* file, PnmReadState& s, ImageProgressProc progress, int user)
{
    const int sampleBytes = s.maxValue > 255 ? 2 : 1;
    const size_t samples = size_t(s.width) * size_t(s.channels);
    std::vector<uint8_t> row(samples * size_t(sampleBytes));
    // With maximum 255 the samples are already final: grey rows are copied whole and colour rows
    // only change their byte order.
    const bool direct = s.maxValue == 255;
    for (int y = 0; y < s.height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size())
            return kDibErrorRead;
        uint8_t* target = s.image.GetRowPtr(y);
        if (direct && s.channels == 1) {
            std::memcpy(target, row.data(), samples);
        } else if (direct) {
            const uint8_t* source = row.data();
            for (int x = 0; x < s.width; ++x, source += 3, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
        } else {
            uint8_t scaled[3];
            for (size_t i = 0; i < samples; ++i) {
                // The bytes 1 and 44 make 1 * 256 + 44 = 300.
                const int value = sampleBytes == 2 ? row[2 * i] << 8 | row[2 * i + 1] : row[i];
                // The scale table ends at maxValue, so this test must come before the lookup.
                if (value > s.maxValue)
                    return kDibErrorInvalidImage;
                if (s.channels == 1) {
                    target[i] = s.scale[size_t(value)];
                    continue;
                }
                scaled[i % 3] = s.scale[size_t(value)];
                // A pixel is stored once its third sample is in: at i = 5 the bytes 3, 4 and 5
                // receive blue, green and red.
                if (i % 3 == 2) {
                    target[i - 2] = scaled[2];
                    target[i - 1] = scaled[1];
                    target[i] = scaled[0];
                }
            }
        }
        if (!ContinueAfterRow(progress, user, y, s.height))
            return kDibErrorInterrupted;
    }
    return kDibErrorNone;
}

int ReadTextRows(FILE* file, PnmReadState& s, ImageProgressProc progress, int user)
{
    // Starts right after the header, which was taken from the same FILE. Line ends in the raster
    // have no meaning: rows are filled by counting numbers.
    FileByteReader in(file);
    for (int y = 0; y < s.height; ++y) {
        uint8_t* target = s.image.GetRowPtr(y);
        for (int x = 0; x < s.width; ++x) {
            uint8_t sample[3];
            for (int c = 0; c < s.channels; ++c) {
                int value;
                if (!ReadPnmNumber(in, value))
                    return kDibErrorRead;
                // ReadPnmNumber gives -1 for a negative number and 65536 for one that is too
                // large, so both are refused here and the lookup stays inside the table.
                if (value < 0 || value > s.maxValue)
                    return kDibErrorInvalidImage;
                sample[c] = s.scale[size_t(value)];
            }
            if (s.channels == 1) {
                target[x] = sample[0];
            } else {
                target[3 * x] = sample[2];
                target[3 * x + 1] = sample[1];
                target[3 * x + 2] = sample[0];
            }
        }
        if (!ContinueAfterRow(progress, user, y, s.height))
            return kDibErrorInterrupted;
    }
    return kDibErrorNone;
}

// Reads the header and the raster into s.image; the error code, 0 when the
// whole picture was read.
int ReadPnm(FILE* file, PnmReadState& s, ImageProgressProc progress, int user)
{
    std::string line;
    bool tooLong;
    if (!ReadHeaderLine(file, line, tooLong))
        return kDibErrorInvalidImage;
    static const char* const kMagics[] = {"P6", "P3", "P5", "P2"};
    int kind = 0;
    // Ends at 4 when no magic matches or the line was overlong.
    while (kind < 4 && (tooLong || line != kMagics[kind]))
        ++kind;
    if (kind == 4)
        return kDibErrorUnsupported;
    const auto pnmKind = PnmKind(kind);
    const bool text = pnmKind == PnmKind::TextColor || pnmKind == PnmKind::TextGrey;
    s.channels = pnmKind == PnmKind::BinaryColor || pnmKind == PnmKind::TextColor ? 3 : 1;

    // Comment lines may stand before the size and before the maximum value.
    int size[2];
    int maxValue[1];
    for (int field = 0; field < 2; ++field) {
        // Skips comment lines of whatever length; tooLong is looked at only for the line that ends
        // the loop.
        do {
            if (!ReadHeaderLine(file, line, tooLong))
                return kDibErrorRead;
        } while (!line.empty() && line[0] == '#');
        const int wanted = field == 0 ? 2 : 1;
        if (tooLong || ParseHeaderNumbers(line, field == 0 ? size : maxValue, wanted, 0x7FFFFFFF) != wanted)
            return kDibErrorInvalidImage;
    }
    s.width = size[0];
    s.height = size[1];
    s.maxValue = maxValue[0];
    // A zero maximum must not get through, since ScaleTable divides by it.
    if (s.width <= 0 || s.height <= 0 || s.maxValue <= 0 || s.maxValue > kMaxSampleValue)
        return kDibErrorInvalidImage;
    if (!IsImageFileSizeAllowed(s.width, s.height, 8 * s.channels))
        return kDibErrorUnsupported;

    // The raster must be in the file before its image is made: a binary
    // sample takes one or two bytes, a text sample a digit and a separator.
    const int64_t samples = int64_t(s.width) * s.height * s.channels;
    // Four text samples take at least 4 digits and 3 separators, 7 bytes, as the last needs no
    // separator; four binary samples with a maximum above 255 take 8. For text this is a lower
    // bound, so the row loop can still run out of numbers.
    const int64_t needed = text ? 2 * samples - 1 : samples * (s.maxValue > 255 ? 2 : 1);
    const int64_t remaining = RemainingFileBytes(file);
    if (remaining < needed)
        return kDibErrorRead;

    if (!s.image.Create(s.width, s.height, 8 * s.channels))
        return s.image.error;
    if (s.channels == 1)
        s.image.SetGrayPalette();
    // Text rows look up every sample, so they need the table even for maximum 255, where it maps
    // each value to itself.
    if (s.maxValue != 255 || text)
        s.scale = ScaleTable(s.maxValue);
    return text ? ReadTextRows(file, s, progress, user) : ReadBinaryRows(file, s, progress, user);
}

// The picture as 8-bit samples: grey or red, green, blue.
bool WritePnmRows(FILE* file, DibStream& image, bool grey, ImageProgressProc progress, int user, int& error)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // 3 or 4 bytes a pixel for colour images; the fourth byte of a 32-bit pixel is stepped over
    // and not written.
    const int step = image.GetBitCount() / 8;
    std::vector<uint8_t> row(size_t(width) * (grey ? 1 : 3));
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = image.GetRowPtr(y);
        if (grey) {
            // The bytes go out without a look at the palette, so they must already be grey levels.
            std::memcpy(row.data(), source, row.size());
        } else {
            uint8_t* target = row.data();
            for (int x = 0; x < width; ++x, source += step, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) {
            error = kDibErrorWrite;
            return false;
        }
        if (!ContinueAfterRow(progress, user, y, height)) {
            error = kDibErrorInterrupted;
            return false;
        }
    }
    return true;
}

bool WritePnm(FILE* file, DibStream* dib, bool grey, ImageProgressProc progress, int user)
{
    if (!dib->HasBits()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    // Rows of 24 and 32 bits are written as they are; other depths from a
    // converted copy.
    const int depth = dib->GetBitCount();
    DibReference converted;
    // Grey output goes through the conversion even when the image has 8 bits.
    if (grey || (depth != 24 && depth != 32)) {
        converted = ConvertedCopy(dib, grey ? 8 : 24);
        if (!converted)
            return false;
    }
    DibStream& image = converted ? *converted : *dib;
    // A grey image 2 wide and 3 high gets the lines P5, 2 3 and 255. The maximum is fixed because
    // the rows are written as 8-bit samples.
    const std::string header = std::string(grey ? "P5\n" : "P6\n") + std::to_string(image.GetWidth()) + " " +
                               std::to_string(image.GetHeight()) + "\n255\n";
    int error = kDibErrorNone;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    if (!ok)
        error = kDibErrorWrite;
    ok = ok && WritePnmRows(file, image, grey, progress, user, error);
    // The code goes to the caller's image, not to the converted copy, which is gone after the
    // return.
    if (!ok)
        dib->SetError(error);
    return ok;
}

} // namespace

// Skips bytes until a digit, then reads up to the first byte that is neither digit nor minus and
// consumes it. A minus anywhere before that point makes the value -1. A number ended by the end of
// the file still counts; false means that no digit was left, and value is then not set.
bool ReadPnmNumber(FileByteReader& in, int& value)
{
    int64_t number = 0;
    bool digits = false;
    bool negative = false;
    uint8_t c;
    while (in.ReadByte(c)) {
        if (c >= '0' && c <= '9') {
            digits = true;
            // Stops growing above 65535, so a digit string of any length cannot overflow: 70000
            // and 123456789 both come out as 65536.
            if (number <= kMaxSampleValue)
                number = number * 10 + (c - '0');
        } else if (c == '-') {
            negative = true;
        } else if (digits) {
            break;
        }
    }
    if (!digits)
        return false;
    value = negative ? -1 : int(number > kMaxSampleValue ? kMaxSampleValue + 1 : number);
    return true;
}

bool ReadPnmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    // Stands while the read runs and is replaced by its result; it would remain if a vector or
    // string threw for lack of memory.
    dib->SetError(kDibErrorSome);
    PnmReadState state;
    const int error = ReadPnm(file, state, progress, user);
    dib->SetError(error);
    if (error != kDibErrorNone)
        return false;
    // Reached only with a complete picture, so a failed or interrupted read leaves the caller's
    // pixels alone.
    dib->Swap(state.image);
    return true;
}

bool LoadPnmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileW(path, dib, ReadPnmImage, progress, user);
}

bool LoadPnmFile(const char* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileA(path, dib, ReadPnmImage, progress, user);
}

// The callback signature has no room for the grey flag, so each format has its own function that
// fixes it.
bool WritePpmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    return WritePnm(file, dib, false, progress, user);
}

bool WritePgmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    return WritePnm(file, dib, true, progress, user);
}

bool SavePpmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileW(path, dib, WritePpmImage, progress, user);
}

bool SavePgmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileW(path, dib, WritePgmImage, progress, user);
}

bool SavePgmFile(const char* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileA(path, dib, WritePgmImage, progress, user);
}
