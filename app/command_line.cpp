/*
 * Looks for a help or version request among the arguments, writes the matching constant text to
 * standard output and turns the outcome into an exit status.
 */
#include "app/command_line.h"

#include <cstdio>

#include "core/version.h"

namespace prt {
namespace {

constexpr char kHelp[] =
    "使い方: prtintwise [--help | --version]\n"
    "\n"
    "PRTintwise は、赤・緑・青の値 (0～255) で色を作るカラーピッカーです。\n"
    "操作はすべてウィンドウで行います。ｽﾎﾟｲﾄで画面の色も取得できます。\n"
    "\n"
    "  -h, --help     この説明を表示して終了します\n"
    "  -V, --version  ﾊﾞｰｼﾞｮﾝを表示して終了します\n"
    "\n"
    "設定 (PRTintwise.ini) と保存した色 (PRTintwise.cpr) は、プログラムのフォルダに\n"
    "どちらかがあるか書き込めるときはそこに、そうでなければ\n"
    "$XDG_CONFIG_HOME/PRTintwise/ (既定は ~/.config/PRTintwise/) に置きます。\n"
    "保存した色の書き出しと読み込み: prtintwise-palette --help\n"
    "説明書: プログラムと同じフォルダの Readme.txt、man prtintwise\n";

// The literals are joined at compile time, so PRT_VERSION must itself be a string literal.
constexpr char kVersion[] = "PRTintwise " PRT_VERSION "\n";

}  // namespace

// Argument order decides: "-V --help" gives the version. Unknown arguments are skipped, so "x -h"
// still gives the help.
std::optional<CommandLineAnswer> AnswerCommandLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") return CommandLineAnswer{kHelp, 0};
        if (arg == "--version" || arg == "-V") return CommandLineAnswer{kVersion, 0};
    }
    return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    // With argc 0 the range is empty; starting at argv + 1 would put its start past its end.
    const auto answer = AnswerCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!answer) return std::nullopt;
    // A short write sets the stream's error flag, which ferror reads below.
    std::fwrite(answer->out.data(), 1, answer->out.size(), stdout);
    // A closed or full standard output is a failure, as for any command
    // whose output is its work.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
    return answer->status;
}

}  // namespace prt
