#include "tools/palette/palette_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/version.h"
#include "os/os.h"
#include "store/color_list.h"
#include "tools/palette/list_target.h"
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
    u"      PRTintwise がそのﾌｫﾙﾀﾞで起動中のときは追加しません。\n"
    u"  prtintwise-palette --help | -h\n"
    u"      この説明を表示します。\n"
    u"  prtintwise-palette --version | -V\n"
    u"      ﾊﾞｰｼﾞｮﾝを表示します。\n";

constexpr char16_t kVersion[] = u"prtintwise-palette (PRTintwise) " PRT_VERSION u"\n";

// The longest name the name-and-save dialog takes, in code-page bytes.
constexpr std::size_t kNameBytes = 8;

// Characters a terminal acts on or that turn the text around it: C0, DEL
// and C1 controls (ESC ] ... BEL sets a window title, ESC [ 2 J clears the
// screen), and the bidirectional controls.
bool IsHiddenControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// A name or path from a file or the command line, as a message shows it:
// every such character written out as \x1B or \u202E.
Text Shown(TextView text) {
    Text out;
    for (char16_t c : text) {
        if (!IsHiddenControl(c)) {
            out += c;
            continue;
        }
        char code[8];
        if (c < 0x100) std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
        else std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
        for (const char* p = code; *p; ++p) out += static_cast<char16_t>(*p);
    }
    return out;
}

// The control characters that no typed name holds: the name box takes no C0
// or DEL key, and C1 characters are controls of the same kind.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

class Run {
public:
    explicit Run(Console& console) : console_(console) {}

    int Export(const Text& listPath, const Text& outPath);
    int Import(const Text& gplPath, const Text& listPath);

private:
    int Fail(const Text& path, const Text& message) {
        console_.err += u"prtintwise-palette: " + Shown(path) + u": " + message + u"\n";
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
            Note(Shown(listPath) + u": " + DecimalText(k) + u"件目 \"" + Shown(e.Name) +
                 u"\" の値は 0～255 に収めて書き出しました");
        if (*format == Format::Ase && AseCutsName(e.Name))
            Note(Shown(listPath) + u": " + DecimalText(k) + u"件目の名前は .ase に入る " +
                 DecimalText(static_cast<std::int32_t>(kAseNameUnits)) + u"文字までに切り詰めました");
        swatches.push_back(std::move(s));
    }
    if (!os::ReplaceWholeFile(outPath, WritePalette(*format, swatches, PaletteTitleOfPath(outPath))))
        return Fail(outPath, u"ﾌｧｲﾙに書き込めません");
    console_.out += DecimalText(count) + u"色を " + Shown(outPath) + u" に書き出しました\n";
    return 0;
}

// The name as the name-and-save dialog would have let it be typed: no
// control character and no character that the code page cannot hold ("?" in
// its place, and said so), at most eight code-page bytes, cut between
// characters. A name that ends up blank would end the saved list there at the
// next load, so such a colour is named by its code.
Text Run::StoredName(const Text& wanted, const Swatch& swatch, int line) {
    Text name;
    std::size_t bytes = 0;
    bool replaced = false, control = false, cut = false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        std::size_t units = (wanted[i] >= 0xD800 && wanted[i] <= 0xDBFF && i + 1 < wanted.size()) ? 2 : 1;
        TextView character(wanted.data() + i, units);
        i += units - 1;
        std::optional<std::string> encoded;
        if (IsControl(character[0])) {
            character = u"?";
            encoded = "?";
            control = true;
        } else {
            encoded = os::EncodeCp932(character);
        }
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
    const Text where = DecimalText(line) + u"件目 \"" + Shown(wanted) + u"\": ";
    if (control) Note(where + u"制御文字を \"?\" にしました");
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

    if (palette.swatches.empty()) {
        console_.out += Shown(gplPath) + u" には色がありません。" + Shown(listPath) + u" は変更していません\n";
        return 0;
    }

    // A running copy writes its list at exit and would undo the import;
    // and while this holds the locks, no copy can start. Any folder from
    // which a name of the file is reached may be such a copy's folder.
    const ListTarget target = FindListTarget(listPath);
    if (target.status == ListTarget::Status::Unresolved)
        return Fail(listPath, u"ﾌｧｲﾙの場所をたどれません。ﾌｧｲﾙは変更していません");
    if (target.status == ListTarget::Status::NamesElsewhere)
        return Fail(listPath, u"このﾌｧｲﾙには他のﾌｫﾙﾀﾞにも名前 (ﾊｰﾄﾞﾘﾝｸ) があり、そこで PRTintwise が起動中でないことを"
                              u"確かめられません。ﾌｧｲﾙは変更していません");
    std::vector<std::unique_ptr<os::InstanceLock>> locks;
    for (const os::Path& folder : target.folders) {
        auto lock = os::AcquireInstanceLock(folder);
        if (!lock)
            return Fail(listPath, u"PRTintwise が " + Shown(folder) +
                                      u" で起動中です。終了してからもう一度実行してください");
        locks.push_back(std::move(lock));
    }
    // Another user's copy may save into a shared folder meanwhile: from the
    // read to the write the folders are the import's alone, as each of the
    // program's saves has them.
    std::vector<std::unique_ptr<os::FolderWriteGuard>> guards;
    for (const os::Path& folder : target.folders) {
        auto guard = os::GuardFolderWrites(folder);
        if (!guard)
            return Fail(listPath, u"他のﾕｰｻﾞｰが " + Shown(folder) +
                                      u" に書き込み中です。ﾌｧｲﾙは変更していません");
        guards.push_back(std::move(guard));
    }

    // Read only: a list that can be read but not written is a failed write,
    // said as such, and a list that is not there is not made before the
    // save.
    ColorList list;
    list.ListPath = listPath;
    const os::ReadResult stored = os::ReadFilePrefix(listPath, kMaxListBytes);
    if (stored.status == os::ReadStatus::Failed)
        return Fail(listPath, u"色情報を読み込めません。ﾌｧｲﾙは変更していません");
    if (!DecodeList(stored.bytes, list))
        return Fail(listPath, u"ﾌｧｲﾙが壊れています (色情報を正しく読み込めませんでした)。ﾌｧｲﾙは変更していません");
    list.Count = CountNamedSlots(list);
    int added = 0;
    for (std::size_t i = 0; i < palette.swatches.size() && list.Count < kListSlots; ++i) {
        const Swatch& s = palette.swatches[i];
        list.AddColor(StoredName(s.name, s, static_cast<int>(i) + 1), static_cast<std::int16_t>(s.r),
                      static_cast<std::int16_t>(s.g), static_cast<std::int16_t>(s.b));
        ++added;
    }
    const auto leftOut = palette.swatches.size() - static_cast<std::size_t>(added);
    if (added > 0 && list.SaveColorList() == 0)
        return Fail(listPath, stored.status == os::ReadStatus::Missing
                                  ? u"色情報を保存できませんでした (新しいﾌｧｲﾙを作って書き込めません)"
                                  : u"色情報を保存できませんでした (読み込みはできましたが、ﾌｧｲﾙに書き込めません)");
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
    if (args.size() == 1 && (args[0] == u"--version" || args[0] == u"-V")) {
        console.out += kVersion;
        return 0;
    }
    console.err += kUsage;
    return 2;
}

}  // namespace prt::palette
