// link: zr_foundation
// Line reading and splitting over a ~100 MB native-document-like text, against
// a plain getline-and-split baseline run on the same file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/tokenizer.h"
#include "platform/codepage.h"

namespace {

// Writes one generated text to a temporary file and times three ways of reading it back line by
// line. The text is built on first use and shared by the benchmarks that follow, so their byte
// rates and token counts refer to identical input. Two readers go through a common template and
// the baseline has its own loop; both paths fetch the text before timing starts, then open, read
// and close it within a timed iteration. The file is removed when the shared instance is destroyed
// at exit.
class Document {
public:
    static const Document& Get()
    {
        static Document document;
        return document;
    }
    ~Document() { std::filesystem::remove(path); }

    std::string path;
    int64_t size = 0;

private:
    Document()
    {
        // The names below are CP932 bytes, so the code page is set here, before a reader sees
        // them.
        SetAnsiCodePage("CP932");
        // The process id keeps two runs at the same time from overwriting or removing each other's
        // file.
        path = (std::filesystem::temp_directory_path() /
                ("zr_tokenizer_bench_" + std::to_string(getpid()) + ".txt")).string();
        std::string text = "Zorvane Document\r\nFormat Text Ver 1.0\r\n";
        uint32_t seed = 12345;
        // The fixed seed and unsigned wraparound modulo 2^32 give the same sequence, and so the
        // same text, on every run.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        auto number = [&](std::string& out) {
            char buffer[32];
            // The signed remainder spans -1999999 to 1999999, so values stay within ±19999.99; a
            // remainder of -123456 is written as -1234.5600.
            const double v = (int32_t(next()) % 2000000) / 100.0;
            auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
            // to_chars adds no terminating null, so the end comes from r.ptr.
            out.append(buffer, r.ptr);
        };
        const int64_t target = 100 << 20;
        // The size is tested only between objects, so the last one is complete and the text may
        // run past the target.
        for (int object = 0; int64_t(text.size()) < target; ++object) {
            // Shift-JIS names, some with trail bytes that are ASCII brackets.
            text += "Object \"\x83\x7b\x83\x62\x83\x4e\x83\x58" + std::to_string(object) + "\" {\r\n";
            text += "\tdepth 0\r\n\tvisible 15\r\n\tcolor 0.898 0.498 0.698\r\n";
            const int vertices = 2000;
            text += "\tvertex " + std::to_string(vertices) + " {\r\n";
            for (int i = 0; i < vertices; ++i) {
                text += "\t\t";
                number(text);
                text += ' ';
                number(text);
                text += ' ';
                number(text);
                text += "\r\n";
            }
            text += "\t}\r\n\tface " + std::to_string(vertices - 3) + " {\r\n";
            // Runs for i = 0 to 1996, which gives the 1997 faces declared in the header above.
            for (int i = 0; i + 3 < vertices; ++i) {
                text += "\t\t4 V(" + std::to_string(i) + ' ' + std::to_string(i + 1) + ' ' +
                        std::to_string(i + 2) + ' ' + std::to_string(i + 3) +
                        ") M(0) UV(0.00000 0.00000 1.00000 0.00000 1.00000 1.00000 0.00000 1.00000)\r\n";
            }
            text += "\t}\r\n}\r\nMaterial 1 {\r\n\t\"\x95\x5c\x96\xca\" col(1.000 1.000 1.000 1.000) dif(0.800)\r\n}\r\n";
        }
        text += "Eof\r\n";
        FILE* f = std::fopen(path.c_str(), "wb");
        // fclose is checked too, since buffered bytes may fail to reach the disk only then.
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        size = int64_t(text.size());
    }
};

// Reader must be constructible from a FILE*, return a token count from ReadLine and give access to
// tokens by index.
template <class Reader>
void ReadDocument(benchmark::State& state)
{
    const Document& doc = Document::Get();
    int64_t tokens = 0;
    for (auto _ : state) {
        FILE* f = std::fopen(doc.path.c_str(), "rb");
        Reader reader(f);
        // A negative count ends the file, while 0 is a line without tokens, for which n - 1 would
        // be no valid index.
        for (int n; (n = reader.ReadLine()) >= 0;) {
            tokens += n;
            if (n > 0)
                benchmark::DoNotOptimize(reader.Token(n - 1)[0]);
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * doc.size);
    // The total covers all iterations, so dividing gives the tokens of a single pass.
    state.counters["tokens"] = double(tokens) / double(state.iterations());
}

void BM_FileStringSeparator(benchmark::State& state)
{
    ReadDocument<FileStringSeparator>(state);
}

void BM_AsciiFileString(benchmark::State& state)
{
    ReadDocument<AsciiFileString>(state);
}

// The baseline: std::getline and a split on blanks and tabs only (no quotes,
// no single-character tokens, no double-byte characters), a vector reused.
void BM_GetlineSplitBaseline(benchmark::State& state)
{
    const Document& doc = Document::Get();
    int64_t tokens = 0;
    for (auto _ : state) {
        // Binary mode leaves the carriage returns in, and getline strips only the newline, so the
        // split below treats \r as a blank.
        std::ifstream in(doc.path, std::ios::binary);
        std::string line;
        std::vector<std::string> parts;
        while (std::getline(in, line)) {
            parts.clear();
            size_t i = 0;
            const size_t n = line.size();
            while (i < n) {
                while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                    ++i;
                const size_t start = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    ++i;
                // Trailing blanks leave start at n: in "\t\t1.5000 2.5000\r" the parts are 2 to 8
                // and 9 to 15, then \r is skipped, start is 16 and no empty part is added.
                if (i > start)
                    parts.emplace_back(line, start, i - start);
            }
            tokens += int64_t(parts.size());
            if (!parts.empty())
                benchmark::DoNotOptimize(parts.back()[0]);
        }
    }
    state.SetBytesProcessed(state.iterations() * doc.size);
    state.counters["tokens"] = double(tokens) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_FileStringSeparator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsciiFileString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetlineSplitBaseline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
