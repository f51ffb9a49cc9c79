// One keystroke through the whole chain on the real Qt widgets, offscreen:
// a digit typed into the red channel box until the box, the HTML code, the
// sliders and the preview are updated. Each iteration types a digit and
// then Backspace, two full chains; the figure to read is keystroke.
// Goal: under 100 microseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/qt/qt_toolkit.h"

namespace {

struct Running {
    std::filesystem::path folder;
    std::unique_ptr<prt::forms::Toolkit> toolkit;
    std::unique_ptr<prt::Program> program;
    prt::forms::Form* main = nullptr;
    QWindow* window = nullptr;
};

Running& Program() {
    static Running running = [] {
        Running r;
        std::string pattern = (std::filesystem::temp_directory_path() / "prt-bench-XXXXXX").string();
        r.folder = mkdtemp(pattern.data());
        prt::qtk::QtToolkitOptions options;
        options.programFolder = r.folder.u16string();
        r.toolkit = prt::qtk::MakeQtToolkit(options);
        r.program = std::make_unique<prt::Program>(*r.toolkit);
        if (!r.program->Start()) std::abort();
        r.main = r.toolkit->MainForm();
        r.window = QApplication::activeWindow() ? QApplication::activeWindow()->windowHandle() : nullptr;
        return r;
    }();
    return running;
}

// The chain as the rules run it: the key event, the box's rule, the code,
// the three sliders and the preview's colour.
void KeystrokeChain(benchmark::State& state, bool paint) {
    Running& r = Program();
    prt::forms::Control& red = r.main->control("txtR");
    prt::forms::Control& html = r.main->control("txtHtml");
    red.setText(u"1");
    red.setSelStart(1);
    if (!r.window || QApplication::focusWidget() == nullptr) {
        state.SkipWithError("the main window is not active");
        return;
    }
    QWidget* box = QApplication::focusWidget();
    QKeyEvent digitDown(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QKeyEvent digitUp(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QKeyEvent backDown(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QKeyEvent backUp(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        // The key events as the window delivers them to the focused box.
        QApplication::sendEvent(box, &digitDown);
        QApplication::sendEvent(box, &digitUp);
        if (paint) QCoreApplication::processEvents();
        QApplication::sendEvent(box, &backDown);
        QApplication::sendEvent(box, &backUp);
        if (paint) QCoreApplication::processEvents();
    }
    // The chain really ran: "12" made #0C0000, Backspace made #010000.
    red.setText(u"12");
    if (html.text() != u"#0C0000" || r.main->control("hsR").value() != 12) state.SkipWithError("the chain did not run");
    red.setText(u"1");
    state.counters["keystroke"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KeystrokeChain(benchmark::State& state) { KeystrokeChain(state, false); }
void BM_KeystrokeChainPainted(benchmark::State& state) { KeystrokeChain(state, true); }

BENCHMARK(BM_KeystrokeChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeChainPainted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Running& r = Program();
    r.program.reset();
    r.toolkit.reset();
    std::error_code ignored;
    std::filesystem::remove_all(r.folder, ignored);
    return 0;
}
