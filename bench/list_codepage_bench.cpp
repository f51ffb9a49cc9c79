// Load and save of a full list whose 100 names are each 65535 bytes, valid
// code page 932 or not: how long each takes, as the median of several runs.
// Goal: under 100 ms for either, whatever the bytes. Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "os/os.h"
#include "store/color_list.h"

namespace {

namespace fs = std::filesystem;

std::string Record(const std::string& name) {
    std::string out;
    out += static_cast<char>(name.size() & 0xFF);
    out += static_cast<char>(name.size() >> 8);
    out += name;
    out += std::string(6, '\x01');
    return out;
}

// 65535 bytes of the pattern, repeated.
std::string Name(const std::string& pattern) {
    std::string out;
    while (out.size() < 65535) out += pattern;
    out.resize(65535);
    return out;
}

// `prepare` runs untimed before each run of `work`.
double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    fs::path dir = fs::temp_directory_path() / ("prt-bench-list-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    struct Kind {
        const char* what;
        std::string pattern;
    } kinds[] = {
        {"valid (kanji 90 46)", "\x90\x46"},
        {"invalid single bytes (FF)", "\xFF"},
        {"invalid single bytes (A0)", "\xA0"},
        {"lead bytes without trail (81 20)", "\x81\x20"},
        {"mixed broken and valid", "\xFF\x81\x20\x90\x46" "a\xFD\xEF\x7F"},
    };
    std::printf("list of 100 names of 65535 bytes each: median of %d runs (goal: under 100 ms)\n", runs);
    // The load's decoding alone, and the save's own work without the file
    // (the rest is reading, or writing and flushing, 6.5 MB).
    std::printf("%-34s %10s %10s %10s %10s\n", "names", "load ms", "decode ms", "save ms", "image ms");
    bool ok = true;
    for (const Kind& k : kinds) {
        std::string file;
        for (int i = 0; i < prt::kListSlots; ++i) file += Record(Name(k.pattern));
        const fs::path path = dir / "PRTintwise.cpr";
        prt::ColorList list;
        list.ListPath = path.u16string();
        double load = MedianMs(
            runs, [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << file; },
            [&] {
                if (list.LoadColorList() != 1) ok = false;
            });
        double save = MedianMs(
            runs, [] {},
            [&] {
                if (list.SaveColorList() != 1) ok = false;
            });
        const std::string name = Name(k.pattern);
        double decode = MedianMs(
            runs, [] {},
            [&] {
                for (int i = 0; i < prt::kListSlots; ++i)
                    if (prt::os::DecodeCp932(name).empty()) ok = false;
            });
        double image = MedianMs(
            runs, [] {},
            [&] {
                if (!prt::EncodeList(list)) ok = false;
            });
        std::ifstream in(path, std::ios::binary);
        std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (back != file) ok = false;
        std::printf("%-34s %10.1f %10.1f %10.1f %10.1f\n", k.what, load, decode, save, image);
    }
    fs::remove_all(dir);
    if (!ok) std::printf("a load or save failed, or the file did not come back byte for byte\n");
    return ok ? 0 : 1;
}
