#include "app/program.h"

#include "core/colour.h"
#include "core/version.h"
#include "dialogs/about_dialog.h"
#include "dialogs/hozon_dialog.h"
#include "dialogs/info_dialog.h"
#include "dialogs/settei_dialog.h"
#include "main/main_window.h"
#include "main/menu_commands.h"
#include "os/file_names.h"
#include "os/os.h"
#include "store/color_list.h"
#include "store/leftover_files.h"
#include "store/settings.h"

namespace prt {
namespace {

constexpr char16_t kAlreadyRunning[] = u"既に起動されています！";
constexpr char16_t kListNotRead[] = u"ｴﾗｰが発生しました。色情報が正しく読み込まれていない可能性があります！";
constexpr char16_t kQuitQuestion[] = u"ｱﾌﾟﾘｹｰｼｮﾝを終了してもよろしいですか？";
constexpr char16_t kListNotSaved[] = u"ｴﾗｰが発生しました。色情報が正しく保存されていない可能性があります！";
constexpr char16_t kSettingsNotSaved[] = u"ｴﾗｰが発生しました。設定情報が正しく保存されていない可能性があります！";

constexpr double kMainWidth = 5460;
constexpr double kMainHeight = 4365;

}  // namespace

class ProgramImpl {
public:
    explicit ProgramImpl(forms::Toolkit& toolkit)
        : toolkit_(toolkit),
          main_(toolkit),
          settingsFile_(settings_, main_),
          context_{toolkit, settings_, list_, main_},
          hozon_(context_),
          info_(context_),
          settei_(context_),
          about_(context_) {
        main_.startUp = [this] { StartUp(); };
        main_.exitProcedure = [this](std::int16_t& cancel) { Exit(cancel); };
        main_.sessionEnd = [this] { SessionEnd(); };
        main_.attachMenus = [this](forms::Form& live) {
            AttachMenuCommands(live, {toolkit_, main_, hozon_, info_, settei_, about_});
        };
    }

    bool Start() { return toolkit_.Start(main_); }

    void StartUp();
    void Exit(std::int16_t& cancel);
    void SessionEnd();
    void SaveBoth(bool reportFailures);

    forms::Toolkit& toolkit_;
    AppSettings settings_;
    ColorList list_;
    MainWindow main_;
    SettingsFile settingsFile_;
    DialogContext context_;
    HozonDialog hozon_;
    InfoDialog info_;
    SetteiDialog settei_;
    AboutDialog about_;
};

// The main window's Load. The order matters: the window size comes before the
// defaults because the default position is derived from it, and the final
// refresh runs last so that every view shows the loaded colour.
void ProgramImpl::StartUp() {
    forms::Toolkit& services = toolkit_;
    if (services.PreviousInstanceRunning()) {
        services.ShowMessage(kAlreadyRunning, forms::MessageKind::Critical);
        services.EndProgram();
    }
    const Text folder = services.ProgramFolder();
    forms::Form& window = main_.Live();
    window.setSize(kMainWidth, kMainHeight);

    settingsFile_.IniPath = folder + os::kPathSeparator + kIniFileName;
    if (!services.FileExists(settingsFile_.IniPath) && settingsFile_.WriteIniDefaults() == 0) {
        services.ShowMessage(ErrorText(kSettingsNotReadLine), forms::MessageKind::Critical);
    }
    window.setCaption(u"PRTintwise for Windows" u"   " u"Version " PRT_VERSION);
    list_.ListPath = folder + os::kPathSeparator + kListFileName;

    settingsFile_.LoadSettings();
    if (list_.LoadColorList() == 0) {
        services.ShowMessage(ErrorText(kListNotRead), forms::MessageKind::Critical);
    }
    main_.RefreshFromChannels();
    // Only with the lock held, no other copy of this user writing here, and
    // while no other user's copy saves to the folder, may a save's leftovers
    // go; if one is saving right now they wait for the next start. Last, so
    // that the window shows without waiting for the folder: nothing read
    // above looks at them, and every write takes a temporary name of its own.
    if (auto guard = os::GuardFolderWrites(folder, 0)) RemoveLeftoverSaveFiles(folder);
}

// The main window's Unload. Each failed write is reported and passed over:
// the settings are still written when the list could not be.
void ProgramImpl::Exit(std::int16_t& cancel) {
    forms::Toolkit& services = toolkit_;
    if (settings_.EndDialog == 1 &&
        services.ShowMessage(kQuitQuestion, forms::MessageKind::Question) == forms::Answer::No) {
        cancel = 1;
        return;
    }
    SaveBoth(true);
}

// The desktop session is ending: the exit's own writes, so the files get the
// same bytes, but nothing is asked or shown, because the session does not
// wait for a user to answer. A failed write is lost with the session.
void ProgramImpl::SessionEnd() { SaveBoth(false); }

// Another user's copy may run from the same shared folder: each save has the
// folder to itself, and a folder that stays taken is a failed save. The guard
// is held for the write alone, never while a message waits for the user.
void ProgramImpl::SaveBoth(bool reportFailures) {
    forms::Toolkit& services = toolkit_;
    const Text folder = services.ProgramFolder();
    const auto alone = [&folder](auto save) {
        auto guard = os::GuardFolderWrites(folder);
        return guard ? save() : 0;
    };
    if (alone([this] { return list_.SaveColorList(); }) == 0 && reportFailures) {
        services.ShowMessage(ErrorText(kListNotSaved), forms::MessageKind::Critical);
    }
    if (alone([this] { return settingsFile_.SaveSettingsAtExit(); }) == 0 && reportFailures) {
        services.ShowMessage(ErrorText(kSettingsNotSaved), forms::MessageKind::Critical);
    }
}

Program::Program(forms::Toolkit& toolkit) : impl_(std::make_unique<ProgramImpl>(toolkit)) {}
Program::~Program() = default;

bool Program::Start() { return impl_->Start(); }

int Program::Run() {
    if (!Start()) return 0;
    return impl_->toolkit_.Run();
}

AppSettings& Program::Settings() { return impl_->settings_; }
ColorList& Program::List() { return impl_->list_; }

}  // namespace prt
