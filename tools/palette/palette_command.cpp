#include "tools/palette/palette_command.h"

#include <algorithm>

#include "os/os.h"
#include "store/color_list.h"
#include "tools/palette/palette_formats.h"

namespace prt::palette {
namespace {

constexpr char16_t kUsage[] =
    u"使い方:\n"
    u"  prtintwise-palette export PRTintwise.cpr 出力ﾌｧｲﾙ\n"
    u"      保存した色を出力ﾌｧｲﾙに書き出します。形式は拡張子で決まります:\n"
    u"      .gpl (GIMP ﾊﾟﾚｯﾄ), .css (ｶｽﾀﾑﾌﾟﾛﾊﾟﾃｨ), .json, .ase (Adobe Swatch Exchange)\n"
    u"  prtintwise-palette import 入力ﾌｧｲﾙ.gpl PRTintwise.cpr\n"
    u"      GIMP ﾊﾟﾚｯﾄの色を保存した色の後ろに追加します (最大100件)。\n"
    u"      PRTintwise がそのﾌｫﾙﾀﾞで起動中のときは追加しません。\n";

// The longest name the name-and-save dialog takes, in code-page bytes.
constexpr std::size_t kNameBytes = 8;

class Run {
public:
    explicit Run(Console& console) : console_(console) {}

    int Export(const Text& listPath, const Text& outPath);
    int Import(const Text& gplPath, const Text& listPath);

private:
    int Fail(const Text& path, const Text& message) {
        console_.err += u"prtintwise-palette: " + path + u": " + message + u"\n";
        return 1;
    }
    void Note(const Text& message) { console_.err += u"prtintwise-palette: " + message + u"\n"; }
    Text StoredName(const Text& wanted, const Swatch& swatch, int line);

    Console& console_;
};

Text HtmlCodeOf(const Swatch& s) {
    return FormatHtmlCode(DecimalText(s.r), DecimalText(s.g), DecimalText(s.b));
}

int Clamp(std::int16_t v) { return std::clamp<int>(v, 0, 255); }

int Run::Export(const Text& listPath, const Text& outPath) {
    auto format = FormatOfPath(outPath);
    if (!format) return Fail(outPath, u"拡張子が分かりません (.gpl .css .json .ase のどれかにしてください)");
    os::ReadResult file = os::ReadFilePrefix(listPath, kMaxListBytes);
    if (file.status == os::ReadStatus::Missing) return Fail(listPath, u"ﾌｧｲﾙがありません");
    if (file.status != os::ReadStatus::Ok) return Fail(listPath, u"ﾌｧｲﾙを読み込めません");
    ColorList list;
    if (!DecodeList(file.bytes, list)) return Fail(listPath, u"ﾌｧｲﾙが壊れています (色情報を読み込めません)");
    std::vector<Swatch> swatches;
    const int count = CountNamedSlots(list);
    for (int k = 1; k <= count; ++k) {
        const ColorEntry& e = list.Slot(k);
        Swatch s{e.Name, Clamp(e.R), Clamp(e.G), Clamp(e.B)};
        if (s.r != e.R || s.g != e.G || s.b != e.B)
            Note(listPath + u": " + DecimalText(k) + u"件目 \"" + e.Name + u"\" の値は 0～255 に収めて書き出しました");
        swatches.push_back(std::move(s));
    }
    if (!os::ReplaceWholeFile(outPath, WritePalette(*format, swatches)))
        return Fail(outPath, u"ﾌｧｲﾙに書き込めません");
    console_.out += DecimalText(count) + u"色を " + outPath + u" に書き出しました\n";
    return 0;
}

// The name as the name-and-save dialog would have let it be typed: no
// character that the code page cannot hold ("?" in its place, and said so),
// at most eight code-page bytes, cut between characters. A name that ends up
// blank would end the saved list there at the next load, so such a colour is
// named by its code.
Text Run::StoredName(const Text& wanted, const Swatch& swatch, int line) {
    Text name;
    std::size_t bytes = 0;
    bool replaced = false, cut = false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        std::size_t units = (wanted[i] >= 0xD800 && wanted[i] <= 0xDBFF && i + 1 < wanted.size()) ? 2 : 1;
        TextView character(wanted.data() + i, units);
        i += units - 1;
        auto encoded = os::EncodeCp932(character);
        if (!encoded) {
            character = u"?";
            encoded = "?";
            replaced = true;
        }
        if (bytes + encoded->size() > kNameBytes) {
            cut = true;
            break;
        }
        bytes += encoded->size();
        name.append(character);
    }
    const Text where = DecimalText(line) + u"件目 \"" + wanted + u"\": ";
    if (replaced) Note(where + u"Shift_JIS で表せない文字を \"?\" にしました");
    if (cut) Note(where + u"名前を8ﾊﾞｲﾄまでに切り詰めました");
    if (Trim(name).empty()) name = HtmlCodeOf(swatch);
    return name;
}

int Run::Import(const Text& gplPath, const Text& listPath) {
    if (FormatOfPath(gplPath) != Format::Gpl)
        return Fail(gplPath, u"読み込めるのは GIMP ﾊﾟﾚｯﾄ (.gpl) だけです");
    // The palette is read whole first, so that a bad palette leaves the list
    // file exactly as it was (not even created).
    os::ReadResult file = os::ReadFilePrefix(gplPath, 16u << 20);
    if (file.status == os::ReadStatus::Missing) return Fail(gplPath, u"ﾌｧｲﾙがありません");
    if (file.status != os::ReadStatus::Ok) return Fail(gplPath, u"ﾌｧｲﾙを読み込めません");
    GplResult palette = ReadGpl(file.bytes);
    if (palette.errorLine != 0) return Fail(gplPath, DecimalText(palette.errorLine) + u"行目: " + palette.error);

    // The running program writes its list at exit and would undo the
    // import; and while this holds the lock, the program cannot start.
    const std::size_t slash = listPath.find_last_of(u"/\\");
    const Text folder = slash == Text::npos ? Text(u".") : slash == 0 ? listPath.substr(0, 1) : listPath.substr(0, slash);
    auto lock = os::AcquireInstanceLock(folder);
    if (!lock) return Fail(listPath, u"PRTintwise がこのﾌｫﾙﾀﾞで起動中です。終了してからもう一度実行してください");

    ColorList list;
    list.ListPath = listPath;
    if (list.LoadColorList() == 0)
        return Fail(listPath, u"色情報を正しく読み込めませんでした。ﾌｧｲﾙは変更していません");
    int added = 0;
    for (std::size_t i = 0; i < palette.swatches.size() && list.Count < kListSlots; ++i) {
        const Swatch& s = palette.swatches[i];
        list.AddColor(StoredName(s.name, s, static_cast<int>(i) + 1), static_cast<std::int16_t>(s.r),
                      static_cast<std::int16_t>(s.g), static_cast<std::int16_t>(s.b));
        ++added;
    }
    const auto leftOut = palette.swatches.size() - static_cast<std::size_t>(added);
    if (added > 0 && list.SaveColorList() == 0) return Fail(listPath, u"色情報を保存できませんでした");
    console_.out += DecimalText(added) + u"色を追加しました (現在" + DecimalText(list.Count) + u"/100)\n";
    if (leftOut > 0)
        Note(u"保存できるのは100件までのため、" + DecimalText(static_cast<std::int32_t>(leftOut)) +
             u"色は追加しませんでした");
    return 0;
}

}  // namespace

int RunPalette(const std::vector<Text>& args, Console& console) {
    Run run(console);
    if (args.size() == 3 && args[0] == u"export") return run.Export(args[1], args[2]);
    if (args.size() == 3 && args[0] == u"import") return run.Import(args[1], args[2]);
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        console.out += kUsage;
        return 0;
    }
    console.err += kUsage;
    return 2;
}

}  // namespace prt::palette
