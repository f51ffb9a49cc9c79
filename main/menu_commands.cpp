/*
 * Connects the main window's menu entries to their actions. Each handler is registered under its
 * entry's name and does its work only when chosen, through the window services, the main window or
 * a dialog.
 */
#include "main/menu_commands.h"

#include "core/colour.h"
#include "dialogs/hozon_dialog.h"
#include "main/main_window.h"

namespace prt {

// The handlers keep references to the objects named in the targets, not to the struct itself, so
// the struct may be temporary, but those objects and the form must outlive the handlers.
void AttachMenuCommands(forms::Form& live, const MenuTargets& t) {
    forms::WindowServices& services = t.services;
    MainWindow& main = t.main;
    forms::Form* form = &live;

    // The copies take the boxes' texts as they stand, even an emptied box or
    // a half-typed code: what the user sees is what is copied.
    auto copyBox = [&services, form](std::string_view box) {
        // The box is looked up on each click, so the current text is copied. Only a view of the
        // name is kept, so pass string literals.
        return [&services, form, box] { services.ClipboardSetText(form->control(box).text()); };
    };
    live.onMenu("mchtml", copyBox("txtHtml"));
    live.onMenu("mcrgb", [&services, &main] {
        services.ClipboardSetText(FormatRgbText(main.ChannelText(0), main.ChannelText(1), main.ChannelText(2)));
    });
    live.onMenu("mcr", copyBox("txtR"));
    live.onMenu("mcg", copyBox("txtG"));
    live.onMenu("mcb", copyBox("txtB"));
    live.onMenu("mccl", [&services] { services.ClipboardClear(); });

    live.onMenu("mce", [&services, form] { services.CloseForm(*form); });

    HozonDialog& hozon = t.hozon;
    forms::FormClass& info = t.info;
    forms::FormClass& settei = t.settei;
    forms::FormClass& about = t.about;
    live.onMenu("mas", [&services, &settei] { services.ShowModal(settei); });
    // This dialog is opened through its own method, while the other dialogs go straight to
    // ShowModal.
    live.onMenu("mis", [&hozon] { hozon.OpenFromMenu(); });
    live.onMenu("mih", [&services, &info] { services.ShowModal(info); });
    live.onMenu("mip", [&main] { main.PickFromScreen(forms::PickStart::Menu); });
    live.onMenu("mhv", [&services, &about] { services.ShowModal(about); });
}

}  // namespace prt
